#include "PageResolution.h"
#include "AppError.h"
#include "PageFile.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

quint32 bigEndian32(const char *p)
{
    return (quint32(uchar(p[0])) << 24) | (quint32(uchar(p[1])) << 16) | (quint32(uchar(p[2])) << 8) | uchar(p[3]);
}

double pngDpi(const QByteArray &head)
{
    // Chunks follow the 8-byte signature; pHYs must come before the image data.
    qsizetype at = 8;
    while (at + 8 <= head.size()) {
        const quint32 length = bigEndian32(head.constData() + at);
        const QByteArray type = head.mid(at + 4, 4);
        if (type == "IDAT" || type == "IEND" || length > 0x7fffffff)
            break;
        if (type == "pHYs" && length == 9 && at + 17 <= head.size()) {
            const quint32 x = bigEndian32(head.constData() + at + 8);
            const uchar unit = uchar(head[at + 16]);
            return unit == 1 ? x * 0.0254 : 0.0; // unit 1: per metre; 0: aspect ratio only
        }
        at += 12 + qsizetype(length);
    }
    return 0;
}

double jpegDpi(const QByteArray &head)
{
    // JFIF: FF D8, then APP0 "JFIF\0" with units (1 dpi, 2 per cm) and density.
    if (head.size() < 18 || uchar(head[2]) != 0xFF || uchar(head[3]) != 0xE0 || head.mid(6, 5) != QByteArray("JFIF\0", 5))
        return 0;
    const uchar unit = uchar(head[13]);
    const int x = (uchar(head[14]) << 8) | uchar(head[15]);
    if (unit == 1)
        return x;
    if (unit == 2)
        return x * 2.54;
    return 0;
}

// A TIFF is read through the page unit, like every other use of libtiff.
double tiffDpi(const QString &path)
{
    try {
        return PageFile(path).info(1).dpiX;
    } catch (const AppError &) {
        return 0;
    }
}

} // namespace

namespace PageResolution {

double statedDpi(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(64 * 1024);
    file.close();
    double dpi = 0;
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        dpi = pngDpi(head);
    else if (head.startsWith("\xFF\xD8"))
        dpi = jpegDpi(head);
    else if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
        dpi = tiffDpi(path);
    return std::isfinite(dpi) && dpi > 0 ? dpi : 0;
}

int effectiveDpi(double stated, QSize pageSize)
{
    if (!(stated > 0) || (stated < 100 && pageSize.width() > 2000))
        return 300;
    return static_cast<int>(std::lround(std::clamp(stated, 10.0, 4800.0)));
}

} // namespace PageResolution
