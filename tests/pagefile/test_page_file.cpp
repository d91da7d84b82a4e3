#include "AppError.h"
#include "PageFile.h"
#include "PdfFixtures.h"
#include "QtPrinters.h"
#include "HandTiff.h"
#include "../platform/imageview/Fixtures.h"

#include <QFile>
#include <QPainter>
#include <QtEndian>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>

using fixtures::TiffKind;
using Pixels = PageFile::Pixels;

namespace {

class PageFileTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString write(const QString &name, const QByteArray &data) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return path(name);
    }
    QByteArray bytesOf(const QString &file) const
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    static QString errorOf(const std::function<void()> &work)
    {
        try {
            work();
        } catch (const AppError &e) {
            return e.message();
        }
        return QStringLiteral("(kein Fehler)");
    }
    QTemporaryDir m_dir;
};

int grey(const QImage &img, int x, int y)
{
    return qGray(img.pixel(x, y));
}

QImage filled(int w, int h, QColor colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// A real LZW page of width x height white pixels (grey or RGB) in strips of
// 60 rows: one strip is encoded and its bytes are written for every strip,
// so that a 30000 x 30000 page takes a second's fraction and a few MB, as
// the small hostile files do.
bool writeWhiteLzwPage(const QString &path, int width, int height, int samples)
{
    constexpr int Rows = 60;
    const QString one = path + QStringLiteral(".strip");
    QByteArray raw;
    for (const QString &file : {one, path}) {
        TIFF *t = TIFFOpen(QFile::encodeName(file).constData(), "w");
        if (!t)
            return false;
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(width));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(file == one ? Rows : height));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, Rows);
        bool ok = true;
        if (file == one) {
            QByteArray white(qsizetype(width) * samples * Rows, '\xff');
            ok = TIFFWriteEncodedStrip(t, 0, white.data(), white.size()) >= 0;
        } else {
            for (int s = 0; ok && s < height / Rows; ++s)
                ok = TIFFWriteRawStrip(t, uint32_t(s), raw.data(), raw.size()) >= 0;
        }
        TIFFClose(t);
        if (!ok)
            return false;
        if (file == one) {
            TIFF *r = TIFFOpen(QFile::encodeName(one).constData(), "r");
            if (!r)
                return false;
            raw.resize(qsizetype(TIFFGetStrileByteCount(r, 0)));
            ok = TIFFReadRawStrip(r, 0, raw.data(), raw.size()) == raw.size();
            TIFFClose(r);
            QFile::remove(one);
            if (!ok)
                return false;
        }
    }
    return true;
}

// A PNG chunk with its length and checksum, as the format wants them.
QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray body = QByteArray(type, 4) + data;
    uint32_t crc = 0xffffffffu;
    for (char ch : body) {
        crc ^= uint8_t(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    QByteArray out(4, '\0');
    qToBigEndian(uint32_t(data.size()), out.data());
    out += body;
    QByteArray tail(4, '\0');
    qToBigEndian(crc, tail.data());
    return out + tail;
}

} // namespace

// Every TIFF flavour a scanner writes, plus a Qt format, must give the same
// page: black bars on white, the gradient rows in grey; alike as shown and as
// the reader gets it.
TEST_F(PageFileTest, ReadsTheTiffFlavoursAndQtFormats)
{
    const QImage page = fixtures::samplePage(64, 40);
    struct Case
    {
        const char *file;
        TiffKind kind;
        bool bilevel;
        int tolerance;
    };
    const Case cases[] = {
        {"g4.tif", TiffKind::G4, true, 0},
        {"g3.tiff", TiffKind::G3, true, 0},
        {"lzw.tif", TiffKind::LzwGrey, false, 0},
        {"jpeg.TIF", TiffKind::JpegRgb, false, 24},
        {"rgb.tif", TiffKind::LzwRgb, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(fixtures::writeTiff(path(c.file), {page}, c.kind));
        const PageFile file(path(c.file));
        EXPECT_EQ(file.kind(), PageFile::Kind::Tiff);
        EXPECT_EQ(file.pageCount(), 1);
        for (Pixels pixels : {Pixels::AsStored, Pixels::Grey}) {
            const QImage img = file.read(1, pixels).image;
            ASSERT_EQ(img.size(), page.size());
            for (QPoint p : {QPoint(0, 12), QPoint(7, 5), QPoint(21, 15), QPoint(40, 35), QPoint(63, 39)}) {
                int expected = grey(page, p.x(), p.y());
                if (c.bilevel)
                    expected = expected < 128 ? 0 : 255;
                EXPECT_NEAR(grey(img, p.x(), p.y()), expected, c.tolerance) << p.x() << "," << p.y();
            }
        }
        EXPECT_EQ(file.read(1, Pixels::Grey).image.format(), QImage::Format_Grayscale8);
    }
    // Bilevel and grey pages stay one byte per pixel in the view too.
    EXPECT_EQ(PageFile(path("g4.tif")).read(1, Pixels::AsStored).image.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(PageFile(path("lzw.tif")).read(1, Pixels::AsStored).image.format(), QImage::Format_Grayscale8);

    ASSERT_TRUE(page.save(path("page.png")));
    EXPECT_EQ(PageFile(path("page.png")).read(1, Pixels::AsStored).image.pixel(63, 39), page.pixel(63, 39));

    // A colour page stays colour for the view and is grey for the reader.
    const QImage colour = fixtures::samplePage(64, 40, true);
    ASSERT_TRUE(fixtures::writeTiff(path("colour.tif"), {colour}, TiffKind::LzwRgb));
    EXPECT_EQ(PageFile(path("colour.tif")).read(1, Pixels::AsStored).image.pixel(50, 30), colour.pixel(50, 30));
    EXPECT_EQ(PageFile(path("colour.tif")).read(1, Pixels::Grey).image.format(), QImage::Format_Grayscale8);
}

// The kind follows the bytes, not the name: a PNG named .tif is a PNG.
TEST_F(PageFileTest, OpensByContentNotByName)
{
    // Sides in whole points at 300 dpi (multiples of 25 pixels), as Qt's PDF
    // writer stores page sizes in whole points.
    const QImage page = fixtures::samplePage(100, 75);
    ASSERT_TRUE(page.save(path("png-inside.tif"), "PNG"));
    ASSERT_TRUE(fixtures::writeTiff(path("tiff-inside.png"), {page}, TiffKind::LzwGrey));
    ASSERT_TRUE(pdffixtures::writeImagePdf(path("pdf-inside.dat"), {page}, 300));
    ASSERT_TRUE(page.save(path("jpeg-without-suffix"), "JPEG"));
    const struct
    {
        const char *file;
        PageFile::Kind kind;
    } cases[] = {
        {"png-inside.tif", PageFile::Kind::Image},
        {"tiff-inside.png", PageFile::Kind::Tiff},
        {"pdf-inside.dat", PageFile::Kind::Pdf},
        {"jpeg-without-suffix", PageFile::Kind::Image},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const PageFile file(path(c.file));
        EXPECT_EQ(file.kind(), c.kind);
        const QImage img = file.read(1).image;
        ASSERT_EQ(img.size(), page.size());
        EXPECT_LT(grey(img, 2, 30), 60) << "the black bar of the sample page";
        EXPECT_GT(grey(img, 12, 30), 200);
    }
}

// Every page of a multi-page TIFF, each with its own size and resolution.
TEST_F(PageFileTest, MultiPageTiffGivesEachPage)
{
    QImage second = filled(50, 60, Qt::white);
    for (int y = 20; y < 30; ++y)
        for (int x = 10; x < 40; ++x)
            second.setPixel(x, y, qRgb(0, 0, 0));
    PageFile::saveTiff(path("three.tif"),
                       {filled(30, 20, Qt::white), second, filled(70, 10, Qt::black)},
                       PageFile::TiffEncoding::BilevelG4, 200);
    const PageFile file(path("three.tif"));
    ASSERT_EQ(file.pageCount(), 3);
    EXPECT_EQ(file.info(1).size, QSize(30, 20));
    EXPECT_EQ(file.info(2).size, QSize(50, 60));
    EXPECT_EQ(file.info(3).size, QSize(70, 10));
    EXPECT_DOUBLE_EQ(file.info(2).dpiX, 200);
    EXPECT_DOUBLE_EQ(file.info(2).dpiY, 200);

    // Out of order and back again: each read starts at its page's top.
    const QImage p3 = file.read(3).image;
    const QImage p2 = file.read(2).image;
    const QImage p1 = file.read(1).image;
    EXPECT_EQ(grey(p1, 5, 5), 255);
    EXPECT_EQ(grey(p2, 15, 25), 0);
    EXPECT_EQ(grey(p2, 15, 35), 255);
    EXPECT_EQ(grey(p3, 60, 5), 0);
    EXPECT_EQ(file.read(2).image, p2);
}

// A region is the same pixels as the whole page cut there, for every way a
// page is decoded; clipped to the page, and nothing when it lies off it.
TEST_F(PageFileTest, RegionIsTheWholePageCutOut)
{
    const QImage page = fixtures::samplePage(125, 75, true);
    ASSERT_TRUE(fixtures::writeTiff(path("g4.tif"), {page}, TiffKind::G4));
    ASSERT_TRUE(fixtures::writeTiff(path("lzw.tif"), {page}, TiffKind::LzwGrey));
    ASSERT_TRUE(fixtures::writeTiff(path("rgb.tif"), {page}, TiffKind::LzwRgb));
    ASSERT_TRUE(fixtures::writeTiff(path("jpeg.tif"), {page}, TiffKind::JpegRgb));
    ASSERT_TRUE(page.save(path("page.png")));
    ASSERT_TRUE(page.save(path("page.jpg"), "JPEG", 90));
    ASSERT_TRUE(pdffixtures::writeImagePdf(path("page.pdf"), {page}, 300));

    const QRect inside(13, 21, 50, 30);
    const QRect overhanging(100, 70, 50, 50);
    for (const char *name : {"g4.tif", "lzw.tif", "rgb.tif", "jpeg.tif", "page.png", "page.jpg", "page.pdf"}) {
        SCOPED_TRACE(name);
        const PageFile file(path(name));
        ASSERT_EQ(file.info(1).size, page.size());
        ASSERT_EQ(file.size(1), page.size());
        for (Pixels pixels : {Pixels::Grey, Pixels::AsStored}) {
            const QImage whole = file.read(1, pixels).image;
            for (const QRect &r : {inside, overhanging}) {
                // A file of its own: a JPEG decodes only the region until its
                // whole page has been read once.
                const PageFile::Page part = PageFile(path(name)).read(1, pixels, r);
                const QRect clipped = r.intersected(whole.rect());
                EXPECT_EQ(part.size, page.size()) << "the page's own size comes along";
                ASSERT_EQ(part.image.size(), clipped.size());
                for (int y = 0; y < clipped.height(); y += 3)
                    for (int x = 0; x < clipped.width(); x += 3)
                        ASSERT_EQ(grey(part.image, x, y), grey(whole, clipped.x() + x, clipped.y() + y))
                            << x << "," << y;
            }
            EXPECT_TRUE(file.read(1, pixels, QRect(500, 500, 10, 10)).image.isNull());
        }
    }
}

// An image's size comes from its header, before and without its pixels: a
// PNG cut off in its pixel data still tells it, and is refused only when read;
// the page and pixel limits hold as for reading.
TEST_F(PageFileTest, SizeOfAnImageComesFromItsHeaderAlone)
{
    const QImage page = fixtures::samplePage(125, 75);
    ASSERT_TRUE(page.save(path("whole.png")));
    const QByteArray png = bytesOf(path("whole.png"));
    const QString cut = write("cut.png", png.left(png.indexOf("IDAT") + 20));
    EXPECT_EQ(PageFile(cut).size(1), page.size());
    EXPECT_TRUE(errorOf([&] { PageFile(cut).read(1); }).contains(QStringLiteral("Seite 1")));
    EXPECT_EQ(PageFile(path("whole.png")).size(1), page.size());

    ASSERT_TRUE(filled(PageFile::MaxSide + 1, 1, Qt::white).save(path("wide.png")));
    EXPECT_TRUE(errorOf([&] { PageFile(path("wide.png")).size(1); }).contains(QStringLiteral("zu groß")));
    EXPECT_TRUE(errorOf([&] { PageFile(path("whole.png")).size(2); }).contains(QStringLiteral("keine Seite 2")));
}

// PDF pages come at 300 dpi unless told otherwise, white paper under them.
TEST_F(PageFileTest, PdfPagesRenderAtTheChosenResolution)
{
    // Two pages, 2 x 1 inch and 1 x 3 inch, each with a black box one inch
    // from its left edge (drawn in 1/300 inch).
    ASSERT_TRUE(pdffixtures::writeDrawnPdf(path("two.pdf"), {QSizeF(144, 72), QSizeF(72, 216)}, 300,
                                           [](QPainter &p, int page) {
                                               p.fillRect(page == 1 ? QRect(300, 75, 150, 150) : QRect(0, 600, 300, 300),
                                                          Qt::black);
                                           }));
    const PageFile atDefault(path("two.pdf"));
    EXPECT_EQ(atDefault.kind(), PageFile::Kind::Pdf);
    ASSERT_EQ(atDefault.pageCount(), 2);
    const PageFile::Page first = atDefault.read(1);
    EXPECT_EQ(first.size, QSize(600, 300));
    EXPECT_DOUBLE_EQ(first.dpiX, 300);
    EXPECT_EQ(grey(first.image, 5, 5), 255) << "white paper, not a transparent ground";
    EXPECT_EQ(grey(first.image, 375, 150), 0);
    EXPECT_EQ(atDefault.info(2).size, QSize(300, 900));
    EXPECT_EQ(grey(atDefault.read(2).image, 150, 750), 0);
    EXPECT_EQ(grey(atDefault.read(2).image, 150, 500), 255);

    const PageFile at150(path("two.pdf"), 150);
    EXPECT_EQ(at150.info(1).size, QSize(300, 150));
    EXPECT_DOUBLE_EQ(at150.info(1).dpiY, 150);
    EXPECT_EQ(grey(at150.read(1).image, 187, 75), 0);
}

// A page that would pass the pixel limit at the chosen resolution is read at
// the largest resolution that fits, with a line on standard error.
TEST_F(PageFileTest, OversizedPdfPageIsReadAtALowerResolution)
{
    // 200 x 0.1 inch: 60000 pixels wide at 300 dpi.
    ASSERT_TRUE(pdffixtures::writeDrawnPdf(path("strip.pdf"), {QSizeF(14400, 7.2)}, 300,
                                           [](QPainter &p, int) { p.fillRect(QRect(0, 0, 150, 30), Qt::black); }));
    const PageFile file(path("strip.pdf"));
    testing::internal::CaptureStderr();
    const PageFile::Page page = file.read(1);
    const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_LE(page.size.width(), PageFile::MaxSide);
    EXPECT_GE(page.size.width(), PageFile::MaxSide - 2);
    EXPECT_NEAR(page.dpiX, 150, 0.01);
    EXPECT_EQ(page.image.size(), page.size);
    EXPECT_EQ(grey(page.image, 10, 5), 0);
    EXPECT_TRUE(said.contains(path("strip.pdf"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("150"))) << said.toStdString();
}

TEST_F(PageFileTest, PdfWithOnlyAnOwnerPasswordOpens)
{
    ASSERT_TRUE(pdffixtures::writeImagePdf(path("plain.pdf"), {filled(60, 40, Qt::black), filled(30, 30, Qt::white)}));
    ASSERT_TRUE(pdffixtures::encryptPdf(path("plain.pdf"), path("owner.pdf"), QString(), QStringLiteral("chef")));
    const PageFile file(path("owner.pdf"));
    ASSERT_EQ(file.pageCount(), 2);
    EXPECT_EQ(grey(file.read(1).image, 30, 20), 0);
}

// Bad files: a clear German error naming the file (and the page where one
// page is at fault), never a crash or a hang.
TEST_F(PageFileTest, BadFilesAreRefusedWithAClearMessage)
{
    const QImage page = fixtures::samplePage(200, 150);
    ASSERT_TRUE(fixtures::writeTiff(path("good.tif"), {page}, TiffKind::LzwGrey));
    const QByteArray tiff = bytesOf(path("good.tif"));
    ASSERT_TRUE(pdffixtures::writeImagePdf(path("good.pdf"), {page, page}));
    const QByteArray pdf = bytesOf(path("good.pdf"));
    ASSERT_TRUE(pdffixtures::encryptPdf(path("good.pdf"), path("locked.pdf"), QStringLiteral("geheim"),
                                        QStringLiteral("chef")));
    const QImage wide = filled(PageFile::MaxSide + 1, 1, Qt::white);
    ASSERT_TRUE(fixtures::writeTiff(path("wide.tif"), {wide}, TiffKind::G4));
    ASSERT_TRUE(wide.save(path("wide.png")));

    // A TIFF whose second page has garbage where its compressed rows are.
    PageFile::saveTiff(path("second-damaged.tif"), {page, page});
    {
        TIFF *t = TIFFOpen(QFile::encodeName(path("second-damaged.tif")).constData(), "r");
        ASSERT_TRUE(t);
        ASSERT_TRUE(TIFFSetDirectory(t, 1));
        uint64_t *offsets = nullptr;
        ASSERT_TRUE(TIFFGetField(t, TIFFTAG_STRIPOFFSETS, &offsets));
        const qint64 at = qint64(offsets[0]);
        TIFFClose(t);
        QFile f(path("second-damaged.tif"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(at);
        f.write(QByteArray(64, '\xff'));
    }
    const PageFile secondDamaged(path("second-damaged.tif"));
    EXPECT_EQ(secondDamaged.read(1).image.size(), page.size()) << "the first page is fine";

    const QString fifo = path("pipe.tif");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Case
    {
        QString file;
        std::function<void(const QString &)> open;
        const char *expectedText;
    };
    const auto openAndRead = [](const QString &f) { PageFile(f).read(1); };
    const Case cases[] = {
        {path("missing.tif"), openAndRead, "wurde nicht gefunden"},
        {m_dir.path(), openAndRead, "ist ein Ordner, keine Bilddatei"},
        {fifo, openAndRead, "ist keine gewöhnliche Datei"},
        {write("empty.pdf", QByteArray()), openAndRead, "ist leer"},
        {write("empty.tif", QByteArray()), openAndRead, "ist leer"},
        {write("truncated.pdf", pdf.left(pdf.size() / 3)), openAndRead, "beschädigt oder unvollständig"},
        {write("header-only.pdf", pdf.left(9)), openAndRead, "beschädigt oder unvollständig"},
        {path("locked.pdf"), openAndRead, "durch ein Kennwort geschützt"},
        {write("truncated.tif", tiff.left(tiff.size() / 2)), openAndRead, "beschädigt oder unvollständig"},
        {write("header-only.tif", tiff.left(8)), openAndRead, "beschädigt oder unvollständig"},
        {write("garbage.tif", QByteArray("II*\0", 4) + QByteArray(4000, '\x5a')), openAndRead, "beschädigt"},
        {write("garbage.png", QByteArray("\x89PNG\r\n\x1a\n garbage garbage")), openAndRead, "Seite 1"},
        {write("page.xyz", QByteArray(4000, '\x5a')), openAndRead, "nicht unterstützt"},
        {path("wide.tif"), openAndRead, "zu groß"},
        {path("wide.png"), openAndRead, "zu groß"},
        {path("second-damaged.tif"), [&](const QString &) { secondDamaged.read(2); },
         "Seite 2 der Bilddatei"},
        {path("good.pdf"), [](const QString &f) { PageFile(f).read(3); }, "hat keine Seite 3; sie hat 2 Seiten"},
        {path("good.tif"), [](const QString &f) { PageFile(f).info(0); }, "hat keine Seite 0; sie hat nur eine Seite"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString message = errorOf([&] { c.open(c.file); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.expectedText))) << message.toStdString();
        EXPECT_TRUE(message.contains(c.file)) << "the message names the file: " << message.toStdString();
    }
}

// A private tag hands over its bytes only when the file stores bytes. libtiff
// keeps RATIONAL values as 4-byte floats: sized by the file's 8 bytes per
// value, the copy read 512 bytes out of a 256-byte buffer and parsed foreign
// memory as annotations. Every other type is refused with the tag's number.
TEST_F(PageFileTest, PrivateTagOfAnyTypeNeverReadsPastWhatLibtiffStored)
{
    QByteArray payload(512, '\0');
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 7 + 1);
    enum Expect { Bytes, Refused, Absent };
    const struct
    {
        uint16_t type;
        Expect expect;
    } cases[] = {
        {TIFF_BYTE, Bytes},      {TIFF_UNDEFINED, Bytes}, {TIFF_SBYTE, Bytes},       {TIFF_SHORT, Refused},
        {TIFF_LONG, Refused},    {TIFF_RATIONAL, Refused}, {TIFF_SRATIONAL, Refused}, {TIFF_FLOAT, Refused},
        {TIFF_DOUBLE, Refused},  {TIFF_SLONG, Refused},
        {TIFF_LONG8, Absent}, // no type of a classic TIFF: libtiff drops the tag
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        const uint32_t count = uint32_t(payload.size()) / handtiff::typeWidth(c.type);
        const QString file = write(QStringLiteral("tag-type-%1.tif").arg(c.type),
                                   handtiff::build({8, 8}, 8, {{32932, c.type, count, payload}}));
        const PageFile doc(file);
        EXPECT_EQ(doc.read(1).image.size(), QSize(8, 8)) << "the page itself reads whatever the tag";
        if (c.expect == Bytes) {
            EXPECT_EQ(doc.tiffTag(1, 32932), payload);
        } else if (c.expect == Absent) {
            EXPECT_TRUE(doc.tiffTag(1, 32932).isEmpty());
        } else {
            const QString message = errorOf([&] { doc.tiffTag(1, 32932); });
            EXPECT_TRUE(message.contains(QStringLiteral("TIFF-Feld 32932"))) << message.toStdString();
            EXPECT_TRUE(message.contains(file)) << message.toStdString();
        }
    }
    EXPECT_TRUE(PageFile(write("other-tag.tif", handtiff::build({8, 8}, 8, {{32933, TIFF_BYTE, 4, "abcd"}})))
                    .tiffTag(1, 32932)
                    .isEmpty());
}

// A page cut off inside its strips is damaged whatever part of it is read: a
// region above the cut decodes fine, and the reader used to scan it (or the
// blank rest) while the view refused the file.
TEST_F(PageFileTest, PageCutOffInItsStripsIsRefusedForEveryRegion)
{
    const QByteArray whole = handtiff::build({64, 64}, 8);
    ASSERT_EQ(PageFile(write("whole.tif", whole)).read(1).image.size(), QSize(64, 64));
    const QString cut = write("cut.tif", whole.left(whole.size() - 100));
    for (const QRect &region : {QRect(), QRect(0, 0, 64, 8), QRect(10, 60, 4, 4)}) {
        SCOPED_TRACE(region.y());
        const QString message = errorOf([&] { PageFile(cut).read(1, Pixels::Grey, region); });
        EXPECT_TRUE(message.contains(QStringLiteral("Seite 1 der Bilddatei \"%1\" ist beschädigt").arg(cut)))
            << message.toStdString();
    }
    EXPECT_TRUE(errorOf([&] { PageFile(cut).info(1); }).contains(QStringLiteral("beschädigt")));
}

// The limits stand on the header alone: a tiny file declaring a huge page is
// refused before any pixel memory is taken, whatever its sides.
TEST_F(PageFileTest, PixelLimitCountsThePageNotOnlyItsSides)
{
    const struct
    {
        int width, height;
        bool accepted;
    } cases[] = {
        {7016, 9921, true},                        // A3 at 600 dpi
        {PageFile::MaxSide, 8333, true},           // 249.99 million
        {PageFile::MaxSide, 8334, false},          // just over 250 million
        {20000, 20000, false},                     // both sides allowed, 400 million
        {PageFile::MaxSide + 1, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.width).arg(c.height).toStdString());
        // A header of a few hundred bytes claiming the page, as a 2 MB LZW
        // file could: the rows it claims are not there.
        const QString file = write(QStringLiteral("%1x%2.tif").arg(c.width).arg(c.height),
                                   handtiff::build({1, 1}, 1, {}, QSize(c.width, c.height)));
        const QString message = errorOf([&] { PageFile(file).info(1); });
        EXPECT_EQ(message.contains(QStringLiteral("zu groß")), !c.accepted) << message.toStdString();
        EXPECT_EQ(PageFile::fitsLimits(c.width, c.height), c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(message.contains(QStringLiteral("höchstens 250 Millionen Pixel"))) << message.toStdString();
        }
    }

    // Whole LZW pages of 30000 x 30000, grey and colour: files of a few MB
    // that took 6 GB in the view and the reader. Each side is allowed, the
    // page is not; refused for the page and for a corner of it alike.
    for (int samples : {1, 3}) {
        SCOPED_TRACE(samples);
        const QString file = path(QStringLiteral("lzw-30000-%1.tif").arg(samples));
        ASSERT_TRUE(writeWhiteLzwPage(file, 30000, 30000, samples));
        EXPECT_LT(QFile(file).size(), 8 * 1024 * 1024);
        for (const QRect &region : {QRect(), QRect(0, 0, 100, 100)}) {
            const QString message = errorOf([&] { PageFile(file).read(1, Pixels::Grey, region); });
            EXPECT_TRUE(message.contains(
                QStringLiteral("Seite 1 der Bilddatei \"%1\" ist mit 30000 x 30000 Pixeln zu groß").arg(file)))
                << message.toStdString();
        }
    }
}

// Garbage inside a strip (the file is whole, its compressed bytes are not)
// must give one verdict whatever part of the page is read: the view reads
// every row and refused such a page, while an area above the garbage decoded
// fine and the reader scanned it. For every compression a scanner writes, the
// lower part of the page's data is overwritten; the top rows, the bottom rows
// and the whole page are each refused, as the view and the reader read them.
TEST_F(PageFileTest, GarbageInsideAStripIsRefusedForEveryRegion)
{
    const QImage page = fixtures::samplePage(200, 320, true);
    const struct
    {
        const char *file;
        TiffKind kind;
    } cases[] = {
        {"g4.tif", TiffKind::G4},
        {"g3.tif", TiffKind::G3},
        {"lzw-grey.tif", TiffKind::LzwGrey},
        {"lzw-rgb.tif", TiffKind::LzwRgb},
        {"jpeg.tif", TiffKind::JpegRgb},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(fixtures::writeTiff(path(c.file), {page}, c.kind));
        ASSERT_EQ(PageFile(path(c.file)).read(1).image.size(), page.size()) << "the page reads before the damage";
        // The strip holding row 240 gets garbage from the middle of its bytes on
        // (single-strip fax pages: from the middle of the page's data).
        {
            TIFF *t = TIFFOpen(QFile::encodeName(path(c.file)).constData(), "r");
            ASSERT_TRUE(t);
            const uint32_t strip = TIFFComputeStrip(t, 240, 0);
            const qint64 at = qint64(TIFFGetStrileOffset(t, strip));
            const qint64 bytes = qint64(TIFFGetStrileByteCount(t, strip));
            TIFFClose(t);
            ASSERT_GT(bytes, 8);
            QByteArray garbage;
            uint32_t seed = 12345;
            for (qint64 i = bytes / 2; i < bytes; ++i) {
                seed = seed * 1103515245u + 12345u;
                garbage.append(char(seed >> 23));
            }
            QFile f(path(c.file));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(at + bytes / 2));
            ASSERT_EQ(f.write(garbage), garbage.size());
        }
        for (const QRect &region : {QRect(0, 0, 200, 20), QRect(), QRect(10, 300, 50, 20)}) {
            for (Pixels pixels : {Pixels::Grey, Pixels::AsStored}) {
                SCOPED_TRACE(region.y());
                const QString message = errorOf([&] { PageFile(path(c.file)).read(1, pixels, region); });
                EXPECT_TRUE(message.contains(
                    QStringLiteral("Seite 1 der Bilddatei \"%1\" ist beschädigt").arg(path(c.file))))
                    << message.toStdString();
            }
        }
    }
}

// An A3 colour scan at 600 dpi (70 million pixels) is inside the page limit,
// but held as Qt holds colour, four bytes a pixel, it passes Qt's default
// allocation limit of 256 MB: the view showed it while the reader, for the
// whole page and for an area, was refused with "kann nicht gelesen werden".
// The page unit reads it both ways, the area without the rest of the page.
TEST_F(PageFileTest, ColourPageBeyondQtsDefaultAllocationLimitIsRead)
{
    const QSize a3(7016, 9921);
    ASSERT_GT(qint64(a3.width()) * a3.height() * 4, qint64(256) * 1024 * 1024);
    ASSERT_TRUE(PageFile::fitsLimits(a3.width(), a3.height()));
    const QRect green(1000, 600, 1200, 900), black(5000, 8000, 900, 700);
    {
        QImage scan(a3, QImage::Format_RGB888);
        scan.fill(Qt::white);
        QPainter p(&scan);
        p.fillRect(green, QColor(40, 160, 90));
        p.fillRect(black, Qt::black);
        p.end();
        scan.setDotsPerMeterX(qRound(600 / 0.0254));
        scan.setDotsPerMeterY(qRound(600 / 0.0254));
        ASSERT_TRUE(scan.save(path("a3.jpg"), "JPEG", 80));
    }
    const QString file = path("a3.jpg");

    const PageFile::Page area = PageFile(file).read(1, Pixels::AsStored, green.adjusted(-100, -100, 100, 100));
    ASSERT_EQ(area.image.size(), green.size() + QSize(200, 200));
    EXPECT_EQ(area.size, a3);
    EXPECT_NEAR(area.dpiX, 600, 0.1);
    const QRgb inside = area.image.pixel(600, 500);
    EXPECT_NEAR(qRed(inside), 40, 8);
    EXPECT_NEAR(qGreen(inside), 160, 8);
    EXPECT_NEAR(qBlue(inside), 90, 8);
    EXPECT_GT(qGray(area.image.pixel(20, 20)), 245);

    // The whole page as the reader takes it; the view's colour copy comes
    // from the same decoded page.
    const QImage img = PageFile(file).read(1, Pixels::Grey).image;
    ASSERT_EQ(img.size(), a3);
    EXPECT_LT(grey(img, black.center().x(), black.center().y()), 10);
    EXPECT_NEAR(grey(img, green.center().x(), green.center().y()), qGray(40, 160, 90), 8);
    EXPECT_GT(grey(img, 3000, 5000), 245);
}

// A JPEG or PNG with garbage in its lower part is damaged whatever part of it
// is read. A JPEG region decodes only the rows down to its bottom: the area
// above the damage read while the whole page was refused, two verdicts for
// one file. And the cause is said in German, not in Qt's English.
TEST_F(PageFileTest, DamagedImageIsRefusedForEveryRegionInGerman)
{
    const QImage page = fixtures::samplePage(400, 600, true);
    for (const char *format : {"jpg", "png"}) {
        SCOPED_TRACE(format);
        const QString good = path(QStringLiteral("good.%1").arg(format));
        ASSERT_TRUE(page.save(good));
        QByteArray bytes = bytesOf(good);
        uint32_t seed = 4711;
        for (qsizetype i = bytes.size() * 3 / 4; i < bytes.size() - 40; ++i) {
            seed = seed * 1103515245u + 12345u;
            bytes[i] = char(seed >> 23);
        }
        const QString damaged = write(QStringLiteral("damaged.%1").arg(format), bytes);
        for (const QRect &region : {QRect(0, 0, 400, 40), QRect(), QRect(0, 560, 400, 40)}) {
            SCOPED_TRACE(region.y());
            const QString message = errorOf([&] { PageFile(damaged).read(1, Pixels::Grey, region); });
            EXPECT_TRUE(message.contains(QStringLiteral("Seite 1 der Bilddatei \"%1\" ist beschädigt").arg(damaged)))
                << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("die Bilddaten lassen sich nicht entschlüsseln")))
                << message.toStdString();
        }
        EXPECT_EQ(PageFile(good).read(1, Pixels::Grey, QRect(0, 0, 400, 40)).image.size(), QSize(400, 40));
    }
}

// A 16-bit colour PNG inside the page limit that Qt would hold at eight bytes
// a pixel, beyond its allocation limit: Qt refuses it before decoding, with
// the same English words as for damaged data. The header alone declares it,
// so the file is a few bytes and no memory is taken.
TEST_F(PageFileTest, PageQtWillNotHoldIsRefusedForMemoryNotDamage)
{
    const QSize size(12000, 12000);
    ASSERT_TRUE(PageFile::fitsLimits(size.width(), size.height()));
    ASSERT_GT(qint64(size.width()) * size.height() * 8, qint64(1000) * 1024 * 1024);
    QByteArray header(13, '\0');
    qToBigEndian(uint32_t(size.width()), header.data());
    qToBigEndian(uint32_t(size.height()), header.data() + 4);
    header[8] = 16; // bits a sample
    header[9] = 6;  // RGBA
    const QString file = write("deep.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header)
                                               + pngChunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8))
                                               + pngChunk("IEND", {}));
    const std::function<void()> uses[] = {
        [&] { PageFile(file).info(1); },
        [&] { PageFile(file).read(1, Pixels::AsStored); },
        [&] { PageFile(file).read(1, Pixels::Grey, QRect(0, 0, 100, 100)); },
    };
    for (const auto &use : uses) {
        const QString message = errorOf(use);
        EXPECT_EQ(message, QStringLiteral("Für Seite 1 der Bilddatei \"%1\" (12000 x 12000 Pixel) reicht der Speicher nicht.")
                               .arg(file));
    }
}
