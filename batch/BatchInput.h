#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// Which files a run reads. A folder is searched recursively for the page
// files the tool reads, by extension and in any case, so that a damaged file
// with the right name still turns up as error rows. A file named directly is
// taken whatever its name. Paths are made absolute; the list is sorted by the
// bytes of the full paths and holds each file once.
// Raises AppError for a path that does not exist.
QStringList CollectInputFiles(const QStringList &paths);

// The extensions searched for in folders, lower case, without the dot.
const QStringList &PageFileExtensions();

// Share K of N (K from 1): the files whose position in the sorted list,
// counted from 0, is K-1 modulo N.
struct BatchShard
{
    std::int32_t K = 1;
    std::int32_t N = 1;

    // "K/N" with 1 <= K <= N; nothing for anything else.
    static std::optional<BatchShard> parse(const QString &text);
    QStringList select(const QStringList &sortedFiles) const;
};
