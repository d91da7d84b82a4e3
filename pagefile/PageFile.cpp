#include "PageFile.h"

#include "PageBackend.h"
#include "PageErrors.h"

#include <QFile>
#include <QFileInfo>

namespace {

PageFile::Kind sniff(const QString &path)
{
    QFileInfo info(path);
    if (!info.exists())
        PageErrors::notFound(path);
    // A folder or a pipe given for a page is there: "not found" would send
    // the user looking for the wrong fault.
    if (!info.isFile())
        PageErrors::notAFile(path, info.isDir());
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        PageErrors::cannotOpen(path, info.isReadable() ? f.errorString() : QStringLiteral("keine Leseberechtigung"));
    // A PDF may carry a few bytes of junk before its header; readers look
    // for it within the first kilobyte.
    const QByteArray head = f.read(1024);
    if (head.isEmpty())
        PageErrors::empty(path);
    const QByteArray magic = head.left(4);
    if (magic == QByteArray("II*\0", 4) || magic == QByteArray("MM\0*", 4) || magic == QByteArray("II+\0", 4)
        || magic == QByteArray("MM\0+", 4))
        return PageFile::Kind::Tiff;
    if (head.contains("%PDF-"))
        return PageFile::Kind::Pdf;
    return PageFile::Kind::Image;
}

} // namespace

PageFile::PageFile(const QString &path, int pdfDpi)
{
    switch (sniff(path)) {
    case Kind::Tiff:
        m_backend = openTiffPages(path);
        break;
    case Kind::Pdf:
        m_backend = openPdfPages(path, pdfDpi > 0 ? pdfDpi : DefaultPdfDpi);
        break;
    case Kind::Image:
        m_backend = openImagePages(path);
        break;
    }
}

PageFile::~PageFile() = default;
PageFile::PageFile(PageFile &&) noexcept = default;
PageFile &PageFile::operator=(PageFile &&) noexcept = default;

const QString &PageFile::path() const
{
    return m_backend->path();
}

PageFile::Kind PageFile::kind() const
{
    return m_backend->kind();
}

int PageFile::pageCount() const
{
    return m_backend->pageCount();
}

void PageFile::checkPage(int page) const
{
    if (page < 1 || page > pageCount())
        PageErrors::noSuchPage(path(), page, pageCount());
}

PageFile::PageInfo PageFile::info(int page) const
{
    checkPage(page);
    return m_backend->info(page);
}

PageFile::Page PageFile::read(int page, Pixels pixels, const QRect &region) const
{
    checkPage(page);
    Page result;
    static_cast<PageInfo &>(result) = m_backend->info(page);
    const QRect whole(QPoint(0, 0), result.size);
    const QRect part = region.isNull() ? whole : region.intersected(whole);
    if (!part.isEmpty())
        result.image = m_backend->read(page, pixels, part);
    return result;
}

QByteArray PageFile::tiffTag(int page, unsigned tag) const
{
    checkPage(page);
    return m_backend->tiffTag(page, tag);
}

// --- pixels -------------------------------------------------------------------

namespace PagePixels {

QImage onWhite(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    if (flat.isNull())
        return flat;
    flat.fill(Qt::white);
    const QImage src = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < src.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(flat.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const int a = qAlpha(in[x]);
            const auto mix = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            out[x] = qRgb(mix(qRed(in[x])), mix(qGreen(in[x])), mix(qBlue(in[x])));
        }
    }
    return flat;
}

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
