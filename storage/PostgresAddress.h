#pragma once

#include <QString>
#include <optional>

// Where a PostgreSQL host database lives, taken from a data source written as
// a libpq URI: postgresql://user:password@host:port/dbname. Reserved characters
// in the user name or password are percent-encoded, as libpq expects.
struct PostgresAddress
{
    QString Host;     // empty: libpq's default (the local socket)
    int Port = -1;    // -1: libpq's default
    QString User;
    QString Password;
    QString DatabaseName;
    QString SslMode;  // empty: libpq's default

    static bool looksLikeUri(const QString &dataSource);
    // Empty result for anything that is not such a URI, for one without a
    // database name, and for one with options the tool would not honour (any
    // query item but sslmode, a fragment): a setting that was asked for must
    // not be dropped silently.
    static std::optional<PostgresAddress> parse(const QString &dataSource);
};
