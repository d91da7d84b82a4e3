// The reader's helper process: reads one request (JSON) on standard input,
// scans, writes one answer on standard output and exits 0. If the decoding
// library aborts, the process ends abnormally and the client reports it.

#include "AppError.h"
#include "BarcodeEngine.h"
#include "ReaderProtocol.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <unistd.h>
#include <exception>

int main(int argc, char **argv)
{
    // The helper must not outlive the tool that asked: a killed tool would
    // leave it decoding for up to a minute at gigabytes. The client names
    // itself, so that a caller that died before this line is noticed too
    // (asked by pid, not as the parent: a wrapper may stand in between).
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    bool callerNamed = false;
    const int caller = qEnvironmentVariableIntValue("BCE_READER_PARENT_PID", &callerNamed);
    if (callerNamed && caller > 0 && ::kill(caller, 0) != 0 && errno == ESRCH)
        return 4;

    QCoreApplication app(argc, argv);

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
