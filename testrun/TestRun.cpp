/*
 * Runs the batch engine on its own std::thread and brings progress and the outcome back to the
 * owning thread through queued calls. m_stop is shared with the engine through BatchRunOptions,
 * while m_running is changed only on the owning thread. The worker's last act queues a call that
 * joins it and emits finished.
 */
#include "TestRun.h"

#include "AppError.h"
#include "BatchInput.h"

#include <QMetaObject>

TestRun::TestRun(QObject *parent) : QObject(parent)
{
}

TestRun::~TestRun()
{
    // Setting m_stop asks the engine to end early, so that the join does not wait for a full run.
    m_stop = true;
    join();
}

void TestRun::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool TestRun::start(const BatchDefinitions &definitions, const QStringList &paths, int jobs)
{
    if (m_running)
        return false;
    // An earlier thread that has ended must still be joined before m_thread is assigned again,
    // because assigning to a joinable std::thread terminates the program.
    join();
    m_stop = false;
    m_running = true;
    // definitions and paths are captured by value, so the caller's objects may be gone before the
    // run ends.
    m_thread = std::thread([this, definitions, paths, jobs] {
        TestRunOutcome outcome;
        outcome.Paths = paths;
        try {
            const QStringList files = CollectInputFiles(paths);
            if (files.isEmpty())
                throw AppError(QStringLiteral("Es wurde keine Bilddatei gefunden (gesucht: .%1).")
                                   .arg(PageFileExtensions().join(QStringLiteral(" ."))));
            BatchRunOptions options;
            options.Jobs = jobs;
            options.Stop = &m_stop;
            options.Progress = [this](const BatchProgress &p) {
                QMetaObject::invokeMethod(this, [this, p] { emit progress(p); }, Qt::QueuedConnection);
            };
            outcome.Run = RunBatch(definitions, files, options);
        } catch (const AppError &e) {
            outcome.Error = e.message();
        } catch (const std::exception &e) {
            outcome.Error = QString::fromLocal8Bit(e.what());
        }
        // Queued after the last progress, and dropped with the object.
        QMetaObject::invokeMethod(
            this,
            [this, outcome] {
                // This join waits only for the worker to return, since queuing this call is the
                // worker's last step.
                join();
                m_running = false;
                emit finished(outcome);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void TestRun::cancel()
{
    m_stop = true;
}
