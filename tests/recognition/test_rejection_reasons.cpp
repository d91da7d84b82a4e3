/*
 * Checks how found barcodes are judged against an area's reader settings (TOCRField), and how the
 * German report text is built from that judgement. Most tests start from a fresh TOCRField, let a
 * lambda change a few settings, and pass a FoundBarcode together with the fixed Area to
 * JudgeFoundCode, RejectionText or JudgeOpenScan. They then compare the full line, the reasons
 * alone, or the cause of the first rejection. JudgeOpenScan is driven by a scripted scan callback
 * that records which quiet-zone modes it asked for, and in what order. The name helpers and
 * OpenScanRect are checked on their own with worked values.
 */
#include "QtPrinters.h"
#include "ReaderSettingsMapping.h"
#include "RejectionReasons.h"
#include "U_Types.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Left 100, top 100, width 400, height 200, so the area spans x 100..500 and y 100..300. The "cut
// by the area" case at {80, 150, 200, 180} sticks out 100 - 80 = 20 pixels on the left and 150 +
// 180 - 300 = 30 pixels at the bottom.
const TAreaRect Area{100, 100, 400, 200};

// The default position spans x 150..350 and y 150..230, which is wholly inside Area, with
// direction 1 and no tilt. Passing std::nullopt as skew means the reader gave no tilt, and the
// last case shows that such a tilt is then not judged.
FoundBarcode code(std::int32_t type, const QString &data, TAreaRect position = {150, 150, 200, 80},
                  std::int32_t direction = 1, std::optional<double> skew = 0.0)
{
    return FoundBarcode{data, type, position, direction, skew};
}

// One row of the table test below. The set lambda is applied to a fresh TOCRField(1), line is the
// whole expected report line, and firstCause is the cause of the first rejection only, so it
// depends on the order in which the settings are checked.
struct Case
{
    const char *name;
    std::function<void(TOCRField &)> set;
    FoundBarcode found;
    QString line;
    RejectionCause firstCause;
};

} // namespace

TEST(RejectionReasons, NameTheSettingAndTheValueThatFailed)
{
    // The data shown in a line follows the settings, not the raw read. With ShowCheckDig off,
    // EAN13 data of 13 digits is shown as 12, and the length 12 is what gets checked. With
    // Code39StartStop off, "ABC" becomes "*ABC*" of length 5. UPC-E is converted to 13 digits.
    // With full ASCII on, "+A+B" reads as "ab", and the pattern is matched after that conversion.
    // The skew bound must be strictly greater than the tilt's size: SkewTolerance 1 gives 13, so a
    // tilt of -13 is refused, and SkewTolerance 0 gives 5, with 7.26 printed as "7,3". The
    // defaults of TOCRField(1) show up as the range 2..999.
    const Case cases[] = {
        {"length, check digit shown",
         [](TOCRField &f) { f.BCType = 64; f.ShowCheckDig = true; f.MinLen = 14; f.MaxLen = 14; },
         code(64, "4006381333931"), "EAN13 4006381333931 abgelehnt: Länge 13 nicht in 14..14", RejectionCause::Length},
        {"length counts the data as the area reports it (no check digit)",
         [](TOCRField &f) { f.BCType = 64; f.ShowCheckDig = false; f.MinLen = 13; f.MaxLen = 13; },
         code(64, "4006381333931"), "EAN13 400638133393 abgelehnt: Länge 12 nicht in 13..13", RejectionCause::Length},
        {"another type", [](TOCRField &f) { f.BCType = 64; }, code(2, "ABC-1"),
         "Code128 ABC-1 gefunden, eingestellt ist EAN13", RejectionCause::Type},
        {"a mask of several types, none of them the found one", [](TOCRField &f) { f.BCType = 3; },
         code(64, "4006381333931"), "EAN13 4006381333931 gefunden, eingestellt ist Code39, Code128",
         RejectionCause::Type},
        {"a stored type the table does not know", [](TOCRField &f) { f.BCType = 4096; }, code(2, "X1"),
         "Code128 X1 gefunden, eingestellt ist kein Typ", RejectionCause::Type},
        {"direction", [](TOCRField &f) { f.BCType = 2; f.BCDirection = 1; },
         code(2, "ABC", {150, 150, 60, 140}, 2),
         "Code128 ABC abgelehnt: Richtung Top -> Bottom, eingestellt ist Left -> Right", RejectionCause::Direction},
        {"tilt at the bound is refused", [](TOCRField &f) { f.BCType = 2; f.SkewTolerance = 1; },
         code(2, "ABC", {150, 150, 200, 80}, 1, -13.0),
         "Code128 ABC abgelehnt: Schräglage 13 Grad nicht unter 13 (Skew Tolerance)", RejectionCause::Skew},
        {"tilt with a fraction", [](TOCRField &f) { f.BCType = 2; f.SkewTolerance = 0; },
         code(2, "ABC", {150, 150, 200, 80}, 1, 7.26),
         "Code128 ABC abgelehnt: Schräglage 7,3 Grad nicht unter 5 (Skew Tolerance)", RejectionCause::Skew},
        {"Code 39 check character", [](TOCRField &f) { f.Code39Checksum = true; }, code(1, "ABC"),
         "Code39 ABC abgelehnt: Prüfzeichen falsch (Code-39 Checksum eingeschaltet)", RejectionCause::Checksum},
        {"digits only", [](TOCRField &f) { f.BCType = 2; f.Numeric = true; }, code(2, "AB12"),
         "Code128 AB12 abgelehnt: nicht nur Ziffern (Numeric Barcode eingeschaltet)", RejectionCause::Numeric},
        {"pattern", [](TOCRField &f) { f.BCType = 2; f.Pattern = QStringLiteral("INV-*"); }, code(2, "ABC"),
         "Code128 ABC abgelehnt: passt nicht zum Muster \"INV-*\"", RejectionCause::Pattern},
        {"every failing setting, in the reader's order",
         [](TOCRField &f) { f.BCType = 2; f.MinLen = 5; f.Pattern = QStringLiteral("####"); f.BCDirection = 4; },
         code(2, "AB"),
         "Code128 AB abgelehnt: Richtung Left -> Right, eingestellt ist Right -> Left; Länge 2 nicht in 5..999; "
         "passt nicht zum Muster \"####\"",
         RejectionCause::Direction},
        {"start and stop characters count", [](TOCRField &f) { f.Code39StartStop = false; f.MaxLen = 4; },
         code(1, "ABC"), "Code39 *ABC* abgelehnt: Länge 5 nicht in 2..4", RejectionCause::Length},
        {"full ASCII before the pattern", [](TOCRField &f) { f.ExtendedC39 = true; f.Pattern = QStringLiteral("AB"); },
         code(1, "+A+B"), "Code39 ab abgelehnt: passt nicht zum Muster \"AB\"", RejectionCause::Pattern},
        {"UPC-E as EAN-13", [](TOCRField &f) { f.BCType = 512; f.ShowCheckDig = true; f.MaxLen = 8; },
         code(512, "01234565"), "UPC_E 0012345000065 abgelehnt: Länge 13 nicht in 2..8", RejectionCause::Length},
        {"cut by the area", [](TOCRField &f) { f.BCType = 2; }, code(2, "ABC", {80, 150, 200, 180}),
         "Code128 ABC abgelehnt: ragt über den Bereich hinaus (20 Pixel links, 30 Pixel unten)",
         RejectionCause::Outside},
        {"nothing in the settings refuses it", [](TOCRField &f) { f.BCType = 2; }, code(2, "ABC"),
         "Code128 ABC abgelehnt: im Bereich nicht gelesen, nur mit Rand um den Bereich oder stärker gedreht "
         "(Bereich größer ziehen, Quiet Zone 10 oder Skew Tolerance prüfen)",
         RejectionCause::NotRead},
        {"patch codes carry no length", [](TOCRField &f) { f.BCType = 128; f.MinLen = 3; }, code(128, "T"),
         "PatchCodes T abgelehnt: im Bereich nicht gelesen, nur mit Rand um den Bereich oder stärker gedreht "
         "(Bereich größer ziehen, Quiet Zone 10 oder Skew Tolerance prüfen)",
         RejectionCause::NotRead},
        {"no direction or tilt told: not judged", [](TOCRField &f) { f.BCType = 2; f.MaxLen = 2; },
         code(2, "ABC", {150, 150, 200, 80}, 0, std::nullopt), "Code128 ABC abgelehnt: Länge 3 nicht in 2..2",
         RejectionCause::Length},
    };
    // SCOPED_TRACE puts the case name into every failure message from this iteration, because all
    // cases share the same assertions.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TOCRField field(1);
        c.set(field);
        const auto judged = JudgeFoundCode(field, Area, c.found);
        // An empty result means the code lies away from the area, so every case here must place
        // its code on or inside Area.
        ASSERT_TRUE(judged);
        EXPECT_EQ(judged->line, c.line);
        // Asserted rather than expected, because front() on an empty list would be undefined.
        ASSERT_FALSE(judged->rejections.isEmpty());
        EXPECT_EQ(judged->rejections.front().cause, c.firstCause);
    }
}

// reasons() leaves out the type name and the data, so a column next to the data column does not
// repeat them. Changing BCType to 1 on the same field turns the length rejection into a type
// mismatch, whose reason also drops the data.
TEST(RejectionReasons, TheReasonAloneIsWhatAReportColumnShows)
{
    TOCRField field(1);
    field.BCType = 64;
    field.ShowCheckDig = true;
    field.MinLen = field.MaxLen = 14;
    const auto judged = JudgeFoundCode(field, Area, code(64, "4006381333931"));
    ASSERT_TRUE(judged);
    EXPECT_EQ(judged->reasons(), "Länge 13 nicht in 14..14");
    EXPECT_EQ(judged->data, "4006381333931");

    field.BCType = 1;
    EXPECT_EQ(JudgeFoundCode(field, Area, code(64, "4006381333931"))->reasons(),
              "EAN13 gefunden, eingestellt ist Code39");
}

// Touching an edge counts as away. {0,0,100,100} ends exactly at the area's left and top edge,
// {500,150,..} starts at its right edge x 500, and {150,300,..} starts at its bottom edge y 300.
// {-50,-50,10,10} lies wholly outside with negative coordinates.
TEST(RejectionReasons, CodesAwayFromTheAreaAreNotItsBusiness)
{
    TOCRField field(1);
    const TAreaRect away[] = {{0, 0, 100, 100}, {500, 150, 40, 40}, {150, 300, 50, 20}, {-50, -50, 10, 10}};
    for (const TAreaRect &p : away) {
        SCOPED_TRACE(p.Left);
        EXPECT_FALSE(JudgeFoundCode(field, Area, code(1, "ABC", p)));
    }
    // A scan-line reading of no height inside the area is still there.
    EXPECT_TRUE(JudgeFoundCode(field, Area, code(1, "ABC", {150, 150, 100, 0})));
}

// Codes away from the area are dropped silently. When none are left, including for an empty list,
// the text is "Kein Barcode gefunden". Otherwise each remaining code gives one line ending in
// CRLF, in the order the codes were given.
TEST(RejectionReasons, TheResultTextHasOneLinePerCodeOrSaysNothingWasFound)
{
    TOCRField field(1);
    field.BCType = 64;
    EXPECT_EQ(RejectionText(field, Area, {}), "Kein Barcode gefunden");
    EXPECT_EQ(RejectionText(field, Area, {code(2, "FAR", {900, 900, 50, 20})}), "Kein Barcode gefunden");
    EXPECT_EQ(RejectionText(field, Area, {code(2, "A1"), code(2, "FAR", {900, 900, 50, 20}), code(1, "B2")}),
              "Code128 A1 gefunden, eingestellt ist EAN13\r\nCode39 B2 gefunden, eingestellt ist EAN13\r\n");
}

// The open scan keeps the area's quiet zone; where its codes do not tell why
// the area missed, one more scan without a quiet zone finds a code that only
// the quiet zone refuses.
TEST(RejectionReasons, ACodeFoundOnlyWithoutAQuietZoneIsRefusedForIt)
{
    // Expected reason for a code that only the scan without a quiet zone found, and the quiet zone
    // is 10, the default from TOCRField(1).
    const QString zone = QStringLiteral("freier Rand vor oder nach dem Code schmaler als 10 Module (Quiet Zone)");
    // Sticks out 20 pixels left and 30 pixels below Area, like the "cut by the area" case above.
    // Such a code does not count as explaining the miss, so the second scan still runs.
    const FoundBarcode cut = code(2, "CUT", {80, 150, 200, 180});
    const struct
    {
        const char *name;
        std::function<void(TOCRField &)> set;
        QList<FoundBarcode> withZone, withoutZone;
        QList<OpenQuietZone> scans;
        QString text;
    } cases[] = {
        {"found only without the zone", [](TOCRField &) {}, {}, {code(2, "ABC")},
         {OpenQuietZone::Area, OpenQuietZone::None}, "Code128 ABC abgelehnt: " + zone + "\r\n"},
        {"and too long as well", [](TOCRField &f) { f.MaxLen = 2; }, {}, {code(2, "ABC")},
         {OpenQuietZone::Area, OpenQuietZone::None},
         "Code128 ABC abgelehnt: " + zone + "; Länge 3 nicht in 1..2\r\n"},
        {"a code cut by the area does not explain it: the zone one comes first", [](TOCRField &) {}, {cut},
         {cut, code(2, "ABC")}, {OpenQuietZone::Area, OpenQuietZone::None},
         "Code128 ABC abgelehnt: " + zone + "\r\nCode128 CUT abgelehnt: ragt über den Bereich hinaus (20 Pixel "
         "links, 30 Pixel unten)\r\n"},
        {"found both times: not the zone", [](TOCRField &) {}, {code(2, "ABC")}, {code(2, "ABC", {152, 151, 199, 80})},
         {OpenQuietZone::Area, OpenQuietZone::None},
         "Code128 ABC abgelehnt: im Bereich nicht gelesen, nur mit Rand um den Bereich oder stärker gedreht "
         "(Bereich größer ziehen, Quiet Zone 10 oder Skew Tolerance prüfen)\r\n"},
        {"only outside the area without the zone", [](TOCRField &) {}, {}, {cut},
         {OpenQuietZone::Area, OpenQuietZone::None}, "Kein Barcode gefunden"},
        {"a setting refuses what the first scan found: no second", [](TOCRField &f) { f.BCType = 64; },
         {code(2, "ABC")}, {code(2, "XYZ")}, {OpenQuietZone::Area}, "Code128 ABC gefunden, eingestellt ist EAN13\r\n"},
        {"no quiet zone asked: no second", [](TOCRField &f) { f.QuietZone = 0; }, {}, {code(2, "ABC")},
         {OpenQuietZone::Area}, "Kein Barcode gefunden"},
    };
    // Each case starts from Code128 with range 1..99, so "ABC" passes every length check unless
    // the case narrows it. "and too long as well" sets MaxLen 2 and so reports 1..2.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TOCRField field(1);
        field.BCType = 2;
        field.MinLen = 1;
        field.MaxLen = 99;
        c.set(field);
        QList<OpenQuietZone> scans;
        // Records every mode asked for, so that EXPECT_EQ on scans proves both whether a second
        // scan happened and that Area came before None. Any mode other than Area gets the list for
        // the scan without a zone.
        const auto scan = [&](OpenQuietZone quietZone) {
            scans << quietZone;
            return quietZone == OpenQuietZone::Area ? c.withZone : c.withoutZone;
        };
        // In "found both times" the second scan's code at {152,151,199,80} lies a few pixels from
        // the first and is taken as the same code, so the line is the plain not-read reason rather
        // than the zone reason.
        EXPECT_EQ(RejectionText(JudgeOpenScan(field, Area, scan)), c.text);
        EXPECT_EQ(scans, c.scans);
    }
}

// Names come in a fixed list order, whatever order the bits are ORed in. -16 has none of the low
// four bits set, so it names no direction, just as mask 0 names no type.
TEST(RejectionReasons, MaskNamesFollowTheComboOrder)
{
    EXPECT_EQ(TypeMaskNames(1024 | 1 | 64), "Code39, EAN13, PDF417");
    EXPECT_EQ(TypeMaskNames(0), "kein Typ");
    EXPECT_EQ(DirectionMaskNames(15), "Left -> Right, Top -> Bottom, Right -> Left, Bottom -> Top");
    EXPECT_EQ(DirectionMaskNames(-16), "keine Richtung");
}

// The area grows on every side by its longer side, but by at least 100 pixels, and is then clipped
// to the page of 2000x1000. {10,20,400,100} grows by 400 to left -390 and top -380, clipped to 0,
// with right 810 and bottom 520. {1800,900,150,90} grows by 150 to right 2100 and bottom 1140,
// clipped to 2000 and 1000, giving width 350 and height 250.
TEST(OpenScanRect, GrowsTheAreaWithinThePage)
{
    struct
    {
        TAreaRect area;
        TAreaRect expected;
    } const cases[] = {
        {{500, 500, 400, 100}, {100, 100, 1200, 900}}, // the longer side
        {{500, 500, 40, 20}, {400, 400, 240, 220}},    // at least 100 pixels
        {{10, 20, 400, 100}, {0, 0, 810, 520}},        // stops at the page's top left
        {{1800, 900, 150, 90}, {1650, 750, 350, 250}}, // and at its bottom right
    };
    for (const auto &c : cases)
        EXPECT_EQ(OpenScanRect(c.area, QSize(2000, 1000)), c.expected);
}
