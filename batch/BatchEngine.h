#pragma once

#include "BatchDefinitions.h"
#include "BatchReport.h"

#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>

struct BatchProgress
{
    std::int32_t PagesDone = 0;
    std::int32_t PagesTotal = 0;
    double Seconds = 0.0;
};

struct BatchRunOptions
{
    // Pages read at the same time, each by its own reader processes.
    int Jobs = 1;
    // Set from anywhere (a signal handler too) to stop: the pages under way
    // end after the area they are at, and nothing new is started.
    const std::atomic<bool> *Stop = nullptr;
    // Called on the thread that runs the batch, now and then and once at the end.
    std::function<void(const BatchProgress &)> Progress;
    int ProgressIntervalMs = 250;
};

struct BatchRunResult
{
    BatchReport Report;
    bool Interrupted = false;
    std::int32_t PagesDone = 0;
    std::int32_t PagesTotal = 0; // of the files counted before a stop

    double Seconds = 0.0;
};

// Every area of one page, each as "Detection" reads it: its coordinate text
// turned into page pixels, its own settings, a reader of the component, the
// scan of that rectangle. The first code found is the value; when there is
// none, "Detection"'s second look with open settings around the area finds
// what is there, and the first code of it that touches the area is the
// refused one, with the reasons of the rejection catalogue. A page that cannot be read gives an error row for every area, a
// failing reader one for its area. When stop is set the rows done so far
// are returned (a scan cut short by the stop gives none).
QList<BatchRow> RecognisePageAreas(const BatchDefinitions &definitions, const QString &file, std::int32_t page,
                                   const std::atomic<bool> *stop = nullptr);

// Runs every page of files (in their order) through RecognisePageAreas with
// options.Jobs pages at a time; the rows come in the order of files, pages
// and areas.
BatchRunResult RunBatch(const BatchDefinitions &definitions, const QStringList &files,
                        const BatchRunOptions &options);

// The areas as the report names them.
QList<BatchAreaInfo> BatchAreaInfos(const BatchDefinitions &definitions);
