#include "BarcodeReaderClient.h"

#include "AppError.h"
#include "ReaderProtocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>

namespace {

thread_local const std::atomic<bool> *t_stop = nullptr;

bool stopRequested()
{
    return t_stop && t_stop->load();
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

QList<BarcodeResult> BarcodeReaderClient::scan(const QString &file, const std::optional<QRect> &rect,
                                               const ReaderSettings &settings, int page) const
{
    if (stopRequested())
        throw AppError(StoppedText);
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
        const int seconds = (m_timeoutMs + 999) / 1000;
        throw AppError(seconds == 1
                           ? QStringLiteral("Der Barcode-Leser hat nicht innerhalb von 1 Sekunde geantwortet.")
                           : QStringLiteral("Der Barcode-Leser hat nicht innerhalb von %1 Sekunden geantwortet.")
                                 .arg(seconds));
    }
    if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0)
        throw AppError(QStringLiteral("Der Barcode-Leser wurde unerwartet beendet."));
    return ReaderProtocol::decodeAnswer(helper.readAllStandardOutput());
}
