/*
 * Finds patch codes in one line's runs: decode slides a window of four bars and the three spaces
 * between them over the runs, refuses it unless all three spaces are narrow and it is bounded on
 * each side by a white run of at least three narrow widths or by the line's end, then names the
 * bars with nameOf.
 */
#include "PatchCodeDecoder.h"

#include <algorithm>
#include <cmath>
#include <array>

QString PatchCodeDecoder::nameOf(const QString &bars)
{
    static const std::array<std::pair<const char *, const char *>, 6> table = {{
        {"WWNN", "1"}, {"WNNW", "2"}, {"WNWN", "3"}, {"NWWN", "4"}, {"NNWW", "6"}, {"NWNW", "T"},
    }};
    for (const auto &[pattern, name] : table)
        if (bars == QLatin1String(pattern))
            return QLatin1String(name);
    return {};
}

std::vector<RowHit> PatchCodeDecoder::decode(const RunLengths &line, int dpi)
{
    std::vector<RowHit> hits;
    const auto &r = line.runs;
    const int count = static_cast<int>(r.size());
    // At 300 dpi, narrow is 24 px and wide is 60 px; with the tolerance below, a run of 17 to 31
    // px counts as narrow and one of 44 to 76 px as wide.
    const double narrow = 0.08 * dpi, wide = 0.20 * dpi;
    // Ink spread and thresholding move every edge by up to a pixel.
    const auto near = [](double run, double size) { return std::abs(run - size) <= 0.25 * size + 1.0; };
    // Windows start on odd runs, which are taken as bars; the even run just before one is the
    // white that must bound it.
    for (int i = 1; i + 6 < count; i += 2) {
        // The cheap refusals first: most runs of a page are letters.
        bool spaces = true;
        for (int k = 0; k < 3; ++k)
            spaces = spaces && near(r[static_cast<size_t>(i + 1 + 2 * k)], narrow);
        if (!spaces)
            continue;
        const bool quietBefore = i - 1 == 0 || r[static_cast<size_t>(i - 1)] >= 3.0 * narrow;
        // The run after the last bar may be missing, or may be the line's final run, which counts
        // as quiet whatever its width.
        const bool quietAfter = i + 7 >= count || (i + 7 == count - 1) || r[static_cast<size_t>(i + 7)] >= 3.0 * narrow;
        if (!quietBefore || !quietAfter)
            continue;
        char pattern[5] = {};
        for (int k = 0; k < 4; ++k) {
            const double bar = r[static_cast<size_t>(i + 2 * k)];
            // A bar that is neither wide nor narrow becomes '?', which matches no name, so the
            // window is refused.
            pattern[k] = near(bar, wide) ? 'W' : near(bar, narrow) ? 'N' : '?';
        }
        RowHit hit;
        hit.data = nameOf(QString::fromLatin1(pattern, 4));
        if (hit.data.isEmpty())
            continue;
        hit.start = line.offset[static_cast<size_t>(i)];
        hit.end = line.offset[static_cast<size_t>(i + 6)] + r[static_cast<size_t>(i + 6)];
        hits.push_back(hit);
        // Together with the loop's step of two, this moves past the four bars and the quiet run
        // after them, so one patch is not reported twice.
        i += 6;
    }
    return hits;
}
