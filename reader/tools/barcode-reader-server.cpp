// The reader's helper process: reads one request (JSON) on standard input,
// scans, writes one answer on standard output and exits 0. If the decoding
// library aborts, the process ends abnormally and the client reports it.

#include "AppError.h"
#include "BarcodeEngine.h"
#include "ReaderProtocol.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/prctl.h>
#include <unistd.h>
#include <exception>

namespace {

// Gone, or ended and not yet collected by its own parent: kill() still finds
// such a zombie, and a caller killed during this helper's start would pass.
bool callerGone(pid_t pid)
{
    if (::kill(pid, 0) != 0)
        return errno == ESRCH;
    char path[48];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    std::FILE *f = std::fopen(path, "r");
    if (!f)
        return false; // no /proc to ask: taken as alive
    char line[512] = {};
    const size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    line[n] = '\0';
    // "pid (name) state ...": the name may hold anything, the state follows its last ')'.
    const char *close = std::strrchr(line, ')');
    return close && close[1] == ' ' && (close[2] == 'Z' || close[2] == 'X');
}

} // namespace

int main()
{
    // The helper must not outlive the tool that asked: a killed tool would
    // leave it decoding for up to a minute at gigabytes. The client names
    // itself, so that a caller that died before this line is noticed too
    // (asked by pid, not as the parent: a wrapper may stand in between).
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    bool callerNamed = false;
    const int caller = qEnvironmentVariableIntValue("BCE_READER_PARENT_PID", &callerNamed);
    if (callerNamed && caller > 0 && callerGone(caller))
        return 4;

    // No application object: nothing here needs an event loop, and its set-up
    // is part of every scan's start.

    QFile in, out;
    if (!in.open(stdin, QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly))
        return 3;
    QByteArray answer;
    try {
        const ReaderProtocol::Request request = ReaderProtocol::decodeRequest(in.readAll());
        answer = ReaderProtocol::encodeResults(BarcodeEngine::scanFile(request.file, request.rect, request.settings, request.page));
    } catch (const AppError &e) {
        answer = ReaderProtocol::encodeError(e.message());
    } catch (const std::exception &e) {
        answer = ReaderProtocol::encodeError(QStringLiteral("Fehler im Barcode-Leser: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    out.write(answer);
    out.flush();
    return 0;
}
