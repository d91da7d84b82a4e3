#include "BarcodeReaderClient.h"

#include "AppError.h"
#include "IsolatedCall.h"
#include "ReaderProtocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

thread_local const std::atomic<bool> *t_stop = nullptr;

bool stopRequested()
{
    return t_stop && t_stop->load();
}

void reap(pid_t pid, int *status)
{
    while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {
    }
}

// The answer of the forked copy, as the helper would write it.
[[noreturn]] void answerInCopy(int fd, const BarcodeReaderClient::ScanFunction &scan, const QString &file,
                               const std::optional<QRect> &rect, const ReaderSettings &settings, int page)
{
    // The library's assertion text is no business of the user, and the
    // caller's standard output carries its own results only.
    const int devNull = ::open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
    }
    QByteArray answer;
    try {
        answer = ReaderProtocol::encodeResults(scan(file, rect, settings, page));
    } catch (const AppError &e) {
        answer = ReaderProtocol::encodeError(e.message());
    } catch (const std::exception &e) {
        answer = ReaderProtocol::encodeError(
            QStringLiteral("Fehler im Barcode-Leser: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    // No destructors and no exit handlers: they belong to the caller.
    ::_exit(writeWhole(fd, answer) ? 0 : 3);
}

} // namespace

BarcodeReaderClient::StopScope::StopScope(const std::atomic<bool> *stop) : m_previous(t_stop)
{
    t_stop = stop;
}

BarcodeReaderClient::StopScope::~StopScope()
{
    t_stop = m_previous;
}

QString BarcodeReaderClient::helperPath()
{
    const QString overridden = qEnvironmentVariable("BCE_READER_SERVER");
    if (!overridden.isEmpty())
        return overridden;
    const QString dir = QCoreApplication::applicationDirPath();
    // The build puts the helper beside the programs; an installation keeps it
    // in the library-executables folder, which BCE_HELPER_FROM_BINDIR names
    // relative to the programs' folder, so that an installation moved to
    // another prefix still finds it.
    for (const QString &candidate : {dir + QStringLiteral("/barcode-reader-server"),
                                     dir + QStringLiteral("/" BCE_HELPER_FROM_BINDIR "/barcode-reader-server"),
                                     dir + QStringLiteral("/../bin/barcode-reader-server")}) {
        if (QFileInfo(candidate).isExecutable())
            return QDir::cleanPath(candidate);
    }
    return dir + QStringLiteral("/barcode-reader-server");
}

void BarcodeReaderClient::timedOut() const
{
    const int seconds = (m_timeoutMs + 999) / 1000;
    throw AppError(seconds == 1 ? QStringLiteral("Der Barcode-Leser hat nicht innerhalb von 1 Sekunde geantwortet.")
                                : QStringLiteral("Der Barcode-Leser hat nicht innerhalb von %1 Sekunden geantwortet.")
                                      .arg(seconds));
}

int BarcodeReaderClient::runForkedCopy(const ScanFunction &scan, const QString &file, const std::optional<QRect> &rect,
                                       const ReaderSettings &settings, int page, const QDeadlineTimer &deadline,
                                       QByteArray *answer) const
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw AppError(QStringLiteral("Der Barcode-Leser kann nicht gestartet werden: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno))));
    // Buffered output would otherwise be written by the copy as well.
    std::fflush(nullptr);
    const pid_t caller = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        throw AppError(QStringLiteral("Der Barcode-Leser kann nicht gestartet werden: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(error))));
    }
    if (pid == 0) {
        // The copy must not outlive its caller. Checked after asking for the
        // signal, so that a caller killed during the fork is noticed too: the
        // copy's parent is then another process.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != caller)
            ::_exit(4);
        ::close(fds[0]);
        answerInCopy(fds[1], scan, file, rect, settings, page);
    }
    ::close(fds[1]);

    // Read in short steps, so that a stop ends the scan within a tenth of a
    // second instead of at the copy's end. The pipe ends when the copy has
    // ended (its own decoding copies die with it).
    answer->clear();
    bool ended = false, stopped = false;
    while (!ended) {
        if ((stopped = stopRequested()) || deadline.hasExpired())
            break;
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<qint64>(100, deadline.remainingTime())));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        char buffer[65536];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            answer->append(buffer, n);
        else if (n == 0 || errno != EINTR)
            ended = true;
    }
    ::close(fds[0]);
    int status = 0;
    if (!ended)
        ::kill(pid, SIGKILL);
    reap(pid, &status);
    if (stopped)
        throw AppError(StoppedText);
    if (!ended)
        timedOut();
    return status;
}

QList<BarcodeResult> BarcodeReaderClient::scanInForkedCopy(const QString &file, const std::optional<QRect> &rect,
                                                           const ReaderSettings &settings, int page) const
{
    const QDeadlineTimer deadline(m_timeoutMs);
    QByteArray answer;
    int status = runForkedCopy(m_forked, file, rect, settings, page, deadline, &answer);
    if (WIFSIGNALED(status) && m_careful)
        status = runForkedCopy(m_careful, file, rect, settings, page, deadline, &answer);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw AppError(QStringLiteral("Der Barcode-Leser wurde unerwartet beendet."));
    return ReaderProtocol::decodeAnswer(answer);
}

QList<BarcodeResult> BarcodeReaderClient::scan(const QString &file, const std::optional<QRect> &rect,
                                               const ReaderSettings &settings, int page) const
{
    if (stopRequested())
        throw AppError(StoppedText);
    if (m_forked)
        return scanInForkedCopy(QFileInfo(file).absoluteFilePath(), rect, settings, page);
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BCE_READER_PARENT_PID"), QString::number(QCoreApplication::applicationPid()));
    helper.setProcessEnvironment(env);
    // The helper's complaints (an assertion text) are no business of the user.
    helper.setStandardErrorFile(QProcess::nullDevice());
    const QString program = m_helper.isEmpty() ? helperPath() : m_helper;
    helper.start(program, {});
    if (!helper.waitForStarted(10000))
        throw AppError(QStringLiteral("Der Barcode-Leser (%1) kann nicht gestartet werden.").arg(program));

    helper.write(ReaderProtocol::encodeRequest({QFileInfo(file).absoluteFilePath(), page, rect, settings}));
    helper.closeWriteChannel();
    // Waited for in short steps, so that a stop ends the scan within a tenth
    // of a second instead of at the helper's end.
    const QDeadlineTimer deadline(m_timeoutMs);
    bool finished = false;
    while (!finished && !deadline.hasExpired() && !stopRequested())
        finished = helper.waitForFinished(static_cast<int>(std::min<qint64>(100, deadline.remainingTime())));
    if (!finished && stopRequested()) {
        helper.kill();
        helper.waitForFinished(5000);
        throw AppError(StoppedText);
    }
    if (!finished) {
        helper.kill();
        helper.waitForFinished(5000);
        timedOut();
    }
    if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0)
        throw AppError(QStringLiteral("Der Barcode-Leser wurde unerwartet beendet."));
    return ReaderProtocol::decodeAnswer(helper.readAllStandardOutput());
}
