// barcode-batch's engine over many copies of the demo invoice (A4, 300 dpi,
// G4 as office scanners write it, five stored areas):
//   - one job against five "Detection"s per page (target: close to them),
//   - two jobs against one (target: at least 1.7 times as fast on two cores),
//   - the program's memory over the run (target: flat).
// Run: build/bench/bench_batch [PAGES]   (default 1000; the README says what was measured)

#include "AppError.h"
#include "AreaGeometry.h"
#include "BatchDefinitions.h"
#include "BatchEngine.h"
#include "ConnectionString.h"
#include "ReaderSession.h"
#include "RecognitionCommands.h"
#include "DemoWorkspace.h"
#include "BarcodeReaderComponent.h"
#include "PageFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

// Returns this process's resident set in kB, the first number after the VmRSS tag in
// /proc/self/status, or -1 when the file cannot be opened or has no such line; reader child
// processes are not counted.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Takes the vector by value, so sorting leaves the caller's copy alone; with an even count it
// picks the upper middle value, e.g. 20 timings give index 10, the eleventh smallest; an empty
// vector gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Processor time of the program and of its finished reader processes: on a
// machine shared with other work the wall time says little, this does.
double processorSeconds()
{
    double total = 0.0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        // Microseconds are summed before dividing, so 0.6 s plus 0.7 s of fractions counts as 1.3
        // s; RUSAGE_CHILDREN covers only children that have ended and been waited for.
        total += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

// One engine run: its wall seconds, processor seconds, how many rows came back Read, and the
// resident memory samples.
struct Run
{
    double seconds = 0.0;
    double processor = 0.0;
    int read = 0;
    std::vector<long> rssKb; // at 0, 25, 50, 75 and 100 % of the pages
};

Run runBatch(const BatchDefinitions &definitions, const QStringList &files, int jobs)
{
    Run run;
    int nextMark = 0;
    BatchRunOptions options;
    options.Jobs = jobs;
    options.ProgressIntervalMs = 100;
    options.Progress = [&](const BatchProgress &p) {
        // Compares in integers instead of dividing and loops, so one report that jumps past
        // several quarter marks records each of them; e.g. 1000 pages at PagesDone 600 records
        // marks 0, 1 and 2, then stops because 2400 is below 3000. Mark 4 needs every page done,
        // and rssKb holds fewer than five samples when no report reaches a mark.
        while (nextMark <= 4 && p.PagesDone * 4 >= nextMark * p.PagesTotal) {
            run.rssKb.push_back(residentKb());
            ++nextMark;
        }
    };
    QElapsedTimer timer;
    timer.start();
    // Taken just before the run, so the first run's processor time is not counted again in the
    // second.
    const double processorBefore = processorSeconds();
    const BatchRunResult result = RunBatch(definitions, files, options);
    run.seconds = timer.elapsed() / 1000.0;
    run.processor = processorSeconds() - processorBefore;
    for (const BatchRow &row : result.Report.Rows)
        run.read += row.Status == BatchStatus::Read;
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    // Falls back to the offscreen platform only when none is set, so the benchmark starts without
    // a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // At least 2 pages; an argument that is not a number converts to 0 and so becomes 2.
    const int pages = argc > 1 ? std::max(2, QString::fromLocal8Bit(argv[1]).toInt()) : 1000;
    registerBarcodeReaderComponent();

    try {
        QTemporaryDir dir;
        DemoWorkspace::write(dir.path(), QStringLiteral(BCE_SOURCE_DIR "/storage/host-schema.sql"));
        const QString grey = dir.path() + QStringLiteral("/pages/rechnung-2024-004711.tif");
        const QString g4 = dir.path() + QStringLiteral("/rechnung-g4.tif");
        // Every batch page is a copy of this one G4 file, made from the first page of the demo
        // grey scan.
        PageFile::saveTiff(g4, {PageFile(grey).read(1).image}, PageFile::TiffEncoding::BilevelG4);
        QDir().mkpath(dir.path() + QStringLiteral("/stapel"));
        QStringList files;
        for (int i = 0; i < pages; ++i) {
            // Zero-padded to five digits, e.g. seite-00042.tif, so the names sort in page order.
            const QString file = dir.path() + QStringLiteral("/stapel/seite-%1.tif").arg(i, 5, 10, QLatin1Char('0'));
            QFile::copy(g4, file);
            files << file;
        }
        const BatchDefinitions definitions =
            LoadBatchDefinitions(connectionStringFor(dir.path() + QStringLiteral("/host.db")),
                                 DemoWorkspace::DocumentType, {});
        const int areas = static_cast<int>(definitions.Areas.size());

        // Five "Detection"s, as the window runs them, on the first pages.
        std::vector<double> detection;
        const QSize size = PageFile(g4).info(1).size;
        // Times at most the first 20 pages; each area gets a fresh session, and the median over
        // pages is the per-page baseline.
        for (int i = 0; i < std::min(pages, 20); ++i) {
            QElapsedTimer timer;
            timer.start();
            for (const BatchArea &area : definitions.Areas) {
                ReaderSession session(ReaderSession::ScanRect::Used);
                RecogniseArea(session, area.Field, area.Field.BCArea, size, files[i], 1, [](const QString &) {});
            }
            detection.push_back(timer.elapsed() / 1000.0);
        }
        const double fiveDetections = median(detection);

        const Run one = runBatch(definitions, files, 1);
        const Run two = runBatch(definitions, files, 2);

        std::printf("%d pages (A4 300 dpi G4), %d areas each, %d cores\n", pages, areas,
                    QThread::idealThreadCount());
        std::printf("five Detections per page (median of %zu): %.0f ms\n", detection.size(), fiveDetections * 1000);
        // Per-page batch time over the baseline, e.g. 0.5 s per page against 0.4 s gives 1.25.
        std::printf("--jobs 1: %.1f s, %.0f ms per page (%.2f x five Detections), %d of %d read\n", one.seconds,
                    one.seconds * 1000 / pages, one.seconds / pages / fiveDetections, one.read, pages * areas);
        std::printf("--jobs 2: %.1f s, %.0f ms per page, %.2f times as fast as one job (target 1.7), %d of %d read\n",
                    two.seconds, two.seconds * 1000 / pages, one.seconds / two.seconds, two.read, pages * areas);
        std::printf("processor time per page: %.0f ms (one job), %.0f ms (two jobs)\n",
                    one.processor * 1000 / pages, two.processor * 1000 / pages);
        QFile loadavg(QStringLiteral("/proc/loadavg"));
        const QByteArray load = loadavg.open(QIODevice::ReadOnly) ? loadavg.readAll().trimmed() : QByteArray("?");
        std::printf("load average at the end: %s\n", load.constData());
        for (const Run *run : {&one, &two}) {
            std::printf("resident memory at 0/25/50/75/100 %% (%s):", run == &one ? "one job" : "two jobs");
            for (long kb : run->rssKb)
                std::printf(" %.1f", kb / 1024.0);
            std::printf(" MB\n");
        }
    } catch (const AppError &e) {
        // An AppError from writing the workspace or loading the definitions ends the run with exit
        // code 1.
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
