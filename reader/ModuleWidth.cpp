#include "ModuleWidth.h"

#include "U_misc.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using namespace BarcodeFlag;

int greyAt(const QImage &g, double x, double y)
{
    const int xi = static_cast<int>(std::floor(x + 0.5));
    const int yi = static_cast<int>(std::floor(y + 0.5));
    if (xi < 0 || yi < 0 || xi >= g.width() || yi >= g.height())
        return 255;
    return g.constScanLine(yi)[xi];
}

// Where the grey profile crosses the ink threshold, to a fraction of a pixel:
// from the first edge into ink to the last edge out of it, so that the runs
// between them alternate bar, space, ..., bar.
std::vector<double> inkEdges(const std::vector<int> &v)
{
    if (v.size() < 4)
        return {};
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    if (*hi - *lo < 30)
        return {};
    const double thr = (*lo + *hi) / 2.0;
    std::vector<double> edges;
    for (size_t i = 1; i < v.size(); ++i) {
        const bool was = v[i - 1] < thr, is = v[i] < thr;
        if (was != is)
            edges.push_back(double(i - 1) + (thr - v[i - 1]) / double(v[i] - v[i - 1]));
    }
    // A line that starts or ends on a bar has no outer edge there.
    if (v.front() < thr)
        edges.insert(edges.begin(), 0.0);
    if (v.back() < thr)
        edges.push_back(double(v.size() - 1));
    return edges;
}

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(share * double(values.size() - 1))];
}

// The mean of the narrow elements of one colour: those under one and a half
// times the narrowest (a tenth of them is allowed to be narrower, for noise).
double narrowMean(const std::vector<double> &runs)
{
    const double least = percentile(runs, 0.1);
    double sum = 0;
    int n = 0;
    for (double r : runs)
        if (r < 1.5 * least) {
            sum += r;
            ++n;
        }
    return n ? sum / n : 0.0;
}

// Modules of the whole code where the type fixes them, or where the number of
// bars tells them: Code 128 has three bars in each of its k symbols of 11
// modules and four in its stop of 13; a PDF417 row has four bars in each of
// its n codewords of 17 modules, four in its start (17) and five in its stop
// (18).
std::optional<int> modulesOfCode(std::int32_t type, int bars)
{
    switch (type) {
    case Ean13:
    case UpcA:
        return 95;
    case Ean8:
        return 67;
    case UpcE:
        return 51;
    case Code128:
        if (bars >= 10 && (bars - 4) % 3 == 0)
            return 11 * ((bars - 4) / 3) + 13;
        return std::nullopt;
    case Pdf417:
        if (bars >= 13 && (bars - 9) % 4 == 0)
            return 17 * ((bars - 9) / 4) + 35;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

double moduleOnLine(const std::vector<int> &profile, std::int32_t type)
{
    const std::vector<double> edges = inkEdges(profile);
    if (edges.size() < 6 || edges.size() % 2 != 0)
        return 0.0;
    std::vector<double> bars, spaces;
    for (size_t i = 0; i + 1 < edges.size(); ++i)
        (i % 2 == 0 ? bars : spaces).push_back(edges[i + 1] - edges[i]);
    if (const std::optional<int> modules = modulesOfCode(type, static_cast<int>(bars.size())))
        return (edges.back() - edges.front()) / *modules;
    const double bar = narrowMean(bars), space = narrowMean(spaces);
    return bar > 0 && space > 0 ? (bar + space) / 2.0 : 0.0;
}

} // namespace

double measureModuleWidth(const QImage &grey, const Candidate &code)
{
    if (grey.isNull() || grey.format() != QImage::Format_Grayscale8)
        return 0.0;
    const auto &[tl, tr, br, bl] = code.corners;
    const QPointF start = (tl + bl) / 2.0, end = (tr + br) / 2.0;
    const QPointF axis = end - start;
    const double length = std::hypot(axis.x(), axis.y());
    if (length < 8)
        return 0.0;
    const QPointF u = axis / length;
    const QPointF n(-u.y(), u.x());
    const double halfHeight = std::hypot((bl - tl).x(), (bl - tl).y()) / 2.0;
    // Decoders put the ends within a pixel or two of the outer bars, either
    // side of them.
    constexpr double Beyond = 3.0;
    std::vector<double> found;
    for (double offset : {0.0, -halfHeight / 2.0, halfHeight / 2.0}) {
        if (offset != 0.0 && halfHeight < 4)
            break;
        std::vector<int> profile;
        const QPointF from = start + n * offset - u * Beyond;
        for (int i = 0; i <= static_cast<int>(length + 2 * Beyond); ++i) {
            const QPointF p = from + u * double(i);
            profile.push_back(greyAt(grey, p.x(), p.y()));
        }
        if (const double m = moduleOnLine(profile, code.type); m > 0)
            found.push_back(m);
    }
    if (found.empty())
        return 0.0;
    // The middle of three lines: a speck or a torn bar on one does not count.
    return percentile(found, 0.5);
}
