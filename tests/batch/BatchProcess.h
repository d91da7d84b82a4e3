#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// barcode-batch run as the user runs it, next to the test in the build's bin
// folder, with the simulated archive client's platform folder.
struct BatchProcessResult
{
    int ExitCode = -1;
    QString Out;
    QString Err;
};

inline QString batchProgram()
{
    return QStringLiteral(BCE_BIN_DIR "/barcode-batch");
}

inline QProcessEnvironment batchEnvironment(const QString &platformDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BCE_PLATFORM_DIR"), platformDir);
    return env;
}

inline BatchProcessResult runBatch(const QStringList &arguments, const QString &platformDir,
                                   const QString &workingDir = QString())
{
    QProcess p;
    p.setProcessEnvironment(batchEnvironment(platformDir));
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    p.start(batchProgram(), arguments);
    p.waitForFinished(300000);
    BatchProcessResult r;
    r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.Err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}
