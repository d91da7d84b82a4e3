#include "ImageFilters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

// Every filter here runs on whole pages, several times a scan, and some of
// them in a forked copy of the helper: they are plain loops over the pixels
// (no Qt painting or scaling, which may hand work to threads that a forked
// copy does not have), each a few operations per pixel.

namespace {

// Running minimum (dark spreads) or maximum (light spreads) over a w x w
// window, (w - 1) / 2 before each pixel and the rest after it, clipped at the
// image's edges: first along the rows, then down the columns, each as w - 1
// element-wise extremes of whole shifted rows, which the compiler turns into
// vector instructions (w is at most 20, MinSpaceBarWidth's limit).
template <typename Pick>
QImage runningExtreme(const QImage &src, int w, uchar neutral, Pick pick)
{
    const int width = src.width();
    const int height = src.height();
    const int before = (w - 1) / 2;
    const int after = w - 1 - before;
    QImage across(src.size(), QImage::Format_Grayscale8);
    std::vector<uchar> padded(static_cast<size_t>(width + w), neutral);
    for (int y = 0; y < height; ++y) {
        std::copy_n(src.constScanLine(y), width, padded.begin() + before);
        uchar *dst = across.scanLine(y);
        std::copy_n(padded.begin(), width, dst);
        for (int k = 1; k < w; ++k) {
            const uchar *shifted = padded.data() + k;
            for (int x = 0; x < width; ++x)
                dst[x] = pick(dst[x], shifted[x]);
        }
    }
    QImage out(src.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        uchar *dst = out.scanLine(y);
        const int from = std::max(0, y - before), to = std::min(height - 1, y + after);
        std::copy_n(across.constScanLine(from), width, dst);
        for (int yy = from + 1; yy <= to; ++yy) {
            const uchar *row = across.constScanLine(yy);
            for (int x = 0; x < width; ++x)
                dst[x] = pick(dst[x], row[x]);
        }
    }
    return out;
}

constexpr auto darker = [](uchar a, uchar b) { return std::min(a, b); };
constexpr auto lighter = [](uchar a, uchar b) { return std::max(a, b); };

QImage erodeDark(const QImage &img, int w) // spreads dark: minimum
{
    return runningExtreme(img, w, 255, darker);
}

QImage dilateLight(const QImage &img, int w) // spreads light: maximum
{
    return runningExtreme(img, w, 0, lighter);
}

inline uchar median3(uchar a, uchar b, uchar c)
{
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

} // namespace

namespace ImageFilters {

QImage medianPasses(const QImage &grey, int passes)
{
    QImage cur = grey;
    const int w = grey.width();
    const int h = grey.height();
    // The median of nine from the columns' sorted triples: the largest of
    // the three smallest, the median of the three middles and the smallest
    // of the three largest have the median of all nine as their median.
    std::vector<uchar> lo(static_cast<size_t>(w)), mid(static_cast<size_t>(w)), hi(static_cast<size_t>(w));
    for (int p = 0; p < passes; ++p) {
        QImage next = cur.copy();
        for (int y = 1; y + 1 < h; ++y) {
            const uchar *r0 = cur.constScanLine(y - 1);
            const uchar *r1 = cur.constScanLine(y);
            const uchar *r2 = cur.constScanLine(y + 1);
            for (int x = 0; x < w; ++x) {
                const uchar a = std::min(r0[x], r1[x]), b = std::max(r0[x], r1[x]);
                lo[size_t(x)] = std::min(a, r2[x]);
                hi[size_t(x)] = std::max(b, r2[x]);
                mid[size_t(x)] = std::max(a, std::min(b, r2[x]));
            }
            uchar *dst = next.scanLine(y);
            for (int x = 1; x + 1 < w; ++x) {
                const uchar maxLo = std::max(std::max(lo[size_t(x - 1)], lo[size_t(x)]), lo[size_t(x + 1)]);
                const uchar minHi = std::min(std::min(hi[size_t(x - 1)], hi[size_t(x)]), hi[size_t(x + 1)]);
                const uchar midMid = median3(mid[size_t(x - 1)], mid[size_t(x)], mid[size_t(x + 1)]);
                dst[x] = median3(maxLo, midMid, minHi);
            }
        }
        cur = next;
    }
    return cur;
}

QImage removeThinFeatures(const QImage &grey, int width)
{
    if (width <= 1)
        return grey;
    // Light specks go first (opening of the light), then dark ones.
    QImage noLight = dilateLight(erodeDark(grey, width), width);
    return erodeDark(dilateLight(noLight, width), width);
}

QImage binarize(const QImage &grey, int threshold)
{
    QImage out(grey.size(), QImage::Format_Grayscale8);
    const int w = grey.width();
    const int h = grey.height();
    const int cut = std::clamp(threshold, 0, 256);
    for (int y = 0; y < h; ++y) {
        const uchar *src = grey.constScanLine(y);
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < w; ++x)
            dst[x] = src[x] < cut ? 0 : 255;
    }
    return out;
}

bool isBinarized(const QImage &grey, int threshold)
{
    const int w = grey.width();
    const int h = grey.height();
    // Within 1..255 every threshold keeps black black and white white, and
    // only those: the question is whether any pixel is neither, which a
    // vector unit answers 32 pixels at a time.
    const bool anyThreshold = threshold >= 1 && threshold <= 255;
    for (int y = 0; y < h; ++y) {
        const uchar *src = grey.constScanLine(y);
        uchar differs = 0;
        if (anyThreshold)
            for (int x = 0; x < w; ++x)
                differs |= uchar(uchar(src[x] + 1) > 1);
        else
            for (int x = 0; x < w; ++x)
                differs |= uchar(src[x] != (src[x] < threshold ? 0 : 255));
        if (differs)
            return false;
    }
    return true;
}

QImage rescale(const QImage &grey, double factor)
{
    const int w = grey.width();
    const int h = grey.height();
    const int ow = std::max(1, qRound(w * factor));
    const int oh = std::max(1, qRound(h * factor));
    QImage out(ow, oh, QImage::Format_Grayscale8);
    if (factor == 0.5) {
        // Each pixel the mean of the 2 x 2 it covers (fewer at an odd edge).
        for (int y = 0; y < oh; ++y) {
            const uchar *r0 = grey.constScanLine(std::min(h - 1, 2 * y));
            const uchar *r1 = grey.constScanLine(std::min(h - 1, 2 * y + 1));
            uchar *dst = out.scanLine(y);
            const int pairs = std::min(ow, w / 2);
            for (int x = 0; x < pairs; ++x)
                dst[x] = uchar((r0[2 * x] + r0[2 * x + 1] + r1[2 * x] + r1[2 * x + 1] + 2) >> 2);
            for (int x = pairs; x < ow; ++x)
                dst[x] = uchar((r0[std::min(w - 1, 2 * x)] + r1[std::min(w - 1, 2 * x)] + 1) >> 1);
        }
        return out;
    }
    if (factor < 1.0) {
        // Each pixel the mean of the source pixels it covers.
        const double sx = double(w) / ow, sy = double(h) / oh;
        std::vector<int> x0(size_t(ow) + 1);
        for (int x = 0; x <= ow; ++x)
            x0[size_t(x)] = std::min(w, int(std::lround(x * sx)));
        std::vector<int> sums(static_cast<size_t>(ow));
        for (int y = 0; y < oh; ++y) {
            const int ya = std::min(h - 1, int(std::lround(y * sy)));
            const int yb = std::clamp(int(std::lround((y + 1) * sy)), ya + 1, h);
            std::fill(sums.begin(), sums.end(), 0);
            for (int yy = ya; yy < yb; ++yy) {
                const uchar *src = grey.constScanLine(yy);
                for (int x = 0; x < ow; ++x) {
                    const int xa = std::min(w - 1, x0[size_t(x)]);
                    const int xb = std::max(xa + 1, x0[size_t(x) + 1]);
                    int s = 0;
                    for (int xx = xa; xx < xb; ++xx)
                        s += src[xx];
                    sums[size_t(x)] += s;
                }
            }
            uchar *dst = out.scanLine(y);
            for (int x = 0; x < ow; ++x) {
                const int xa = std::min(w - 1, x0[size_t(x)]);
                const int count = (std::max(xa + 1, x0[size_t(x) + 1]) - xa) * (yb - ya);
                dst[x] = uchar((sums[size_t(x)] + count / 2) / count);
            }
        }
        return out;
    }
    // Larger: bilinear between the pixel centres.
    for (int y = 0; y < oh; ++y) {
        const double fy = std::clamp((y + 0.5) * h / oh - 0.5, 0.0, double(h - 1));
        const int y0 = int(fy);
        const int y1 = std::min(h - 1, y0 + 1);
        const int wy = int((fy - y0) * 256);
        const uchar *r0 = grey.constScanLine(y0);
        const uchar *r1 = grey.constScanLine(y1);
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < ow; ++x) {
            const double fx = std::clamp((x + 0.5) * w / ow - 0.5, 0.0, double(w - 1));
            const int x0 = int(fx);
            const int x1 = std::min(w - 1, x0 + 1);
            const int wx = int((fx - x0) * 256);
            const int top = r0[x0] * 256 + (r0[x1] - r0[x0]) * wx;
            const int bottom = r1[x0] * 256 + (r1[x1] - r1[x0]) * wx;
            dst[x] = uchar((top * 256 + (bottom - top) * wy + 32768) >> 16);
        }
    }
    return out;
}

InkAndPaper inkAndPaper(const QImage &grey)
{
    std::array<qint64, 256> histogram{};
    qint64 total = 0;
    const int w = grey.width();
    const int h = grey.height();
    for (int y = 0; y < h; y += 4) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < w; ++x)
            ++histogram[row[x]];
        total += w;
    }
    InkAndPaper levels;
    if (total == 0)
        return levels;
    const auto percentile = [&](double share) {
        qint64 seen = 0;
        for (int v = 0; v < 256; ++v) {
            seen += histogram[static_cast<size_t>(v)];
            if (seen > share * double(total))
                return v;
        }
        return 255;
    };
    levels.ink = percentile(0.01);
    levels.paper = percentile(0.95);
    return levels;
}

QTransform turnedToSource(QSize size, double degrees, QSize *canvasSize)
{
    QTransform t;
    t.rotate(degrees);
    const QRectF box = t.mapRect(QRectF(QPointF(0, 0), QSizeF(size)));
    const QTransform placed = t * QTransform::fromTranslate(-box.left(), -box.top());
    if (canvasSize)
        *canvasSize = box.size().toSize() + QSize(1, 1);
    return placed.inverted();
}

namespace {

// The window of the turned canvas (size, back onto img) that turned() and
// turnedPart() return: every pixel whose centre falls on part of img the same
// as the whole canvas has it, every other one white.
QImage turnedWindow(const QImage &img, const QTransform &back, QSize size, const QRect &window, const QRect &part)
{
    QImage canvas(window.size(), QImage::Format_Grayscale8);
    const int w = img.width();
    const int h = img.height();
    const uchar *bits = img.constBits();
    const qsizetype stride = img.bytesPerLine();
    // Bilinear between the source's pixel centres, in 16.16 fixed point along
    // each canvas row. A canvas pixel whose centre falls outside the part
    // stays white; the source's edge pixels reach to its border.
    constexpr std::int64_t One = 1 << 16;
    const auto fixed = [](double v) { return static_cast<std::int64_t>(std::llround(v * One)); };
    const std::int64_t stepX = fixed(back.m11()), stepY = fixed(back.m12());
    // Where a sample is the source's at all, and where its four neighbours
    // are all inside (no clamping needed).
    const auto within = [](std::int64_t v, std::int64_t lo, std::int64_t hi) { return v >= lo && v < hi; };
    const std::int64_t outerX0 = std::int64_t(part.left()) * One - One / 2;
    const std::int64_t outerX1 = std::int64_t(part.right() + 1) * One - One / 2;
    const std::int64_t outerY0 = std::int64_t(part.top()) * One - One / 2;
    const std::int64_t outerY1 = std::int64_t(part.bottom() + 1) * One - One / 2;
    const std::int64_t innerX1 = std::int64_t(w - 1) * One, innerY1 = std::int64_t(h - 1) * One;
    const auto sample = [&](std::int64_t sx, std::int64_t sy) {
        const std::int64_t cx = std::clamp<std::int64_t>(sx, 0, innerX1);
        const std::int64_t cy = std::clamp<std::int64_t>(sy, 0, innerY1);
        const int x0 = int(cx >> 16), y0 = int(cy >> 16);
        const int x1 = std::min(w - 1, x0 + 1), y1 = std::min(h - 1, y0 + 1);
        const int wx = int((cx >> 8) & 255), wy = int((cy >> 8) & 255);
        const uchar *r0 = bits + y0 * stride;
        const uchar *r1 = bits + y1 * stride;
        const int top = r0[x0] * 256 + (r0[x1] - r0[x0]) * wx;
        const int bottom = r1[x0] * 256 + (r1[x1] - r1[x0]) * wx;
        return uchar((top * 256 + (bottom - top) * wy + 32768) >> 16);
    };
    // The run of x along a row where lo <= start + x * step < hi (both
    // coordinates), found from the line's ends and made exact by stepping.
    const int cw = size.width();
    const auto run = [&](std::int64_t sx, std::int64_t sy, std::int64_t x0, std::int64_t x1, std::int64_t y0,
                         std::int64_t y1) -> std::pair<int, int> {
        const auto inside = [&](int x) {
            return within(sx + x * stepX, x0, x1) && within(sy + x * stepY, y0, y1);
        };
        double from = 0, to = cw;
        for (const auto &[start, step, lo, hi] :
             {std::array<std::int64_t, 4>{sx, stepX, x0, x1}, std::array<std::int64_t, 4>{sy, stepY, y0, y1}}) {
            if (step == 0) {
                if (!within(start, lo, hi))
                    return {0, 0};
                continue;
            }
            const double a = double(lo - start) / double(step), b = double(hi - start) / double(step);
            from = std::max(from, std::min(a, b));
            to = std::min(to, std::max(a, b));
        }
        int first = std::clamp(int(std::floor(from)), 0, cw);
        int end = std::clamp(int(std::ceil(to)), first, cw);
        while (first < end && !inside(first))
            ++first;
        while (end > first && !inside(end - 1))
            --end;
        while (first > 0 && inside(first - 1))
            --first;
        end = std::max(end, first);
        while (end < cw && inside(end))
            ++end;
        return {first, end};
    };
    // Row by row in strips of the canvas, so that what a strip reads of the
    // source stays in the cache from one row to the next.
    constexpr int Strip = 128;
    const int y0 = window.top(), y1 = window.top() + window.height();
    std::vector<std::array<int, 4>> runs(static_cast<size_t>(size.height()));
    std::vector<std::array<std::int64_t, 2>> starts(static_cast<size_t>(size.height()));
    for (int y = y0; y < y1; ++y) {
        const QPointF start = back.map(QPointF(0.5, y + 0.5)) - QPointF(0.5, 0.5);
        const std::int64_t sx = fixed(start.x()), sy = fixed(start.y());
        starts[size_t(y)] = {sx, sy};
        const auto [outerFirst, outerEnd] = run(sx, sy, outerX0, outerX1, outerY0, outerY1);
        const auto [innerFirst, innerEnd] = run(sx, sy, 0, innerX1, 0, innerY1);
        const int first = std::clamp(innerFirst, outerFirst, outerEnd);
        const int end = std::clamp(innerEnd, first, outerEnd);
        runs[size_t(y)] = {outerFirst, first, end, outerEnd};
    }
    const int x1 = window.left() + window.width();
    for (int from = window.left(); from < x1; from += Strip) {
        const int to = std::min(x1, from + Strip);
        for (int y = y0; y < y1; ++y) {
            uchar *row = canvas.scanLine(y - y0);
            const auto dst = [&](int x) { return row + (x - window.left()); };
            const auto [sx, sy] = starts[size_t(y)];
            const auto [outerFirst, innerFirst, innerEnd, outerEnd] = runs[size_t(y)];
            const auto clip = [&](int v) { return std::clamp(v, from, to); };
            std::fill(dst(from), dst(clip(outerFirst)), uchar(255));
            for (int x = clip(outerFirst); x < clip(innerFirst); ++x)
                *dst(x) = sample(sx + x * stepX, sy + x * stepY);
            // Inside, every neighbour exists: the plain interpolation, in
            // 32 bits (a canvas is far smaller than 32768 pixels a side).
            const int innerFrom = clip(innerFirst), innerTo = clip(innerEnd);
            auto px = static_cast<std::int32_t>(sx + innerFrom * stepX);
            auto py = static_cast<std::int32_t>(sy + innerFrom * stepY);
            const auto dx = static_cast<std::int32_t>(stepX), dy = static_cast<std::int32_t>(stepY);
            const auto pitch = static_cast<std::int32_t>(stride);
            for (int x = innerFrom; x < innerTo; ++x, px += dx, py += dy) {
                const uchar *p = bits + ((py >> 16) * pitch + (px >> 16));
                const int wx = (px >> 8) & 255, wy = (py >> 8) & 255;
                const int a = p[0], b = p[1], c = p[pitch], d = p[pitch + 1];
                const int top = (a << 8) + (b - a) * wx;
                const int bottom = (c << 8) + (d - c) * wx;
                *dst(x) = uchar(((top << 8) + (bottom - top) * wy + 32768) >> 16);
            }
            for (int x = clip(innerEnd); x < clip(outerEnd); ++x)
                *dst(x) = sample(sx + x * stepX, sy + x * stepY);
            std::fill(dst(clip(outerEnd)), dst(to), uchar(255));
        }
    }
    return canvas;
}

} // namespace

QImage turned(const QImage &img, double degrees, QTransform *toSource)
{
    QSize size;
    *toSource = turnedToSource(img.size(), degrees, &size);
    return turnedWindow(img, *toSource, size, QRect(QPoint(0, 0), size), img.rect());
}

QImage turnedPart(const QImage &img, double degrees, const QRect &part, int align, QTransform *toSource)
{
    QSize size;
    const QTransform back = turnedToSource(img.size(), degrees, &size);
    const QRect canvas(QPoint(0, 0), size);
    QRect window = back.inverted().mapRect(QRectF(part)).toAlignedRect().intersected(canvas);
    const int step = std::max(1, align);
    window.setLeft(window.left() / step * step);
    window.setTop(window.top() / step * step);
    *toSource = QTransform::fromTranslate(window.left(), window.top()) * back;
    if (window.isEmpty())
        return {};
    return turnedWindow(img, back, size, window, part.intersected(img.rect()));
}

QList<QRect> inkRegions(const QImage &grey, int threshold, int gap, int margin)
{
    // Ink is looked for in square cells, each marked when its darkest pixel
    // is ink; cells within gap of each other belong to one group.
    constexpr int Cell = 16;
    const int w = grey.width(), h = grey.height();
    if (w <= 0 || h <= 0)
        return {};
    const int cols = (w + Cell - 1) / Cell, rows = (h + Cell - 1) / Cell;
    std::vector<uchar> inked(size_t(cols) * size_t(rows), 0);
    std::vector<uchar> darkest(static_cast<size_t>(cols) * Cell, 255);
    for (int r = 0; r < rows; ++r) {
        std::fill(darkest.begin(), darkest.end(), uchar(255));
        for (int y = r * Cell; y < std::min(h, (r + 1) * Cell); ++y) {
            const uchar *row = grey.constScanLine(y);
            for (int x = 0; x < w; ++x)
                darkest[size_t(x)] = std::min(darkest[size_t(x)], row[x]);
        }
        for (int c = 0; c < cols; ++c)
            inked[size_t(r) * size_t(cols) + size_t(c)] =
                *std::min_element(darkest.begin() + c * Cell, darkest.begin() + std::min(w, (c + 1) * Cell)) < threshold;
    }
    // Groups: cells reached from each other in steps of up to reach cells.
    const int reach = std::max(1, (gap + Cell - 1) / Cell);
    std::vector<int> group(inked.size(), -1);
    QList<QRect> boxes;
    std::vector<int> stack;
    for (size_t start = 0; start < inked.size(); ++start) {
        if (!inked[start] || group[start] >= 0)
            continue;
        const int id = int(boxes.size());
        int left = cols, top = rows, right = -1, bottom = -1;
        group[start] = id;
        stack.assign(1, int(start));
        while (!stack.empty()) {
            const int cell = stack.back();
            stack.pop_back();
            const int cx = cell % cols, cy = cell / cols;
            left = std::min(left, cx), right = std::max(right, cx);
            top = std::min(top, cy), bottom = std::max(bottom, cy);
            for (int ny = std::max(0, cy - reach); ny <= std::min(rows - 1, cy + reach); ++ny)
                for (int nx = std::max(0, cx - reach); nx <= std::min(cols - 1, cx + reach); ++nx) {
                    const size_t n = size_t(ny) * size_t(cols) + size_t(nx);
                    if (inked[n] && group[n] < 0) {
                        group[n] = id;
                        stack.push_back(int(n));
                    }
                }
        }
        boxes.push_back(QRect(QPoint(left * Cell, top * Cell), QPoint((right + 1) * Cell - 1, (bottom + 1) * Cell - 1)));
    }
    // Ink in many places far apart (specks, a busy page) is read whole.
    const QRect image(0, 0, w, h);
    if (boxes.size() > 64)
        return {image};
    // Grown by the margin, boxes may overlap: overlapping ones become one.
    for (QRect &b : boxes)
        b = b.adjusted(-margin, -margin, margin, margin).intersected(image);
    for (bool merged = true; merged;) {
        merged = false;
        for (qsizetype i = 0; i < boxes.size() && !merged; ++i)
            for (qsizetype j = i + 1; j < boxes.size() && !merged; ++j)
                if (boxes[i].intersects(boxes[j])) {
                    boxes[i] = boxes[i].united(boxes[j]);
                    boxes.removeAt(j);
                    merged = true;
                }
    }
    qint64 covered = 0;
    for (const QRect &b : boxes)
        covered += qint64(b.width()) * b.height();
    if (covered * 10 > qint64(w) * h * 6)
        return {image};
    return boxes;
}

QImage majority3x3(const QImage &bw)
{
    QImage out = bw.copy();
    const int w = bw.width(), h = bw.height();
    std::vector<uchar> column(static_cast<size_t>(w));
    for (int y = 1; y + 1 < h; ++y) {
        const uchar *r0 = bw.constScanLine(y - 1), *r1 = bw.constScanLine(y), *r2 = bw.constScanLine(y + 1);
        for (int x = 0; x < w; ++x)
            column[static_cast<size_t>(x)] = uchar((r0[x] < 128) + (r1[x] < 128) + (r2[x] < 128));
        uchar *dst = out.scanLine(y);
        for (int x = 1; x + 1 < w; ++x)
            dst[x] = column[static_cast<size_t>(x - 1)] + column[static_cast<size_t>(x)] + column[static_cast<size_t>(x + 1)] >= 5 ? 0 : 255;
    }
    return out;
}

double speckleShare(const QImage &g)
{
    qint64 lone = 0, seen = 0;
    const int w = g.width();
    const int h = g.height();
    for (int y = 1; y + 1 < h; y += 4) {
        const uchar *up = g.constScanLine(y - 1), *row = g.constScanLine(y), *down = g.constScanLine(y + 1);
        int count = 0;
        for (int x = 1; x + 1 < w; ++x) {
            const int v = row[x];
            const int lightest = std::max(std::max(row[x - 1], row[x + 1]), std::max(up[x], down[x]));
            const int darkest = std::min(std::min(row[x - 1], row[x + 1]), std::min(up[x], down[x]));
            count += (v < 100 && darkest > 155) || (v > 155 && lightest < 100);
        }
        lone += count;
        seen += std::max(0, w - 2);
    }
    return seen ? double(lone) / double(seen) : 0.0;
}

} // namespace ImageFilters
