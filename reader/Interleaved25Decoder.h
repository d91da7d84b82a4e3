#pragma once

#include "RowHit.h"

// Interleaved 2 of 5 on one scan line, for checking a reading of the other
// engines along the whole code: start (four narrow elements) after a quiet
// zone, pairs of digits (the first in the five bars, the second in the five
// spaces between them, two of each five wide), stop (wide bar, narrow space,
// narrow bar) before a quiet zone. The type has no check digit: only a line
// that holds all of this is a reading.
class Interleaved25Decoder
{
public:
    // Codes read in the direction of the runs (light first). quietModules:
    // the white before and after the code, in narrow elements.
    static std::vector<RowHit> decode(const RunLengths &line, int quietModules = 5);
};
