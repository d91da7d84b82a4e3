#pragma once

#include "RowHit.h"

// Patch codes on one scan line: four bars, two wide (0.20 in) and two narrow
// (0.08 in), narrow spaces between, each within a quarter of its size. The
// data is the patch's name, from the bars in reading order: 1 WWNN, 2 WNNW,
// 3 WNWN, 4 NWWN, 6 NNWW, T NWNW.
class PatchCodeDecoder
{
public:
    // dpi: the page's resolution, which turns the sizes into pixels. A patch
    // code stands alone: at least four narrow bars of white before and after
    // it, or the end of the line, which the caller makes the page's edge or
    // far enough beyond the part it wants read.
    static std::vector<RowHit> decode(const RunLengths &line, int dpi);
    // The name for bars read in order (W and N), or empty.
    static QString nameOf(const QString &bars);
};
