#include "SqliteDialect.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QVariant>

bool SqliteDialect::isSqliteFile(const QString &path)
{
    static const QByteArray header("SQLite format 3\0", 16);
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(header.size()) == header;
}

QString SqliteDialect::driverName() const
{
    return QStringLiteral("QSQLITE");
}

void SqliteDialect::configure(QSqlDatabase &db, const ConnectionString &connection, int BusyTimeoutMs) const
{
    // A URI with mode=rw opens read-write and never creates: a mistyped path
    // must fail instead of leaving an empty database behind.
    const QString path = QFileInfo(connection.DataSource).absoluteFilePath();
    const QString uri = QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))
                        + QStringLiteral("?mode=rw");
    db.setDatabaseName(uri);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
}

bool SqliteDialect::prepareSession(QSqlDatabase &db, QString &whyNot) const
{
    // Off by default in SQLite; without it a save would leave the old areas
    // of the document type behind.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA foreign_keys = ON")) || !query.exec(QStringLiteral("PRAGMA foreign_keys"))
        || !query.next() || query.value(0).toInt() != 1) {
        whyNot = QStringLiteral("SQLite lässt die Fremdschlüssel nicht einschalten; ohne sie blieben beim Speichern "
                                "die alten Barcode-Bereiche stehen.");
        return false;
    }
    QString readFailure;
    if (!hasAreaCascade(db, &readFailure)) {
        // A locked file is no missing cascade: say what the driver said.
        if (!readFailure.isEmpty()) {
            whyNot = QStringLiteral("Der Aufbau der Datenbank kann nicht gelesen werden: ") + readFailure;
            return false;
        }
        whyNot = QStringLiteral("In dieser Datenbank fehlt BCAreas der Fremdschlüssel auf BCDocuments mit "
                                "ON DELETE CASCADE (oder eine der Tabellen); ohne ihn blieben beim Speichern die "
                                "alten Barcode-Bereiche stehen.");
        return false;
    }
    return true;
}

bool SqliteDialect::hasAreaCascade(const QSqlDatabase &db, QString *readFailure)
{
    // The save relies on the host's cascade from BCDocuments to BCAreas; a
    // database made without it would gain a second set of areas at every save.
    // Asked on a connection of its own: once a connection has read the
    // schema, Qt's driver crashes on a result whose columns the host changed
    // since, and the session's first reads should see the schema as it is.
    const QString name = db.connectionName() + QStringLiteral("-schema");
    bool found = false;
    {
        QSqlDatabase look = QSqlDatabase::cloneDatabase(db, name);
        if (!look.open()) {
            if (readFailure)
                *readFailure = look.lastError().text();
        } else {
            QSqlQuery query(look);
            if (!query.exec(QStringLiteral("PRAGMA foreign_key_list(BCAreas)"))) {
                if (readFailure)
                    *readFailure = query.lastError().text();
            } else {
                while (!found && query.next()) {
                    const QSqlRecord row = query.record();
                    const auto is = [&row](const char *column, const char *value) {
                        return row.value(QLatin1String(column))
                                   .toString()
                                   .compare(QLatin1String(value), Qt::CaseInsensitive)
                               == 0;
                    };
                    found = is("table", "BCDocuments") && is("from", "DocBCID") && is("on_delete", "CASCADE");
                }
                if (!found && query.lastError().isValid() && readFailure)
                    *readFailure = query.lastError().text();
            }
            query.finish();
            look.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return found;
}

QString SqliteDialect::nativeSql(const QString &sql) const
{
    return sql;
}

QStringList SqliteDialect::beginWriteTransaction() const
{
    // IMMEDIATE takes the write lock at once, waiting for it within the busy
    // timeout; a deferred transaction could find the lock taken only at its
    // first write, after reading, and could not wait for it then.
    return {QStringLiteral("BEGIN IMMEDIATE")};
}
