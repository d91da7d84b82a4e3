/*
 * Reads a whole file through a raw POSIX descriptor: it opens it, checks type and size on that
 * descriptor with fstat, then reads 64 KiB chunks until end of file while counting against
 * maxBytes. Every failure goes through fail, which fills the optional error record and returns an
 * empty optional.
 */
#include "SmallFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// error may be null, in which case the caller only sees nullopt; missing stays false except where
// the open itself fails.
std::optional<QByteArray> fail(SmallFileError *error, const QString &reason, bool missing = false)
{
    if (error)
        *error = {missing, reason};
    return std::nullopt;
}

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

std::optional<QByteArray> readSmallRegularFile(const QString &path, qint64 maxBytes, SmallFileError *error)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // errno is copied before any other call can change it; ENOENT and ENOTDIR are the only
        // codes reported as missing.
        const int code = errno;
        return fail(error, systemReason(code), code == ENOENT || code == ENOTDIR);
    }
    // The destructor closes the descriptor on every return from here on, each failure included.
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return fail(error, systemReason(errno));
    if (!S_ISREG(info.st_mode))
        return fail(error, QStringLiteral("keine gewöhnliche Datei"));
    // With maxBytes at 4 MiB, a 5 MB file is refused here before a single byte is read.
    if (info.st_size > maxBytes)
        return fail(error, QStringLiteral("größer als %1 Bytes").arg(maxBytes));

    // A regular file never blocks; the flag only mattered for the open.
    QByteArray data;
    data.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // An interrupted read is simply repeated; data read so far is kept.
            if (errno == EINTR)
                continue;
            return fail(error, systemReason(errno));
        }
        if (n == 0)
            break;
        // The file may grow while it is read; the limit holds all the same.
        if (data.size() + n > maxBytes)
            return fail(error, QStringLiteral("größer als %1 Bytes").arg(maxBytes));
        data.append(buffer, static_cast<qsizetype>(n));
    }
    return data;
}
