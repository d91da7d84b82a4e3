/*
 * Test fixture that gives each test a host database of its own, built from the shipped schema. On
 * SQLite it is a file in a temporary folder; on PostgreSQL it is a database created on the test
 * server through a separate admin connection and dropped again in the destructor. The test server
 * comes from environment variables, and all setup and query failures throw std::runtime_error with
 * the driver's error text. Host SQL passed to exec, scalar and rows goes through native(), which
 * rewrites it for PostgreSQL.
 */
#include "HostDatabase.h"

#include "PostgresAddress.h"
#include "PostgresDialect.h"
#include "SchemaScript.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <atomic>
#include <stdexcept>
#include <unistd.h>

namespace {

// Prefixes the driver's error text with the failing SQL, path or database name, so a thrown
// message shows what failed.
std::runtime_error failure(const QString &what, const QSqlError &error)
{
    return std::runtime_error((what + QStringLiteral(": ") + error.text()).toStdString());
}

} // namespace

QString testServerUri()
{
    const QString uri = qEnvironmentVariable("BCE_TEST_PG_URI");
    if (uri.isEmpty())
        throw std::runtime_error("BCE_TEST_PG_URI is not set: run the tests with scripts/test or scripts/with-postgres");
    return uri;
}

QString testServerCa()
{
    const QString path = qEnvironmentVariable("BCE_TEST_PG_CA");
    if (path.isEmpty())
        throw std::runtime_error("BCE_TEST_PG_CA is not set: run the tests with scripts/test or scripts/with-postgres");
    return path;
}

// Keeps scheme, host, port and credentials from the test server URI, and replaces only the path
// with the given database name.
QString serverUriFor(const QString &databaseName)
{
    QUrl url(testServerUri());
    url.setPath(QLatin1Char('/') + databaseName);
    return url.toString();
}

// The caller owns the named connection and must removeDatabase it. connect_timeout=5 makes an
// unreachable server fail after five seconds instead of hanging a test. Throws if the URI does not
// parse or the connection does not open.
QSqlDatabase openServerConnection(const QString &name, const QString &databaseName)
{
    const auto address = PostgresAddress::parse(testServerUri());
    if (!address)
        throw std::runtime_error("BCE_TEST_PG_URI is no postgresql:// URI");
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(address->Host);
    db.setPort(address->Port);
    db.setUserName(address->User);
    db.setPassword(address->Password);
    db.setDatabaseName(databaseName);
    db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    if (!db.open())
        throw failure(QStringLiteral("test server"), db.lastError());
    return db;
}

// BCE_SOURCE_DIR is a compile-time path. Only Sqlite uses host-schema.sql, and every other backend
// uses the PostgreSQL file.
QStringList hostSchemaStatements(Backend backend)
{
    QFile file(backend == Backend::Sqlite ? QStringLiteral(BCE_SOURCE_DIR "/storage/host-schema.sql")
                                          : QStringLiteral(BCE_SOURCE_DIR "/storage/host-schema-postgres.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("host schema not readable");
    return schemaScriptStatements(QString::fromUtf8(file.readAll()));
}

HostDatabase::HostDatabase(Backend backend, const QString &fileName) : m_backend(backend)
{
    // The atomic counter makes connection names unique within the process. Together with the
    // process id it makes server database names unique across test processes running at the same
    // time, for example bce_test_4242_3 for the third fixture of process 4242.
    static std::atomic<int> counter{0};
    const int number = ++counter;
    m_name = QStringLiteral("host_test_%1").arg(number);
    if (backend == Backend::Sqlite) {
        m_path = m_dir.filePath(fileName);
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(m_path);
        if (!m_db.open())
            throw failure(m_path, m_db.lastError());
        // Only the fixture's own writes skip the disk flush; the tool's do not.
        exec(QStringLiteral("PRAGMA synchronous = OFF"));
    } else {
        m_serverDatabase = QStringLiteral("bce_test_%1_%2").arg(getpid()).arg(number);
        {
            QSqlDatabase admin = openServerConnection(m_name + QStringLiteral("_admin"));
            QSqlQuery query(admin);
            // TEMPLATE template0 allows the UTF8 encoding to be set even where the server's
            // default template uses another one.
            if (!query.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(m_serverDatabase)))
                throw failure(m_serverDatabase, query.lastError());
            // Set at database level before m_db connects, because ALTER DATABASE SET only affects
            // sessions opened afterwards.
            if (backend == Backend::PostgresLegacyStrings
                && !query.exec(QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings = off").arg(m_serverDatabase)))
                throw failure(m_serverDatabase, query.lastError());
        }
        QSqlDatabase::removeDatabase(m_name + QStringLiteral("_admin"));
        m_path = serverUriFor(m_serverDatabase);
        m_db = openServerConnection(m_name, m_serverDatabase);
        // The host's own tools see warnings; the tests' output need not.
        exec(QStringLiteral("SET client_min_messages = error"));
    }
    // Run through exec and therefore through native(), so the schema file is in the host's SQL
    // just like the tests' statements.
    for (const QString &statement : hostSchemaStatements(backend))
        exec(statement);
}

HostDatabase::~HostDatabase()
{
    // m_db is closed and replaced with an empty handle before removeDatabase, so no handle to the
    // connection is left in use.
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    // An empty m_serverDatabase marks the SQLite case. The file goes away with m_dir.
    if (m_serverDatabase.isEmpty())
        return;
    // The destructor must not throw, so a failed admin connection or drop is ignored. WITH (FORCE)
    // ends sessions still connected to the database so that it can be dropped.
    try {
        {
            QSqlDatabase admin = openServerConnection(m_name + QStringLiteral("_admin"));
            QSqlQuery query(admin);
            query.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase));
        }
        QSqlDatabase::removeDatabase(m_name + QStringLiteral("_admin"));
    } catch (...) {
    }
}

// Builds the string in the form start-up builds from /C, with the data source placed between a
// fixed provider part and a fixed password part.
QString HostDatabase::connectionStringFor(const QString &dataSource)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dataSource
           + QStringLiteral(";Jet OLEDB:Database Password=kqm2961TZ*$=8vw");
}

QString HostDatabase::native(const QString &sql) const
{
    return m_backend != Backend::Sqlite ? PostgresDialect::unbracketIdentifiers(sql) : sql;
}

void HostDatabase::exec(const QString &sql)
{
    QSqlQuery query(m_db);
    if (!query.exec(native(sql)))
        throw failure(sql, query.lastError());
}

// Returns the first column of the first row, and throws when the query fails or returns no row.
QVariant HostDatabase::scalar(const QString &sql)
{
    QSqlQuery query(m_db);
    if (!query.exec(native(sql)) || !query.next())
        throw failure(sql, query.lastError());
    return query.value(0);
}

// Null values are written as the text NULL, and the columns of each row are joined with '|'.
QStringList HostDatabase::rows(const QString &sql)
{
    QSqlQuery query(m_db);
    if (!query.exec(native(sql)))
        throw failure(sql, query.lastError());
    QStringList result;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << (query.value(i).isNull() ? QStringLiteral("NULL") : query.value(i).toString());
        result << values.join(u'|');
    }
    return result;
}

QStringList HostDatabase::snapshot()
{
    // rowid (SQLite) or ctid (PostgreSQL) gives the storage order. It is also put in front of each
    // row as text, so a row rewritten in place shows up as a change even when its values match.
    const QString order = m_backend == Backend::Sqlite ? QStringLiteral("rowid") : QStringLiteral("ctid");
    QStringList all;
    // Each table's name comes before its rows, so a row that moved between tables does not compare
    // equal.
    for (const char *table : {"BCDocuments", "BCAreas", "Maske", "MaskLines"}) {
        all << QString::fromLatin1(table);
        all << rows(QStringLiteral("SELECT CAST(%2 AS TEXT), * FROM %1 ORDER BY %2").arg(QString::fromLatin1(table), order));
    }
    return all;
}
