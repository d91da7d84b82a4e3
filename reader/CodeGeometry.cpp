#include "CodeGeometry.h"

#include <QPolygonF>
#include <QtMath>

#include <algorithm>
#include <cmath>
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
