#pragma once

#include <QByteArray>
#include <functional>
#include <optional>
#include <vector>

// Writes all of bytes to fd, through interrupted and partial writes; false
// when the other end is gone. A forked copy answers its caller with it.
bool writeWhole(int fd, const QByteArray &bytes);

// Runs work in a forked copy of this process and returns what it produced, or
// nothing when the copy died. zxing-cpp, as Debian builds it, ends the process
// with a failed assertion on some pages (two equal linear codes on one page
// are enough); isolating each call lets the reader fall back instead of
// losing the whole scan. Inside a copy that runShared made, work runs in
// place: losing that copy loses only its job, which runShared runs again.
std::optional<QByteArray> runIsolated(const std::function<QByteArray()> &work);

// Makes runIsolated run its work in this process. Only for a process that is
// itself a disposable copy whose caller scans the page again, isolated, when
// it dies (barcode-scan's first try at a page): there a fork per call costs
// more than decoding a small page, and an abort costs one more try instead
// of the page.
void setIsolatedCallsInPlace(bool inPlace);

// The same, started now and collected later, so that the caller can do other
// work meanwhile (the helper has two cores to use).
class IsolatedRun
{
public:
    explicit IsolatedRun(const std::function<QByteArray()> &work);
    ~IsolatedRun();
    IsolatedRun(const IsolatedRun &) = delete;
    IsolatedRun &operator=(const IsolatedRun &) = delete;
    // What the copy produced, or nothing when it died.
    std::optional<QByteArray> result();

private:
    int m_fd = -1;
    int m_pid = -1;
    std::optional<QByteArray> m_inline; // no copy could be made: done in place
    bool m_done = false;
};

// Independent jobs shared out between two forked copies of this process, one
// per core, whichever is free taking the next one, while this process waits.
// Returns each job's bytes in job order. When a copy dies,
// the job it had in hand runs here again: each job must therefore isolate
// what may abort itself with runIsolated, as ZxingReader does.
struct SharedJob
{
    std::function<QByteArray()> work;
};
std::vector<QByteArray> runShared(const std::vector<SharedJob> &jobs);
