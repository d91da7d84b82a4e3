/*
 * Tests the rules that turn one barcode found on a page into a new recognition area. These cover
 * the rectangle drawn around the code, the stepped shrinking of its margin, and the mapping of
 * that rectangle onto a turned view. They also cover the area's name, its reader settings, and the
 * checks that the area holds and reads only its own code. Table-driven cases are traced through
 * areaRect, adopt, nameFor, settingsFor, codeInsideArea, readsItsCode and notReadLead. Expected
 * values are written as sums so that the quiet zone and the margin stay visible in each number.
 */
#include "AreaFromCode.h"
#include "QtPrinters.h"
#include "U_misc.h"
#include "QuarterTurn.h"

#include <gtest/gtest.h>

using namespace AreaFromCode;
using namespace BarcodeFlag;

namespace {

// Builds a found code with just the fields the area rules read; direction 1 and a 3-pixel module
// are the defaults that most cases keep.
FoundBarcode code(std::int32_t type, const QString &data, TAreaRect box, int direction = 1, double module = 3.0)
{
    FoundBarcode c;
    c.BarcodeType = type;
    c.Data = data;
    c.Position = box;
    c.Direction = direction;
    c.ModuleWidth = module;
    return c;
}

// An A4 page at 300 dpi in pixels, the page size most cases use.
const QSize A4At300(2480, 3508);

} // namespace

// The code's box grown on each side by ten modules plus max(10 % of the
// code's height, 3 mm), clipped to the page.
TEST(AreaFromCode, RectangleRule)
{
    // First case traced: ten modules of 3 pixels give 30, a tenth of the 150-pixel height gives
    // 15, and 3 mm gives 36, so the margin is 36 and each side grows by 66, to 434, 534 and 417 by
    // 282.
    struct Case
    {
        const char *name;
        FoundBarcode code;
        QSize page;
        int dpi;
        TAreaRect expected;
    };
    // 3 mm at 300 dpi are 35.4 pixels, at 200 dpi 23.6: rounded up.
    const Case cases[] = {
        {"3 mm outweigh a tenth of a low code", code(Ean13, "4006381333931", {500, 600, 285, 150}), A4At300, 300,
         {500 - 30 - 36, 600 - 30 - 36, 285 + 2 * 66, 150 + 2 * 66}},
        {"a tall code's tenth outweighs 3 mm", code(Pdf417, "X", {400, 400, 600, 500}, 1, 2.0), A4At300, 300,
         {400 - 20 - 50, 400 - 20 - 50, 600 + 2 * 70, 500 + 2 * 70}},
        {"read top to bottom, its height runs across the page", code(Code128, "ABC", {400, 400, 500, 600}, 2, 2.0),
         A4At300, 300, {400 - 20 - 50, 400 - 20 - 50, 500 + 2 * 70, 600 + 2 * 70}},
        {"read bottom to top likewise", code(Code128, "ABC", {400, 400, 500, 600}, 8, 2.0), A4At300, 300,
         {400 - 20 - 50, 400 - 20 - 50, 500 + 2 * 70, 600 + 2 * 70}},
        {"read right to left, as left to right", code(Code128, "ABC", {400, 400, 600, 500}, 4, 2.0), A4At300, 300,
         {400 - 20 - 50, 400 - 20 - 50, 600 + 2 * 70, 500 + 2 * 70}},
        {"a fraction of a module rounds the quiet zone up", code(Code39, "A", {1000, 1000, 200, 100}, 1, 2.54),
         A4At300, 300, {1000 - 26 - 36, 1000 - 26 - 36, 200 + 2 * 62, 100 + 2 * 62}},
        {"200 dpi", code(Ean8, "96385074", {300, 300, 200, 100}, 1, 2.0), QSize(1654, 2339), 200,
         {300 - 20 - 24, 300 - 20 - 24, 200 + 2 * 44, 100 + 2 * 44}},
        {"clipped at the top left corner", code(Code128, "ABC", {10, 20, 300, 100}), A4At300, 300,
         {0, 0, 10 + 300 + 66, 20 + 100 + 66}},
        {"clipped at the bottom right corner", code(Code128, "ABC", {2400, 3450, 70, 50}), A4At300, 300,
         {2400 - 66, 3450 - 66, 2480 - (2400 - 66), 3508 - (3450 - 66)}},
        {"a code as large as the page gives the page", code(Code128, "ABC", {0, 0, 2480, 3508}), A4At300, 300,
         {0, 0, 2480, 3508}},
        {"no module told: a tenth of the code's length", code(Code128, "ABC", {1000, 1000, 400, 100}, 1, 0.0),
         A4At300, 300, {1000 - 40 - 36, 1000 - 40 - 36, 400 + 2 * 76, 100 + 2 * 76}},
        {"no module told, read downwards: a tenth of its height on the page",
         code(Code128, "ABC", {1000, 1000, 100, 400}, 2, 0.0), A4At300, 300,
         {1000 - 40 - 36, 1000 - 40 - 36, 100 + 2 * 76, 400 + 2 * 76}},
        {"a scan-line box of no height", code(Code128, "ABC", {1000, 1000, 400, 0}), A4At300, 300,
         {1000 - 66, 1000 - 66, 400 + 132, 132}},
    };
    // More cases traced: read top to bottom (direction 2 or 8), the code's height is the box's
    // width, 500, so its tenth is 50. With no module, the quiet zone is a tenth of the length
    // along the reading direction, so 400 gives 40. A 2.54-pixel module gives 25.4, rounded up to
    // 26. At 200 dpi, 3 mm is 24. Near the bottom-right corner the box is cut at 2480 by 3508.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(areaRect(c.code, c.page, c.dpi), c.expected);
    }
}

// Margin steps: the whole margin first, down to the quiet zone alone; on a
// turned view the rectangles stay in the page's frame, the boxes turn.
TEST(AreaFromCode, MarginStepsAndTurnedView)
{
    // The first case of the rectangle rule again: a 36-pixel margin over a 30-pixel quiet zone.
    const FoundBarcode ean = code(Ean13, "4006381333931", {500, 600, 285, 150});
    for (int turns : {0, 1, 2, 3}) {
        SCOPED_TRACE(turns);
        // The page rectangles are the same for every turn; only viewRects depend on turns.
        const AdoptedArea a = adopt(ean, {A4At300, 300, turns}, {});
        ASSERT_EQ(a.documentRects.size(), MarginSteps);
        EXPECT_EQ(a.documentRects.first(), (TAreaRect{434, 534, 417, 282}));
        // 36 pixels of margin in thirds: 24, 12, none.
        EXPECT_EQ(a.documentRects[1], (TAreaRect{446, 546, 393, 258}));
        EXPECT_EQ(a.documentRects[2], (TAreaRect{458, 558, 369, 234}));
        // 470 is 500 less the 30-pixel quiet zone alone, and the width 345 is 285 plus twice 30.
        EXPECT_EQ(a.documentRects.last(), (TAreaRect{470, 570, 345, 210})) << "quiet zone alone";
        ASSERT_EQ(a.viewRects.size(), a.documentRects.size());
        for (int i = 0; i < a.viewRects.size(); ++i) {
            // Turned back, the box is the page's rectangle pixel for pixel.
            const QSize turned = QuarterTurn::mapSize(A4At300, turns);
            // The view rectangle, turned back by the remaining (4 - turns) % 4 quarter turns on
            // the turned page size, must equal the page rectangle; with no turns it maps by zero
            // turns.
            EXPECT_EQ(QuarterTurn::toAreaRect(QuarterTurn::mapRect(QuarterTurn::toQRect(a.viewRects[i]), turned,
                                                                   (4 - turns) % 4)),
                      a.documentRects[i]);
        }
    }
    // Worked numbers for one turn: the top, 534, becomes the left; the new top is the page width
    // 2480 less the right edge 434 + 417, which is 1629; width and height swap.
    const AdoptedArea turned = adopt(ean, {A4At300, 300, 1}, {});
    // A quarter turn counter-clockwise puts the page's left edge at the bottom.
    EXPECT_EQ(turned.viewRects.first(), (TAreaRect{534, 2480 - 434 - 417, 282, 417}));

    // Where the page's edge takes the margin, equal steps are tried once.
    const AdoptedArea cornered = adopt(code(Code128, "ABC", {0, 0, 100, 50}), {A4At300, 300, 0}, {});
    // Only the left and top margins are cut by the page here, so the right and bottom still differ
    // from step to step and the list keeps all MarginSteps rectangles.
    EXPECT_EQ(cornered.documentRects.size(), MarginSteps);
    const AdoptedArea whole = adopt(code(Code128, "ABC", {0, 0, 2480, 3508}), {A4At300, 300, 0}, {});
    // A code filling the page gives the page at every step, so the equal rectangles collapse into
    // one.
    EXPECT_EQ(whole.documentRects, QList<TAreaRect>({{0, 0, 2480, 3508}}));
}

// The name: the type's name, then " 2", " 3", ... for the first one free.
TEST(AreaFromCode, NameRule)
{
    struct Case
    {
        const char *name;
        std::int32_t type;
        QStringList captions;
        QString expected;
    };
    // Captions are matched exactly, with case and spaces as written, and the lowest free number
    // wins: with EAN13 and EAN13 3 taken, the answer is EAN13 2. A type the table does not name
    // falls back to Barcode, numbered the same way.
    const Case cases[] = {
        {"empty list", Ean13, {}, "EAN13"},
        {"drawn areas' names do not collide", Code128, {"1 Barcode-Bereich", "Rechnungsnummer"}, "Code128"},
        {"taken", Ean13, {"EAN13"}, "EAN13 2"},
        {"two taken", Ean13, {"EAN13 2", "EAN13"}, "EAN13 3"},
        {"a gap is filled", Ean13, {"EAN13", "EAN13 3"}, "EAN13 2"},
        {"only a numbered one taken: the plain name is free", Ean13, {"EAN13 2"}, "EAN13"},
        {"case-sensitive", Code39, {"code39", "CODE39"}, "Code39"},
        {"not trimmed", Code39, {"Code39 ", " Code39"}, "Code39"},
        {"another type's name", UpcA, {"UPC_E"}, "UPC_A"},
        {"a type the table does not name", 3, {}, "Barcode"},
        {"nor that one twice", 0, {"Barcode"}, "Barcode 2"},
        {"PDF417", Pdf417, {"PDF417", "PDF417 2", "PDF417 3"}, "PDF417 4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nameFor(c.type, c.captions), c.expected);
    }
    // adopt applies the same rule to the captions it is given, so an existing EAN13 makes the new
    // area EAN13 2.
    EXPECT_EQ(adopt(code(Ean13, "4006381333931", {1, 1, 1, 1}), {A4At300, 300, 0}, {"EAN13"}).settings.Name,
              "EAN13 2");
}

// The settings read exactly the code: its type and direction, and the length
// of its data as the new area reports it (a new area shows no check digit and
// writes a UPC-E as EAN-13).
TEST(AreaFromCode, SettingsOfTheCode)
{
    struct Case
    {
        const char *name;
        FoundBarcode code;
        std::int32_t length;
    };
    // Lengths as the new area reports them. EAN-13's 13 digits less the check digit give 12,
    // EAN-8's 8 give 7, and UPC-A's 12 give 11. The 8-digit UPC-E is written out as 13 digits,
    // then less its check digit gives 12. The other types keep every character, and the umlaut
    // counts as one, so the PDF417 text has 15.
    const Case cases[] = {
        {"EAN-13 without its check digit", code(Ean13, "4006381333931", {}), 12},
        {"EAN-8", code(Ean8, "96385074", {}), 7},
        {"UPC-A", code(UpcA, "036000291452", {}), 11},
        {"UPC-E written out as EAN-13, without check digit", code(UpcE, "01234565", {}), 12},
        {"Code 39 as read", code(Code39, "KD-10042", {}), 8},
        {"Code 128 as read", code(Code128, "RE-2024-004711", {}), 14},
        {"Interleaved 2 of 5 keeps every digit", code(Interleaved25, "12345678", {}), 8},
        {"PDF417 with umlauts", code(Pdf417, QStringLiteral("Rechnung Müller"), {}), 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TOCRField f = settingsFor(c.code);
        EXPECT_EQ(f.BCType, c.code.BarcodeType);
        EXPECT_EQ(f.MinLen, c.length);
        EXPECT_EQ(f.MaxLen, c.length);
        // Everything else a new area's.
        TOCRField defaults(0);
        defaults.BCType = f.BCType;
        defaults.MinLen = f.MinLen;
        defaults.MaxLen = f.MaxLen;
        EXPECT_EQ(f.BCDirection, 1);
        EXPECT_EQ(f.ShowCheckDig, defaults.ShowCheckDig);
        EXPECT_EQ(f.ConvertUPCE, defaults.ConvertUPCE);
        EXPECT_EQ(f.QuietZone, defaults.QuietZone);
        EXPECT_EQ(f.ColorThreshold, defaults.ColorThreshold);
        EXPECT_EQ(f.SkewTolerance, 0);
        EXPECT_EQ(f.Pattern, QString());
    }

    struct Turn
    {
        int direction;
        std::optional<double> skew;
        std::int32_t bcDirection;
        std::int32_t skewStep;
    };
    // The direction passes through, with 0 read as 1. The skew tolerance step grows with the size
    // of the skew whatever its sign. Below 5 degrees it is 0, from 5 through 12.9 it is 1, 13
    // gives 2, 30 gives 4 and 44.99 gives 5; no skew at all gives 0.
    const Turn turns[] = {
        {2, std::nullopt, 2, 0}, {4, 0.0, 4, 0},  {8, -4.9, 8, 0}, {1, 5.0, 1, 1},
        {1, -12.9, 1, 1},        {1, 13.0, 1, 2}, {0, 30.0, 1, 4}, {1, 44.99, 1, 5},
    };
    for (const Turn &t : turns) {
        SCOPED_TRACE(t.direction);
        FoundBarcode c = code(Code128, "ABC", {}, t.direction);
        c.Skew = t.skew;
        const TOCRField f = settingsFor(c);
        EXPECT_EQ(f.BCDirection, t.bcDirection);
        EXPECT_EQ(f.SkewTolerance, t.skewStep);
    }
}

TEST(AreaFromCode, CodeInsideArea)
{
    // The area spans 100 to 400 across and 100 to 300 down; a code on its edges counts as inside,
    // and one pixel past them does not, as 350 + 51 = 401 shows.
    const TAreaRect area{100, 100, 300, 200};
    EXPECT_TRUE(codeInsideArea({100, 100, 300, 200}, area));
    EXPECT_TRUE(codeInsideArea({150, 150, 10, 0}, area)) << "a scan-line box";
    EXPECT_FALSE(codeInsideArea({99, 150, 10, 10}, area));
    EXPECT_FALSE(codeInsideArea({350, 150, 51, 10}, area)) << "reaches past the right edge";
    EXPECT_FALSE(codeInsideArea({150, 150, 10, 10}, {100, 100, 0, 200})) << "an empty area holds nothing";
}

// The check after adding: the area must read its own code and nothing else.
TEST(AreaFromCode, ReadsItsCode)
{
    // The area's settings drop the check digit, so it reports 400638133393. A read list holding
    // only that value, even twice, passes; the page's 13-digit form or any other value fails.
    const FoundBarcode ean = code(Ean13, "4006381333931", {});
    const TOCRField area = settingsFor(ean);
    EXPECT_TRUE(readsItsCode(area, ean, {"400638133393"}));
    EXPECT_TRUE(readsItsCode(area, ean, {"400638133393", "400638133393"})) << "the same code twice is still it";
    EXPECT_FALSE(readsItsCode(area, ean, {})) << "nothing read";
    EXPECT_FALSE(readsItsCode(area, ean, {"4006381333931"})) << "as the page read it, not as the area reports it";
    EXPECT_FALSE(readsItsCode(area, ean, {"400638133393", "590123412345"})) << "a neighbour falls in";

    TOCRField named = area;
    named.Name = QStringLiteral("EAN13 2");
    // The lead names the area, then the type's name (or "Typ" with the number when the table has
    // none), then the data as the area reports it, without the check digit.
    EXPECT_EQ(notReadLead(named, ean), "Der Bereich \"EAN13 2\" liest nicht EAN13 400638133393:");
    EXPECT_EQ(notReadLead(named, code(3, "X", {})), "Der Bereich \"EAN13 2\" liest nicht Typ 3 X:");
}
