/*
 * Shows each reader setting by what it changes. Each SettingCase draws a page, sets the area to
 * scan, changes one setting from base() and lists the data expected in order; a parameterized test
 * runs the table. Separate tests cover the colour threshold, paper darker than it, crowded quiet
 * zones, noise reduction, every skew step and equal codes on one page.
 */
#include "QtPrinters.h"
#include "ReaderFixtures.h"
#include "BarcodeEngine.h"

#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <functional>

namespace {

// A page, the area to scan on it, and a change of the settings.
struct SettingCase
{
    const char *name;
    // Sets area by reference to the part of the page that is scanned.
    std::function<QImage(QRect &area)> page;
    std::function<void(ReaderSettings &)> change;
    QStringList expected; // data read, in order
};

ReaderSettings base()
{
    ReaderSettings s; // the reader's own defaults, all types, all directions
    s.BarcodeTypes = 0x7ff;
    return s;
}

QImage pageWith(const SampleCode &code, QRect &area, int module = 3, int direction = 1, double tilt = 0,
                int barHeight = 150)
{
    QImage page = BarcodeRenderer::blankPage();
    // The area is the code's box with 60 px added on every side.
    area = placeCode(page, code, {400, 400}, module, direction, tilt, barHeight).adjusted(-60, -60, 60, 60);
    return page;
}

std::function<QImage(QRect &)> one(std::int32_t type, const QString &data, int module = 3, int direction = 1,
                                   double tilt = 0, int barHeight = 150)
{
    // Captures by value, so the page is drawn only when the case runs.
    return [=](QRect &area) { return pageWith({type, data}, area, module, direction, tilt, barHeight); };
}

QImage twoEqualCodes(QRect &area)
{
    QImage page = BarcodeRenderer::blankPage();
    // Equal codes 400 px apart, with one area covering both.
    placeCode(page, {2, "SAME"}, {300, 300});
    placeCode(page, {2, "SAME"}, {300, 700});
    area = QRect(200, 200, 1000, 900);
    return page;
}

// Their quiet zones touch: the white between their bars is twice the margin.
QImage twoTouchingCodes(QRect &area)
{
    QImage page = BarcodeRenderer::blankPage();
    const QRect upper = placeCode(page, {4, "1234567890"}, {300, 300});
    // The lower code starts on the row right after the upper box ends, so no white lies between
    // their boxes.
    const QRect lower = placeCode(page, {4, "1234567890"}, {300, upper.bottom() + 1});
    area = upper.united(lower).adjusted(-60, -60, 60, 60);
    return page;
}

QStringList read(const QImage &page, const QRect &area, const ReaderSettings &s)
{
    QStringList out;
    // The cutout's top-left makes results come back in page coordinates.
    for (const BarcodeResult &r : BarcodeEngine::scan(page.copy(area), area.topLeft(), s))
        out << r.Data;
    return out;
}

QString withCode39Check(const QString &text)
{
    // The check character is the sum of the table indices mod 43: for "ABC-123", 10 + 11 + 12 + 36
    // + 1 + 2 + 3 = 75, and 75 mod 43 = 32 gives 'W'.
    const QString chars = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
    int sum = 0;
    for (QChar c : text)
        sum += static_cast<int>(chars.indexOf(c));
    return text + chars[sum % 43];
}

// gtest calls this to print a case in messages, so only its name appears.
void PrintTo(const SettingCase &c, std::ostream *os)
{
    *os << c.name;
}

} // namespace

class ReaderSettingEffect : public ::testing::TestWithParam<SettingCase>
{
};

TEST_P(ReaderSettingEffect, ChangesWhatIsRead)
{
    const SettingCase &c = GetParam();
    QRect area;
    const QImage page = c.page(area);
    ReaderSettings s = base();
    c.change(s);
    // The data read must match in content and order.
    EXPECT_EQ(read(page, area, s), c.expected);
}

// "Code128 x9" has 10 characters, so MinLength 11 and MaxLength 9 refuse it and exactly 10 reads.
// "ABC-1234" ends in '4' where the check would be 'W', so Code39Checksum refuses it. The patch
// code's single character is read despite MinLength 2. Tilts of 10 and 30 degrees read with
// SkewTolerance 1 and 4 and are refused with 0 and 2.
const SettingCase SettingCases[] = {
    {"TypesExclude", one(2, "Code128 x9"), [](ReaderSettings &s) { s.BarcodeTypes = 1 | 4 | 64; }, {}},
    {"TypesInclude", one(2, "Code128 x9"), [](ReaderSettings &s) { s.BarcodeTypes = 2; }, {"Code128 x9"}},
    {"DirectionOther", one(2, "DOWN", 3, 2), [](ReaderSettings &s) { s.Directions = 1 | 4 | 8; }, {}},
    {"DirectionDown", one(2, "DOWN", 3, 2), [](ReaderSettings &s) { s.Directions = 2; }, {"DOWN"}},
    {"DirectionLeft", one(1, "LEFT", 3, 4), [](ReaderSettings &s) { s.Directions = 4; }, {"LEFT"}},
    {"DirectionUp", one(8, "8642", 3, 8), [](ReaderSettings &s) { s.Directions = 8; }, {"8642"}},
    {"DirectionUpExcluded", one(8, "8642", 3, 8), [](ReaderSettings &s) { s.Directions = 2; }, {}},
    {"MinLengthAbove", one(2, "Code128 x9"), [](ReaderSettings &s) { s.MinLength = 11; }, {}},
    {"MaxLengthBelow", one(2, "Code128 x9"), [](ReaderSettings &s) { s.MaxLength = 9; }, {}},
    {"LengthExact", one(2, "Code128 x9"), [](ReaderSettings &s) { s.MinLength = s.MaxLength = 10; }, {"Code128 x9"}},
    {"PatchIgnoresLength", one(128, "6"), [](ReaderSettings &s) { s.MinLength = 2; }, {"6"}},
    {"Duplicates", twoEqualCodes, [](ReaderSettings &s) { s.AllowDuplicateValues = true; }, {"SAME", "SAME"}},
    {"NoDuplicates", twoEqualCodes, [](ReaderSettings &s) { s.AllowDuplicateValues = false; }, {"SAME"}},
    {"DuplicatesTouching", twoTouchingCodes, [](ReaderSettings &s) { s.AllowDuplicateValues = true; },
     {"1234567890", "1234567890"}},
    {"NoDuplicatesTouching", twoTouchingCodes, [](ReaderSettings &s) { s.AllowDuplicateValues = false; }, {"1234567890"}},
    {"Code39ChecksumHidden", one(1, withCode39Check("ABC-123")),
     [](ReaderSettings &s) { s.Code39Checksum = true; s.ShowCheckDigit = false; }, {"ABC-123"}},
    {"Code39ChecksumShown", one(1, withCode39Check("ABC-123")),
     [](ReaderSettings &s) { s.Code39Checksum = true; s.ShowCheckDigit = true; }, {withCode39Check("ABC-123")}},
    {"Code39ChecksumWrong", one(1, "ABC-1234"), [](ReaderSettings &s) { s.Code39Checksum = true; }, {}},
    {"Code39ChecksumOff", one(1, "ABC-1234"), [](ReaderSettings &s) { s.Code39Checksum = false; }, {"ABC-1234"}},
    {"Code39StartStopShown", one(1, "ABC"), [](ReaderSettings &s) { s.Code39StartStop = false; }, {"*ABC*"}},
    {"ExtendedCode39", one(1, "+A+B/A"), [](ReaderSettings &s) { s.ExtendedCode39 = true; }, {"ab!"}},
    {"PlainCode39", one(1, "+A+B/A"), [](ReaderSettings &s) { s.ExtendedCode39 = false; }, {"+A+B/A"}},
    {"UpcEAsEan13", one(512, "01234565"), [](ReaderSettings &s) { s.ConvertUPCEToEAN13 = true; }, {"0012345000065"}},
    {"UpcEAsIs", one(512, "01234565"), [](ReaderSettings &s) { s.ConvertUPCEToEAN13 = false; }, {"01234565"}},
    {"CheckDigitHidden", one(64, "4006381333931"), [](ReaderSettings &s) { s.ShowCheckDigit = false; }, {"400638133393"}},
    {"NumericRefusesText", one(2, "AB12"), [](ReaderSettings &s) { s.ReadNumeric = true; }, {}},
    {"NumericReadsDigits", one(4, "123456"), [](ReaderSettings &s) { s.ReadNumeric = true; }, {"123456"}},
    {"PatternDigits", one(8, "4711"), [](ReaderSettings &s) { s.Pattern = "47#1"; }, {"4711"}},
    {"PatternLetters", one(8, "4711"), [](ReaderSettings &s) { s.Pattern = "@*"; }, {}},
    {"PatternAlternative", one(8, "4711"), [](ReaderSettings &s) { s.Pattern = "12*|4?1*"; }, {"4711"}},
    {"SkewWithin", one(2, "TILT", 3, 1, 10), [](ReaderSettings &s) { s.SkewTolerance = 1; }, {"TILT"}},
    {"SkewBeyond", one(2, "TILT", 3, 1, 10), [](ReaderSettings &s) { s.SkewTolerance = 0; }, {}},
    {"SkewSteep", one(2, "TILT", 3, 1, 30), [](ReaderSettings &s) { s.SkewTolerance = 4; }, {"TILT"}},
    {"SkewSteepBeyond", one(2, "TILT", 3, 1, 30), [](ReaderSettings &s) { s.SkewTolerance = 2; }, {}},
    // A line crossing the steep code obliquely reads a valid-looking first part.
    {"SteepCodeNoFragment", one(4, "1234567890", 3, 1, 35.5),
     [](ReaderSettings &s) { s.SkewTolerance = 5; s.MaxLength = 8; }, {}},
    {"ThinBarsKept", one(2, "THIN", 2), [](ReaderSettings &s) { s.MinSpaceBarWidth = 1; }, {"THIN"}},
    {"ThinBarsDropped", one(2, "THIN", 2), [](ReaderSettings &s) { s.MinSpaceBarWidth = 3; }, {}},
    {"WideBarsKept", one(2, "WIDE", 5), [](ReaderSettings &s) { s.MinSpaceBarWidth = 3; }, {"WIDE"}},
    {"ShortBarsOneLine", one(8, "2468", 3, 1, 0, 1), [](ReaderSettings &s) { s.ErrorCorrection = true; s.LineJump = 1; }, {"2468"}},
    {"ShortBarsTwoLines", one(8, "2468", 3, 1, 0, 1), [](ReaderSettings &s) { s.ErrorCorrection = false; s.LineJump = 1; }, {}},
    {"LineJumpDense", one(8, "2468", 3, 1, 0, 8), [](ReaderSettings &s) { s.LineJump = 1; }, {"2468"}},
    {"LineJumpSparse", one(8, "2468", 3, 1, 0, 8), [](ReaderSettings &s) { s.LineJump = 25; }, {}},
};

INSTANTIATE_TEST_SUITE_P(Reader, ReaderSettingEffect, ::testing::ValuesIn(SettingCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A code printed in light grey: only a threshold above its grey finds it.
TEST(ReaderSettings, ColorThresholdDecidesWhatCountsAsInk)
{
    QImage page = BarcodeRenderer::blankPage();
    QImage code = BarcodeRenderer::render(8, "1357");
    // Every dark pixel becomes grey 150 and every other pixel white, so only a threshold above 150
    // sees the bars.
    for (int y = 0; y < code.height(); ++y)
        for (uchar *p = code.scanLine(y), *e = p + code.width(); p != e; ++p)
            *p = *p < 128 ? 150 : 255;
    const QRect area = BarcodeRenderer::place(page, code, {400, 400}).adjusted(-30, -30, 30, 30);
    ReaderSettings s = base();
    s.BarcodeTypes = 8;
    s.ColorThreshold = 128;
    EXPECT_TRUE(read(page, area, s).isEmpty());
    s.ColorThreshold = 200;
    EXPECT_EQ(read(page, area, s), QStringList{"1357"});
}

// Ink and paper both darker than the threshold (grey 120 on grey 185, under
// the reader's 192): the own decoders cut halfway between them instead of
// seeing nothing but ink. A threshold under the ink still keeps it out.
TEST(ReaderSettings, PaperDarkerThanTheThresholdIsStillPaper)
{
    QImage page = BarcodeRenderer::blankPage();
    BarcodeRenderer::place(page, BarcodeRenderer::render(8, "2468"), {400, 400});
    // The whole page becomes grey 120 for ink and 185 for paper.
    for (int y = 0; y < page.height(); ++y)
        for (uchar *p = page.scanLine(y), *e = p + page.width(); p != e; ++p)
            *p = *p < 128 ? 120 : 185;
    const QRect area(300, 300, 1200, 500);
    ReaderSettings s = base();
    s.BarcodeTypes = 8;
    EXPECT_EQ(read(page, area, s), QStringList{"2468"});
    // Under 120 nothing on the page counts as ink.
    s.ColorThreshold = 100;
    EXPECT_TRUE(read(page, area, s).isEmpty()) << "the ink is lighter than the threshold";
}

// A dark block close to the code: the quiet zone asked for decides.
TEST(ReaderSettings, QuietZoneSizeRefusesCrowdedCodes)
{
    QImage page = BarcodeRenderer::blankPage();
    BarcodeRenderer::Options o;
    // Rendered without margin, so the blocks alone decide how much white is beside the bars.
    o.quietZone = 0;
    const QRect box = BarcodeRenderer::place(page, BarcodeRenderer::render(2, "CROWD", o), {400, 400});
    // Each block starts 7 * 3 = 21 px from the box and is 40 px wide; the area reaches 120 px to
    // each side, so both blocks are scanned.
    QPainter(&page).fillRect(QRect(box.right() + 1 + 7 * 3, box.top(), 40, box.height()), Qt::black);
    QPainter(&page).fillRect(QRect(box.left() - 40 - 7 * 3, box.top(), 40, box.height()), Qt::black);
    const QRect area = box.adjusted(-120, -40, 120, 40);
    ReaderSettings s = base();
    s.QuietZoneSize = 5;
    EXPECT_EQ(read(page, area, s), QStringList{"CROWD"});
    s.QuietZoneSize = 10;
    EXPECT_TRUE(read(page, area, s).isEmpty());
}

// Specks in the bars and spaces break our own scan-line decoders. A page
// strewn with them gets one median pass by itself; NoiseReduction's further
// passes clear thicker dirt.
TEST(ReaderSettings, NoiseReductionRemovesSpecks)
{
    struct Case
    {
        int share; // one pixel in share turned over
        int noiseReduction;
        QStringList expected;
    } cases[] = {{12, 0, {"97531"}}, {3, 1, {}}, {3, 2, {"97531"}}};
    for (const Case &c : cases) {
        QImage page = BarcodeRenderer::blankPage();
        const QRect area = placeCode(page, {8, "97531"}, {400, 400}, 4).adjusted(-30, -30, 30, 30);
        // The same seed in each case gives the same pixels turned, so only share and the setting
        // differ.
        QRandomGenerator rng(7);
        // An area of 400 by 200 px with share 3 turns 26666 pixels; a pixel may be hit twice and
        // turn back.
        for (int i = 0; i < area.width() * area.height() / c.share; ++i) {
            const int x = area.left() + int(rng.bounded(area.width()));
            const int y = area.top() + int(rng.bounded(area.height()));
            uchar &p = page.scanLine(y)[x];
            // Turns the grey over: black becomes white and white black.
            p = 255 - p;
        }
        ReaderSettings s = base();
        s.BarcodeTypes = 8;
        s.NoiseReduction = c.noiseReduction;
        EXPECT_EQ(read(page, area, s), c.expected) << "1/" << c.share << " turned, NoiseReduction " << c.noiseReduction;
    }
}

// Each step of the skew list: a linear code tilted near the top of the step
// is read with that step and refused with the one below.
TEST(ReaderSettings, EverySkewStepReadsCodesTiltedWithinIt)
{
    const SampleCode codes[] = {{2, "SKEW-1"}, {1, "SKEW-2"}, {64, "4006381333931"}, {4, "1234567890"}, {2, "SKEW-5"}};
    for (int step = 1; step <= 5; ++step) {
        for (double sign : {1.0, -1.0}) {
            // Step 1 gives ±11.5 degrees and step 5 ±43.5, each 1.5 below 5 + 8 * step.
            const double tilt = sign * (5.0 + 8.0 * step - 1.5);
            SCOPED_TRACE(tilt);
            const SampleCode &code = codes[step - 1];
            QRect area;
            const QImage page = pageWith(code, area, 3, 1, tilt);
            ReaderSettings s = base();
            s.SkewTolerance = step;
            EXPECT_EQ(read(page, area, s), QStringList{code.data});
            // For step 1 this asks SkewTolerance 0, no tilt allowed.
            s.SkewTolerance = step - 1;
            EXPECT_TRUE(read(page, area, s).isEmpty());
        }
    }
}

// Equal codes far apart on a page, two of them turned: ZBar reports equal
// codes as one symbol and zxing-cpp may find only some of them; each one is
// still reported, in page order.
TEST(ReaderDuplicates, EqualCodesTurnedAndLevelAreEachReported)
{
    QImage page = BarcodeRenderer::blankPage();
    // Two codes in direction 2 in the left column and one level at the right, listed top to bottom
    // and then left to right.
    const QList<QRect> boxes = {placeCode(page, {2, "SAME"}, {200, 300}, 2, 2),
                                placeCode(page, {2, "SAME"}, {200, 1500}, 2, 2),
                                placeCode(page, {2, "SAME"}, {1200, 1500}, 2, 1)};
    // The whole page with the reader's own settings, duplicates included.
    const QList<BarcodeResult> results = BarcodeEngine::scan(page, {0, 0}, ReaderSettings{});
    ASSERT_EQ(results.size(), 3);
    for (qsizetype i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].Data, "SAME");
        // The result at index i must lie in the box at index i, so the results come in page order.
        EXPECT_TRUE(boxes[i].contains(results[i].Position.center())) << i;
    }
}
