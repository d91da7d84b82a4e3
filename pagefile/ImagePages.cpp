// Every other format Qt's image readers take, as a document of one page.
#include "PageBackend.h"
#include "PageErrors.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>

namespace {

// The format of the most common pages by their signature. Left to detect it,
// Qt asks every image plugin in turn before its own PNG reader and so loads
// all of them with their libraries, a good part of a short scan's time.
// Other formats are still recognised by content.
QByteArray formatBySignature(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.read(8);
    if (head == QByteArray("\x89PNG\r\n\x1a\n", 8))
        return "png";
    if (head.startsWith("\xff\xd8\xff"))
        return "jpeg";
    return {};
}

// Qt's image readers say why in English, and say "Unable to read image data"
// alike for damaged data and for a page Qt would not take the memory for.
QString readerCause(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::FileNotFoundError:
        return QStringLiteral("die Datei ist nicht mehr da");
    case QImageReader::DeviceError:
        return QStringLiteral("die Datei lässt sich nicht lesen");
    case QImageReader::UnsupportedFormatError:
        return QStringLiteral("das Bildformat wird nicht unterstützt");
    case QImageReader::InvalidDataError:
        return QStringLiteral("die Bilddaten lassen sich nicht entschlüsseln");
    case QImageReader::UnknownError:
        break;
    }
    return QStringLiteral("unbekannter Fehler beim Entschlüsseln der Bilddaten");
}

class ImagePages final : public PageFile::Backend
{
public:
    explicit ImagePages(const QString &path)
        : Backend(path, PageFile::Kind::Image), m_format(formatBySignature(path))
    {
        QImageReader probe(path);
        configure(probe);
        if (!probe.canRead())
            PageErrors::unsupported(path);
        // JPEG decodes just the rows and columns of a region; the reader then
        // cuts an area out of a large colour scan without the whole page in
        // memory.
        m_clips = probe.supportsOption(QImageIOHandler::ClipRect) && probe.size().isValid();
    }

    int pageCount() const override { return 1; }

    PageFile::PageInfo info(int page) override
    {
        if (m_info.size.isEmpty()) {
            if (m_clips) {
                QImageReader reader(path());
                configure(reader);
                m_info.size = reader.size();
                checkSize(page, m_info.size);
                // The resolution comes with the pixels: one pixel's worth.
                reader.setClipRect(QRect(0, 0, 1, 1));
                const QImage corner = reader.read();
                if (corner.isNull())
                    refuse(reader, page);
                m_info.dpiX = corner.dotsPerMeterX() * 0.0254;
                m_info.dpiY = corner.dotsPerMeterY() * 0.0254;
            } else {
                const QImage &img = decoded(page);
                m_info.size = img.size();
                m_info.dpiX = img.dotsPerMeterX() * 0.0254;
                m_info.dpiY = img.dotsPerMeterY() * 0.0254;
            }
        }
        return m_info;
    }

    QSize size(int page) override
    {
        if (!m_info.size.isEmpty())
            return m_info.size;
        QImageReader reader(path());
        configure(reader);
        const QSize stated = reader.size();
        if (!stated.isValid())
            return info(page).size;
        checkSize(page, stated);
        return stated;
    }

    QImage read(int page, PageFile::Pixels pixels, const QRect &region) override
    {
        QImage part;
        if (m_image.isNull() && m_clips && region != QRect(QPoint(0, 0), info(page).size)) {
            QImageReader reader(path());
            configure(reader);
            reader.setClipRect(region);
            if (!reader.read(&part) || part.isNull())
                refuse(reader, page);
            checkWholePage(page);
        } else {
            const QImage &img = decoded(page);
            part = region == img.rect() ? img : img.copy(region);
        }
        const QImage out = PagePixels::convert(part, pixels);
        if (out.isNull())
            PageErrors::noMemory(path(), page, region.width(), region.height());
        return out;
    }

private:
    void configure(QImageReader &reader) const
    {
        if (m_format.isEmpty()) {
            reader.setDecideFormatFromContent(true);
        } else {
            // With detection on, Qt offers a named format to every plugin too.
            reader.setFormat(m_format);
            reader.setAutoDetectImageFormat(false);
        }
        reader.setAutoTransform(false);
        // Our own pixel limit replaces Qt's default 256 MB allocation limit,
        // which would refuse large colour scans.
        reader.setAllocationLimit(allocationLimitMB());
    }

    // A region decodes only the rows down to its bottom, so damage further
    // down went unseen: the area read while the whole page, in the view or
    // a whole-page scan, was refused. Decoding all of the page at an eighth
    // of its sides meets every damaged byte of a JPEG at a sixty-fourth of
    // the memory; the page then gets one verdict, whatever part is read.
    void checkWholePage(int page)
    {
        if (m_wholePageChecked)
            return;
        QImageReader reader(path());
        configure(reader);
        const QSize size = info(page).size;
        reader.setScaledSize(QSize(std::max(1, size.width() / 8), std::max(1, size.height() / 8)));
        if (reader.read().isNull())
            refuse(reader, page);
        m_wholePageChecked = true;
    }

    [[noreturn]] void refuse(const QImageReader &reader, int page) const
    {
        // A page within the limits that Qt would not hold: too many bytes a
        // pixel for the allocation limit, or the memory is not there.
        QImageReader probe(path());
        configure(probe);
        const QSize size = m_info.size.isValid() ? m_info.size : probe.size();
        if (reader.error() == QImageReader::InvalidDataError && size.isValid() && !size.isEmpty()) {
            const QImage::Format format = probe.imageFormat();
            const int bits = std::max(1, int(QImage::toPixelFormat(format).bitsPerPixel()));
            const qint64 bytes = qint64(size.width()) * size.height() * bits / 8;
            if (bytes > qint64(allocationLimitMB()) * 1024 * 1024
                || (format != QImage::Format_Invalid && QImage(size, format).isNull()))
                PageErrors::noMemory(path(), page, size.width(), size.height());
        }
        PageErrors::pageDamaged(path(), page, readerCause(reader.error()));
    }

    static int allocationLimitMB() { return int(PageFile::MaxPixels * 4 / (1024 * 1024)) + 1; }

    void checkSize(int page, QSize size) const
    {
        if (size.isValid() && !PageFile::fitsLimits(size.width(), size.height()))
            PageErrors::tooLarge(path(), page, size.width(), size.height());
    }

    // The whole page, kept once decoded: the view shows it, and a whole-page
    // scan needs it.
    const QImage &decoded(int page)
    {
        if (!m_image.isNull())
            return m_image;
        QImageReader reader(path());
        configure(reader);
        checkSize(page, reader.size());
        QImage img;
        if (!reader.read(&img) || img.isNull())
            refuse(reader, page);
        checkSize(page, img.size());
        m_image = std::move(img);
        return m_image;
    }

    QByteArray m_format; // empty: decided by content
    bool m_clips = false;
    bool m_wholePageChecked = false;
    PageFile::PageInfo m_info;
    QImage m_image;
};

} // namespace

std::unique_ptr<PageFile::Backend> openImagePages(const QString &path)
{
    return std::make_unique<ImagePages>(path);
}
