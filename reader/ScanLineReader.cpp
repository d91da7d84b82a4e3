#include "ScanLineReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>

namespace {

struct Group
{
    QString data;
    bool reversed = false;
    int firstLine = 0, lastLine = 0;
    int startFirst = 0, endFirst = 0, startLast = 0, endLast = 0;
    int count = 0;
};

void addHit(std::vector<Group> &groups, const RowHit &hit, int lineIndex, int lineJump)
{
    const int width = hit.end - hit.start;
    const int tolerance = std::max(3, width / 12) + 2 * lineJump;
    for (Group &g : groups) {
        // Specks can break a code for some lines: reads continue across such a gap.
        if (g.data != hit.data || g.reversed != hit.reversed
            || lineIndex - g.lastLine > std::max(4 * lineJump, width / 2))
            continue;
        if (std::abs(hit.start - g.startLast) > tolerance || std::abs(hit.end - g.endLast) > tolerance)
            continue;
        g.lastLine = lineIndex;
        g.startLast = hit.start;
        g.endLast = hit.end;
        ++g.count;
        return;
    }
    groups.push_back({hit.data, hit.reversed, lineIndex, lineIndex, hit.start, hit.end, hit.start, hit.end, 1});
}

// The image as one bit a pixel, set for light: both directions read it at
// an eighth of the image's size, the rows 64 pixels a step, and a band of
// 512 columns is one cache line a row.
struct LightPlane
{
    int width = 0, height = 0;
    qsizetype wordsPerRow = 0;
    std::vector<std::uint64_t> words;

    LightPlane(const QImage &bw, int threshold, bool majority)
        : width(bw.width()), height(bw.height()), wordsPerRow((bw.width() + 511) / 512 * 8),
          words(size_t(wordsPerRow) * size_t(bw.height()))
    {
        for (int y = 0; y < height; ++y)
            RunLengths::packLight(bw.constScanLine(y), width, row(y), threshold);
        if (majority)
            takeMajority();
    }

    // A pixel inside the border is dark when at least five of the nine of its
    // 3x3 neighbourhood are, 64 pixels at a time: each column's three rows
    // are summed into two bits, then three such sums side by side.
    void takeMajority()
    {
        if (height < 3)
            return;
        const int used = (width + 63) / 64;
        std::vector<std::uint64_t> out(words);
        std::vector<std::uint64_t> s0(size_t(used) + 2), s1(size_t(used) + 2); // a word of zeros either side
        for (int y = 1; y + 1 < height; ++y) {
            const std::uint64_t *a = row(y - 1), *b = row(y), *c = row(y + 1);
            for (int w = 0; w < used; ++w) {
                const std::uint64_t da = ~a[w], db = ~b[w], dc = ~c[w];
                s0[size_t(w) + 1] = da ^ db ^ dc;
                s1[size_t(w) + 1] = (da & db) | (dc & (da | db));
            }
            std::uint64_t *to = out.data() + y * wordsPerRow;
            for (int w = 0; w < used; ++w) {
                const size_t i = size_t(w) + 1;
                // The sums of the columns left and right of each pixel.
                const std::uint64_t l0 = s0[i] << 1 | s0[i - 1] >> 63, r0 = s0[i] >> 1 | s0[i + 1] << 63;
                const std::uint64_t l1 = s1[i] << 1 | s1[i - 1] >> 63, r1 = s1[i] >> 1 | s1[i + 1] << 63;
                const std::uint64_t m0 = s0[i], m1 = s1[i];
                // Ones plus twice the count of four twos: at least five.
                const std::uint64_t ones = l0 ^ m0 ^ r0, carry = (l0 & m0) | (r0 & (l0 | m0));
                const std::uint64_t atLeast2 = (l1 & m1) | (r1 & carry) | ((l1 | m1) & (r1 | carry));
                const std::uint64_t atLeast3 = (l1 & m1 & (r1 | carry)) | (r1 & carry & (l1 | m1));
                const std::uint64_t dark = atLeast3 | (atLeast2 & ones);
                // Only pixels 1 to width - 2 change.
                std::uint64_t inner = ~std::uint64_t(0);
                if (w == 0)
                    inner &= ~std::uint64_t(1);
                const int last = width - 1 - w * 64; // the last pixel's bit in this word
                if (last < 64)
                    inner &= last <= 0 ? 0 : (std::uint64_t(1) << last) - 1;
                to[w] = (b[w] & ~inner) | (~dark & inner);
            }
        }
        words = std::move(out);
    }
    std::uint64_t *row(int y) { return words.data() + y * wordsPerRow; }
    const std::uint64_t *row(int y) const { return words.data() + y * wordsPerRow; }
};

// Decodes lines one after another, and remembers the last line's hits: lines
// across a code's bars are alike, and the decoder is a function of the runs,
// so a line like the last one decoded reads the same.
class LineReads
{
public:
    LineReads(const ScanLineReader::LineDecoder &decoder, int length, int lineJump, std::vector<Group> &groups)
        : decoder_(decoder), length_(length), lineJump_(lineJump), groups_(groups)
    {
    }

    void read(const RunLengths &line, int lineIndex)
    {
        if (line.runs.size() == 1) // paper only
            return;
        if (!decoded_ || line.offset != last_.offset) {
            forwardHits_ = decoder_(line);
            backward_.assignReversed(line, length_);
            backwardHits_ = decoder_(backward_);
            for (RowHit &hit : backwardHits_) {
                hit.reversed = true;
                const int start = length_ - hit.end;
                hit.end = length_ - hit.start;
                hit.start = start;
            }
            last_.runs = line.runs;
            last_.offset = line.offset;
            decoded_ = true;
        }
        for (const RowHit &hit : forwardHits_)
            addHit(groups_, hit, lineIndex, lineJump_);
        for (const RowHit &hit : backwardHits_)
            addHit(groups_, hit, lineIndex, lineJump_);
    }

private:
    const ScanLineReader::LineDecoder &decoder_;
    const int length_;
    const int lineJump_;
    std::vector<Group> &groups_;
    RunLengths last_, backward_;
    std::vector<RowHit> forwardHits_, backwardHits_;
    bool decoded_ = false;
};

void scanRows(const LightPlane &plane, const ScanLineReader::LineDecoder &decoder, int lineJump,
              std::vector<Group> &groups)
{
    LineReads reads(decoder, plane.width, lineJump, groups);
    RunLengths line;
    for (int y = 0; y < plane.height; y += lineJump) {
        line.assignLight(plane.row(y), plane.width);
        reads.read(line, y);
    }
}

// Columns are read in bands of 512 side by side, row after row, from the bits
// that change from one row to the next: stepping down one column would fetch
// a cache line a pixel.
void scanColumns(const LightPlane &plane, const ScanLineReader::LineDecoder &decoder, int lineJump,
                 std::vector<Group> &groups)
{
    constexpr int Band = 512, Chunk = 64, Chunks = Band / Chunk;
    const int width = plane.width, height = plane.height;
    LineReads reads(decoder, height, lineJump, groups);
    std::vector<RunLengths> columns(Band);
    std::array<int, Band> begin{};
    std::array<std::uint64_t, Chunks> wanted{}, light{};
    for (int x0 = 0; x0 < width; x0 += Band) {
        const int n = std::min(Band, width - x0);
        const int chunks = (n + Chunk - 1) / Chunk;
        // The columns of this band that are scan lines (every lineJump-th).
        wanted.fill(0);
        bool any = false;
        for (int x = (x0 + lineJump - 1) / lineJump * lineJump; x < x0 + n; x += lineJump) {
            wanted[size_t((x - x0) / Chunk)] |= std::uint64_t(1) << ((x - x0) % Chunk);
            RunLengths &c = columns[size_t(x - x0)];
            c.runs.clear();
            c.offset.clear();
            begin[size_t(x - x0)] = 0;
            any = true;
        }
        if (!any)
            continue;
        light = wanted; // every line begins with a light run, possibly empty
        for (int y = 0; y < height; ++y) {
            const std::uint64_t *row = plane.row(y) + x0 / Chunk;
            for (int c = 0; c < chunks; ++c) {
                const std::uint64_t now = row[c] & wanted[size_t(c)];
                for (std::uint64_t changed = now ^ light[size_t(c)]; changed; changed &= changed - 1) {
                    const size_t k = size_t(c * Chunk + std::countr_zero(changed));
                    columns[k].runs.push_back(y - begin[k]);
                    columns[k].offset.push_back(begin[k]);
                    begin[k] = y;
                }
                light[size_t(c)] = now;
            }
        }
        for (int x = (x0 + lineJump - 1) / lineJump * lineJump; x < x0 + n; x += lineJump) {
            const size_t k = size_t(x - x0);
            RunLengths &c = columns[k];
            c.runs.push_back(height - begin[k]);
            c.offset.push_back(begin[k]);
            if (!(light[k / Chunk] >> (k % Chunk) & 1)) { // end with a light run so that pairs stay aligned
                c.runs.push_back(0);
                c.offset.push_back(height);
            }
            reads.read(c, x);
        }
    }
}

Candidate toCandidate(const Group &g, bool columns, std::int32_t type)
{
    Candidate c;
    c.type = type;
    c.data = g.data;
    c.lines = g.count;
    // In line coordinates (along, line); see the reading-order rule of Candidate.
    const QPointF aFirst(g.startFirst, g.firstLine), bFirst(g.endFirst, g.firstLine);
    const QPointF aLast(g.startLast, g.lastLine), bLast(g.endLast, g.lastLine);
    std::array<QPointF, 4> q;
    if (!columns) {
        q = g.reversed ? std::array<QPointF, 4>{bLast, aLast, aFirst, bFirst}
                       : std::array<QPointF, 4>{aFirst, bFirst, bLast, aLast};
    } else {
        // Reading down a column the code's upper edge is on the right (larger x).
        q = g.reversed ? std::array<QPointF, 4>{bFirst, aFirst, aLast, bLast}
                       : std::array<QPointF, 4>{aLast, bLast, bFirst, aFirst};
        for (QPointF &p : q)
            p = QPointF(p.y(), p.x());
    }
    c.corners = q;
    return c;
}

void joinAcrossGaps(std::vector<Group> &groups)
{
    std::sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) { return a.firstLine < b.firstLine; });
    std::vector<Group> out;
    for (const Group &g : groups) {
        const int lo = std::min(g.startFirst, g.startLast), hi = std::max(g.endFirst, g.endLast);
        auto same = std::find_if(out.begin(), out.end(), [&](const Group &o) {
            if (o.data != g.data || o.reversed != g.reversed)
                return false;
            const int olo = std::min(o.startFirst, o.startLast), ohi = std::max(o.endFirst, o.endLast);
            const int common = std::min(hi, ohi) - std::max(lo, olo);
            return common >= 0.7 * std::min(hi - lo, ohi - olo);
        });
        if (same == out.end()) {
            out.push_back(g);
            continue;
        }
        same->lastLine = g.lastLine;
        same->startLast = g.startLast;
        same->endLast = g.endLast;
        same->count += g.count;
    }
    groups = std::move(out);
}

} // namespace

std::vector<Candidate> ScanLineReader::read(const QImage &bw, const LineDecoder &decoder, const Options &options)
{
    std::vector<Candidate> out;
    const int jump = std::clamp(options.lineJump, 1, 1000);
    const LightPlane plane(bw, options.threshold, options.majority);
    for (bool columns : {false, true}) {
        std::vector<Group> groups;
        if (columns)
            scanColumns(plane, decoder, jump, groups);
        else
            scanRows(plane, decoder, jump, groups);
        if (options.joinAcrossGaps)
            joinAcrossGaps(groups);
        for (const Group &g : groups) {
            if (g.count < options.minLines)
                continue;
            const double width = std::max(g.endFirst - g.startFirst, g.endLast - g.startLast);
            if (g.lastLine - g.firstLine + jump < options.minExtent * width
                || g.lastLine - g.firstLine + jump < options.minExtentPixels)
                continue;
            out.push_back(toCandidate(g, columns, options.type));
        }
    }
    return out;
}
