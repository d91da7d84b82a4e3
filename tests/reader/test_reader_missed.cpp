/*
 * Reads codes in hard cases: a strip only four pixels high, a code whose white margin ends in
 * black blocks, and Code 128 at about 1.2 to 1.3 pixels per module. Positions are checked in the
 * coordinates given to scan. QuietZoneSize is checked against a margin of known width, and
 * UseOverSampling is shown to decide whether the fine print reads.
 */
#include "QtPrinters.h"
#include "ReaderFixtures.h"
#include "BarcodeEngine.h"

#include "U_misc.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace BarcodeFlag;

namespace {

QStringList dataOf(const QList<BarcodeResult> &results)
{
    QStringList out;
    for (const BarcodeResult &r : results)
        out << r.Data;
    return out;
}

// The code sits on a white page with margin pixels of white on each side, at (margin, margin).
QImage onWhite(const QImage &code, int margin)
{
    QImage page(code.width() + 2 * margin, code.height() + 2 * margin, QImage::Format_Grayscale8);
    page.fill(255);
    QPainter(&page).drawImage(QPoint(margin, margin), code);
    return page;
}

} // namespace

// A strip only four pixels high, cut through a clean code, is read.
TEST(MissedCodes, FourPixelHighStrip)
{
    BarcodeRenderer::Options o;
    o.moduleWidth = 3;
    o.barHeight = 60;
    const QImage code = BarcodeRenderer::render(Code128, "STRIP-4", o);
    // Four rows from the middle of the code; with the offset (100, 200) the reported position must
    // lie within rows 200 to 204.
    const QImage strip = code.copy(0, code.height() / 2, code.width(), 4);
    ReaderSettings s;
    s.BarcodeTypes = Code128;
    const auto results = BarcodeEngine::scan(strip, {100, 200}, s);
    ASSERT_EQ(dataOf(results), QStringList{"STRIP-4"});
    EXPECT_GE(results[0].Position.top(), 200);
    EXPECT_LE(results[0].Position.bottom(), 204);
}

// QuietZoneSize decides how much white a code needs around it, for every
// engine's reads: a code printed with three modules of margin.
TEST(MissedCodes, QuietZoneSizeGovernsTheMargin)
{
    struct Case
    {
        std::int32_t type;
        QString data, reported;
    } codes[] = {{Ean13, "4006381333931", "4006381333931"}, {UpcA, "036000291452", "036000291452"},
                 {Code128, "QZ-3", "QZ-3"}};
    for (const Case &c : codes)
        for (int zone : {0, 6, 10}) {
            SCOPED_TRACE(QStringLiteral("%1 zone %2").arg(BarcodeTypeName(c.type)).arg(zone).toStdString());
            BarcodeRenderer::Options o;
            o.moduleWidth = 3;
            // The rendered image has its own white margin of 6 quiet-zone units; the blocks below
            // start right at its edges.
            o.quietZone = 6;
            const QImage code = BarcodeRenderer::render(c.type, c.data, o);
            // Print beside the code: black blocks where its margin ends.
            QImage page = onWhite(code, 40);
            QPainter p(&page);
            // The left block covers x 28 to 39 and ends where the code image starts at 40, so the
            // white beside the bars is only the rendered margin.
            p.fillRect(QRect(28, 40, 12, code.height()), Qt::black);
            p.fillRect(QRect(40 + code.width(), 40, 12, code.height()), Qt::black);
            p.end();
            ReaderSettings s;
            s.BarcodeTypes = c.type;
            s.QuietZoneSize = zone;
            EXPECT_EQ(dataOf(BarcodeEngine::scan(page, {0, 0}, s)),
                      zone <= 6 ? QStringList{c.reported} : QStringList{});
        }
}

// A Code 128 at about 1.2 pixels per module reads only with over-sampling.
TEST(MissedCodes, OverSamplingReadsFinePrint)
{
    BarcodeRenderer::Options o;
    o.moduleWidth = 5;
    o.barHeight = 200;
    const QImage big = BarcodeRenderer::render(Code128, "1234567890", o);
    for (double px : {1.25, 1.3}) {
        // The code is drawn with 5 px modules, so scaling the width by px / 5 gives 1.25 or 1.3 px
        // per module at a height of 50 rows.
        const QImage fine = big.scaled(qRound(big.width() * px / 5), 50, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (bool over : {false, true}) {
            ReaderSettings s;
            s.BarcodeTypes = Code128;
            s.UseOverSampling = over;
            EXPECT_EQ(dataOf(BarcodeEngine::scan(onWhite(fine, 20), {0, 0}, s)),
                      over ? QStringList{"1234567890"} : QStringList{})
                << px << " px per module, over-sampling " << over;
        }
    }
}
