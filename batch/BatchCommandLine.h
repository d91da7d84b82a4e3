#pragma once

#include "BatchInput.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// What barcode-batch was asked to do. /C, /D and /M are the tool's switches
// with their values written right behind them, but only at the start of an
// argument: a path may hold "/D" anywhere. After "--" every argument is a path.
struct BatchCommandLine
{
    enum class Mode { Run, Merge, Help, Version };

    Mode Action = Mode::Run;
    QString DataSource;            // /C: SQLite file or postgresql:// address
    std::optional<std::int32_t> DocId; // /D
    QString MaskName;              // /M
    int Jobs = 0;                  // 0: one per core
    std::optional<BatchShard> Shard;
    QString CsvFile;
    QString JsonFile;
    QString HtmlFile;
    QString MergeOutput;           // --merge OUT.json
    QStringList Paths;             // run: the input paths; merge: the JSON files to join

    // Raises AppError with a German text for anything it cannot take.
    static BatchCommandLine parse(const QStringList &arguments);

    static QString usage();
};
