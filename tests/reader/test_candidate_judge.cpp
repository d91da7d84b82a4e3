#include "QtPrinters.h"
#include "ReaderFixtures.h"
#include "BarcodeEngine.h"
#include "CandidateJudge.h"
#include "Code25IndustrialDecoder.h"
#include "Interleaved25Decoder.h"
#include "ZbarReader.h"

#include "U_misc.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace BarcodeFlag;

namespace {

Candidate reading(std::int32_t type, const QString &data, bool fromZbar = false)
{
    Candidate c;
    c.type = type;
    c.data = data;
    c.needsValidation = fromZbar;
    return c;
}

// A candidate whose corners cover box, read left to right.
Candidate at(Candidate c, const QRect &box, int lines = 6)
{
    c.corners = {QPointF(box.left(), box.top()), QPointF(box.right(), box.top()), QPointF(box.right(), box.bottom()),
                 QPointF(box.left(), box.bottom())};
    c.lines = lines;
    return c;
}

QStringList found(const QList<BarcodeResult> &results)
{
    QStringList out;
    for (const BarcodeResult &r : results)
        out << BarcodeTypeName(r.BarcodeType) + ":" + r.Data;
    return out;
}

} // namespace

// What the settings make of the data: the check each type has and the
// presentation the settings ask for; nothing where a check refuses it.
TEST(CandidateJudge, ReportedDataFollowsTheSettings)
{
    const auto with = [](auto change) {
        ReaderSettings s;
        change(s);
        return s;
    };
    const ReaderSettings plain;
    const ReaderSettings checksum = with([](ReaderSettings &s) { s.Code39Checksum = true; });
    const ReaderSettings checksumHidden = with([](ReaderSettings &s) {
        s.Code39Checksum = true;
        s.ShowCheckDigit = false;
    });
    const ReaderSettings hidden = with([](ReaderSettings &s) { s.ShowCheckDigit = false; });
    const ReaderSettings full = with([](ReaderSettings &s) {
        s.ExtendedCode39 = true;
        s.Code39StartStop = false;
    });
    const ReaderSettings asEan = with([](ReaderSettings &s) { s.ConvertUPCEToEAN13 = true; });
    struct Case
    {
        const char *name;
        Candidate c;
        ReaderSettings s;
        std::optional<QString> expected;
    } cases[] = {
        {"Code 39 as read", reading(Code39, "ABC"), plain, "ABC"},
        {"Code 39 check character right", reading(Code39, "CODE39W"), checksum, "CODE39W"},
        {"Code 39 check character wrong", reading(Code39, "CODE39X"), checksum, std::nullopt},
        {"Code 39 check character hidden", reading(Code39, "CODE39W"), checksumHidden, "CODE39"},
        {"Code 39 hidden check digit needs the checksum on", reading(Code39, "CODE39W"), hidden, "CODE39W"},
        {"Code 39 full ASCII with start and stop", reading(Code39, "+A/A"), full, "*a!*"},
        {"EAN-13 with a wrong check digit", reading(Ean13, "4006381333932"), plain, std::nullopt},
        {"EAN-13 check digit hidden", reading(Ean13, "4006381333931"), hidden, "400638133393"},
        {"UPC-E as EAN-13", reading(UpcE, "01234565"), asEan, "0012345000065"},
        {"UPC-E whose expansion fails the check", reading(UpcE, "01234566"), plain, std::nullopt},
        {"Interleaved 2 of 5 from ZBar, odd length", reading(Interleaved25, "1234567", true), plain, std::nullopt},
        {"Interleaved 2 of 5 from ZBar, too short", reading(Interleaved25, "12", true), plain, std::nullopt},
        {"Interleaved 2 of 5 from ZBar, four digits", reading(Interleaved25, "1234", true), plain, "1234"},
        {"Interleaved 2 of 5 from zxing-cpp, short", reading(Interleaved25, "1234"), plain, "1234"},
        {"Code 128 untouched", reading(Code128, "*ABC*"), full, "*ABC*"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CandidateJudge::reportedData(c.c, c.s), c.expected) << c.name;
}

TEST(CandidateJudge, DataLimitsPatternAndDigits)
{
    ReaderSettings s;
    s.MinLength = 3;
    s.MaxLength = 5;
    EXPECT_FALSE(CandidateJudge::dataAllowed(Code128, "AB", s));
    EXPECT_TRUE(CandidateJudge::dataAllowed(Code128, "ABC", s));
    EXPECT_TRUE(CandidateJudge::dataAllowed(Code128, "ABCDE", s));
    EXPECT_FALSE(CandidateJudge::dataAllowed(Code128, "ABCDEF", s));
    EXPECT_TRUE(CandidateJudge::dataAllowed(Patch, "T", s)) << "patch codes carry no data: no length limit";
    s.ReadNumeric = true;
    EXPECT_FALSE(CandidateJudge::dataAllowed(Code128, "12A", s));
    EXPECT_TRUE(CandidateJudge::dataAllowed(Code128, "123", s));
    s.Pattern = "4#1|9*";
    EXPECT_TRUE(CandidateJudge::dataAllowed(Code128, "451", s));
    EXPECT_TRUE(CandidateJudge::dataAllowed(Code128, "9876", s));
    EXPECT_FALSE(CandidateJudge::dataAllowed(Code128, "452", s));
}

// A short reading where the first engine read other data of the same type on
// many more lines is a piece of that code; a reading on about as many lines,
// or elsewhere, or of another type, is not.
TEST(CandidateJudge, FragmentsOfAWholeCodeAreOutvoted)
{
    const QRect code(100, 100, 400, 120);
    const Candidate whole = at(reading(Interleaved25, "0815200402"), code, 40);
    const Candidate piece = at(reading(Interleaved25, "0402"), code.adjusted(200, 0, 0, 0), 4);
    EXPECT_TRUE(CandidateJudge::outvoted(piece, {whole, piece}));
    EXPECT_FALSE(CandidateJudge::outvoted(whole, {whole, piece}));
    EXPECT_FALSE(CandidateJudge::outvoted(at(reading(Interleaved25, "0402"), code, 20), {whole}));
    EXPECT_FALSE(CandidateJudge::outvoted(at(reading(Interleaved25, "0402"), code.translated(0, 400), 4), {whole}));
    EXPECT_FALSE(CandidateJudge::outvoted(at(reading(Code128, "0402"), code, 4), {whole}));
    Candidate zbarWhole = whole;
    zbarWhole.needsValidation = true;
    EXPECT_FALSE(CandidateJudge::outvoted(piece, {zbarWhole})) << "only the first engine's lines outvote";
}

// The whole judgement on a page: direction and tilt settings, duplicates,
// and page order.
TEST(CandidateJudge, DirectionsDuplicatesAndPageOrder)
{
    QImage page = BarcodeRenderer::blankPage(300);
    const QRect first = placeCode(page, {Code128, "SAME"}, {1200, 300});
    const QRect second = placeCode(page, {Code128, "SAME"}, {200, 1500});
    const QRect turned = placeCode(page, {Code128, "UP"}, {200, 300}, 3, 8);
    const QRect bars1 = first.adjusted(30, 30, -30, -30), bars2 = second.adjusted(30, 30, -30, -30);
    Candidate up = at(reading(Code128, "UP"), turned.adjusted(30, 30, -30, -30));
    // Read bottom to top: reading starts at the bottom left.
    up.corners = {QPointF(turned.left() + 30, turned.bottom() - 30), QPointF(turned.left() + 30, turned.top() + 30),
                  QPointF(turned.right() - 30, turned.top() + 30), QPointF(turned.right() - 30, turned.bottom() - 30)};
    const std::vector<Candidate> candidates = {at(reading(Code128, "SAME"), bars2), at(reading(Code128, "SAME"), bars1), up};

    ReaderSettings s;
    s.QuietZoneSize = 0;
    EXPECT_EQ(found(CandidateJudge::judge(candidates, page, {0, 0}, s)),
              QStringList({"Code128:UP", "Code128:SAME", "Code128:SAME"}))
        << "top to bottom, codes of one line left to right";
    const auto results = CandidateJudge::judge(candidates, page, {0, 0}, s);
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0].Direction, 8);
    EXPECT_EQ(results[1].Position, bars1);

    s.Directions = 1;
    EXPECT_EQ(found(CandidateJudge::judge(candidates, page, {0, 0}, s)), QStringList({"Code128:SAME", "Code128:SAME"}));
    s.AllowDuplicateValues = false;
    const auto once = CandidateJudge::judge(candidates, page, {0, 0}, s);
    ASSERT_EQ(once.size(), 1);
    EXPECT_EQ(once[0].Position.top(), bars1.top()) << "the first in page order stays";
    s.BarcodeTypes = Code39;
    EXPECT_TRUE(CandidateJudge::judge(candidates, page, {0, 0}, s).isEmpty());
}

// The quiet zone is measured on the image: a code that another mark touches
// is refused at QuietZoneSize 5 and taken at 0; ZBar's reads of a type
// without any check keep five elements whatever the setting.
TEST(CandidateJudge, QuietZoneOnThePage)
{
    QImage page = BarcodeRenderer::blankPage(300);
    const QRect box = placeCode(page, {Code39, "ZONE"}, {300, 300});
    const QRect bars = box.adjusted(30, 0, -30, 0).adjusted(0, 30, 0, -30);
    {
        QPainter p(&page);
        p.fillRect(QRect(bars.right() + 5, bars.top(), 6, bars.height()), Qt::black);
    }
    ReaderSettings s;
    const Candidate zx = at(reading(Code39, "ZONE"), bars);
    const Candidate zbar = at(reading(Code39, "ZONE", true), bars);
    EXPECT_TRUE(CandidateJudge::judge({zx}, page, {0, 0}, s).isEmpty());
    s.QuietZoneSize = 0;
    EXPECT_EQ(found(CandidateJudge::judge({zx}, page, {0, 0}, s)), QStringList({"Code39:ZONE"}));
    EXPECT_TRUE(CandidateJudge::judge({zbar}, page, {0, 0}, s).isEmpty());
}

// A line that crosses a code tilted by a few degrees can leave it through its
// top edge and read a piece of it as a shorter code of another type whose
// check digit happens to fit (seen: a UPC-E on the top rows of an EAN-13).
// Its single lines lie just above the code's box, but the other lines that
// read it show that it sits on the code: a conflict, which the code read by
// two engines wins.
TEST(CandidateJudge, AnotherTypeOnTheTopRowsOfACodeIsAConflict)
{
    QImage page = BarcodeRenderer::blankPage(300);
    const QRect box = placeCode(page, {Ean13, "4006381333931"}, {300, 300});
    const QRect bars = box.adjusted(30, 30, -30, -30);
    Candidate zbar = at(reading(Ean13, "4006381333931", true), bars, 150);
    const std::vector<Candidate> candidates = {
        at(reading(UpcE, "01234565"), QRect(bars.left() + 10, bars.top() - 18, 244, 2), 2),
        at(reading(Ean13, "4006381333931"), bars, 142),
        at(reading(UpcE, "01234565"), QRect(bars.left() + 6, bars.top() - 19, 248, 41), 6),
        zbar,
    };
    ReaderSettings s;
    s.QuietZoneSize = 0;
    EXPECT_EQ(found(CandidateJudge::judge(candidates, page, {0, 0}, s)), QStringList({"EAN13:4006381333931"}));
}

// Equal codes side by side are two codes, also when ZBar reports them as one
// symbol whose box spans both.
TEST(CandidateJudge, EqualCodesSideBySideStayTwo)
{
    QImage page = BarcodeRenderer::blankPage(300);
    const QRect left = placeCode(page, {Code128, "SAME"}, {300, 300});
    const QRect right = placeCode(page, {Code128, "SAME"}, {left.right() + 1, 300});
    const QRect barsLeft = left.adjusted(30, 30, -30, -30), barsRight = right.adjusted(30, 30, -30, -30);
    const std::vector<Candidate> candidates = {
        at(reading(Code128, "SAME"), barsLeft, 40),
        at(reading(Code128, "SAME", true), barsLeft.united(barsRight), 80),
        at(reading(Code128, "SAME"), barsRight, 40),
    };
    ReaderSettings s;
    s.QuietZoneSize = 0;
    const auto results = CandidateJudge::judge(candidates, page, {0, 0}, s);
    ASSERT_EQ(found(results), QStringList({"Code128:SAME", "Code128:SAME"}));
    EXPECT_EQ(results[0].Position, barsLeft);
    EXPECT_EQ(results[1].Position, barsRight);
    s.AllowDuplicateValues = false;
    EXPECT_EQ(found(CandidateJudge::judge(candidates, page, {0, 0}, s)), QStringList({"Code128:SAME"}));
}

// Pieces of a tilted code that single rows read whole, start to stop with
// white on both ends, as candidates of one line each.
std::vector<Candidate> piecesOnRows(const QImage &page, std::int32_t type, const QString &whole, bool fromZbar)
{
    std::vector<Candidate> pieces;
    std::vector<unsigned char> dark(static_cast<size_t>(page.width()));
    for (int y = 250; y < 600; ++y) {
        for (int x = 0; x < page.width(); ++x)
            dark[static_cast<size_t>(x)] = page.constScanLine(y)[x] < 128;
        const RunLengths line = RunLengths::fromDarkFlags(dark.data(), page.width());
        for (const RowHit &h : type == Interleaved25 ? Interleaved25Decoder::decode(line) : Code25IndustrialDecoder::decode(line))
            if (h.data != whole && h.data.size() >= 3)
                pieces.push_back(at(reading(type, h.data, fromZbar), QRect(h.start, y, h.end - h.start, 1), 3));
    }
    return pieces;
}

// Interleaved 2 of 5 has no check: ZBar's reading counts only when lines along
// the code read it whole. A four-digit code tilted as a scan would leave it is
// read; a piece of a longer code, read by lines that leave the tilted code
// through its upper edge, is not, though its lines agree and its quiet zones
// are white.
TEST(CandidateJudge, ZbarsInterleaved25CountsOnlyWhenReadAlongTheWholeCode)
{
    ReaderSettings s;
    s.SkewTolerance = 5;
    for (double tilt : {0.0, 12.0, -20.0}) {
        QImage page = BarcodeRenderer::blankPage(100);
        placeCode(page, {Interleaved25, "4711"}, {300, 300}, 3, 1, tilt);
        const std::vector<Candidate> zbar = ZbarReader::read(page, Interleaved25, 1);
        EXPECT_EQ(found(CandidateJudge::judge(zbar, page, {0, 0}, s)), QStringList({"Code2of5interleaved:4711"}))
            << "tilt " << tilt;
    }

    const QString whole = "80009916661836";
    QImage page = BarcodeRenderer::blankPage(100);
    placeCode(page, {Interleaved25, whole}, {300, 300}, 3, 1, 6.0, 90);
    const std::vector<Candidate> pieces = piecesOnRows(page, Interleaved25, whole, true);
    ASSERT_FALSE(pieces.empty()) << "the tilted code must give pieces on single rows";
    for (const Candidate &piece : pieces) {
        EXPECT_TRUE(CandidateJudge::judge({piece}, page, {0, 0}, s).isEmpty()) << qPrintable(piece.data);
        Candidate unchecked = piece;
        unchecked.needsValidation = false;
        unchecked.lines = 8; // the library's reading on many lines: the quiet zone alone lets it through
        EXPECT_EQ(found(CandidateJudge::judge({unchecked}, page, {0, 0}, s)),
                  QStringList({"Code2of5interleaved:" + piece.data}))
            << "the piece has white on both ends: " << qPrintable(piece.data);
        unchecked.lines = 3; // on a few lines it must read whole along the code, as ZBar's
        EXPECT_TRUE(CandidateJudge::judge({unchecked}, page, {0, 0}, s).isEmpty()) << qPrintable(piece.data);
    }
    EXPECT_EQ(found(CandidateJudge::judge(ZbarReader::read(page, Interleaved25, 1), page, {0, 0}, s)),
              QStringList({"Code2of5interleaved:" + whole}));
}

// Code 2 of 5 industrial has no check either: our own decoder's reading of a
// piece of a steep code, on lines that leave it through its edge, is refused;
// the whole code, read along it, is reported.
TEST(CandidateJudge, Code25IndustrialCountsOnlyWhenReadAlongTheWholeCode)
{
    ReaderSettings s;
    s.SkewTolerance = 5;
    const QString whole = "0815200402";
    QImage page = BarcodeRenderer::blankPage(100);
    placeCode(page, {Industrial25, whole}, {300, 300}, 3, 1, 6.0, 90);
    const std::vector<Candidate> pieces = piecesOnRows(page, Industrial25, whole, false);
    ASSERT_FALSE(pieces.empty()) << "the tilted code must give pieces on single rows";
    for (const Candidate &piece : pieces)
        EXPECT_TRUE(CandidateJudge::judge({piece}, page, {0, 0}, s).isEmpty()) << qPrintable(piece.data);

    // The whole code, as the reader's passes find it.
    s.BarcodeTypes = Industrial25;
    s.SkewTolerance = 1;
    EXPECT_EQ(found(BarcodeEngine::scan(page, {0, 0}, s)), QStringList({"Code2of5:" + whole}));
}

// A shorter reading of another value within a longer one is a piece of it
// (lines leaving a steep code through its edge read a UPC-E in an EAN-13 whose
// check digit fits) and gives way; one that reaches out of it is a conflict,
// which, with neither confirmed, leaves nothing.
TEST(CandidateJudge, APieceWithinALongerReadingGivesWay)
{
    QImage page = BarcodeRenderer::blankPage(300);
    const QRect box = placeCode(page, {Ean13, "4006381333931"}, {300, 300});
    const QRect bars = box.adjusted(30, 30, -30, -30);
    const Candidate whole = at(reading(Ean13, "4006381333931"), bars, 12);
    ReaderSettings s;
    s.QuietZoneSize = 0;
    const QRect inside = bars.adjusted(bars.width() / 4, 10, -bars.width() / 4, -10);
    EXPECT_EQ(found(CandidateJudge::judge({whole, at(reading(UpcE, "01234565"), inside, 10)}, page, {0, 0}, s)),
              QStringList({"EAN13:4006381333931"}));
    const QRect across = inside.translated(0, bars.height() / 2);
    EXPECT_TRUE(CandidateJudge::judge({whole, at(reading(UpcE, "01234565"), across, 10)}, page, {0, 0}, s).isEmpty());
}

// A forked copy's candidates come back whole, the second engine's "checked
// harder" mark included (a ZBar reading that lost it would be let through on
// a single line), and a cut-off tail is left out rather than guessed.
TEST(CandidateWire, EveryFieldComesBackAndACutTailIsLeftOut)
{
    std::vector<Candidate> list = {at(reading(Ean13, "4006381333931", true), QRect(10, 20, 300, 120), 3),
                                   at(reading(Pdf417, QStringLiteral("Größe 4711")), QRect(400, 50, 500, 200), 1)};
    list[1].linear = false;
    const QByteArray bytes = CandidateWire::pack(list);
    const std::vector<Candidate> back = CandidateWire::unpack(bytes);
    ASSERT_EQ(back.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].type, list[i].type);
        EXPECT_EQ(back[i].data, list[i].data);
        EXPECT_EQ(back[i].corners, list[i].corners);
        EXPECT_EQ(back[i].lines, list[i].lines);
        EXPECT_EQ(back[i].linear, list[i].linear);
        EXPECT_EQ(back[i].needsValidation, list[i].needsValidation);
    }
    const std::vector<Candidate> cut = CandidateWire::unpack(bytes.left(bytes.size() - 3));
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].data, list[0].data);
    EXPECT_TRUE(cut[0].needsValidation);
}
