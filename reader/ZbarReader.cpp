// zbar.h first: its C++ part does not survive some of the macros other headers define.
#include <zbar.h>

#include "U_misc.h"
#include "ZbarReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

using namespace zbar;

namespace {

using namespace BarcodeFlag;

struct ZbarType
{
    zbar_symbol_type_t sym;
    std::int32_t flag;
};
constexpr ZbarType ZbarTypes[] = {
    {ZBAR_CODE39, Code39}, {ZBAR_CODE128, Code128}, {ZBAR_I25, Interleaved25}, {ZBAR_CODABAR, Codabar},
    {ZBAR_EAN8, Ean8}, {ZBAR_EAN13, Ean13}, {ZBAR_UPCA, UpcA}, {ZBAR_UPCE, UpcE},
};

// ZBar gives the ends of the scan lines that read the code. A line fitted
// through each end's points gives the code's edges, and with them its tilt.
// Returns the corners top left, top right, bottom right, bottom left as they
// lie on the page.
std::array<QPointF, 4> edgeCorners(const std::vector<QPointF> &points, bool vertical)
{
    // Work as if the scan lines ran across (x along the line, y between lines).
    auto along = [vertical](QPointF p) { return vertical ? p.y() : p.x(); };
    auto across = [vertical](QPointF p) { return vertical ? p.x() : p.y(); };
    double centre = 0, lo = 1e300, hi = -1e300;
    for (const QPointF &p : points) {
        centre += along(p);
        lo = std::min(lo, across(p));
        hi = std::max(hi, across(p));
    }
    centre /= static_cast<double>(points.size());
    // One side's edge: along = offset + slope * across, fitted through the
    // points whose keep() holds.
    struct Line
    {
        double offset = 0, slope = 0;
        double at(double x) const { return offset + slope * x; }
    };
    auto fitLine = [&](bool startSide, const std::function<bool(QPointF)> &keep) -> std::optional<Line> {
        double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (const QPointF &p : points) {
            if ((along(p) < centre) != startSide || !keep(p))
                continue;
            const double x = across(p), y = along(p);
            n += 1; sx += x; sy += y; sxx += x * x; sxy += x * y;
        }
        if (n == 0)
            return std::nullopt;
        const double den = n * sxx - sx * sx;
        if (n < 2 || std::abs(den) < 1e-9)
            return Line{sy / n, 0};
        const double slope = (n * sxy - sx * sy) / den;
        return Line{(sy - slope * sx) / n, slope};
    };
    // EAN and UPC lines end twice: each half of the code is decoded on its
    // own, so half the points of a side lie at the middle guard, not at the
    // code's edge. Where a side's points fall in two groups along the line,
    // the outer group is the edge.
    auto fit = [&](bool startSide, double at) {
        const auto all = fitLine(startSide, [](QPointF) { return true; });
        if (!all)
            return centre;
        const double outward = startSide ? -1 : 1;
        double lo = 1e300, hi = -1e300;
        for (const QPointF &p : points)
            if ((along(p) < centre) == startSide) {
                const double r = outward * (along(p) - all->at(across(p)));
                lo = std::min(lo, r);
                hi = std::max(hi, r);
            }
        const double tolerance = std::max(3.0, 0.25 * (hi - lo));
        const auto outer = fitLine(startSide, [&](QPointF p) {
            return outward * (along(p) - all->at(across(p))) >= -tolerance;
        });
        return (outer ? *outer : *all).at(at);
    };
    auto point = [vertical](double alongValue, double acrossValue) {
        return vertical ? QPointF(acrossValue, alongValue) : QPointF(alongValue, acrossValue);
    };
    const QPointF startLo = point(fit(true, lo), lo), endLo = point(fit(false, lo), lo);
    const QPointF startHi = point(fit(true, hi), hi), endHi = point(fit(false, hi), hi);
    if (!vertical)
        return {startLo, endLo, endHi, startHi};
    // Across is x here: lo is the left edge, start (smaller y) the top.
    return {startLo, startHi, endHi, endLo};
}

// ZBar reports equal codes as one symbol, with the points of all of them.
// Codes one above the other (across the scan lines) are told apart by the
// gap between their points; each group is one code.
std::vector<std::vector<QPointF>> groupsAcross(std::vector<QPointF> points, bool vertical)
{
    const auto across = [vertical](QPointF p) { return vertical ? p.x() : p.y(); };
    std::sort(points.begin(), points.end(), [&](QPointF a, QPointF b) { return across(a) < across(b); });
    // Wider than a run of scan lines lost on a damaged code, narrower than the
    // white above and below a code.
    constexpr double Gap = 40;
    std::vector<std::vector<QPointF>> groups;
    for (const QPointF &p : points) {
        if (groups.empty() || across(p) - across(groups.back().back()) > Gap)
            groups.emplace_back();
        groups.back().push_back(p);
    }
    return groups;
}

// The bars a line from one point to another crosses, cut halfway between
// its darkest and lightest pixel.
int barsAlong(const QImage &img, QPointF from, QPointF to)
{
    const int n = static_cast<int>(std::hypot((to - from).x(), (to - from).y()));
    if (n < 2)
        return 0;
    std::vector<int> v(static_cast<size_t>(n + 1));
    int lo = 255, hi = 0;
    for (int i = 0; i <= n; ++i) {
        const QPointF p = from + (to - from) * (double(i) / n);
        const int x = std::clamp(static_cast<int>(std::lround(p.x())), 0, img.width() - 1);
        const int y = std::clamp(static_cast<int>(std::lround(p.y())), 0, img.height() - 1);
        v[static_cast<size_t>(i)] = img.constScanLine(y)[x];
        lo = std::min(lo, v[static_cast<size_t>(i)]);
        hi = std::max(hi, v[static_cast<size_t>(i)]);
    }
    if (hi - lo < 30)
        return 0;
    int bars = 0;
    bool dark = false;
    for (int g : v) {
        if (g < (lo + hi) / 2 && !dark)
            ++bars;
        dark = g < (lo + hi) / 2;
    }
    return bars;
}

// ZBar decodes each half of an EAN or UPC-A on its own and places a line's
// end where the second half ended: on some lines that is the middle guard,
// and on a small code every line in one direction may end there, so that
// the points cover half the code. A half has half the bars, and the code's
// other half follows beyond its middle end: the box is doubled that way.
void wholeEanBox(std::array<QPointF, 4> &corners, std::int32_t type, const QImage &img)
{
    const int fullBars = type == Ean8 ? 22 : 30;
    auto &[tl, tr, br, bl] = corners;
    const QPointF start = (tl + bl) / 2.0, end = (tr + br) / 2.0;
    if (barsAlong(img, start, end) > fullBars * 2 / 3)
        return;
    const QPointF length = end - start;
    if (barsAlong(img, end, end + length * 0.3) >= 3) {
        tr += tr - tl;
        br += br - bl;
    } else if (barsAlong(img, start - length * 0.3, start) >= 3) {
        tl -= tr - tl;
        bl -= br - bl;
    }
}

} // namespace

std::vector<Candidate> ZbarReader::read(const QImage &img, std::int32_t mask, int lineJump)
{
    std::vector<Candidate> out;
    bool any = false;
    for (const ZbarType &t : ZbarTypes)
        any = any || (mask & t.flag);
    if (!any || img.isNull())
        return out;
    zbar_image_scanner_t *scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    for (const ZbarType &t : ZbarTypes)
        zbar_image_scanner_set_config(scanner, t.sym, ZBAR_CFG_ENABLE, (mask & t.flag) ? 1 : 0);
    // ZBar's own floor for Interleaved 2 of 5 is six digits; four-digit codes
    // are common on forms, and the judge checks short reads along the code.
    zbar_image_scanner_set_config(scanner, ZBAR_I25, ZBAR_CFG_MIN_LEN, 4);
    const int density = std::clamp(lineJump, 1, 100);
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_X_DENSITY, density);
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_Y_DENSITY, density);
    std::vector<unsigned char> buffer(static_cast<size_t>(img.width()) * static_cast<size_t>(img.height()));
    for (int y = 0; y < img.height(); ++y)
        std::copy_n(img.constScanLine(y), img.width(), buffer.begin() + static_cast<long>(y) * img.width());
    zbar_image_t *zimg = zbar_image_create();
    zbar_image_set_format(zimg, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zimg, static_cast<unsigned>(img.width()), static_cast<unsigned>(img.height()));
    zbar_image_set_data(zimg, buffer.data(), buffer.size(), nullptr);
    if (zbar_scan_image(scanner, zimg) > 0) {
        for (const zbar_symbol_t *sym = zbar_image_first_symbol(zimg); sym; sym = zbar_symbol_next(sym)) {
            Candidate c;
            for (const ZbarType &t : ZbarTypes)
                if (t.sym == zbar_symbol_get_type(sym))
                    c.type = t.flag;
            const unsigned n = zbar_symbol_get_loc_size(sym);
            if (c.type == 0 || n == 0)
                continue;
            c.data = QString::fromUtf8(zbar_symbol_get_data(sym),
                                       static_cast<qsizetype>(zbar_symbol_get_data_length(sym)));
            if (c.type == UpcA && c.data.size() == 13 && c.data.startsWith(QLatin1Char('0')))
                c.data.remove(0, 1);
            // ZBar keeps Codabar's start and stop letters; the reader reports the data between them.
            if (c.type == Codabar) {
                const auto isGuard = [](QChar g) { return QStringLiteral("ABCDabcd").contains(g); };
                if (c.data.size() < 3 || !isGuard(c.data.front()) || !isGuard(c.data.back()))
                    continue;
                c.data = c.data.mid(1, c.data.size() - 2);
            }
            std::vector<QPointF> points;
            for (unsigned i = 0; i < n; ++i)
                points.emplace_back(zbar_symbol_get_loc_x(sym, i), zbar_symbol_get_loc_y(sym, i));
            const zbar_orientation_t orientation = zbar_symbol_get_orientation(sym);
            const bool vertical = orientation == ZBAR_ORIENT_RIGHT || orientation == ZBAR_ORIENT_LEFT;
            const int quality = std::max(1, zbar_symbol_get_quality(sym));
            for (const std::vector<QPointF> &group : groupsAcross(points, vertical)) {
                const auto [a, b, cc, d] = edgeCorners(group, vertical);
                switch (orientation) {
                case ZBAR_ORIENT_RIGHT: c.corners = {b, cc, d, a}; break;
                case ZBAR_ORIENT_DOWN: c.corners = {cc, d, a, b}; break;
                case ZBAR_ORIENT_LEFT: c.corners = {d, a, b, cc}; break;
                default: c.corners = {a, b, cc, d}; break;
                }
                if (c.type == Ean13 || c.type == UpcA || c.type == Ean8)
                    wholeEanBox(c.corners, c.type, img);
                // Each point is one line's read: the group's share of them.
                c.lines = std::max(1, static_cast<int>(std::lround(double(quality) * double(group.size()) / double(points.size()))));
                c.needsValidation = true;
                out.push_back(c);
            }
        }
    }
    zbar_image_destroy(zimg);
    zbar_image_scanner_destroy(scanner);
    return out;
}

