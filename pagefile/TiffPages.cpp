// TIFF pages through libtiff. One error policy for the whole tool: libtiff's
// messages go to handlers of the open file (never the process-wide ones), the
// first error of a read becomes part of the German text, warnings about the
// private tags of scanner software are dropped.
#include "PageBackend.h"
#include "PageErrors.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <tiffio.h>
#include <vector>

namespace {

constexpr tmsize_t MaxTiffBuffer = tmsize_t(256) * 1024 * 1024;

struct TiffMessages
{
    QString firstError;
};

int onTiffError(TIFF *, void *user, const char *module, const char *fmt, va_list ap)
{
    auto *m = static_cast<TiffMessages *>(user);
    if (m && m->firstError.isEmpty()) {
        char buf[512];
        std::vsnprintf(buf, sizeof buf, fmt, ap);
        m->firstError = module ? QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(module), QString::fromLocal8Bit(buf))
                               : QString::fromLocal8Bit(buf);
    }
    return 1;
}

int onTiffWarning(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

TIFF *openTiff(const QString &path, const char *mode, TiffMessages &messages)
{
    TIFFOpenOptions *opts = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(opts, onTiffError, &messages);
    TIFFOpenOptionsSetWarningHandlerExtR(opts, onTiffWarning, &messages);
    // A strip or tile buffer past this is a hostile header, not a scan: an
    // uncompressed A3 colour page at 600 dpi in one strip needs 210 MB.
    TIFFOpenOptionsSetMaxSingleMemAlloc(opts, MaxTiffBuffer);
    TIFF *t = TIFFOpenExt(QFile::encodeName(path).constData(), mode, opts);
    TIFFOpenOptionsFree(opts);
    return t;
}

// Eight output pixels per input byte of a bilevel row, for either meaning
// of a set bit.
using Expansion = std::array<std::array<uchar, 8>, 256>;
const Expansion &expansion(bool setIsBlack)
{
    static const auto make = [](bool black) {
        Expansion t{};
        for (int b = 0; b < 256; ++b)
            for (int i = 0; i < 8; ++i)
                t[size_t(b)][size_t(i)] = ((b & (0x80 >> i)) != 0) == black ? 0 : 255;
        return t;
    };
    static const Expansion black = make(true), white = make(false);
    return setIsBlack ? black : white;
}

class TiffPages final : public PageFile::Backend
{
public:
    TiffPages(const QString &path, TIFF *tif, const std::shared_ptr<TiffMessages> &messages)
        : Backend(path, PageFile::Kind::Tiff), m_tif(tif), m_messages(messages), m_fileSize(QFileInfo(path).size())
    {
        m_count = int(TIFFNumberOfDirectories(m_tif));
        if (m_count <= 0)
            PageErrors::damaged(path, why(QStringLiteral("keine Seite")));
    }
    ~TiffPages() override { TIFFClose(m_tif); }

    int pageCount() const override { return m_count; }

    PageFile::PageInfo info(int page) override
    {
        select(page);
        uint32_t w = 0, h = 0;
        TIFFGetField(m_tif, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(m_tif, TIFFTAG_IMAGELENGTH, &h);
        if (w == 0 || h == 0)
            PageErrors::pageDamaged(path(), page, QStringLiteral("Bildgröße %1 x %2").arg(w).arg(h));
        if (!PageFile::fitsLimits(w, h))
            PageErrors::tooLarge(path(), page, w, h);
        checkDataInFile(page);
        PageFile::PageInfo info;
        info.size = QSize(int(w), int(h));
        uint16_t unit = RESUNIT_INCH;
        TIFFGetFieldDefaulted(m_tif, TIFFTAG_RESOLUTIONUNIT, &unit);
        const double factor = unit == RESUNIT_CENTIMETER ? 2.54 : unit == RESUNIT_INCH ? 1.0 : 0.0;
        float res = 0;
        if (TIFFGetField(m_tif, TIFFTAG_XRESOLUTION, &res) && res > 0 && res < 1e6f)
            info.dpiX = res * factor;
        if (TIFFGetField(m_tif, TIFFTAG_YRESOLUTION, &res) && res > 0 && res < 1e6f)
            info.dpiY = res * factor;
        return info;
    }

    QImage read(int page, PageFile::Pixels pixels, const QRect &region) override
    {
        const PageFile::PageInfo pageInfo = info(page);
        uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISWHITE, planar = PLANARCONFIG_CONTIG;
        TIFFGetFieldDefaulted(m_tif, TIFFTAG_BITSPERSAMPLE, &bps);
        TIFFGetFieldDefaulted(m_tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
        TIFFGetFieldDefaulted(m_tif, TIFFTAG_PLANARCONFIG, &planar);
        if (!TIFFGetField(m_tif, TIFFTAG_PHOTOMETRIC, &photometric))
            photometric = PHOTOMETRIC_MINISWHITE; // what fax writers leave out
        const bool grey = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
        const bool strips = !TIFFIsTiled(m_tif) && planar == PLANARCONFIG_CONTIG;
        if (strips && grey && spp == 1 && (bps == 1 || bps == 8))
            return readGreyRows(page, pageInfo.size.width(), region, bps, photometric == PHOTOMETRIC_MINISWHITE);
        if (strips && photometric == PHOTOMETRIC_RGB && bps == 8 && (spp == 3 || spp == 4))
            return readRgbRows(page, pageInfo.size.width(), region, spp, pixels);
        return readRgba(page, pageInfo.size, region, grey ? PageFile::Pixels::Grey : pixels);
    }

    QByteArray tiffTag(int page, unsigned tag) override
    {
        select(page);
        // libtiff keeps a tag it does not know as an anonymous field.
        const TIFFField *field = TIFFFindField(m_tif, ttag_t(tag), TIFF_ANY);
        if (!field)
            return {};
        uint32_t count = 0;
        void *data = nullptr;
        if (TIFFFieldPassCount(field)) {
            if (TIFFFieldReadCount(field) == TIFF_VARIABLE2) {
                if (!TIFFGetField(m_tif, ttag_t(tag), &count, &data))
                    return {};
            } else {
                uint16_t count16 = 0;
                if (!TIFFGetField(m_tif, ttag_t(tag), &count16, &data))
                    return {};
                count = count16;
            }
        }
        if (!data || count == 0)
            return {};
        // Only a tag of bytes is raw bytes. libtiff keeps other types in its
        // own form (RATIONAL as 4-byte floats, not the file's 8 bytes), so
        // sizing the copy from the file's type would read past its buffer;
        // and numbers in host order would mean nothing to a parser anyway.
        const TIFFDataType type = TIFFFieldDataType(field);
        if (type != TIFF_BYTE && type != TIFF_SBYTE && type != TIFF_UNDEFINED && type != TIFF_ASCII)
            PageErrors::tagDamaged(path(), page, tag,
                                   QStringLiteral("Datentyp %1 statt Bytes").arg(int(type)));
        if (TIFFFieldSetGetSize(field) != 1)
            return {};
        return QByteArray(static_cast<const char *>(data), qsizetype(count));
    }

private:
    QString why(const QString &fallback) const
    {
        return m_messages->firstError.isEmpty() ? fallback : m_messages->firstError;
    }

    // Every read starts at the page's first row: setting the directory again
    // also resets libtiff's sequential decoding.
    void select(int page)
    {
        m_messages->firstError.clear();
        if (!TIFFSetDirectory(m_tif, tdir_t(page - 1)))
            PageErrors::pageDamaged(path(), page, why(QStringLiteral("Seitenverzeichnis unlesbar")));
    }

    // A page cut short must be refused whatever part of it is asked for: a
    // region above the cut would decode fine, and the reader would then pass
    // a file the view refuses. The strip table says where the data ends.
    void checkDataInFile(int page)
    {
        const uint32_t strips = TIFFIsTiled(m_tif) ? TIFFNumberOfTiles(m_tif) : TIFFNumberOfStrips(m_tif);
        for (uint32_t s = 0; s < strips; ++s) {
            const uint64_t offset = TIFFGetStrileOffset(m_tif, s);
            const uint64_t bytes = TIFFGetStrileByteCount(m_tif, s);
            if (bytes > 0 && (offset > uint64_t(m_fileSize) || bytes > uint64_t(m_fileSize) - offset))
                PageErrors::pageDamaged(path(), page,
                                        QStringLiteral("die Datei endet nach %1 Bytes, die Bilddaten reichen bis Byte %2")
                                            .arg(m_fileSize)
                                            .arg(offset + bytes));
        }
    }

    QImage allocate(int page, QSize size, QImage::Format format) const
    {
        QImage img(size, format);
        if (img.isNull())
            PageErrors::noMemory(path(), page, size.width(), size.height());
        return img;
    }

    // Compressed strips decode in sequence: rows above the region are read
    // and dropped. Rows below it are decoded too, and dropped, so that a page
    // with garbage in any strip gets one verdict whatever part of it is asked
    // for: the view reads every row, and an area above the garbage must not
    // pass where the whole page fails. libtiff reports some damage only to the
    // error handler (a fax decoder's bad code word, a JPEG strip's unknown
    // marker) and goes on, so its first error counts as much as a failed row.
    template <typename Row> void readRows(int page, const QRect &region, tmsize_t needed, Row &&row)
    {
        const tmsize_t lineSize = TIFFScanlineSize(m_tif);
        if (lineSize < needed || lineSize <= 0)
            PageErrors::pageDamaged(path(), page, QStringLiteral("Zeilenlänge %1").arg(lineSize));
        uint32_t height = 0;
        TIFFGetField(m_tif, TIFFTAG_IMAGELENGTH, &height);
        uint16_t compression = COMPRESSION_NONE;
        TIFFGetFieldDefaulted(m_tif, TIFFTAG_COMPRESSION, &compression);
        // Plain rows hold no code to be damaged; checkDataInFile saw that they are all there.
        const int last = compression == COMPRESSION_NONE ? region.bottom() : int(height) - 1;
        std::vector<uchar> line(static_cast<size_t>(lineSize));
        startDecoding();
        for (int y = 0; y <= last; ++y) {
            if (TIFFReadScanline(m_tif, line.data(), uint32_t(y), 0) < 0)
                PageErrors::pageDamaged(path(), page, why(QStringLiteral("Zeile %1 fehlt").arg(y)));
            checkDecoded(page);
            if (y >= region.top() && y <= region.bottom())
                row(line.data(), y - region.top());
        }
    }

    // Errors of reading the directory that libtiff got over (a private tag it
    // drops) are no damage of the pixels; what the decoders report from here
    // on is.
    void startDecoding() { m_messages->firstError.clear(); }
    void checkDecoded(int page) const
    {
        if (!m_messages->firstError.isEmpty())
            PageErrors::pageDamaged(path(), page, m_messages->firstError);
    }

    QImage readGreyRows(int page, int width, const QRect &region, int bps, bool minIsWhite)
    {
        QImage img = allocate(page, region.size(), QImage::Format_Grayscale8);
        const int left = region.left(), right = region.right();
        if (bps == 1) {
            const Expansion &table = expansion(minIsWhite);
            readRows(page, region, (tmsize_t(width) + 7) / 8, [&](const uchar *in, int y) {
                uchar *out = img.scanLine(y) - left;
                int x = left;
                for (; x <= right && (x & 7); ++x)
                    out[x] = table[in[x >> 3]][size_t(x & 7)];
                for (; x + 7 <= right; x += 8)
                    std::memcpy(out + x, table[in[x >> 3]].data(), 8);
                for (; x <= right; ++x)
                    out[x] = table[in[x >> 3]][size_t(x & 7)];
            });
        } else {
            readRows(page, region, width, [&](const uchar *in, int y) {
                uchar *out = img.scanLine(y);
                std::memcpy(out, in + left, size_t(region.width()));
                if (minIsWhite)
                    for (int x = 0; x < region.width(); ++x)
                        out[x] = uchar(255 - out[x]);
            });
        }
        return img;
    }

    QImage readRgbRows(int page, int width, const QRect &region, int spp, PageFile::Pixels pixels)
    {
        const bool toGrey = pixels == PageFile::Pixels::Grey;
        QImage img = allocate(page, region.size(), toGrey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
        readRows(page, region, tmsize_t(width) * spp, [&](const uchar *in, int y) {
            for (int x = region.left(); x <= region.right(); ++x) {
                const uchar *p = in + size_t(x) * size_t(spp);
                if (toGrey)
                    img.scanLine(y)[x - region.left()] = uchar(PagePixels::grey(p[0], p[1], p[2]));
                else
                    reinterpret_cast<QRgb *>(img.scanLine(y))[x - region.left()] = qRgb(p[0], p[1], p[2]);
            }
        });
        return pixels == PageFile::Pixels::AsStored ? PagePixels::asStored(img) : img;
    }

    // Tiles, palettes, YCbCr (JPEG), 16 bit, separate planes: libtiff's own
    // conversion into one 32-bit pixel per image pixel, for the whole page.
    QImage readRgba(int page, QSize size, const QRect &region, PageFile::Pixels pixels)
    {
        char emsg[1024] = {};
        if (!TIFFRGBAImageOK(m_tif, emsg))
            PageErrors::unsupportedPage(path(), page, QString::fromLocal8Bit(emsg));
        QImage rgba = allocate(page, size, QImage::Format_RGBA8888);
        startDecoding();
        if (!TIFFReadRGBAImageOriented(m_tif, uint32_t(size.width()), uint32_t(size.height()),
                                       reinterpret_cast<uint32_t *>(rgba.bits()), ORIENTATION_TOPLEFT, 1))
            PageErrors::pageDamaged(path(), page, why(QStringLiteral("Bilddaten unlesbar")));
        checkDecoded(page);
        if (region != rgba.rect())
            rgba = rgba.copy(region);
        const QImage out = PagePixels::convert(rgba, pixels);
        if (out.isNull())
            PageErrors::noMemory(path(), page, region.width(), region.height());
        return out;
    }

    TIFF *m_tif;
    std::shared_ptr<TiffMessages> m_messages;
    qint64 m_fileSize;
    int m_count = 0;
};

} // namespace

std::unique_ptr<PageFile::Backend> openTiffPages(const QString &path)
{
    // The handlers keep a pointer to the messages for as long as the file is open.
    auto messages = std::make_shared<TiffMessages>();
    TIFF *tif = openTiff(path, "r", *messages);
    if (!tif)
        PageErrors::damaged(path, messages->firstError.isEmpty() ? QStringLiteral("kein TIFF") : messages->firstError);
    return std::make_unique<TiffPages>(path, tif, messages);
}

void PageFile::saveTiff(const QString &path, const QList<QImage> &pages, TiffEncoding encoding, int dpi)
{
    TiffMessages messages;
    TIFF *t = openTiff(path, "w", messages);
    if (!t)
        PageErrors::cannotWrite(path);
    struct Closer
    {
        TIFF *t;
        ~Closer() { TIFFClose(t); }
    } closer{t};
    for (const QImage &page : pages) {
        const QImage grey = PagePixels::toGrey(page);
        const auto w = static_cast<uint32_t>(grey.width());
        const auto h = static_cast<uint32_t>(grey.height());
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(t, TIFFTAG_XRESOLUTION, float(dpi));
        TIFFSetField(t, TIFFTAG_YRESOLUTION, float(dpi));
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, h);
        if (pages.size() > 1) {
            TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(t, TIFFTAG_PAGENUMBER, uint16_t(&page - pages.constData()), uint16_t(pages.size()));
        }
        std::vector<uint8_t> line;
        if (encoding == TiffEncoding::BilevelG4) {
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
            line.assign((w + 7) / 8, 0);
        } else {
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            line.assign(w, 0);
        }
        for (uint32_t y = 0; y < h; ++y) {
            const uchar *src = grey.constScanLine(static_cast<int>(y));
            if (encoding == TiffEncoding::BilevelG4) {
                std::fill(line.begin(), line.end(), 0);
                for (uint32_t x = 0; x < w; ++x)
                    if (src[x] < 128)
                        line[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            } else {
                std::copy(src, src + w, line.begin());
            }
            if (TIFFWriteScanline(t, line.data(), y, 0) < 0)
                PageErrors::cannotWrite(path);
        }
        if (!TIFFWriteDirectory(t))
            PageErrors::cannotWrite(path);
    }
}
