#include "RowHit.h"

#include <bit>
#include <cstdint>
#include <cstring>

RunLengths RunLengths::fromDarkFlags(const unsigned char *dark, int length)
{
    RunLengths r;
    bool current = false; // the first run is light, possibly empty
    int begin = 0;
    for (int i = 0; i < length; ++i) {
        const bool d = dark[i] != 0;
        if (d != current) {
            r.runs.push_back(i - begin);
            r.offset.push_back(begin);
            begin = i;
            current = d;
        }
    }
    r.runs.push_back(length - begin);
    r.offset.push_back(begin);
    if (current) { // end with a light run so that pairs stay aligned
        r.runs.push_back(0);
        r.offset.push_back(length);
    }
    return r;
}

namespace {

// The first position from i on whose pixel is not of the colour dark, or
// length. Eight pixels are compared at a time by their top bits (set for
// light): most of a page is paper, and a bar is several pixels wide.
int nextChange(const unsigned char *p, int i, int length, bool dark)
{
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t TopBits = 0x8080808080808080ull;
        const std::uint64_t same = dark ? 0 : TopBits;
        for (; i + 8 <= length; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            if (const std::uint64_t differ = (w & TopBits) ^ same)
                return i + std::countr_zero(differ) / 8;
        }
    }
    for (; i < length; ++i)
        if ((p[i] < 128) != dark)
            return i;
    return length;
}

} // namespace

void RunLengths::assignPixels(const unsigned char *pixels, int length)
{
    runs.clear();
    offset.clear();
    bool dark = false; // the first run is light, possibly empty
    int begin = 0;
    for (int i = nextChange(pixels, 0, length, dark); i < length; i = nextChange(pixels, i, length, dark)) {
        runs.push_back(i - begin);
        offset.push_back(begin);
        begin = i;
        dark = !dark;
    }
    runs.push_back(length - begin);
    offset.push_back(begin);
    if (dark) { // end with a light run so that pairs stay aligned
        runs.push_back(0);
        offset.push_back(length);
    }
}

RunLengths RunLengths::reversed(int length) const
{
    RunLengths r;
    r.assignReversed(*this, length);
    return r;
}

void RunLengths::assignReversed(const RunLengths &line, int length)
{
    runs.clear();
    offset.clear();
    // Runs are light-first; reversed, the trailing light run leads.
    for (size_t i = line.runs.size(); i-- > 0;) {
        runs.push_back(line.runs[i]);
        offset.push_back(length - (line.offset[i] + line.runs[i]));
    }
    if (!runs.empty() && runs.size() % 2 == 0) {
        runs.push_back(0);
        offset.push_back(length);
    }
}
