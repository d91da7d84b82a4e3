#define ZX_USE_UTF8
#include "BarcodeEngine.h"

#include "BarcodePattern.h"
#include "Code25IndustrialDecoder.h"
#include "CodeRules.h"
#include "ImageFilters.h"
#include "IsolatedCall.h"
#include "PageFile.h"
#include "PageResolution.h"
#include "PatchCodeDecoder.h"
#include "ScanLineReader.h"
#include "U_misc.h"
#include "ZbarReader.h"

#include <QDataStream>
#include <QIODevice>
#include <QPainter>
#include <QTransform>
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>

namespace {

using namespace BarcodeFlag;
using CodeRules::allDigits;
using CodeRules::code39CheckOk;
using CodeRules::code39Extended;
using CodeRules::gtinCheckOk;
using CodeRules::upceToUpca;

struct ZxType
{
    ZXing::BarcodeFormat format;
    std::int32_t flag;
};
constexpr ZxType ZxTypes[] = {
    {ZXing::BarcodeFormat::Code39, Code39}, {ZXing::BarcodeFormat::Code128, Code128},
    {ZXing::BarcodeFormat::ITF, Interleaved25}, {ZXing::BarcodeFormat::Codabar, Codabar},
    {ZXing::BarcodeFormat::EAN8, Ean8}, {ZXing::BarcodeFormat::EAN13, Ean13},
    {ZXing::BarcodeFormat::UPCA, UpcA}, {ZXing::BarcodeFormat::UPCE, UpcE},
    {ZXing::BarcodeFormat::PDF417, Pdf417},
};

bool isEanUpc(std::int32_t t) { return t == Ean8 || t == Ean13 || t == UpcA || t == UpcE; }

QPointF toPointF(const ZXing::PointI &p) { return QPointF(p.x, p.y); }

// zxing-cpp reads every line with tryHarder; tryDownscale stays off because its
// downscaling pass aborts the process on pages with an EAN-13.
std::vector<Candidate> zxingDirect(const QImage &img, std::int32_t mask, const ReaderSettings &s,
                                   const QTransform &toCrop, bool linearOnly, bool tryHarder)
{
    std::vector<Candidate> out;
    ZXing::BarcodeFormats formats;
    for (const ZxType &t : ZxTypes)
        if ((mask & t.flag) && !(linearOnly && t.flag == Pdf417))
            formats |= t.format;
    if (formats.empty() || img.isNull())
        return out; // an empty set would mean every format to zxing-cpp
    ZXing::DecodeHints hints;
    hints.setFormats(formats)
        .setTryHarder(tryHarder)
        .setTryRotate(true)
        .setTryDownscale(false)
        .setMinLineCount(s.ErrorCorrection ? 1 : 2)
        .setTryCode39ExtendedMode(false)
        .setReturnCodabarStartEnd(false);
    const ZXing::ImageView view(img.constBits(), img.width(), img.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(img.bytesPerLine()));
    for (const ZXing::Result &r : ZXing::ReadBarcodes(view, hints)) {
        if (!r.isValid())
            continue;
        Candidate c;
        for (const ZxType &t : ZxTypes)
            if (t.format == r.format())
                c.type = t.flag;
        if (c.type == 0)
            continue;
        c.data = QString::fromStdString(r.text());
        const auto &p = r.position();
        c.corners = {toCrop.map(toPointF(p.topLeft())), toCrop.map(toPointF(p.topRight())),
                     toCrop.map(toPointF(p.bottomRight())), toCrop.map(toPointF(p.bottomLeft()))};
        c.linear = c.type != Pdf417;
        c.lines = std::max(1, r.lineCount());
        out.push_back(c);
    }
    return out;
}

QByteArray serialize(const std::vector<Candidate> &list)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << static_cast<qint32>(list.size());
    for (const Candidate &c : list) {
        out << c.type << c.data << c.lines << c.linear;
        for (const QPointF &p : c.corners)
            out << p;
    }
    return bytes;
}

std::vector<Candidate> deserialize(const QByteArray &bytes)
{
    std::vector<Candidate> list;
    QDataStream in(bytes);
    qint32 n = 0;
    in >> n;
    for (qint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
        Candidate c;
        in >> c.type >> c.data >> c.lines >> c.linear;
        for (QPointF &p : c.corners)
            in >> p;
        if (in.status() == QDataStream::Ok)
            list.push_back(c);
    }
    return list;
}

// One zxing-cpp pass in a forked copy of the process. When the library aborts,
// the image is split into two overlapping halves, across its longer side, so
// that equal codes land in different calls; at the bottom the pass runs
// without tryHarder, which has not been seen to abort.
std::vector<Candidate> zxingPass(const QImage &img, std::int32_t mask, const ReaderSettings &s,
                                 const QTransform &toCrop, bool linearOnly, int depth = 0)
{
    const auto run = [&](bool harder) {
        return runIsolated([&] { return serialize(zxingDirect(img, mask, s, toCrop, linearOnly, harder)); });
    };
    if (const auto result = run(true))
        return deserialize(*result);
    if (depth >= 3 || std::max(img.width(), img.height()) < 200) {
        const auto result = run(false);
        return result ? deserialize(*result) : std::vector<Candidate>{};
    }
    const bool wide = img.width() > img.height();
    const int length = wide ? img.width() : img.height();
    const int overlap = std::min(length / 4, 300);
    const int half = length / 2;
    std::vector<Candidate> out;
    for (int part = 0; part < 2; ++part) {
        const int from = part == 0 ? 0 : half - overlap;
        const int to = part == 0 ? half + overlap : length;
        const QRect r = wide ? QRect(from, 0, to - from, img.height()) : QRect(0, from, img.width(), to - from);
        const QTransform shift = QTransform::fromTranslate(r.left(), r.top()) * toCrop;
        for (Candidate &c : zxingPass(img.copy(r), mask, s, shift, linearOnly, depth + 1))
            out.push_back(std::move(c));
    }
    return out;
}

// Draws img turned by degrees about its centre onto a white canvas that holds
// all of it; toSource maps the canvas back onto img.
QImage rotated(const QImage &img, double degrees, QTransform *toSource)
{
    QTransform t;
    t.rotate(degrees);
    const QRectF box = t.mapRect(QRectF(img.rect()));
    QTransform placed = t * QTransform::fromTranslate(-box.left(), -box.top());
    QImage canvas(box.size().toSize() + QSize(1, 1), QImage::Format_Grayscale8);
    canvas.fill(255);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(placed);
    p.drawImage(QPoint(0, 0), img);
    p.end();
    *toSource = placed.inverted();
    return canvas;
}

// ---- judging --------------------------------------------------------------

double angleOf(QPointF v) { return std::atan2(v.y(), v.x()) * 180.0 / std::numbers::pi; }

int greyAt(const QImage &g, double x, double y)
{
    const int xi = static_cast<int>(std::floor(x + 0.5));
    const int yi = static_cast<int>(std::floor(y + 0.5));
    if (xi < 0 || yi < 0 || xi >= g.width() || yi >= g.height())
        return 255; // beyond the scanned part: treated as paper
    return g.constScanLine(yi)[xi];
}

// The code's reading angle (0 left to right, 90 top to bottom, clockwise on
// screen). Linear decoders report the line along which they read, which stays
// level on a code tilted less than its bars are long; the tilt is measured on
// the image: the bar pattern on two lines parallel to the read line, above and
// below it, is shifted by the tilt.
double readingAngle(const Candidate &c, const QImage &grey)
{
    const auto &[tl, tr, br, bl] = c.corners;
    const QPointF axis = (tr + br) - (tl + bl);
    const double axisLength = std::hypot(axis.x(), axis.y());
    double angle = angleOf(axis);
    if (!c.linear || axisLength < 8)
        return angle;
    const QPointF u = axis / axisLength;
    const QPointF down(-u.y(), u.x());
    const QPointF start = (tl + bl) / 2.0, end = (tr + br) / 2.0;
    const double length = std::hypot((end - start).x(), (end - start).y());
    const auto profile = [&](double offset) {
        std::vector<double> v;
        for (int i = 0; i <= static_cast<int>(length); ++i) {
            const QPointF p = start + u * i + down * offset;
            v.push_back(greyAt(grey, p.x(), p.y()));
        }
        return v;
    };
    // The shift that best aligns the pattern above with the one below.
    const auto bestShift = [&](const std::vector<double> &a, const std::vector<double> &b, int maxShift) {
        double best = 1e300;
        int bestK = 0;
        const int n = static_cast<int>(a.size());
        for (int k = -maxShift; k <= maxShift; ++k) {
            double sum = 0;
            int count = 0;
            for (int i = std::max(0, -k); i < n && i + k < n; ++i) {
                sum += std::abs(a[static_cast<size_t>(i)] - b[static_cast<size_t>(i + k)]);
                ++count;
            }
            if (count > n / 2 && sum / count < best) {
                best = sum / count;
                bestK = k;
            }
        }
        return bestK;
    };
    // Far enough apart to measure, near enough to stay on the bars.
    for (double offset : {12.0, 6.0, 3.0}) {
        const auto above = profile(-offset), below = profile(offset);
        const bool onBars = std::any_of(above.begin(), above.end(), [](double g) { return g < 100; })
                            && std::any_of(below.begin(), below.end(), [](double g) { return g < 100; });
        if (!onBars)
            continue;
        const int maxShift = static_cast<int>(std::ceil(2 * offset * std::tan(50.0 * std::numbers::pi / 180)));
        const int shift = bestShift(above, below, maxShift);
        // A bar leaning clockwise lies further back along the line below it.
        angle += std::atan2(-double(shift), 2 * offset) * 180.0 / std::numbers::pi;
        break;
    }
    return angle;
}

// Whether the white margin before and after the code, along lines through it,
// is at least modules narrow elements wide. A majority of three lines decides,
// so that a speck of dust on one of them does not.
bool quietZoneOk(const QImage &grey, const Candidate &c, int modules)
{
    const auto &[tl, tr, br, bl] = c.corners;
    const QPointF start = (tl + bl) / 2.0, end = (tr + br) / 2.0;
    const QPointF axis = end - start;
    const double length = std::hypot(axis.x(), axis.y());
    if (length < 4)
        return false;
    const QPointF u = axis / length;
    const QPointF n(-u.y(), u.x());
    const double halfHeight = std::hypot((bl - tl).x(), (bl - tl).y()) / 2.0;
    int good = 0, lines = 0;
    for (double offset : {0.0, -halfHeight / 2.0, halfHeight / 2.0}) {
        if (lines > 0 && halfHeight < 4)
            break;
        ++lines;
        const QPointF s = start + n * offset, e = end + n * offset;
        std::vector<int> samples;
        int lo = 255, hi = 0;
        for (int i = 0; i <= static_cast<int>(length); ++i) {
            const QPointF p = s + u * i;
            const int v = greyAt(grey, p.x(), p.y());
            samples.push_back(v);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        if (hi - lo < 30)
            continue;
        const int thr = (lo + hi) / 2;
        std::vector<int> runs;
        int run = 1;
        for (size_t i = 1; i < samples.size(); ++i) {
            if ((samples[i] < thr) == (samples[i - 1] < thr)) {
                ++run;
            } else {
                runs.push_back(run);
                run = 1;
            }
        }
        // The first run may be a pixel of margin where the decoder put the end.
        if (runs.size() < 4)
            continue;
        runs.erase(runs.begin());
        std::sort(runs.begin(), runs.end());
        const double narrow = std::max(1, runs[runs.size() / 10]);
        auto zoneClear = [&](QPointF from, QPointF dir) {
            double pos = 0;
            // Decoders place the ends within a pixel or two of the outer bars.
            while (pos < 2 * narrow && greyAt(grey, from.x() + dir.x() * pos, from.y() + dir.y() * pos) < thr)
                pos += 1;
            const double zone = modules * narrow;
            int darkRun = 0;
            for (double d = pos + 1; d <= pos + zone; d += 1) {
                if (greyAt(grey, from.x() + dir.x() * d, from.y() + dir.y() * d) < thr) {
                    if (++darkRun >= std::max(1.0, narrow / 2.0))
                        return false;
                } else {
                    darkRun = 0;
                }
            }
            return true;
        };
        if (zoneClear(s, -u) && zoneClear(e, u))
            ++good;
    }
    return lines > 0 && good * 2 > lines;
}

bool overlaps(const QRect &a, const QRect &b)
{
    const QRect i = a.intersected(b);
    if (i.isEmpty())
        return false;
    const double ia = double(i.width()) * i.height();
    return ia >= 0.3 * std::min(double(a.width()) * a.height(), double(b.width()) * b.height());
}

QRect boundingRect(const Candidate &c, QPoint origin)
{
    QPolygonF poly;
    for (const QPointF &p : c.corners)
        poly << p + QPointF(origin);
    const QRectF r = poly.boundingRect();
    // Scan-line reads of a level code give a zero-height box: make it a line.
    return QRect(QPoint(qFloor(r.left()), qFloor(r.top())), QPoint(qCeil(r.right()), qCeil(r.bottom())));
}

// A line that crosses a steeply tilted code obliquely leaves it through its
// upper or lower edge, and what it read up to there can pass for a shorter
// code (Interleaved 2 of 5 has neither a fixed length nor a check digit).
// Where the first engine read the same place as other data on many more
// lines, the short reading is such a fragment, whatever the settings make of
// the whole code afterwards.
bool outvoted(const Candidate &c, const std::vector<Candidate> &all)
{
    return std::any_of(all.begin(), all.end(), [&](const Candidate &o) {
        return !o.needsValidation && o.type == c.type && o.data != c.data && o.lines >= 8
               && o.lines >= 4 * c.lines && overlaps(boundingRect(o, {}), boundingRect(c, {}));
    });
}


// Where a patch code's strip lies: the page edge nearest to it across its
// bars, which gives the one direction (inward from that edge) it reads in.
int leadingEdgeDirection(const Candidate &c, QSize page, int direction)
{
    QPointF centre;
    for (const QPointF &p : c.corners)
        centre += p / 4.0;
    if (direction == 1 || direction == 4)
        return centre.x() < page.width() / 2.0 ? 1 : 4;
    return centre.y() < page.height() / 2.0 ? 2 : 8;
}

// Groups of bars inside another code can look like a patch code.
bool insideOtherCode(const Candidate &patch, const std::vector<Candidate> &all)
{
    QPointF centre;
    for (const QPointF &p : patch.corners)
        centre += p / 4.0;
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

struct Reading
{
    BarcodeResult result;
    int engines = 0; // bits: 1 zxing-cpp, 2 ZBar, 4 our own decoders
    int lines = 0;   // scan lines that read it, over all passes
    int passes = 0;
};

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
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            if (i != j && !dropped[i] && !dropped[j] && sameGtin(readings[i].result, readings[j].result)
                && overlaps(readings[i].result.Position, readings[j].result.Position)) {
                readings[j].engines |= readings[i].engines;
                readings[j].lines += readings[i].lines;
                dropped[i] = true;
            }
    std::vector<int> cluster(n, -1);
    for (size_t i = 0; i < n; ++i) {
        if (dropped[i] || cluster[i] >= 0)
            continue;
        std::vector<size_t> members{i};
        cluster[i] = static_cast<int>(i);
        for (size_t k = 0; k < members.size(); ++k)
            for (size_t j = 0; j < n; ++j)
                if (!dropped[j] && cluster[j] < 0
                    && overlaps(readings[members[k]].result.Position, readings[j].result.Position)) {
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
        const Reading &best = readings[members[0]], &next = readings[members[1]];
        const bool confirmed = engineCount(best.engines) > engineCount(next.engines)
                               || (best.lines >= 3 * next.lines && best.passes >= next.passes);
        for (size_t k = confirmed ? 1 : 0; k < members.size(); ++k)
            dropped[members[k]] = true;
    }
    QList<BarcodeResult> out;
    for (size_t i = 0; i < n; ++i)
        if (!dropped[i])
            out.push_back(readings[i].result);
    return out;
}


// A 3x3 median of a black-and-white image: a pixel is dark when most of its
// neighbourhood is.
QImage majority3x3(const QImage &bw)
{
    QImage out = bw.copy();
    const int w = bw.width(), h = bw.height();
    std::vector<int> column(static_cast<size_t>(w));
    for (int y = 1; y + 1 < h; ++y) {
        const uchar *r0 = bw.constScanLine(y - 1), *r1 = bw.constScanLine(y), *r2 = bw.constScanLine(y + 1);
        for (int x = 0; x < w; ++x)
            column[static_cast<size_t>(x)] = (r0[x] < 128) + (r1[x] < 128) + (r2[x] < 128);
        uchar *dst = out.scanLine(y);
        for (int x = 1; x + 1 < w; ++x)
            dst[x] = column[static_cast<size_t>(x - 1)] + column[static_cast<size_t>(x)] + column[static_cast<size_t>(x + 1)] >= 5 ? 0 : 255;
    }
    return out;
}


// The share of pixels that stand alone against all four neighbours, sampled
// on every fourth line.
double specklesShare(const QImage &g)
{
    qint64 lone = 0, seen = 0;
    for (int y = 1; y + 1 < g.height(); y += 4) {
        const uchar *up = g.constScanLine(y - 1), *row = g.constScanLine(y), *down = g.constScanLine(y + 1);
        for (int x = 1; x + 1 < g.width(); ++x) {
            const int v = row[x];
            const int n[4] = {row[x - 1], row[x + 1], up[x], down[x]};
            const bool darkAlone = v < 100 && std::all_of(n, n + 4, [](int o) { return o > 155; });
            const bool lightAlone = v > 155 && std::all_of(n, n + 4, [](int o) { return o < 100; });
            lone += darkAlone || lightAlone;
            ++seen;
        }
    }
    return seen ? double(lone) / double(seen) : 0.0;
}

} // namespace

QList<BarcodeResult> BarcodeEngine::judge(const std::vector<Candidate> &candidates, const QImage &grey,
                                          QPoint origin, const ReaderSettings &s, const PageFrame &frame)
{
    std::vector<Reading> readings;
    const double skewLimit = s.skewLimitDegrees();
    for (const Candidate &c : candidates) {
        if (!(s.BarcodeTypes & c.type) || outvoted(c, candidates))
            continue;
        const double angle = readingAngle(c, grey);
        const double quarter = std::round(angle / 90.0);
        const double skew = angle - 90.0 * quarter;
        const int direction = 1 << (((static_cast<int>(quarter) % 4) + 4) % 4);
        if (!(s.Directions & direction) || std::abs(skew) >= skewLimit)
            continue;
        if (c.type == Patch) {
            if (insideOtherCode(c, candidates))
                continue;
            // A patch code reads from the page edge its strip lies along.
            if (frame.wholePage && direction != leadingEdgeDirection(c, grey.size(), direction))
                continue;
            // In an area that allows both, the same bars read backwards are
            // the other patch (T and 3, 1 and 6): the unturned reading counts.
            const int opposite = direction == 4 ? 1 : direction == 8 ? 2 : 0;
            if (!frame.wholePage && (s.Directions & opposite))
                continue;
        }

        QString data = c.data;
        if (c.type == Code39) {
            if (s.Code39Checksum) {
                if (!code39CheckOk(data))
                    continue;
                if (!s.ShowCheckDigit)
                    data.chop(1);
            }
            if (s.ExtendedCode39)
                data = code39Extended(data);
            if (!s.Code39StartStop)
                data = QLatin1Char('*') + data + QLatin1Char('*');
        } else if (isEanUpc(c.type)) {
            QString full = c.type == UpcE ? upceToUpca(data) : data;
            if (!gtinCheckOk(full))
                continue; // the second engine's misreads end here
            if (c.type == UpcE && s.ConvertUPCEToEAN13)
                data = QLatin1Char('0') + full;
            if (!s.ShowCheckDigit)
                data.chop(1);
        } else if (c.type == Interleaved25 && c.needsValidation) {
            if (data.size() < 6 || data.size() % 2 != 0)
                continue;
        }

        if (s.ReadNumeric && !allDigits(data))
            continue;
        if (c.type != Patch && (data.size() < s.MinLength || data.size() > s.MaxLength))
            continue;
        if (!BarcodePattern::matches(s.Pattern, data))
            continue;
        if (c.linear) {
            // ZBar's reads rest on verification: a check digit where the type
            // has one (EAN, UPC, Code 128), else a quiet zone of five elements
            // at least, whatever QuietZoneSize allows.
            const bool checked = isEanUpc(c.type) || c.type == Code128;
            const int zone = std::max(s.QuietZoneSize, c.needsValidation && !checked ? 5 : 0);
            if (zone > 0 && !quietZoneOk(grey, c, std::min(zone, 100)))
                continue;
            if (c.needsValidation && c.lines < 2)
                continue;
        }

        BarcodeResult r;
        r.BarcodeType = c.type;
        r.Data = data;
        r.Position = boundingRect(c, origin);
        r.Direction = direction;
        r.Skew = skew;
        const int engine = c.needsValidation ? 2 : (c.type == Patch || c.type == Industrial25) ? 4 : 1;
        // The same code found again by a later pass or the other engine is one
        // code, and one more voice for it.
        auto same = std::find_if(readings.begin(), readings.end(), [&](const Reading &o) {
            return o.result.BarcodeType == r.BarcodeType && o.result.Data == r.Data
                   && o.result.Position.adjusted(-4, -4, 4, 4).intersects(r.Position.adjusted(-4, -4, 4, 4));
        });
        if (same != readings.end()) {
            same->engines |= engine;
            same->lines += c.lines;
            ++same->passes;
        } else {
            readings.push_back({r, engine, c.lines, 1});
        }
    }
    QList<BarcodeResult> accepted = resolveConflicts(readings);
    std::stable_sort(accepted.begin(), accepted.end(), [](const BarcodeResult &a, const BarcodeResult &b) {
        // Codes whose tops are within a few pixels count as one line of the page.
        if (std::abs(a.Position.top() - b.Position.top()) > 8)
            return a.Position.top() < b.Position.top();
        return a.Position.left() < b.Position.left();
    });
    if (!s.AllowDuplicateValues) {
        QList<BarcodeResult> unique;
        for (const BarcodeResult &r : accepted) {
            const bool seen = std::any_of(unique.begin(), unique.end(), [&](const BarcodeResult &o) {
                return o.BarcodeType == r.BarcodeType && o.Data == r.Data;
            });
            if (!seen)
                unique.push_back(r);
        }
        accepted = unique;
    }
    return accepted;
}

QList<BarcodeResult> BarcodeEngine::scan(const QImage &image, QPoint origin, const ReaderSettings &s,
                                         const PageFrame &frame)
{
    if (image.isNull())
        return {};
    // A strip a few pixels high (or wide) is stretched until the decoders
    // have lines enough to agree on; positions are taken back to its size.
    if (image.width() < 16 || image.height() < 16) {
        const int fx = image.width() < 16 ? (16 + image.width() - 1) / image.width() : 1;
        const int fy = image.height() < 16 ? (16 + image.height() - 1) / image.height() : 1;
        const QImage tall = image.scaled(image.width() * fx, image.height() * fy, Qt::IgnoreAspectRatio,
                                         Qt::FastTransformation);
        QList<BarcodeResult> results = scan(tall, QPoint(0, 0), s, frame);
        for (BarcodeResult &r : results) {
            const QRect p = r.Position;
            r.Position = QRect(QPoint(origin.x() + p.left() / fx, origin.y() + p.top() / fy),
                               QPoint(origin.x() + p.right() / fx, origin.y() + p.bottom() / fy));
        }
        return results;
    }
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // A page strewn with single-pixel specks (salt and pepper from a dirty
    // scanner or fax) gets one median pass even where nobody asked for it.
    const int passes = std::clamp(s.NoiseReduction, 0, 5) > 0 ? std::clamp(s.NoiseReduction, 0, 5)
                       : specklesShare(grey) > 0.004                ? 1
                                                                    : 0;
    if (passes > 0)
        grey = ImageFilters::medianPasses(grey, passes);
    grey = ImageFilters::removeThinFeatures(grey, std::clamp(s.MinSpaceBarWidth, 1, 20));
    const int threshold = std::clamp(s.ColorThreshold, 1, 255);
    const QImage bw = ImageFilters::binarize(grey, threshold);
    const std::int32_t mask = s.BarcodeTypes;

    std::vector<Candidate> all;
    auto add = [&all](std::vector<Candidate> more) { all.insert(all.end(), more.begin(), more.end()); };
    // The zxing-cpp passes are independent: half of them run in a copy of
    // the process on the second core while this one does the rest, our own
    // decoders and ZBar.
    // Every image is made here: Qt's scaling and painting may use threads,
    // which a forked copy does not have.
    struct PassImage
    {
        QImage image;
        QTransform back;
    };
    std::vector<PassImage> passImages = {{grey, QTransform()}, {bw, QTransform()}};
    if (std::min(grey.width(), grey.height()) >= 160)
        passImages.push_back({ImageFilters::rescale(grey, 0.5), QTransform::fromScale(2, 2)});
    if (s.UseOverSampling && qint64(grey.width()) * grey.height() <= 12'000'000)
        passImages.push_back({ImageFilters::rescale(grey, 2.0), QTransform::fromScale(0.5, 0.5)});
    // Tilted codes, PDF417 included: passes turned in steps of the skew list,
    // each covering about four degrees either side.
    const int steps = std::clamp(s.SkewTolerance, 0, 5);
    const bool zxingTypes = mask & (Code39 | Code128 | Interleaved25 | Codabar | Ean8 | Ean13 | UpcA | UpcE | Pdf417);
    std::map<int, PassImage> turnedBy; // by angle
    for (int k = 1; k <= steps; ++k)
        for (int sign : {1, -1}) {
            QTransform back;
            const QImage turned = rotated(grey, sign * 8.0 * k, &back);
            turnedBy[sign * 8 * k] = {turned, back};
            if (zxingTypes)
                passImages.push_back({turned, back});
        }
    using Pass = std::function<std::vector<Candidate>()>;
    std::vector<Pass> zxingPasses;
    for (const PassImage &p : passImages)
        zxingPasses.push_back([&] { return zxingPass(p.image, mask, s, p.back, false); });
    std::vector<Pass> elsewhere, here;
    for (size_t i = 0; i < zxingPasses.size(); ++i)
        (i % 2 == 0 && zxingPasses.size() > 1 ? elsewhere : here).push_back(zxingPasses[i]);
    std::optional<IsolatedRun> second;
    if (!elsewhere.empty())
        second.emplace([&] {
            std::vector<Candidate> out;
            for (const Pass &pass : elsewhere)
                for (Candidate &c : pass())
                    out.push_back(std::move(c));
            return serialize(out);
        });
    for (const Pass &pass : here)
        add(pass());

    // Our own decoders read rows and columns, each of which holds a code
    // tilted by some degrees; tilted further they are read on the turned
    // images of 16, 32 and 40 degrees.
    const bool ownDecoders = mask & (Industrial25 | Patch);
    std::vector<std::pair<QImage, QTransform>> views;
    if (ownDecoders) {
        views.emplace_back(bw, QTransform());
        for (int k : {2, 4, 5})
            for (int sign : {1, -1})
                if (k <= steps) {
                    const PassImage &t = turnedBy[sign * 8 * k];
                    views.emplace_back(ImageFilters::binarize(t.image, threshold), t.back);
                }
    }
    const auto mapped = [](std::vector<Candidate> list, const QTransform &back) {
        for (Candidate &c : list)
            for (QPointF &p : c.corners)
                p = back.map(p);
        return list;
    };
    ScanLineReader::Options lineOptions;
    lineOptions.lineJump = std::clamp(s.LineJump, 1, 1000);
    lineOptions.minLines = s.ErrorCorrection ? 1 : 2;
    if (mask & Industrial25) {
        lineOptions.type = Industrial25;
        for (const auto &[view, back] : views)
            add(mapped(ScanLineReader::read(view, &Code25IndustrialDecoder::decode, lineOptions), back));
    }
    if (mask & Patch) {
        ScanLineReader::Options patchOptions = lineOptions;
        patchOptions.type = Patch;
        // Bars at least 0.75 in long, less a quarter for print and tilt.
        const int dpi = std::clamp(frame.dpi, 10, 4800);
        patchOptions.minExtentPixels = static_cast<int>(0.75 * 0.75 * dpi);
        patchOptions.joinAcrossGaps = true;
        const auto decoder = [dpi](const RunLengths &line) { return PatchCodeDecoder::decode(line, dpi); };
        // Patch bars are far wider than any speck: a median pass costs them nothing.
        // (NoiseReduction has already done it when set.)
        for (const auto &[view, back] : views) {
            const QImage clean = passes == 0 ? majority3x3(view) : view;
            add(mapped(ScanLineReader::read(clean, decoder, patchOptions), back));
        }
    }
    add(ZbarReader::read(grey, mask, s.LineJump));
    if (second) {
        if (const auto theirs = second->result())
            add(deserialize(*theirs));
        else // the copy died as a whole: its passes isolate each call themselves, so read them here
            for (const Pass &pass : elsewhere)
                add(pass());
    }
    return judge(all, grey, origin, s, frame);
}

QList<BarcodeResult> BarcodeEngine::scanFile(const QString &path, const std::optional<QRect> &rect,
                                             const ReaderSettings &settings, int page)
{
    // Opening checks the file and the page even when the area is empty.
    const PageFile file(path);
    if (rect && (rect->width() <= 0 || rect->height() <= 0)) {
        file.info(page);
        return {};
    }
    const PageFile::Page part = file.read(page, PageFile::Pixels::Grey, rect ? *rect : QRect());
    if (part.image.isNull())
        return {};
    const QSize pageSize = part.size;
    // TIFF and PDF pages carry their resolution per page; Qt's readers give
    // one whether or not the file states it, so those headers are read here.
    const double stated = file.kind() == PageFile::Kind::Image ? PageResolution::statedDpi(path) : part.dpiX;
    PageFrame frame;
    frame.dpi = PageResolution::effectiveDpi(stated, pageSize);
    frame.wholePage = !rect;
    const QRect pageRect(QPoint(0, 0), pageSize);
    if (!rect || !(settings.BarcodeTypes & Patch))
        return scan(part.image, QPoint(0, 0) + (rect ? rect->intersected(pageRect).topLeft() : QPoint(0, 0)), settings, frame);

    // A patch code's white margin lies on the page, not within the area: read
    // patch codes on the area and half an inch around it, and keep those whose
    // middle is inside the area.
    const QRect inner = rect->intersected(pageRect);
    ReaderSettings others = settings;
    others.BarcodeTypes &= ~Patch;
    QList<BarcodeResult> results = others.BarcodeTypes ? scan(part.image, inner.topLeft(), others, frame) : QList<BarcodeResult>{};
    const int margin = frame.dpi / 2;
    const QRect outer = inner.adjusted(-margin, -margin, margin, margin).intersected(pageRect);
    ReaderSettings patchOnly = settings;
    patchOnly.BarcodeTypes = Patch;
    for (const BarcodeResult &r : scan(file.read(page, PageFile::Pixels::Grey, outer).image, outer.topLeft(), patchOnly, frame))
        if (inner.contains(r.Position.center()))
            results.push_back(r);
    std::stable_sort(results.begin(), results.end(), [](const BarcodeResult &a, const BarcodeResult &b) {
        if (std::abs(a.Position.top() - b.Position.top()) > 8)
            return a.Position.top() < b.Position.top();
        return a.Position.left() < b.Position.left();
    });
    return results;
}
