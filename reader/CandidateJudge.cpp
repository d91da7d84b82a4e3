#include "CandidateJudge.h"

#include "BarcodePattern.h"
#include "CodeGeometry.h"
#include "Code25IndustrialDecoder.h"
#include "CodeRules.h"
#include "Interleaved25Decoder.h"
#include "ModuleWidth.h"
#include "U_misc.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

using namespace BarcodeFlag;
using CodeGeometry::boundingRect;
using CodeGeometry::overlaps;

bool isEanUpc(std::int32_t t) { return t == Ean8 || t == Ean13 || t == UpcA || t == UpcE; }

// Where a patch code's strip lies: the page edge nearest to it across its
// bars, which gives the one direction (inward from that edge) it reads in.
int leadingEdgeDirection(const Candidate &c, QSize page, int direction)
{
    const QPointF centre = CodeGeometry::centre(c);
    if (direction == 1 || direction == 4)
        return centre.x() < page.width() / 2.0 ? 1 : 4;
    return centre.y() < page.height() / 2.0 ? 2 : 8;
}

// Groups of bars inside another code can look like a patch code.
bool insideOtherCode(const Candidate &patch, const std::vector<Candidate> &all)
{
    const QPointF centre = CodeGeometry::centre(patch);
    return std::any_of(all.begin(), all.end(), [&](const Candidate &o) {
        if (o.type == Patch)
            return false;
        QPolygonF box;
        for (const QPointF &p : o.corners)
            box << p;
        // Scan-line reads of a level code are a thin box: give it the patch's height.
        const QRectF r = box.boundingRect();
        return box.containsPoint(centre, Qt::OddEvenFill) || (r.adjusted(0, -4, 0, 4).contains(centre));
    });
}

// The candidate's reading direction and skew, or nothing when the settings
// do not take it there (direction, tilt; for patch codes the page edge).
std::optional<CodeGeometry::Orientation> placement(const Candidate &c, const std::vector<Candidate> &all,
                                                   const QImage &grey, const ReaderSettings &s, const PageFrame &frame)
{
    const auto o = CodeGeometry::orientationOf(CodeGeometry::readingAngle(c, grey));
    if (!(s.Directions & o.direction) || std::abs(o.skew) >= s.skewLimitDegrees())
        return std::nullopt;
    if (c.type == Patch) {
        if (insideOtherCode(c, all))
            return std::nullopt;
        // A patch code reads from the page edge its strip lies along.
        if (frame.wholePage && o.direction != leadingEdgeDirection(c, grey.size(), o.direction))
            return std::nullopt;
        // In an area that allows both, the same bars read backwards are
        // the other patch (T and 3, 1 and 6): the unturned reading counts.
        const int opposite = o.direction == 4 ? 1 : o.direction == 8 ? 2 : 0;
        if (!frame.wholePage && (s.Directions & opposite))
            return std::nullopt;
    }
    return o;
}

// ZBar's reads rest on verification: a check digit where the type has one
// (EAN, UPC, Code 128), else a quiet zone of five elements at least, whatever
// QuietZoneSize allows, and two scan lines that agree. Interleaved 2 of 5 has
// no check at all, and ZBar's lines cross a tilted code obliquely: a line that
// leaves it through its upper edge reads a piece of it, start to a cut that
// looks like the stop, and the next lines may read the same. ZBar's reading
// counts when lines along the code, at right angles to its bars, read it whole
// between start and stop with their quiet zones across a band of at least
// 15 % of its length (the bars' least height); four-digit codes, which
// zxing-cpp does not read at all, rest on this alone. zxing-cpp's lines are
// fooled the same way (a glare spot over the rest of the code leaves a piece
// with white around it): its readings found on a few lines only must read
// whole along the code too; a code read straight is found on many lines.
bool verified(const Candidate &c, const QImage &grey, const ReaderSettings &s)
{
    if (!c.linear)
        return true;
    const bool checked = isEanUpc(c.type) || c.type == Code128;
    const int zone = std::min(std::max(s.QuietZoneSize, c.needsValidation && !checked ? 5 : 0), 100);
    if (zone > 0 && !CodeGeometry::quietZoneOk(grey, c, zone))
        return false;
    if (c.needsValidation && c.lines < 2)
        return false;
    const auto &[tl, tr, br, bl] = c.corners;
    const QPointF axis = (tr + br - tl - bl) / 2.0;
    const double length = std::hypot(axis.x(), axis.y());
    if (c.type == Interleaved25 && (c.needsValidation || c.lines < 8)) {
        const auto decoder = [zone](const RunLengths &line) { return Interleaved25Decoder::decode(line, zone); };
        return CodeGeometry::wholeCodeBand(grey, c, decoder) >= std::max(6.0, 0.15 * length);
    }
    // Our own decoder's reads of Code 2 of 5 likewise; their lines agree
    // already, but those of a steep code cross it as obliquely as ZBar's.
    // Its bars have no least height: a tenth of its length, or as far across
    // as its own lines reached on a code printed lower than that.
    if (c.type == Industrial25) {
        const double across = std::hypot((bl - tl).x(), (bl - tl).y());
        const double band = CodeGeometry::wholeCodeBand(grey, c, &Code25IndustrialDecoder::decode);
        return band >= 1 && band >= std::min(std::max(8.0, 0.1 * length), across + 1);
    }
    return true;
}

struct Reading
{
    BarcodeResult result;
    // Where its candidates lie together: a level code read on single lines
    // has a box one line high, and the other lines that read it show how far
    // it reaches across.
    QRect extent;
    int engines = 0; // bits: 1 zxing-cpp, 2 ZBar, 4 our own decoders
    int lines = 0;   // scan lines that read it, over all passes
    int passes = 0;
};

int engineOf(const Candidate &c)
{
    return c.needsValidation ? 2 : (c.type == Patch || c.type == Industrial25) ? 4 : 1;
}

int lengthAlong(const QRect &box, int direction)
{
    return direction == 1 || direction == 4 ? box.width() : box.height();
}

// The same code found again by a later pass or the other engine is one code,
// and one more voice for it.
void addReading(std::vector<Reading> &readings, const BarcodeResult &r, const Candidate &c)
{
    auto same = std::find_if(readings.begin(), readings.end(), [&](const Reading &o) {
        return o.result.BarcodeType == r.BarcodeType && o.result.Data == r.Data
               && o.result.Position.adjusted(-4, -4, 4, 4).intersects(r.Position.adjusted(-4, -4, 4, 4));
    });
    if (same != readings.end()) {
        // ZBar's box around equal codes side by side is longer than either:
        // it says nothing of how far this one reaches.
        if (lengthAlong(r.Position, r.Direction) <= lengthAlong(same->extent, r.Direction) * 3 / 2 + 4)
            same->extent |= r.Position;
        same->engines |= engineOf(c);
        same->lines += c.lines;
        ++same->passes;
    } else {
        readings.push_back({r, r.Position, engineOf(c), c.lines, 1});
    }
}

// Nine tenths of inner's box lie in outer's, and it covers clearly less: a
// reading of about the same box is another reading of the code, not a piece.
bool within(const QRect &inner, const QRect &outer)
{
    const QRect common = inner.intersected(outer);
    const double area = double(inner.width()) * inner.height();
    return !common.isEmpty() && double(common.width()) * common.height() >= 0.9 * area
           && area <= 0.7 * double(outer.width()) * outer.height();
}

bool sameValue(const Reading &a, const Reading &b)
{
    return a.result.BarcodeType == b.result.BarcodeType && a.result.Data == b.result.Data;
}

int engineCount(int engines) { return std::popcount(static_cast<unsigned>(engines)); }

bool sameGtin(const BarcodeResult &ean, const BarcodeResult &upc)
{
    return ean.BarcodeType == Ean13 && upc.BarcodeType == UpcA && ean.Data == QLatin1Char('0') + upc.Data;
}

// Readings at one place must agree. An EAN-13 that is the UPC-A with its
// leading zero is the same code, reported as the UPC-A. Otherwise one reading
// stays only when it is confirmed over the others (more engines, or many more
// scan lines); when none is, all of them go: a wrong value is worse than none.
QList<BarcodeResult> resolveConflicts(std::vector<Reading> &readings)
{
    const size_t n = readings.size();
    std::vector<bool> dropped(n, false);
    // One value read at one place by different passes is one code.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (!dropped[i] && !dropped[j] && sameValue(readings[i], readings[j])
                && overlaps(readings[i].extent, readings[j].extent)) {
                Reading &keep = readings[i].lines >= readings[j].lines ? readings[i] : readings[j];
                const Reading &other = &keep == &readings[i] ? readings[j] : readings[i];
                keep.extent |= other.extent;
                keep.engines |= other.engines;
                keep.lines += other.lines;
                keep.passes += other.passes;
                dropped[&keep == &readings[i] ? j : i] = true;
            }
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (i != j && !dropped[i] && !dropped[j] && sameGtin(readings[i].result, readings[j].result)
                && overlaps(readings[i].extent, readings[j].extent)) {
                readings[j].extent |= readings[i].extent;
                readings[j].engines |= readings[i].engines;
                readings[j].lines += readings[i].lines;
                dropped[i] = true;
            }
    // A shorter reading of another value that lies within a longer one is a
    // piece of it: lines leaving a steep code through its edge read part of
    // it, and its check digit fits one time in ten (a UPC-E within an
    // EAN-13 at 44 degrees). The whole code is not a piece of the piece.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (i != j && !dropped[i] && !dropped[j] && !sameValue(readings[i], readings[j])
                && readings[i].result.Data.size() > readings[j].result.Data.size()
                && within(readings[j].extent, readings[i].extent))
                dropped[j] = true;
    std::vector<int> cluster(n, -1);
    for (size_t i = 0; i < n; ++i) {
        if (dropped[i] || cluster[i] >= 0)
            continue;
        // Readings of one value are no conflict however close they lie: two
        // equal labels side by side are two codes.
        std::vector<size_t> members{i};
        cluster[i] = static_cast<int>(i);
        for (size_t k = 0; k < members.size(); ++k)
            for (size_t j = 0; j < n; ++j)
                if (!dropped[j] && cluster[j] < 0 && !sameValue(readings[members[k]], readings[j])
                    && overlaps(readings[members[k]].extent, readings[j].extent)) {
                    cluster[j] = static_cast<int>(i);
                    members.push_back(j);
                }
        if (members.size() < 2)
            continue;
        std::sort(members.begin(), members.end(), [&](size_t a, size_t b) {
            const Reading &x = readings[a], &y = readings[b];
            if (engineCount(x.engines) != engineCount(y.engines))
                return engineCount(x.engines) > engineCount(y.engines);
            return x.lines > y.lines;
        });
        const Reading &best = readings[members[0]];
        const Reading &next = readings[*std::find_if(members.begin(), members.end(), [&](size_t m) {
            return !sameValue(readings[m], best);
        })];
        const bool confirmed = engineCount(best.engines) > engineCount(next.engines)
                               || (best.lines >= 3 * next.lines && best.passes >= next.passes);
        for (size_t m : members)
            if (!confirmed || !sameValue(readings[m], best))
                dropped[m] = true;
    }
    QList<BarcodeResult> out;
    for (size_t i = 0; i < n; ++i)
        if (!dropped[i])
            out.push_back(readings[i].result);
    return out;
}

// AllowDuplicateValues false: the first code of each type and data stays.
QList<BarcodeResult> withoutRepeats(const QList<BarcodeResult> &results)
{
    QList<BarcodeResult> unique;
    for (const BarcodeResult &r : results) {
        const bool seen = std::any_of(unique.begin(), unique.end(), [&](const BarcodeResult &o) {
            return o.BarcodeType == r.BarcodeType && o.Data == r.Data;
        });
        if (!seen)
            unique.push_back(r);
    }
    return unique;
}

} // namespace

namespace CandidateJudge {

std::optional<QString> reportedData(const Candidate &c, const ReaderSettings &s)
{
    // Shorter codes are too easily a piece of a longer one to be believed.
    if (c.type == Interleaved25 && c.needsValidation && (c.data.size() < 4 || c.data.size() % 2 != 0))
        return std::nullopt;
    CodeRules::Presentation p;
    p.code39Checksum = s.Code39Checksum;
    p.showCheckDigit = s.ShowCheckDigit;
    p.extendedCode39 = s.ExtendedCode39;
    p.code39StartStop = s.Code39StartStop;
    p.convertUpceToEan13 = s.ConvertUPCEToEAN13;
    return CodeRules::presentedData(c.type, c.data, p);
}

bool dataAllowed(std::int32_t type, const QString &data, const ReaderSettings &s)
{
    if (s.ReadNumeric && !CodeRules::allDigits(data))
        return false;
    if (type != Patch && (data.size() < s.MinLength || data.size() > s.MaxLength))
        return false;
    return BarcodePattern::matches(s.Pattern, data);
}

bool outvoted(const Candidate &c, const std::vector<Candidate> &all)
{
    return std::any_of(all.begin(), all.end(), [&](const Candidate &o) {
        return !o.needsValidation && o.type == c.type && o.data != c.data && o.lines >= 8
               && o.lines >= 4 * c.lines && overlaps(boundingRect(o, {}), boundingRect(c, {}));
    });
}

void sortInPageOrder(QList<BarcodeResult> &results)
{
    std::stable_sort(results.begin(), results.end(), [](const BarcodeResult &a, const BarcodeResult &b) {
        if (std::abs(a.Position.top() - b.Position.top()) > 8)
            return a.Position.top() < b.Position.top();
        return a.Position.left() < b.Position.left();
    });
}

QList<BarcodeResult> judge(const std::vector<Candidate> &candidates, const QImage &grey, QPoint origin,
                           const ReaderSettings &s, const PageFrame &frame)
{
    // One reading over two equal codes one above the other is two readings.
    std::vector<Candidate> split;
    for (const Candidate &c : candidates)
        if (s.BarcodeTypes & c.type)
            for (Candidate &part : CodeGeometry::splitAtWhiteGaps(grey, c))
                split.push_back(std::move(part));
    std::vector<Reading> readings;
    for (const Candidate &c : split) {
        if (outvoted(c, split))
            continue;
        const auto place = placement(c, split, grey, s, frame);
        if (!place)
            continue;
        const auto data = reportedData(c, s);
        if (!data || !dataAllowed(c.type, *data, s) || !verified(c, grey, s))
            continue;
        BarcodeResult r;
        r.BarcodeType = c.type;
        r.Data = *data;
        r.Position = boundingRect(c, origin);
        r.Direction = place->direction;
        r.Skew = place->skew;
        r.ModuleWidth = measureModuleWidth(grey, c);
        addReading(readings, r, c);
    }
    QList<BarcodeResult> accepted = resolveConflicts(readings);
    sortInPageOrder(accepted);
    return s.AllowDuplicateValues ? accepted : withoutRepeats(accepted);
}

} // namespace CandidateJudge
