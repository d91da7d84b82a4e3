#include "Interleaved25Decoder.h"

#include <algorithm>
#include <array>

namespace {

// Wide elements of each digit as a five-bit mask, first element in bit 4.
constexpr std::array<int, 10> DigitWides = {
    0b00110, 0b10001, 0b01001, 0b11000, 0b00101, 0b10100, 0b01100, 0b00011, 0b10010, 0b01010,
};

// The digit of five element widths (every second run from first), or -1.
// Bars and spaces are judged apart: blur and ink spread widen one at the
// cost of the other, so a wide space may be narrower than a narrow bar.
int digitOf(const std::vector<int> &r, size_t first, double narrow)
{
    std::array<int, 5> w{};
    for (size_t k = 0; k < 5; ++k)
        w[k] = r[first + 2 * k];
    std::array<int, 5> sorted = w;
    std::sort(sorted.begin(), sorted.end());
    // Two wide, three narrow, clearly apart, and of the code's size.
    const double narrowMax = sorted[2], wideMin = sorted[3];
    if (wideMin < 1.5 * narrowMax || wideMin < 1.4 * narrow || narrowMax > 1.9 * narrow || sorted[4] > 4.5 * narrow)
        return -1;
    const double cut = (narrowMax + wideMin) / 2.0;
    int mask = 0;
    for (size_t k = 0; k < 5; ++k)
        if (w[k] > cut)
            mask |= 1 << (4 - k);
    const auto d = std::find(DigitWides.begin(), DigitWides.end(), mask);
    return d == DigitWides.end() ? -1 : static_cast<int>(d - DigitWides.begin());
}

} // namespace

std::vector<RowHit> Interleaved25Decoder::decode(const RunLengths &line, int quietModules)
{
    std::vector<RowHit> hits;
    const auto &r = line.runs;
    const size_t count = r.size();
    for (size_t i = 1; i + 4 < count; i += 2) {
        // Start: bar, space, bar, space, all narrow and alike.
        const auto [lo, hi] = std::minmax({r[i], r[i + 1], r[i + 2], r[i + 3]});
        if (lo < 1 || hi > 2 * lo + 1)
            continue;
        const double narrow = (r[i] + r[i + 1] + r[i + 2] + r[i + 3]) / 4.0;
        if (r[i - 1] < quietModules * narrow)
            continue;
        QString digits;
        size_t p = i + 4; // first bar of the first pair
        size_t last = 0;
        while (p + 3 < count) {
            // Stop: wide bar, narrow space, narrow bar, then the quiet zone.
            if (!digits.isEmpty() && r[p] >= 1.6 * narrow && r[p] <= 4.5 * narrow && r[p + 1] <= 1.9 * narrow
                && r[p + 2] <= 1.9 * narrow && r[p + 3] >= quietModules * narrow) {
                last = p + 2;
                break;
            }
            if (p + 10 >= count)
                break;
            const int bars = digitOf(r, p, narrow), spaces = digitOf(r, p + 1, narrow);
            if (bars < 0 || spaces < 0)
                break;
            digits += QChar(u'0' + bars);
            digits += QChar(u'0' + spaces);
            p += 10;
        }
        if (last == 0)
            continue;
        RowHit hit;
        hit.start = line.offset[i];
        hit.end = line.offset[last] + r[last];
        hit.data = digits;
        hits.push_back(hit);
        i = last;
    }
    return hits;
}
