/*
 * Reads every barcode area on every page of a file list and collects one result row per area and
 * page. RunBatch first counts pages to build work units, then starts worker threads that each
 * claim the next unit and call RecognisePageAreas. That function scans each area with its own
 * settings and, when nothing is found, runs a second open scan judged by JudgeOpenScan. The
 * calling thread waits on a condition variable and reports progress at the set interval until
 * every worker has left. Rows are kept per unit and joined in unit order afterwards, and a shared
 * stop flag ends counting, claiming and scanning.
 */
#include "BatchEngine.h"

#include "AppError.h"
#include "AreaGeometry.h"
#include "BatchPages.h"
#include "ReaderSession.h"
#include "ReaderSettingsMapping.h"
#include "RecognitionCommands.h"
#include "RejectionReasons.h"
#include "AutomationObject.h"
#include "BarcodeReaderClient.h"

#include <QElapsedTimer>
#include <QVariant>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A null flag means the run cannot be stopped.
bool stopped(const std::atomic<bool> *stop)
{
    return stop && stop->load();
}

// One scan of a rectangle with the area's own settings (as "Detection"
// runs it) or, open, with the filters off for the second look; every code
// the reader lists, in its order.
QList<FoundBarcode> scanArea(const TOCRField &field, const TAreaRect &rect, const QString &file, std::int32_t page,
                             bool open, OpenQuietZone quietZone = OpenQuietZone::Area)
{
    // Each scan gets a new session: settings and page are set before createReader, and the scan
    // rectangle after it.
    ReaderSession session(ReaderSession::ScanRect::Used);
    if (open)
        ApplyOpenSettings(session.settings(), field, quietZone);
    else
        ApplyAreaSettings(session.settings(), field);
    BatchPages::selectPage(session.settings(), page);
    session.createReader();
    session.setScanRect(rect);
    const AutomationObjectPtr list = session.scanBarcodes(file);
    QList<FoundBarcode> codes;
    const std::int32_t n = ReaderSession::count(*list);
    // The area's own scan needs only the first code: the host takes that one.
    for (std::int32_t i = 0; i < (open ? n : std::min(n, 1)); ++i) {
        const AutomationObjectPtr barcode = ReaderSession::get(*list, i);
        FoundBarcode code;
        code.Data = ReaderSession::dataOf(*barcode);
        code.BarcodeType = ReaderSession::typeOf(*barcode);
        code.Position = ReaderSession::positionOf(*barcode);
        // Only the open scan records direction and skew, besides the data, type and position that
        // both scans keep.
        if (open) {
            code.Direction = ReaderSession::directionOf(*barcode);
            code.Skew = ReaderSession::skewOf(*barcode);
        }
        codes.append(code);
    }
    return codes;
}

QRect toRect(const TAreaRect &r)
{
    return QRect(r.Left, r.Top, r.Width, r.Height);
}

QString errorText(const std::function<void()> &work)
{
    // A null QString means the work raised no error; callers test isNull, so an error with an
    // empty message still counts.
    return CaptureError(work).value_or(QString());
}

} // namespace

QList<BatchAreaInfo> BatchAreaInfos(const BatchDefinitions &definitions)
{
    QList<BatchAreaInfo> infos;
    for (const BatchArea &area : definitions.Areas)
        infos.append({area.Number, area.Field.Name, area.Field.BCArea, area.IndexFields});
    return infos;
}

QList<BatchRow> RecognisePageAreas(const BatchDefinitions &definitions, const QString &file, std::int32_t page,
                                   const std::atomic<bool> *stop)
{
    // A stop ends the scan under way too, not only the ones after it.
    const BarcodeReaderClient::StopScope stopScans(stop);
    QList<BatchRow> rows;
    const auto rowFor = [&](const BatchArea &area) {
        BatchRow row;
        row.File = file;
        row.Page = page;
        row.Area = area.Number;
        row.AreaName = area.Field.Name;
        row.IndexFields = area.IndexFields;
        return row;
    };

    QSize size;
    // The page size is needed to turn each area text into pixels, so a failure here gives every
    // area an error row with the same reason and ends the page.
    const QString pageError = errorText([&] { size = BatchPages::pageSize(file, page); });
    if (!pageError.isNull()) {
        for (const BatchArea &area : definitions.Areas) {
            BatchRow row = rowFor(area);
            row.Status = BatchStatus::Error;
            row.Reason = pageError;
            rows.append(row);
        }
        return rows;
    }

    for (const BatchArea &area : definitions.Areas) {
        if (stopped(stop))
            break;
        BatchRow row = rowFor(area);
        QElapsedTimer timer;
        timer.start();
        // The first code of the area's own scan is the value. Otherwise the row stays Missing
        // unless the open scan around the area yields judged codes; the first of them becomes the
        // rejected value, with its reasons.
        const QString error = errorText([&] {
            const TAreaRect rect = AreaTextToRect(area.Field.BCArea, size.width(), size.height());
            const QList<FoundBarcode> read = scanArea(area.Field, rect, file, page, false);
            if (!read.isEmpty()) {
                row.Status = BatchStatus::Read;
                row.Value = read.first().Data;
                row.Position = toRect(read.first().Position);
                return;
            }
            row.Status = BatchStatus::Missing;
            const QList<JudgedCode> judged = JudgeOpenScan(area.Field, rect, [&](OpenQuietZone quietZone) {
                return scanArea(area.Field, OpenScanRect(rect, size), file, page, true, quietZone);
            });
            if (!judged.isEmpty()) {
                row.Status = BatchStatus::Rejected;
                row.Value = judged.first().data;
                row.Reason = judged.first().reasons();
                row.Position = toRect(judged.first().code.Position);
            }
        });
        // The time covers both scans of the area, the second look included.
        row.Ms = timer.elapsed();
        // A stop (Ctrl-C reaches the reader processes too) can break the scan
        // under way; its row would blame the page for the user's stop.
        if (stopped(stop))
            break;
        // An error overrides any status the scan had set and clears value and position, so the row
        // carries only the reason.
        if (!error.isNull()) {
            row.Status = BatchStatus::Error;
            row.Value.clear();
            row.Position.reset();
            row.Reason = error;
        }
        rows.append(row);
    }
    return rows;
}

BatchRunResult RunBatch(const BatchDefinitions &definitions, const QStringList &files,
                        const BatchRunOptions &options)
{
    QElapsedTimer clock;
    clock.start();

    struct Unit
    {
        QString File;
        std::int32_t Page = 1;
        QString CountError; // the file's pages could not be counted
    };
    // One unit per page; a file whose pages cannot be counted becomes a single unit on page 1 that
    // carries the count error.
    std::vector<Unit> units;
    bool countingStopped = false;
    for (const QString &file : files) {
        if (stopped(options.Stop)) {
            countingStopped = true;
            break;
        }
        std::int32_t pages = 1;
        const QString error = errorText([&] { pages = BatchPages::pageCount(file); });
        if (!error.isNull()) {
            units.push_back({file, 1, error});
            continue;
        }
        for (std::int32_t p = 1; p <= pages; ++p)
            units.push_back({file, p, QString()});
    }

    // Each index is claimed by exactly one worker through fetch_add, so rowsOf and complete are
    // written without the mutex and read only after the joins. complete holds char because
    // vector<bool> packs bits, and neighbouring writes would then share bytes.
    std::vector<QList<BatchRow>> rowsOf(units.size());
    std::vector<char> complete(units.size(), 0);
    std::atomic<std::size_t> next{0};
    std::atomic<std::int32_t> done{0};
    std::mutex mutex;
    std::condition_variable wake;
    int running = 0;

    const auto work = [&] {
        for (;;) {
            if (stopped(options.Stop))
                break;
            const std::size_t i = next.fetch_add(1);
            if (i >= units.size())
                break;
            const Unit &unit = units[i];
            if (!unit.CountError.isNull()) {
                for (const BatchArea &area : definitions.Areas) {
                    BatchRow row;
                    row.File = unit.File;
                    row.Page = unit.Page;
                    row.Area = area.Number;
                    row.AreaName = area.Field.Name;
                    row.IndexFields = area.IndexFields;
                    row.Status = BatchStatus::Error;
                    row.Reason = unit.CountError;
                    rowsOf[i].append(row);
                }
            } else {
                rowsOf[i] = RecognisePageAreas(definitions, unit.File, unit.Page, options.Stop);
            }
            // A page counts as done only with a row for every area; a stop in mid-page leaves it
            // incomplete, and with no areas every page counts as complete.
            if (rowsOf[i].size() == definitions.Areas.size()) {
                complete[i] = 1;
                ++done;
            }
            wake.notify_all();
        }
        // running is changed under the mutex so that the waiting loop below sees each worker's
        // exit.
        std::lock_guard lock(mutex);
        --running;
        wake.notify_all();
    };

    // At least one thread and never more than there are units: Jobs 4 with 2 pages starts 2
    // threads, and Jobs 0 or no pages start 1.
    const int jobs = std::max(1, std::min<int>(options.Jobs, static_cast<int>(std::max<std::size_t>(units.size(), 1))));
    std::vector<std::thread> threads;
    running = jobs;
    for (int j = 0; j < jobs; ++j)
        threads.emplace_back(work);

    const auto report = [&] {
        if (options.Progress)
            options.Progress({done.load(), static_cast<std::int32_t>(units.size()), clock.elapsed() / 1000.0});
    };
    {
        std::unique_lock lock(mutex);
        while (running > 0) {
            // Wakes on a worker's notification or after the interval, then unlocks while reporting
            // so that workers can finish and lower running in the meantime.
            wake.wait_for(lock, std::chrono::milliseconds(options.ProgressIntervalMs));
            lock.unlock();
            report();
            lock.lock();
        }
    }
    for (std::thread &t : threads)
        t.join();

    BatchRunResult result;
    result.Report.Areas = BatchAreaInfos(definitions);
    for (std::size_t i = 0; i < units.size(); ++i) {
        result.Report.Rows += rowsOf[i];
        if (complete[i])
            ++result.PagesDone;
    }
    result.PagesTotal = static_cast<std::int32_t>(units.size());
    // Interrupted when counting stopped before all files were seen or when any unit lacks a full
    // set of rows.
    result.Interrupted = countingStopped || result.PagesDone < static_cast<std::int32_t>(units.size());
    result.Seconds = clock.elapsed() / 1000.0;
    // A last report after the joins passes on the final counts and time.
    report();
    return result;
}
