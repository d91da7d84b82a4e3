#include "IsolatedCall.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Set in a disposable copy: one that runShared started (whatever aborts there
// costs only the job in hand, which the caller runs again in its own process,
// isolated as any call there is), or one that setIsolatedCallsInPlace names.
// A further copy per call inside it would only add a fork.
bool g_inPlace = false;

struct Copy
{
    int fd = -1; // this process's end of the copy's pipe
    pid_t pid = -1;
};

// Forks a copy that runs body with its end of a pipe to this process and
// exits 0 when body says it is done.
Copy startCopy(const std::function<bool(int fd)> &body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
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
        ::_exit(body(fds[1]) ? 0 : 1);
    }
    ::close(fds[1]);
    return {fds[0], pid};
}

// Collects an ended copy: whether it exited 0.
bool collect(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool readSome(int fd, QByteArray &out)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out.append(buffer, n);
        return true;
    }
}

} // namespace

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
    const Copy copy = startCopy([&](int fd) { return writeWhole(fd, work()); });
    if (copy.pid < 0) {
        m_inline = work(); // no copy, no isolation: the helper process still guards the tool
        return;
    }
    m_fd = copy.fd;
    m_pid = copy.pid;
}

std::optional<QByteArray> IsolatedRun::result()
{
    if (m_done || m_pid < 0) {
        m_done = true;
        return m_inline;
    }
    m_done = true;
    QByteArray out;
    while (readSome(m_fd, out)) {
    }
    ::close(m_fd);
    m_fd = -1;
    const bool ok = collect(m_pid);
    m_pid = -1;
    if (!ok)
        return std::nullopt;
    return out;
}

IsolatedRun::~IsolatedRun()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::close(m_fd);
        collect(m_pid);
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
    // The next job to take, counted in memory the copies share.
    void *memory = n > 1 ? ::mmap(nullptr, sizeof(std::atomic<size_t>), PROT_READ | PROT_WRITE,
                                       MAP_SHARED | MAP_ANONYMOUS, -1, 0)
                              : MAP_FAILED;
    if (memory == MAP_FAILED) {
        for (size_t i = 0; i < n; ++i)
            runHere(i);
        return out;
    }
    auto *next = new (memory) std::atomic<size_t>(0);
    const auto take = [&] { return next->fetch_add(1); };
    // Two copies take the jobs, one per core, and this process waits for
    // them: none of their calls needs a copy of its own (see
    // g_inPlace), while one here would. Each job's bytes go back as
    // soon as it is done, so that a copy that dies loses only the job in hand.
    std::vector<Copy> copies;
    const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
    for (long c = 0; c < std::clamp(cores, 1L, 2L); ++c) {
        const Copy copy = startCopy([&](int fd) {
            g_inPlace = true;
            for (size_t i = take(); i < n; i = take()) {
                QByteArray frame;
                QDataStream stream(&frame, QIODevice::WriteOnly);
                stream << static_cast<quint32>(i) << jobs[i].work();
                if (!writeWhole(fd, frame))
                    return false;
            }
            return true;
        });
        if (copy.pid > 0)
            copies.push_back(copy);
    }
    if (copies.empty())
        for (size_t i = take(); i < n; i = take())
            runHere(i);
    // Read every copy to its end at once, so that none waits on a full pipe.
    std::vector<QByteArray> streams(copies.size());
    std::vector<pollfd> open;
    for (const Copy &c : copies)
        open.push_back({c.fd, POLLIN, 0});
    for (size_t left = open.size(); left > 0;) {
        if (::poll(open.data(), open.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (size_t k = 0; k < open.size(); ++k)
            if (open[k].fd >= 0 && open[k].revents != 0 && !readSome(open[k].fd, streams[k])) {
                ::close(open[k].fd);
                open[k].fd = -1;
                --left;
            }
    }
    for (size_t k = 0; k < copies.size(); ++k) {
        if (open[k].fd >= 0) {
            ::kill(copies[k].pid, SIGKILL);
            ::close(open[k].fd);
        }
        collect(copies[k].pid);
        // A frame cut off by the copy's death is not taken.
        QDataStream stream(streams[k]);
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
    ::munmap(memory, sizeof(std::atomic<size_t>));
    // What a copy took and did not bring back (it died) is done here.
    for (size_t i = 0; i < n; ++i)
        if (!done[i])
            runHere(i);
    return out;
}
