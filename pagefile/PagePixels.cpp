// Pixel conversions shared by the backends (see PageBackend.h); a file of
// their own because the PDF backend, loaded on demand, needs them too.
#include "PageBackend.h"

namespace PagePixels {

// An image without alpha is returned as it is; otherwise each pixel is blended onto white by its
// alpha.
QImage onWhite(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    // A null result means the allocation failed; callers test for null and report missing memory.
    if (flat.isNull())
        return flat;
    flat.fill(Qt::white);
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < src.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(flat.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const int a = qAlpha(in[x]);
            // Rounded blend towards white: alpha 0 gives 255, alpha 255 keeps c, alpha 128 on
            // black gives (255*127+127)/255 = 127.
            const auto mix = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            out[x] = qRgb(mix(qRed(in[x])), mix(qGreen(in[x])), mix(qBlue(in[x])));
        }
    }
    return flat;
}

// The weights 77, 150 and 29 add up to 256, so white (255,255,255) stays 255 after the shift.
QImage toGrey(const QImage &image)
{
    if (image.format() == QImage::Format_Grayscale8 || image.isNull())
        return image;
    QImage src = onWhite(image);
    if (src.format() != QImage::Format_RGB32)
        src = src.convertToFormat(QImage::Format_RGB32);
    QImage out(src.size(), QImage::Format_Grayscale8);
    if (out.isNull())
        return out;
    for (int y = 0; y < src.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x)
            dst[x] = uchar(grey(qRed(in[x]), qGreen(in[x]), qBlue(in[x])));
    }
    return out;
}

QImage asStored(const QImage &image)
{
    if (image.format() == QImage::Format_Grayscale8 || image.isNull())
        return image;
    QImage flat = onWhite(image);
    // A page whose pixels are all grey becomes 8-bit grey even if stored as colour; any colour
    // keeps it RGB32.
    if (flat.allGray())
        return toGrey(flat);
    if (flat.format() != QImage::Format_RGB32)
        flat.convertTo(QImage::Format_RGB32);
    return flat;
}

QImage convert(const QImage &image, PageFile::Pixels pixels)
{
    return pixels == PageFile::Pixels::Grey ? toGrey(image) : asStored(image);
}

} // namespace PagePixels
