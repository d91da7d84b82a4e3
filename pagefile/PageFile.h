#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

// A document file seen as pages: the one way the view, the reader and the
// command-line tools read a page. The kind of file follows its content, not
// its name: TIFF through libtiff (fax G3/G4, LZW, JPEG, grey, colour,
// palette, tiled, 16 bit; every page of a multi-page file), PDF through Qt's
// PDF module (rendered at a chosen resolution, 300 dpi unless told), and
// whatever Qt's image readers take (PNG, JPEG, BMP, ...) as one page.
//
// Pages are numbered from 1. Every failure raises AppError with a German text
// that names the file and, where one page is at fault, the page. Only the
// page asked for is decoded; opening a file reads its structure, not its
// pixels, so a long document opens at once.
class PageFile
{
public:
    // Largest page: at most MaxSide pixels a side and MaxPixels in all (an A3
    // page at 600 dpi has 70 million, A0 at 300 dpi 140 million). A larger
    // TIFF or image is refused from its header, before pixel memory is taken,
    // so that a small hostile file cannot claim gigabytes; a PDF page is
    // rendered at the highest resolution that keeps within both.
    static constexpr int MaxSide = 30000;
    static constexpr qint64 MaxPixels = 250'000'000;
    static bool fitsLimits(qint64 width, qint64 height)
    {
        return width <= MaxSide && height <= MaxSide && width * height <= MaxPixels;
    }
    static constexpr int DefaultPdfDpi = 300;

    enum class Kind { Tiff, Pdf, Image };

    // Grey: always 8-bit grey (0 black, 255 white), what the reader decodes.
    // AsStored: bilevel and grey pages as 8-bit grey, colour pages as RGB32,
    // what the view shows.
    enum class Pixels { Grey, AsStored };

    struct PageInfo
    {
        QSize size;       // the whole page in pixels
        double dpiX = 0;  // 0 when the file does not say
        double dpiY = 0;
    };

    struct Page : PageInfo
    {
        QImage image; // the part asked for; null when that part lies off the page
    };

    // Opens the file and reads its page structure. pdfDpi is the resolution
    // PDF pages are rendered at (other kinds carry their own).
    explicit PageFile(const QString &path, int pdfDpi = DefaultPdfDpi);
    ~PageFile();
    PageFile(PageFile &&) noexcept;
    PageFile &operator=(PageFile &&) noexcept;

    const QString &path() const;
    Kind kind() const;
    int pageCount() const;

    // Size and resolution of a page without decoding its pixels.
    PageInfo info(int page) const;
    // The size alone, which a PNG or other single image states in its header
    // while its resolution comes only with the decoded pixels.
    QSize size(int page) const;
    // The page, or only region of it (page pixels, clipped to the page; a
    // null region is the whole page), so that one area of a large scan is
    // cut out without converting all of it.
    Page read(int page, Pixels pixels = Pixels::Grey, const QRect &region = QRect()) const;

    // The raw bytes of a private TIFF tag (e.g. 32932, imaging annotations)
    // on a page; empty when the page has none or the file is no TIFF.
    QByteArray tiffTag(int page, unsigned tag) const;

    // Writes the pages into one TIFF file (first page first). BilevelG4 turns
    // each page into black and white at grey level 128.
    enum class TiffEncoding { Grey, BilevelG4 };
    static void saveTiff(const QString &path, const QList<QImage> &pages, TiffEncoding encoding = TiffEncoding::Grey,
                         int dpi = 300);

    class Backend;

private:
    void checkPage(int page) const;

    std::unique_ptr<Backend> m_backend;
};
