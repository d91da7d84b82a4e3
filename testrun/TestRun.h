#pragma once

#include "BatchDefinitions.h"
#include "BatchEngine.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>
#include <thread>

// How a test run ended: the engine's rows, or why it could not start.
struct TestRunOutcome
{
    BatchRunResult Run;
    QStringList Paths;
    // Set when the run could not start (a path that is gone, no page file
    // found); German, for the user.
    QString Error;
};

// One run of the batch engine over folders and files in the background, so
// that the window stays responsive: the files are collected and every page
// read off the user-interface thread, progress and the end are reported on
// the thread that owns the object.
class TestRun : public QObject
{
    Q_OBJECT

public:
    explicit TestRun(QObject *parent = nullptr);
    // Stops a run under way and waits for it.
    ~TestRun() override;

    // Starts a run of definitions over paths (folders searched recursively
    // as barcode-batch does) with jobs pages at a time; false while another
    // run is under way.
    bool start(const BatchDefinitions &definitions, const QStringList &paths, int jobs);
    // Asks the run to stop: the scans under way end at once, and finished
    // reports the rows done so far.
    void cancel();
    bool isRunning() const { return m_running; }

signals:
    void progress(const BatchProgress &progress);
    void finished(const TestRunOutcome &outcome);

private:
    void join();

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    bool m_running = false;
};
