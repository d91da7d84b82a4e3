#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reads a whole configuration file that anybody may have replaced: only a
// regular file is read (a FIFO, a device or a folder would block the tool
// before any window appears, or never end), and only up to maxBytes. The
// file is opened without blocking and checked on the open descriptor, so a
// swap between a check and the open cannot slip a FIFO in.
//
// Gives the contents, or nothing with a German reason in *error (which names
// no path: the caller knows which file it asked for). A missing file is
// reported as missing: the callers treat that case on their own.
struct SmallFileError
{
    bool missing = false;
    QString reason;
};

std::optional<QByteArray> readSmallRegularFile(const QString &path, qint64 maxBytes, SmallFileError *error);
