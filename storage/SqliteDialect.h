#pragma once

#include "SqlDialect.h"

// SQLite, the embedded default: a database file recognised by its header.
// It has no password; the host's bracketed identifiers are SQLite syntax too.
class SqliteDialect : public SqlDialect
{
public:
    static bool isSqliteFile(const QString &path);
    // Whether BCAreas.DocBCID references BCDocuments with ON DELETE CASCADE.
    // When the schema cannot be read at all (another program holds the
    // file), false, with the driver's words in readFailure if given.
    static bool hasAreaCascade(const QSqlDatabase &db, QString *readFailure = nullptr);

    QString driverName() const override;
    void configure(QSqlDatabase &db, const ConnectionString &connection, int BusyTimeoutMs) const override;
    bool prepareSession(QSqlDatabase &db, QString &whyNot) const override;
    QString nativeSql(const QString &sql) const override;
    QStringList beginWriteTransaction() const override;
};
