#include "RowHit.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

void RunLengths::packLight(const unsigned char *pixels, int n, std::uint64_t *words, int threshold)
{
    if (threshold <= 0 || threshold > 255) { // all light, or all ink
        for (int k0 = 0; k0 < n; k0 += 64)
            words[k0 / 64] = threshold <= 0 ? ~std::uint64_t(0) >> (64 - std::min(64, n - k0)) : 0;
        return;
    }
    const unsigned char cut = static_cast<unsigned char>(threshold);
#if defined(__SSE2__)
    const __m128i cuts = _mm_set1_epi8(static_cast<char>(cut));
#endif
    for (int k0 = 0; k0 < n; k0 += 64) {
        const int m = std::min(64, n - k0);
        const unsigned char *p = pixels + k0;
        std::uint64_t bits = 0;
        int k = 0;
#if defined(__SSE2__)
        // 16 pixels an instruction: light where the larger of pixel and cut is the pixel.
        for (; k + 16 <= m; k += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k));
            bits |= std::uint64_t(std::uint16_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, cuts), v)))) << k;
        }
#endif
        if constexpr (std::endian::native == std::endian::little)
            if (cut == 128)
                for (; k + 8 <= m; k += 8) {
                    std::uint64_t w;
                    std::memcpy(&w, p + k, 8);
                    // Gathers the top bit of each byte, in pixel order, into the top byte.
                    bits |= (((w & 0x8080808080808080ull) * 0x0002040810204081ull) >> 56) << k;
                }
        for (; k < m; ++k)
            bits |= std::uint64_t(p[k] >= cut) << k;
        words[k0 / 64] = bits;
    }
}

void RunLengths::assignLight(const std::uint64_t *words, int length)
{
    runs.clear();
    offset.clear();
    bool dark = false; // the first run is light, possibly empty
    int begin = 0;
    for (int w = 0; w * 64 < length; ++w) {
        // Bits where the pixel is not of the current colour; each change flips them.
        std::uint64_t differ = dark ? words[w] : ~words[w];
        while (differ) {
            const int i = w * 64 + std::countr_zero(differ);
            if (i >= length)
                break;
            runs.push_back(i - begin);
            offset.push_back(begin);
            begin = i;
            dark = !dark;
            differ = ~differ & (~std::uint64_t(0) << (i % 64));
        }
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
