#pragma once

#include <QString>
#include <optional>

// Where a PostgreSQL host database lives, taken from a data source written as
// a libpq URI: postgresql://user:password@host:port/dbname?sslmode=...&
// sslrootcert=... Reserved characters in the user name, the password or an
// option's value are percent-encoded, as libpq expects.
struct PostgresAddress
{
    QString Host;        // empty: libpq's default (the local socket)
    int Port = -1;       // -1: libpq's default
    QString User;
    QString Password;    // empty: libpq's own sources (PGPASSWORD, ~/.pgpass, PGPASSFILE)
    QString DatabaseName;
    QString SslMode;     // empty: libpq's default
    QString SslRootCert; // empty: libpq's default (PGSSLROOTCERT, ~/.postgresql/root.crt)

    static bool looksLikeUri(const QString &dataSource);
    // Empty result for anything that is not such a URI, for one without a
    // database name, and for one with options the tool would not honour (any
    // query item but sslmode and sslrootcert, one given twice, a fragment): a
    // setting that was asked for must not be dropped or overridden silently.
    // whyNot, when given, receives the reason in German.
    static std::optional<PostgresAddress> parse(const QString &dataSource, QString *whyNot = nullptr);

    // The options for libpq's connection text (key=value, blank separated),
    // values quoted as libpq reads them.
    QString libpqOptions() const;
};
