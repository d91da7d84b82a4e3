#include "ScanLineReader.h"

#include <algorithm>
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

void scan(const QImage &bw, bool columns, const ScanLineReader::LineDecoder &decoder, int lineJump,
          std::vector<Group> &groups)
{
    const int lines = columns ? bw.width() : bw.height();
    const int length = columns ? bw.height() : bw.width();
    std::vector<unsigned char> dark(static_cast<size_t>(length));
    // Raw steps through the pixels: asking the image for a row per pixel made
    // reading columns a sixth of an all-types scan.
    const uchar *const bits = bw.constBits();
    const qsizetype stride = bw.bytesPerLine();
    const qsizetype lineStep = columns ? 1 : stride;
    const qsizetype pixelStep = columns ? stride : 1;
    for (int l = 0; l < lines; l += lineJump) {
        const uchar *p = bits + l * lineStep;
        for (int i = 0; i < length; ++i, p += pixelStep)
            dark[static_cast<size_t>(i)] = *p < 128;
        const RunLengths forward = RunLengths::fromDarkFlags(dark.data(), length);
        for (RowHit hit : decoder(forward))
            addHit(groups, hit, l, lineJump);
        for (RowHit hit : decoder(forward.reversed(length))) {
            hit.reversed = true;
            const int start = length - hit.end;
            hit.end = length - hit.start;
            hit.start = start;
            addHit(groups, hit, l, lineJump);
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
    for (bool columns : {false, true}) {
        std::vector<Group> groups;
        scan(bw, columns, decoder, jump, groups);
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
