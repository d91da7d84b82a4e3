#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdio>
#include <functional>

// Exit codes of barcode-batch.
enum class BatchExit { Completed = 0, Interrupted = 1, NotStarted = 2 };

struct BatchProgramContext
{
    // The connection string the tool builds from a /C value.
    std::function<QString(const QString &dataSource)> connectionStringFor;
    const std::atomic<bool> *stop = nullptr;
    std::FILE *out = stdout;
    std::FILE *err = stderr;
    bool errIsTerminal = false;
};

// The whole program behind its command line: read the definitions, collect
// and share out the files, run, print the summary, write the reports; or join
// shards' reports with --merge. Every failure is said in German on err.
BatchExit RunBatchProgram(const QStringList &arguments, const BatchProgramContext &context);
