#include "QtPrinters.h"
#include "ReaderFixtures.h"
#include "BarcodeEngine.h"
#include "ModuleWidth.h"

#include "U_misc.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Every type in its own area, with the reader's defaults but for the type.
QList<BarcodeResult> readAlone(const QImage &page, const QRect &box, std::int32_t type)
{
    ReaderSettings s;
    s.BarcodeTypes = type;
    const QRect area = box.adjusted(-60, -60, 60, 60).intersected(page.rect());
    return BarcodeEngine::scan(page.copy(area), area.topLeft(), s);
}

QImage scaled(const QImage &page, double factor)
{
    return page.scaled(qRound(page.width() * factor), qRound(page.height() * factor), Qt::IgnoreAspectRatio,
                       Qt::SmoothTransformation);
}

// Bars spread by one pixel on each side, as an inky print makes them: every
// bar two pixels wider, every space two narrower (of five).
QImage inkSpread(const QImage &page)
{
    QImage out = page.copy();
    for (int y = 0; y < page.height(); ++y) {
        const uchar *src = page.constScanLine(y);
        uchar *dst = out.scanLine(y);
        for (int x = 1; x + 1 < page.width(); ++x)
            dst[x] = std::min({src[x - 1], src[x], src[x + 1]});
    }
    return out;
}

} // namespace

// The module the reader reports is the drawn one, whichever way the code
// reads, for types of fixed and of varying length and of one or two element
// widths.
TEST(ModuleWidth, EveryTypeEveryDirectionGivesTheDrawnModule)
{
    for (const SampleCode &code : sampleCodes()) {
        const QList<int> modules = code.type == BarcodeFlag::Patch ? QList<int>{3} : QList<int>{2, 3, 5};
        for (int module : modules) {
            for (int direction : {1, 2, 4, 8}) {
                SCOPED_TRACE(QStringLiteral("%1 module %2 direction %3")
                                 .arg(BarcodeTypeName(code.type)).arg(module).arg(direction).toStdString());
                QImage page = BarcodeRenderer::blankPage();
                const QRect box = placeCode(page, code, {500, 600}, module, direction);
                const QList<BarcodeResult> found = readAlone(page, box, code.type);
                ASSERT_EQ(found.size(), 1);
                // A patch code's direction is part of what it means.
                if (code.type != BarcodeFlag::Patch) {
                    EXPECT_EQ(found[0].Direction, direction);
                }
                // Patch codes are drawn in eights of the module asked for.
                const double drawn = code.type == BarcodeFlag::Patch ? module * 8 : module;
                EXPECT_NEAR(found[0].ModuleWidth, drawn, 0.12 * drawn);
            }
        }
    }
}

// Scans at another resolution give modules of a fraction of a pixel, and ink
// spread makes bars wider than spaces: neither may shift the measure much.
TEST(ModuleWidth, FractionalModulesAndInkSpread)
{
    struct Case
    {
        const char *name;
        std::int32_t type;
        QString data;
        double factor;
        bool spread;
        int module = 4;
    };
    const Case cases[] = {
        {"EAN-13 at two thirds", BarcodeFlag::Ean13, QStringLiteral("4006381333931"), 2.0 / 3.0, false},
        {"Code 128 at two thirds", BarcodeFlag::Code128, QStringLiteral("RE-2024-004711"), 2.0 / 3.0, false},
        {"Code 39 at two thirds", BarcodeFlag::Code39, QStringLiteral("KD-10042"), 2.0 / 3.0, false},
        {"PDF417 at two thirds", BarcodeFlag::Pdf417, QStringLiteral("Rechnung 4711 vom 1.2.2024"), 2.0 / 3.0, false},
        {"EAN-13 inky", BarcodeFlag::Ean13, QStringLiteral("4006381333931"), 1.0, true, 5},
        {"Code 128 inky", BarcodeFlag::Code128, QStringLiteral("RE-2024-004711"), 1.0, true, 5},
        {"Interleaved 2 of 5 inky", BarcodeFlag::Interleaved25, QStringLiteral("12345678"), 1.0, true, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage page = BarcodeRenderer::blankPage();
        const QRect drawn = placeCode(page, {c.type, c.data}, {500, 600}, c.module);
        if (c.spread)
            page = inkSpread(page);
        page = scaled(page, c.factor);
        const QRect box(qRound(drawn.left() * c.factor), qRound(drawn.top() * c.factor),
                        qRound(drawn.width() * c.factor), qRound(drawn.height() * c.factor));
        const QList<BarcodeResult> found = readAlone(page, box, c.type);
        ASSERT_EQ(found.size(), 1);
        EXPECT_NEAR(found[0].ModuleWidth, c.module * c.factor, 0.1 * c.module * c.factor);
    }
}

// A candidate over blank paper or too short to measure gives 0, never a guess.
TEST(ModuleWidth, NothingToMeasureIsZero)
{
    QImage blank(400, 200, QImage::Format_Grayscale8);
    blank.fill(255);
    Candidate c;
    c.type = BarcodeFlag::Code128;
    c.corners = {QPointF(10, 50), QPointF(300, 50), QPointF(300, 150), QPointF(10, 150)};
    EXPECT_EQ(measureModuleWidth(blank, c), 0.0);

    QImage bars = blank.copy();
    QPainter(&bars).fillRect(QRect(100, 40, 6, 120), Qt::black);
    EXPECT_EQ(measureModuleWidth(bars, c), 0.0) << "one bar is no code";

    c.corners = {QPointF(10, 50), QPointF(14, 50), QPointF(14, 150), QPointF(10, 150)};
    EXPECT_EQ(measureModuleWidth(bars, c), 0.0);
    EXPECT_EQ(measureModuleWidth(QImage(), c), 0.0);
}
