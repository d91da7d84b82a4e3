#include "SqlDialect.h"

#include "PostgresDialect.h"
#include "SqliteDialect.h"

#include <QFileInfo>

std::unique_ptr<SqlDialect> SqlDialect::forDataSource(const ConnectionString &connection, QString &whyNot)
{
    if (PostgresAddress::looksLikeUri(connection.DataSource)) {
        auto address = PostgresAddress::parse(connection.DataSource, &whyNot);
        if (!address)
            return nullptr;
        return std::make_unique<PostgresDialect>(std::move(*address));
    }
    if (SqliteDialect::isSqliteFile(connection.DataSource))
        return std::make_unique<SqliteDialect>();
    // The reason distinguishes a missing path, a folder, and a file that is unreadable or is not
    // SQLite.
    const QFileInfo file(connection.DataSource);
    if (!file.exists())
        whyNot = QStringLiteral("Die Datei „%1“ gibt es nicht.").arg(connection.DataSource);
    else if (file.isDir())
        whyNot = QStringLiteral("„%1“ ist ein Ordner, keine Datenbankdatei.").arg(connection.DataSource);
    else
        whyNot = QStringLiteral("Die Datei „%1“ ist keine SQLite-Datenbank oder nicht lesbar.").arg(connection.DataSource);
    return nullptr;
}

QVariant SqlDialect::readValue(const QSqlQuery &query, int column) const
{
    return query.value(column);
}
