// Load and save of a document type with 32 areas and 50 index fields on a
// SQLite host database and on a PostgreSQL server over loopback. Target:
// median under 20 ms each on SQLite. The server's address comes from
// BCE_TEST_PG_URI: run it as scripts/with-postgres build/bench/bench_storage.
#include "DefinitionLoading.h"
#include "SaveDefinitions.h"
#include "SchemaScript.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// The load benchmark expects exactly this many area rows back and skips otherwise.
constexpr int AreaCount = 32;
constexpr int FieldCount = 50;
// The save calls pass the same document type as the text "5"; both must stay in step with this
// value.
constexpr int DocID = 5;

// Takes loaded definitions without a window: entries are kept so the returned references stay
// valid, and area objects are numbered 0, 1, 2, ….
class NullSink : public AreaDefinitionSink
{
public:
    TOCRField &addAreaEntry(std::unique_ptr<TOCRField> definition) override
    {
        // The definition lives on the heap behind the unique_ptr, so the reference returned stays
        // valid when the vector grows.
        m_entries.push_back(std::move(definition));
        return *m_entries.back();
    }
    void showAreaEntry(const QString &, const QString &, const QString &) override {}
    void prepareAreaObject() override {}
    QSize imageSize() const override { return {2480, 3508}; }
    // Post-increment, so the first object gets 0.
    std::int32_t addAreaObject(const TAreaRect &) override { return m_objects++; }

private:
    std::vector<std::unique_ptr<TOCRField>> m_entries;
    std::int32_t m_objects = 0;
};

enum class Backend
{
    Sqlite,
    Postgres
};

// An unreadable schema throws, which host() turns into a skipped benchmark.
QStringList schemaStatements(Backend backend)
{
    QFile schema(backend == Backend::Sqlite ? QStringLiteral(BCE_SOURCE_DIR "/storage/host-schema.sql")
                                            : QStringLiteral(BCE_SOURCE_DIR "/storage/host-schema-postgres.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        throw std::runtime_error("host schema not readable");
    return schemaScriptStatements(QString::fromUtf8(schema.readAll()));
}

// name is the Qt connection name; port(-1) leaves the driver's default when the URI has none. A
// failed open throws.
QSqlDatabase serverConnection(const QUrl &uri, const QString &name, const QString &database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(uri.host());
    db.setPort(uri.port(-1));
    db.setUserName(uri.userName(QUrl::FullyDecoded));
    db.setPassword(uri.password(QUrl::FullyDecoded));
    db.setDatabaseName(database);
    if (!db.open())
        throw std::runtime_error("test server not reachable");
    return db;
}

// A host database with one document type whose areas and bindings were saved
// by the tool itself.
class Host
{
public:
    explicit Host(Backend backend)
    {
        QString dataSource;
        {
            // Scoped so every QSqlDatabase handle is gone before removeDatabase drops the named
            // connection.
            QSqlDatabase db;
            if (backend == Backend::Sqlite) {
                dataSource = dir.filePath(QStringLiteral("host.db"));
                db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_setup"));
                db.setDatabaseName(dataSource);
                db.open();
            } else {
                const QString uri = qEnvironmentVariable("BCE_TEST_PG_URI");
                if (uri.isEmpty())
                    throw std::runtime_error("BCE_TEST_PG_URI not set: run under scripts/with-postgres");
                m_server = QUrl(uri);
                // Named per process, so parallel runs on one server use separate databases;
                // dropServerDatabase removes it.
                m_serverDatabase = QStringLiteral("bce_bench_%1").arg(getpid());
                {
                    // The admin connection uses the database in the URI path without its slash,
                    // e.g. "/postgres" gives "postgres".
                    QSqlDatabase admin = serverConnection(m_server, QStringLiteral("bench_admin"), m_server.path().mid(1));
                    QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0").arg(m_serverDatabase));
                }
                QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
                QUrl own(m_server);
                // The data source is the server URI pointing at the new per-process database.
                own.setPath(QLatin1Char('/') + m_serverDatabase);
                dataSource = own.toString();
                db = serverConnection(m_server, QStringLiteral("bench_setup"), m_serverDatabase);
            }
            QSqlQuery q(db);
            // Every schema statement must succeed, or construction throws.
            for (const QString &statement : schemaStatements(backend))
                if (!q.exec(statement))
                    throw std::runtime_error("schema refused");
            // One Maske row for DocID and FieldCount MaskLines rows numbered 1 to FieldCount.
            q.exec(QStringLiteral("INSERT INTO Maske (DocID, EloID) VALUES (%1, 1)").arg(DocID));
            for (int row = 1; row <= FieldCount; ++row)
                q.exec(QStringLiteral("INSERT INTO MaskLines (DocID, RowNo) VALUES (%1, %2)").arg(DocID).arg(row));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_setup"));
        // The connection string the definition code opens, with the SQLite file path or server URI
        // as its data source.
        connectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + dataSource
                           + QStringLiteral(";Jet OLEDB:Database Password=kqm2961TZ*$=8vw");
        for (int i = 0; i < AreaCount; ++i) {
            // Area i gets the text "x,10,x+25,40" with x = i * 30; for i = 2 that is
            // "60,10,85,40".
            SaveArea area{QStringLiteral("Bereich %1").arg(i + 1), QStringLiteral("%1,10,%2,40").arg(i * 30).arg(i * 30 + 25),
                          TOCRField(i)};
            // Odd areas carry a pattern and even ones none, so both cases are saved.
            area.Definition.Pattern = (i % 2) ? QStringLiteral("[0-9]{8}") : QString();
            areas << area;
        }
        for (int k = 0; k < FieldCount; ++k)
            combos << SaveCombo{QStringLiteral("AdvTreeComboBoxElement_%1").arg(k), (k % (AreaCount + 1)), {}};
    }

    // Drops the server's database; called before the application ends.
    void dropServerDatabase()
    {
        // Does nothing for SQLite or after an earlier drop, because the name is cleared below.
        if (m_serverDatabase.isEmpty())
            return;
        {
            QSqlDatabase admin = serverConnection(m_server, QStringLiteral("bench_admin"), m_server.path().mid(1));
            // WITH (FORCE) ends any sessions still connected to the database so it can be dropped.
            QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
        m_serverDatabase.clear();
    }

    QTemporaryDir dir;
    QString connectionString;
    QList<SaveArea> areas;
    QList<SaveCombo> combos;

private:
    QUrl m_server;
    QString m_serverDatabase;
};

// One Host per Backend, indexed by its enum value, built on first use and shared by save and load
// across all repetitions.
std::unique_ptr<Host> hosts[2];

Host *host(benchmark::State &state, Backend backend)
{
    auto &slot = hosts[static_cast<int>(backend)];
    // A failed construction leaves the slot empty, so the next benchmark on that backend tries
    // again.
    if (!slot) {
        try {
            slot = std::make_unique<Host>(backend);
        } catch (const std::exception &e) {
            state.SkipWithError(e.what());
            return nullptr;
        }
    }
    return slot.get();
}

void BM_SaveDefinitions(benchmark::State &state, Backend backend)
{
    Host *h = host(state, backend);
    if (!h)
        return;
    DefinitionDatabase db;
    for (auto _ : state) {
        // Each iteration saves the same areas and combos again; the first outcome other than Saved
        // stops the loop with the box text as error.
        const SaveResult result = SaveDefinitions(db, h->connectionString, QStringLiteral("5"), h->areas, h->combos);
        if (result.Outcome != SaveOutcome::Saved) {
            state.SkipWithError(result.boxText().toStdString().c_str());
            break;
        }
    }
}

void BM_LoadDefinitions(benchmark::State &state, Backend backend)
{
    Host *h = host(state, backend);
    if (!h)
        return;
    DefinitionDatabase db;
    // One save before timing guarantees rows to load, then the database is opened for the loop.
    if (SaveDefinitions(db, h->connectionString, QStringLiteral("5"), h->areas, h->combos).Outcome != SaveOutcome::Saved
        || !db.OpenDatabase(h->connectionString)) {
        state.SkipWithError("no host database");
        return;
    }
    for (auto _ : state) {
        NullSink sink;
        int selected = 0;
        const std::int32_t rows = LoadAreaDefinitions(db, DocID, sink);
        LoadFieldBindings(db, DocID, FieldCount, [&](std::int32_t, std::int32_t) { ++selected; });
        // Each pass closes this dataset, so every iteration's load begins with it closed.
        db.DS_Einstellungen().close();
        // selected stays 0 when the binding callback never ran.
        if (rows != AreaCount || selected == 0) {
            state.SkipWithError("load read the wrong rows");
            break;
        }
        benchmark::DoNotOptimize(selected);
    }
}

BENCHMARK_CAPTURE(BM_SaveDefinitions, Sqlite, Backend::Sqlite)->Unit(benchmark::kMillisecond)->Repetitions(9)->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_SaveDefinitions, Postgres, Backend::Postgres)->Unit(benchmark::kMillisecond)->Repetitions(9)->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_LoadDefinitions, Sqlite, Backend::Sqlite)->Unit(benchmark::kMillisecond)->Repetitions(9)->DisplayAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_LoadDefinitions, Postgres, Backend::Postgres)->Unit(benchmark::kMillisecond)->Repetitions(9)->DisplayAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Unknown arguments end the run with status 1 before any benchmark or host is created.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Server databases are dropped after the benchmarks finish; the SQLite file goes with its
    // QTemporaryDir when hosts is destroyed.
    for (auto &h : hosts)
        if (h)
            h->dropServerDatabase();
    return 0;
}
