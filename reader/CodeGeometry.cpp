#include "CodeGeometry.h"

#include "U_misc.h"

#include <QPolygonF>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <vector>

namespace CodeGeometry {

namespace {

double angleOf(QPointF v) { return std::atan2(v.y(), v.x()) * 180.0 / std::numbers::pi; }

// The shift that best aligns the pattern above with the one below.
int bestShift(const std::vector<double> &a, const std::vector<double> &b, int maxShift)
{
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
}

} // namespace

int greyAt(const QImage &g, double x, double y)
{
    const int xi = static_cast<int>(std::floor(x + 0.5));
    const int yi = static_cast<int>(std::floor(y + 0.5));
    if (xi < 0 || yi < 0 || xi >= g.width() || yi >= g.height())
        return 255; // beyond the scanned part: treated as paper
    return g.constScanLine(yi)[xi];
}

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

Orientation orientationOf(double angle)
{
    const double quarter = std::round(angle / 90.0);
    return {1 << (((static_cast<int>(quarter) % 4) + 4) % 4), angle - 90.0 * quarter};
}

bool quietZoneOk(const QImage &grey, const Candidate &c, int modules)
{
    const auto &[tl, tr, br, bl] = c.corners;
    const QPointF start = (tl + bl) / 2.0, end = (tr + br) / 2.0;
    const QPointF axis = end - start;
    const double length = std::hypot(axis.x(), axis.y());
    if (length < 4)
        return false;
    const QPointF u = axis / length;
    const double halfHeight = std::hypot((bl - tl).x(), (bl - tl).y()) / 2.0;
    // Only the types with a check digit: a mark just beyond a code without
    // any check is what the zone is there to see.
    using namespace BarcodeFlag;
    const bool zbarEnds = c.needsValidation && (c.type == Code128 || c.type == Ean8 || c.type == Ean13
                                                || c.type == UpcA || c.type == UpcE);
    int good = 0, lines = 0;
    // Lines a quarter of the way in from the upper and lower edge run between
    // the code's start and end edges: on a code read obliquely those move
    // along the line from one line to the next.
    for (double share : {0.5, 0.25, 0.75}) {
        if (lines > 0 && halfHeight < 4)
            break;
        ++lines;
        const QPointF s = tl + (bl - tl) * share, e = tr + (br - tr) * share;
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
        auto zoneClearAt = [&](QPointF from, QPointF dir, int thr) {
            const auto darkAt = [&](double d) { return greyAt(grey, from.x() + dir.x() * d, from.y() + dir.y() * d) < thr; };
            double pos = 0;
            // Decoders place the ends within a pixel or two of the outer bars.
            while (pos < 2 * narrow && darkAt(pos))
                pos += 1;
            // ZBar puts a line's end where it had the code whole, which may be
            // one space short of the outer bar (Code 128 ends on a bar of two
            // modules after a narrow space): one bar beyond it, within two
            // narrow elements, is the code's own. A piece still fails: within
            // a code no space is as wide as the zone.
            if (zbarEnds) {
                double bar = pos + 1;
                while (bar <= pos + 2 * narrow && !darkAt(bar))
                    bar += 1;
                if (bar <= pos + 2 * narrow) {
                    pos = bar;
                    while (pos < bar + 4 * narrow && darkAt(pos))
                        pos += 1;
                }
            }
            const double zone = modules * narrow;
            int darkRun = 0;
            for (double d = pos + 1; d <= pos + zone; d += 1) {
                if (darkAt(d)) {
                    if (++darkRun >= std::max(1.0, narrow / 2.0))
                        return false;
                } else {
                    darkRun = 0;
                }
            }
            return true;
        };
        // Light on a photo falls off across the code and a glare spot may lie
        // on it: where the cut of the whole line finds the zone dark, ink and
        // paper are taken near the end whose zone is checked (the last sixth
        // of the code and the zone itself, on the image).
        auto zoneClear = [&](QPointF from, QPointF dir) {
            if (zoneClearAt(from, dir, thr))
                return true;
            const int part = std::max(8, static_cast<int>(length / 6));
            int endLo = 255, endHi = 0;
            for (int i = -part; i <= static_cast<int>(modules * narrow + 2 * narrow); ++i) {
                const QPointF p = from + dir * i;
                if (p.x() < 0 || p.y() < 0 || p.x() > grey.width() - 1 || p.y() > grey.height() - 1)
                    continue;
                const int v = greyAt(grey, p.x(), p.y());
                endLo = std::min(endLo, v);
                endHi = std::max(endHi, v);
            }
            return endHi - endLo >= 30 && zoneClearAt(from, dir, (endLo + endHi) / 2);
        };
        if (zoneClear(s, -u) && zoneClear(e, u))
            ++good;
    }
    return lines > 0 && good * 2 > lines;
}

namespace {

double bilinearAt(const QImage &g, double x, double y)
{
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    return (1 - fy) * ((1 - fx) * greyAt(g, x0, y0) + fx * greyAt(g, x0 + 1, y0))
           + fy * ((1 - fx) * greyAt(g, x0, y0 + 1) + fx * greyAt(g, x0 + 1, y0 + 1));
}

// The least and greatest value within radius of each sample (two passes of
// a monotonic queue: linear in the samples, whatever the radius).
void localMinMax(const std::vector<double> &v, int radius, std::vector<double> &lo, std::vector<double> &hi)
{
    const int n = static_cast<int>(v.size());
    lo.assign(v.size(), 0);
    hi.assign(v.size(), 0);
    std::deque<int> mins, maxs;
    int next = 0; // the next sample to enter the window
    for (int i = 0; i < n; ++i) {
        for (; next < n && next <= i + radius; ++next) {
            while (!mins.empty() && v[static_cast<size_t>(mins.back())] >= v[static_cast<size_t>(next)])
                mins.pop_back();
            mins.push_back(next);
            while (!maxs.empty() && v[static_cast<size_t>(maxs.back())] <= v[static_cast<size_t>(next)])
                maxs.pop_back();
            maxs.push_back(next);
        }
        while (mins.front() < i - radius)
            mins.pop_front();
        while (maxs.front() < i - radius)
            maxs.pop_front();
        lo[static_cast<size_t>(i)] = v[static_cast<size_t>(mins.front())];
        hi[static_cast<size_t>(i)] = v[static_cast<size_t>(maxs.front())];
    }
}

// Half-pixel steps keep narrow elements of one and a half pixels apart.
constexpr double Step = 0.5;

} // namespace

double wholeCodeBand(const QImage &grey, const Candidate &c, const LineDecoder &decoder)
{
    const auto &[tl, tr, br, bl] = c.corners;
    const QPointF start = (tl + bl) / 2.0, end = (tr + br) / 2.0;
    const double readLength = std::hypot((end - start).x(), (end - start).y());
    if (readLength < 8)
        return 0;
    const double angle = readingAngle(c, grey) * std::numbers::pi / 180.0;
    const QPointF u(std::cos(angle), std::sin(angle)), n(-u.y(), u.x());
    // The read line may cross the bars obliquely: the code's length is what
    // it covers along the axis.
    const QPointF mid = (start + end) / 2.0;
    const double length = std::abs(QPointF::dotProduct(end - start, u));
    const double reach = length / 2.0 + std::max(20.0, length / 3.0);
    const int samples = static_cast<int>(2 * reach / Step);
    std::vector<double> profile(static_cast<size_t>(samples));
    std::vector<unsigned char> dark(static_cast<size_t>(samples));
    std::vector<double> localLo, localHi;
    // Whether the line at offset across reads c whole where the candidate has it.
    const auto readsAt = [&](double offset, double *along) {
        const QPointF from = mid + n * offset - u * reach;
        // Beyond the image is paper, but not as light as white: ink and
        // paper are measured on the image only.
        double lo = 255, hi = 0;
        for (int i = 0; i < samples; ++i) {
            const QPointF p = from + u * (i * Step);
            const bool inside = p.x() >= 0 && p.y() >= 0 && p.x() <= grey.width() - 1 && p.y() <= grey.height() - 1;
            const double v = inside ? bilinearAt(grey, p.x(), p.y()) : -1;
            profile[static_cast<size_t>(i)] = v;
            if (inside) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        if (hi - lo < 30)
            return false;
        for (double &v : profile)
            if (v < 0)
                v = hi;
        const auto readsWhole = [&]() {
            for (const RowHit &h : decoder(RunLengths::fromDarkFlags(dark.data(), samples))) {
                const double hitLength = (h.end - h.start) * Step;
                const double centre = (h.start + h.end) / 2.0 * Step - reach;
                if (h.data == c.data && std::abs(hitLength - length) <= 0.2 * length + 3
                    && std::abs(centre - *along) <= 0.25 * length + 3) {
                    *along = centre; // a tilted code's middle moves along as the lines move across
                    return true;
                }
            }
            return false;
        };
        const double cut = (lo + hi) / 2.0;
        for (int i = 0; i < samples; ++i)
            dark[static_cast<size_t>(i)] = profile[static_cast<size_t>(i)] < cut;
        if (readsWhole())
            return true;
        // Light on a photo falls off across the code, and a glare spot
        // lightens part of it: where one cut for the whole line fails, ink
        // and paper are taken from a few modules around each sample. Where
        // nothing within them differs by a quarter of the line's contrast, it
        // is paper (a wide bar is narrower than the window).
        const int window = std::max(8, static_cast<int>(length / Step / 16));
        localMinMax(profile, window, localLo, localHi);
        for (int i = 0; i < samples; ++i) {
            const auto k = static_cast<size_t>(i);
            const bool flat = localHi[k] - localLo[k] < 0.25 * (hi - lo);
            dark[k] = !flat && profile[k] < (localLo[k] + localHi[k]) / 2.0;
        }
        return readsWhole();
    };
    const double across = std::hypot((bl - tl).x(), (bl - tl).y());
    double band = 0;
    for (double first = 0; first <= across / 2.0 + 3 && band == 0; first += 1) {
        for (double sign : {1.0, -1.0}) {
            double along = 0;
            if (!readsAt(sign * first, &along))
                continue;
            // From the first line that reads it, outwards both ways; specks
            // left by the noise filter may spoil a few lines in a row.
            double reached[2] = {sign * first, sign * first};
            for (int side = 0; side < 2; ++side) {
                double at = sign * first, pos = along;
                const double dir = side == 0 ? 1.0 : -1.0;
                for (int misses = 0; misses < std::max(6.0, length / 10);) {
                    at += dir;
                    if (std::abs(at - sign * first) > 4 * length)
                        break;
                    if (readsAt(at, &pos)) {
                        reached[side] = at;
                        misses = 0;
                    } else {
                        ++misses;
                    }
                }
            }
            band = std::abs(reached[0] - reached[1]) + 1;
            break;
        }
    }
    return band;
}

std::vector<Candidate> splitAtWhiteGaps(const QImage &grey, const Candidate &c)
{
    const auto &[tl, tr, br, bl] = c.corners;
    const double across = std::hypot((bl - tl).x(), (bl - tl).y());
    const double length = std::hypot((tr - tl).x(), (tr - tl).y());
    // Narrower than the white between two labels, wider than lines a damaged
    // print loses.
    const int gap = static_cast<int>(std::max(12.0, length / 20.0));
    if (!c.linear || across < 2 * gap + 4 || length < 16)
        return {c};
    const int rows = static_cast<int>(across);
    const auto rowAt = [&](int k, std::vector<int> &v) {
        const double f = double(k) / rows;
        const QPointF from = tl + (bl - tl) * f, to = tr + (br - tr) * f;
        const int n = static_cast<int>(std::hypot((to - from).x(), (to - from).y()));
        v.resize(static_cast<size_t>(n + 1));
        for (int i = 0; i <= n; ++i) {
            const QPointF p = from + (to - from) * (double(i) / std::max(1, n));
            v[static_cast<size_t>(i)] = greyAt(grey, p.x(), p.y());
        }
    };
    // Ink and paper from rows a quarter, half and three quarters across: the
    // middle one may be the gap.
    std::vector<int> v;
    int lo = 255, hi = 0;
    for (int k : {rows / 4, rows / 2, 3 * rows / 4}) {
        rowAt(k, v);
        for (int g : v) {
            lo = std::min(lo, g);
            hi = std::max(hi, g);
        }
    }
    if (hi - lo < 30)
        return {c};
    const int cut = (lo + hi) / 2;
    // A row crosses bars when it finds several of them; specks give one or two.
    // Every second row is enough to see a gap of a dozen.
    std::vector<bool> bars(static_cast<size_t>(rows + 1));
    for (int k = 0; k <= rows; k += 2) {
        rowAt(k, v);
        int dark = 0;
        for (size_t i = 1; i < v.size(); ++i)
            dark += v[i] < cut && v[i - 1] >= cut;
        bars[static_cast<size_t>(k)] = dark >= 4;
    }
    std::vector<std::pair<int, int>> bands; // rows from, to
    for (int k = 0; k <= rows; ++k) {
        if (!bars[static_cast<size_t>(k)])
            continue;
        if (!bands.empty() && k - bands.back().second <= gap)
            bands.back().second = k;
        else
            bands.emplace_back(k, k);
    }
    if (bands.size() < 2)
        return {c};
    std::vector<Candidate> out;
    int total = 0;
    for (const auto &[from, to] : bands)
        total += to - from + 1;
    for (const auto &[from, to] : bands) {
        Candidate part = c;
        const double f0 = double(from) / rows, f1 = double(to) / rows;
        part.corners = {tl + (bl - tl) * f0, tr + (br - tr) * f0, tr + (br - tr) * f1, tl + (bl - tl) * f1};
        part.lines = std::max(1, static_cast<int>(std::lround(double(c.lines) * (to - from + 1) / total)));
        out.push_back(part);
    }
    return out;
}

QRect boundingRect(const Candidate &c, QPoint origin)
{
    QPolygonF poly;
    for (const QPointF &p : c.corners)
        poly << p + QPointF(origin);
    const QRectF r = poly.boundingRect();
    return QRect(QPoint(qFloor(r.left()), qFloor(r.top())), QPoint(qCeil(r.right()), qCeil(r.bottom())));
}

QPointF centre(const Candidate &c)
{
    QPointF sum;
    for (const QPointF &p : c.corners)
        sum += p / 4.0;
    return sum;
}

bool overlaps(const QRect &a, const QRect &b)
{
    const QRect i = a.intersected(b);
    if (i.isEmpty())
        return false;
    const double ia = double(i.width()) * i.height();
    return ia >= 0.3 * std::min(double(a.width()) * a.height(), double(b.width()) * b.height());
}

} // namespace CodeGeometry
