#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// A code read on one scan line: pixels [start, end) along the line, and
// whether it reads against the line's direction.
struct RowHit
{
    int start = 0;
    int end = 0;
    QString data;
    bool reversed = false;
};

// A scan line as alternating runs, the first one light.
struct RunLengths
{
    std::vector<int> runs;   // light, dark, light, ... lengths in pixels
    std::vector<int> offset; // pixel position where each run begins

    static RunLengths fromDarkFlags(const unsigned char *dark, int length);
    // n 8-bit pixels as bits, 64 a word, set for light (threshold and up), the
    // first pixel in the lowest bit of the first word; the rest of the last
    // word stays clear. A scan reads millions of pixels a page: as bits, a
    // line's changes of colour are found 64 pixels a step.
    static void packLight(const unsigned char *pixels, int n, std::uint64_t *words, int threshold = 128);
    // The runs of length pixels packed by packLight, into this line's own
    // storage (no memory is taken per line).
    void assignLight(const std::uint64_t *words, int length);
    // The same line read from its other end.
    RunLengths reversed(int length) const;
    // reversed(), into this line's own storage.
    void assignReversed(const RunLengths &line, int length);
};
