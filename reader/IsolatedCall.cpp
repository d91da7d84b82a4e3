#include "IsolatedCall.h"

#include <QDataStream>
#include <QIODevice>

#include <atomic>
#include <cerrno>
#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

bool writeWhole(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype size = bytes.size();
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

namespace {
bool g_inPlace = false;
}

void setIsolatedCallsInPlace(bool inPlace)
{
    g_inPlace = inPlace;
}

std::optional<QByteArray> runIsolated(const std::function<QByteArray()> &work)
{
    if (g_inPlace)
        return work();
    return IsolatedRun(work).result();
}

IsolatedRun::IsolatedRun(const std::function<QByteArray()> &work)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        m_inline = work(); // no pipe, no isolation: the helper process still guards the tool
        return;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        m_inline = work();
        return;
    }
    if (pid == 0) {
        // A copy hanging in the library must not outlive the helper that the
        // client kills at its time limit.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(1);
        ::close(fds[0]);
        // The library's assertion text is expected here and of no use to anyone.
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0)
            ::dup2(devNull, STDERR_FILENO);
        const QByteArray out = work();
        const bool ok = writeWhole(fds[1], out);
        ::_exit(ok ? 0 : 1);
    }
    ::close(fds[1]);
    m_fd = fds[0];
    m_pid = pid;
}

std::optional<QByteArray> IsolatedRun::result()
{
    if (m_done || m_pid < 0) {
        m_done = true;
        return m_inline;
    }
    m_done = true;
    QByteArray out;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buffer, n);
    }
    ::close(m_fd);
    m_fd = -1;
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return out;
}

IsolatedRun::~IsolatedRun()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::close(m_fd);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

std::vector<QByteArray> runShared(const std::vector<SharedJob> &jobs)
{
    const size_t n = jobs.size();
    std::vector<QByteArray> out(n);
    std::vector<bool> done(n, false);
    const auto runHere = [&](size_t i) {
        out[i] = jobs[i].work();
        done[i] = true;
    };
    const size_t shared = static_cast<size_t>(std::count_if(jobs.begin(), jobs.end(), [](const SharedJob &j) { return !j.hereOnly; }));
    // The next job to take, counted in memory both processes see.
    void *memory = shared > 1 ? ::mmap(nullptr, sizeof(std::atomic<size_t>), PROT_READ | PROT_WRITE,
                                       MAP_SHARED | MAP_ANONYMOUS, -1, 0)
                              : MAP_FAILED;
    if (memory == MAP_FAILED) {
        for (size_t i = 0; i < n; ++i)
            runHere(i);
        return out;
    }
    auto *next = new (memory) std::atomic<size_t>(0);
    const auto take = [&]() -> size_t {
        for (;;) {
            const size_t i = next->fetch_add(1);
            if (i >= n || !jobs[i].hereOnly)
                return i;
        }
    };
    {
        IsolatedRun copy([&] {
            QByteArray bytes;
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            for (size_t i = take(); i < n; i = take())
                stream << static_cast<quint32>(i) << jobs[i].work();
            return bytes;
        });
        for (size_t i = 0; i < n; ++i)
            if (jobs[i].hereOnly)
                runHere(i);
        for (size_t i = take(); i < n; i = take())
            runHere(i);
        if (const auto theirs = copy.result()) {
            QDataStream stream(*theirs);
            while (!stream.atEnd()) {
                quint32 i = 0;
                QByteArray bytes;
                stream >> i >> bytes;
                if (stream.status() != QDataStream::Ok || i >= n || done[i])
                    break;
                out[i] = bytes;
                done[i] = true;
            }
        }
    }
    ::munmap(memory, sizeof(std::atomic<size_t>));
    // What the copy took and did not bring back (it died) is done here.
    for (size_t i = 0; i < n; ++i)
        if (!done[i])
            runHere(i);
    return out;
}
