#pragma once

#include <QString>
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
    // The runs of length 8-bit pixels, dark below 128, into this line's own
    // storage: a scan reads millions of pixels a page, so no flag is made per
    // pixel and no memory is taken per line.
    void assignPixels(const unsigned char *pixels, int length);
    // The same line read from its other end.
    RunLengths reversed(int length) const;
    // reversed(), into this line's own storage.
    void assignReversed(const RunLengths &line, int length);
};
