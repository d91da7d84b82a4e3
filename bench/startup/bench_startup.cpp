// Process start to Ready: the demo workspace with 32 stored areas on its A4
// page at 300 dpi, the probe started as the host starts the tool, timed until
// it reports Ready. Target: median below 500 ms.
//
// The same with 20,000 stored areas (a host database that no tool of ours
// wrote, which the start must still load in linear time): target below 2 s.
//
//   build/bench/bench_startup --benchmark_repetitions=15
#include "DemoWorkspace.h"
#include "HostDatabaseFile.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir *workspace = nullptr;

// The demo stores five areas; more in a grid over the page make count.
void addAreasUpTo(const QString &db, int count)
{
    QStringList sql{QStringLiteral("BEGIN")};
    for (int i = 6; i <= count; ++i) {
        const int col = (i - 6) % 3;
        const int row = (i - 6) / 3 % 9;
        const QString area = QStringLiteral("%1,%2,%3,%4")
                                 .arg(50 + col * 300)
                                 .arg(80 + row * 100)
                                 .arg(300 + col * 300)
                                 .arg(150 + row * 100);
        sql << QStringLiteral("INSERT INTO BCAreas (AreaBCID, DocBCID, Name, BCArea, BCType, BCDirection, MinLen, "
                              "MaxLen, Pattern) VALUES (%1, 1, '%1 Barcode-Bereich', '%2', 2, 1, 2, 999, NULL)")
                   .arg(i)
                   .arg(area);
    }
    sql << QStringLiteral("COMMIT");
    HostDatabaseFile::execute(db, sql);
}

QString hostDatabase(int count)
{
    return QDir(workspace->path()).filePath(QStringLiteral("host-%1.db").arg(count));
}

void BM_ProcessStartToReady(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const QByteArray expected = "ready " + QByteArray::number(count) + ' ' + QByteArray::number(count);
    const QString dir = workspace->path();
    const QString probe = QCoreApplication::applicationDirPath() + QStringLiteral("/startup_probe");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BCE_PLATFORM_DIR"), DemoWorkspace::platformFolder(dir));
    if (env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        QStringList arguments = DemoWorkspace::arguments(dir);
        for (QString &a : arguments)
            if (a.startsWith(QStringLiteral("/C")))
                a = QStringLiteral("/C") + hostDatabase(count);
        process.start(probe, arguments);
        QByteArray out;
        while (!out.contains('\n') && process.waitForReadyRead(10000))
            out += process.readAllStandardOutput();
        state.PauseTiming();
        process.waitForFinished(10000);
        if (out.trimmed() != expected) {
            state.SkipWithError(("the probe did not reach Ready: " + out.trimmed() + " "
                                 + process.readAllStandardError().left(400))
                                    .constData());
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProcessStartToReady)
    ->Arg(32)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(15);

} // namespace

int main(int argc, char **argv)
{
    // The demo pages are drawn off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    DemoWorkspace::write(dir.path(), QStringLiteral(BCE_SOURCE_DIR "/storage/host-schema.sql"));
    workspace = &dir;
    for (const int count : {32, 20000}) {
        QFile::copy(QDir(dir.path()).filePath(QStringLiteral("host.db")), hostDatabase(count));
        addAreasUpTo(hostDatabase(count), count);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
