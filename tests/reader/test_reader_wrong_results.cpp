#include "QtPrinters.h"
#include "ReaderFixtures.h"
#include "BarcodeEngine.h"
#include "PageResolution.h"
#include "ZbarReader.h"

#include "U_misc.h"

#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTransform>
#include <gtest/gtest.h>

using namespace BarcodeFlag;

namespace {

QString savePng(const QImage &page, const QString &path, int dpi)
{
    QImage img = page;
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    EXPECT_TRUE(QImageWriter(path, "png").write(img));
    return path;
}

QStringList found(const QList<BarcodeResult> &results)
{
    QStringList out;
    for (const BarcodeResult &r : results)
        out << BarcodeTypeName(r.BarcodeType) + ":" + r.Data;
    out.sort();
    return out;
}

// A printed separator sheet at 150 dpi: the same patch code in a long strip
// along each edge, each reading from its own edge inward, a Code 39 in the
// middle, and a rule across the top strip as a form's line would cross it.
QImage separatorSheet(const QString &patch)
{
    const int dpi = 150;
    QImage page = BarcodeRenderer::blankPage(dpi);
    BarcodeRenderer::Options o;
    o.moduleWidth = 12; // 0.08 in
    o.barHeight = 5 * dpi;
    o.quietZone = 0;
    const QImage strip = BarcodeRenderer::render(Patch, patch, o);
    const int inset = dpi / 5;
    QPainter p(&page);
    p.drawImage(QPoint(inset, (page.height() - strip.height()) / 2), strip);
    const QImage right = strip.transformed(QTransform().rotate(180));
    p.drawImage(QPoint(page.width() - inset - right.width(), (page.height() - right.height()) / 2), right);
    const QImage top = strip.transformed(QTransform().rotate(90));
    p.drawImage(QPoint((page.width() - top.width()) / 2, inset), top);
    const QImage bottom = strip.transformed(QTransform().rotate(270));
    p.drawImage(QPoint((page.width() - bottom.width()) / 2, page.height() - inset - bottom.height()), bottom);
    p.fillRect(QRect(page.width() / 2 - 20, inset - 10, 8, top.height() + 20), Qt::black);
    p.end();
    BarcodeRenderer::Options c;
    c.moduleWidth = 2;
    c.barHeight = 90;
    BarcodeRenderer::place(page, BarcodeRenderer::render(Code39, "TRENNBLATT", c), {400, 800});
    return page;
}

} // namespace

// Scanned whole, a separator sheet gives its patch code once per strip,
// whichever way up it went through the scanner, and its Code 39.
TEST(WrongResults, SeparatorSheetGivesOnePatchPerStripInAnyOrientation)
{
    QTemporaryDir dir;
    ReaderSettings s;
    s.BarcodeTypes = Patch | Code39;
    s.Directions = 15;
    for (const QString patch : {"T", "1"})
        for (int turn : {0, 90, 180, 270}) {
            SCOPED_TRACE(QStringLiteral("%1 turned %2").arg(patch).arg(turn).toStdString());
            const QImage sheet = separatorSheet(patch).transformed(QTransform().rotate(turn));
            const QString file = savePng(sheet, dir.filePath("sheet.png"), 150);
            const QString p = "PatchCodes:" + patch;
            EXPECT_EQ(found(BarcodeEngine::scanFile(file, std::nullopt, s)), (QStringList{"Code39:TRENNBLATT", p, p, p, p}));
        }
}

// Patch codes have a size in inches: the page's resolution decides whether
// bars are patch bars, and groups of bars inside other codes are not patches.
TEST(WrongResults, PatchCodesAreJudgedInInches)
{
    QTemporaryDir dir;
    QImage page = BarcodeRenderer::blankPage(300);
    placeCode(page, {Patch, "T"}, {100, 400}); // narrow bars 24 px: 0.08 in at 300 dpi
    ReaderSettings s;
    s.BarcodeTypes = Patch;
    struct Case
    {
        int dpi;
        QStringList expected;
    } cases[] = {{300, {"PatchCodes:T"}}, {150, {}}, {600, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dpi);
        const QString file = savePng(page, dir.filePath(QStringLiteral("p%1.png").arg(c.dpi)), c.dpi);
        EXPECT_EQ(found(BarcodeEngine::scanFile(file, std::nullopt, s)), c.expected);
    }

    // Wide modules put bar groups of patch proportions into these codes.
    QImage codes = BarcodeRenderer::blankPage(300);
    placeCode(codes, {Codabar, "A40156B"}, {300, 300}, 6);
    placeCode(codes, {Ean8, "96385074"}, {300, 900}, 6);
    placeCode(codes, {Code39, "PATCH"}, {300, 1500}, 8);
    s.BarcodeTypes = Patch | Codabar | Ean8 | Code39;
    EXPECT_EQ(found(BarcodeEngine::scanFile(savePng(codes, dir.filePath("codes.png"), 300), std::nullopt, s)),
              (QStringList{"Codabar:40156", "Code39:PATCH", "EAN8:96385074"}));
}

// An area tight around a patch code still reads it: its white margin is
// measured on the page.
TEST(WrongResults, PatchMarginIsMeasuredOnThePage)
{
    QTemporaryDir dir;
    QImage page = BarcodeRenderer::blankPage(300);
    const QRect box = placeCode(page, {Patch, "2"}, {500, 500}, 3, 1, 0.0, 240);
    const QString file = savePng(page, dir.filePath("tight.png"), 300);
    ReaderSettings s;
    s.BarcodeTypes = Patch;
    s.Directions = 1;
    s.QuietZoneSize = 0;
    // The rendered box holds ten narrow bars of white around the bars: cut them off.
    const QRect tight = box.adjusted(235, 235, -235, -235);
    EXPECT_EQ(found(BarcodeEngine::scanFile(file, tight, s)), QStringList{"PatchCodes:2"});
}

TEST(WrongResults, PageResolutionRules)
{
    struct Case
    {
        double stated;
        QSize page;
        int expected;
    } cases[] = {
        {0, {2480, 3508}, 300},   // none stated
        {72, {2480, 3508}, 300},  // a phone's or a default's 72 dpi on a wide page
        {96, {1700, 2200}, 96},   // a narrow page: believed
        {200, {1654, 2339}, 200}, {600, {4960, 7016}, 600},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PageResolution::effectiveDpi(c.stated, c.page), c.expected) << c.stated;

    QTemporaryDir dir;
    QImage img(40, 30, QImage::Format_Grayscale8);
    img.fill(255);
    EXPECT_NEAR(PageResolution::statedDpi(savePng(img, dir.filePath("a.png"), 200)), 200, 0.5);
    PageFile::saveTiff(dir.filePath("a.tif"), {img}, PageFile::TiffEncoding::BilevelG4, 150);
    EXPECT_NEAR(PageResolution::statedDpi(dir.filePath("a.tif")), 150, 0.5);
    img.setDotsPerMeterX(qRound(240 / 0.0254));
    img.setDotsPerMeterY(qRound(240 / 0.0254));
    ASSERT_TRUE(img.save(dir.filePath("a.jpg"), "jpeg"));
    EXPECT_NEAR(PageResolution::statedDpi(dir.filePath("a.jpg")), 240, 1);
    ASSERT_TRUE(img.save(dir.filePath("a.bmp"), "bmp"));
    EXPECT_EQ(PageResolution::statedDpi(dir.filePath("a.bmp")), 0);
    EXPECT_EQ(PageResolution::statedDpi(dir.filePath("missing.png")), 0);
}

// Two readings of different data at one place: the confirmed one stays, an
// unconfirmed conflict is dropped, and an EAN-13 that is the UPC-A with its
// leading zero is that UPC-A.
TEST(WrongResults, ConflictingReadingsAtOnePlace)
{
    QImage page = BarcodeRenderer::blankPage(300);
    const QRect box = placeCode(page, {UpcA, "036000291452"}, {300, 300});
    const QRect bars = box.adjusted(30, 30, -30, -30);
    const auto candidate = [&](std::int32_t type, const QString &data, int lines, bool zbar) {
        Candidate c;
        c.type = type;
        c.data = data;
        c.lines = lines;
        c.needsValidation = zbar;
        c.corners = {QPointF(bars.left(), bars.top()), QPointF(bars.right(), bars.top()),
                     QPointF(bars.right(), bars.bottom()), QPointF(bars.left(), bars.bottom())};
        return c;
    };
    ReaderSettings s;
    s.QuietZoneSize = 0;
    struct Case
    {
        const char *name;
        std::vector<Candidate> candidates;
        QStringList expected;
    } cases[] = {
        {"misread beside the right code, outvoted",
         {candidate(UpcA, "036000291452", 12, false), candidate(Ean13, "4006381333931", 2, true)},
         {"UPC_A:036000291452"}},
        {"two engines agree against one",
         {candidate(UpcA, "036000291452", 4, false), candidate(UpcA, "036000291452", 4, true),
          candidate(UpcE, "01234565", 6, false)},
         {"UPC_A:036000291452"}},
        {"equal voices: neither", {candidate(Ean13, "4006381333931", 5, false), candidate(UpcE, "01234565", 5, true)}, {}},
        {"the same number as EAN-13 and UPC-A",
         {candidate(Ean13, "0036000291452", 3, true), candidate(UpcA, "036000291452", 3, false)},
         {"UPC_A:036000291452"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(found(CandidateJudge::judge(c.candidates, page, {0, 0}, s)), c.expected) << c.name;
}

// ZBar writes Codabar with its start and stop letters; the reader reports
// the data between them, as it does for zxing-cpp's reads.
TEST(WrongResults, CodabarFromZbarWithoutStartStop)
{
    QImage page = BarcodeRenderer::blankPage(200);
    placeCode(page, {Codabar, "C31117013206D"}, {100, 100}, 3);
    QStringList data;
    for (const Candidate &c : ZbarReader::read(page, Codabar, 2))
        data << c.data;
    EXPECT_EQ(data, QStringList{"31117013206"});
}
