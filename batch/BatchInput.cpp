/*
 * Turns the paths given to a run into one sorted list of absolute file paths with no repeats, and
 * splits that list into shares. CollectInputFiles searches folders for files with the extensions
 * from PageFileExtensions and takes files named directly as they are. BatchShard::parse reads
 * "K/N", and select keeps every N-th file starting at position K-1. Shards therefore cover each
 * file exactly once only when each one selects from the same sorted list.
 */
#include "BatchInput.h"

#include "AppError.h"
#include "BatchReport.h"
#include "StrictInt.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

const QStringList &PageFileExtensions()
{
    static const QStringList extensions{QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("pdf"),
                                        QStringLiteral("png"), QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                        QStringLiteral("bmp")};
    return extensions;
}

QStringList CollectInputFiles(const QStringList &paths)
{
    QStringList files;
    QSet<QString> seen;
    // Matches on the absolute path, so a file reached both through a folder and by name, or named
    // twice, is listed only once.
    const auto add = [&](const QString &path) {
        const QString full = QFileInfo(path).absoluteFilePath();
        if (!seen.contains(full)) {
            seen.insert(full);
            files.append(full);
        }
    };
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            // Links to folders are not followed: a link back up would never end.
            QDirIterator it(info.absoluteFilePath(), QDir::Files | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                // The suffix is lower-cased before the lookup, so "SCAN.TIF" is found like
                // "scan.tif".
                if (PageFileExtensions().contains(QFileInfo(file).suffix().toLower()))
                    add(file);
            }
        } else if (info.exists()) {
            add(path);
        } else {
            throw AppError(QStringLiteral("Der Pfad \"%1\" existiert nicht.").arg(path));
        }
    }
    // Sorting by UTF-8 bytes rather than by locale gives every machine the same order, which the
    // shares depend on.
    std::sort(files.begin(), files.end(), pathBytesLess);
    return files;
}

std::optional<BatchShard> BatchShard::parse(const QString &text)
{
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return std::nullopt;
    const auto k = parseStrictInt32(QStringView(text).left(slash));
    const auto n = parseStrictInt32(QStringView(text).mid(slash + 1));
    // Example: "2/3" gives K=2, N=3; "0/3" and "4/3" give nothing.
    if (!k || !n || *n < 1 || *k < 1 || *k > *n)
        return std::nullopt;
    return BatchShard{*k, *n};
}

QStringList BatchShard::select(const QStringList &sortedFiles) const
{
    QStringList mine;
    // Example: with N = 3 and K = 2, the positions 1, 4, 7 and so on are taken.
    for (qsizetype i = 0; i < sortedFiles.size(); ++i)
        if (i % N == K - 1)
            mine.append(sortedFiles[i]);
    return mine;
}
