#pragma once

#include "Candidate.h"

#include <QImage>

// The width of a code's narrowest element (its module) in pixels, measured
// on the image it was read from. An area made from a found code needs it for
// the code's quiet zone, which is counted in modules.
//
// Where the type fixes the number of modules (EAN and UPC) or tells it from
// the number of bars (Code 128, PDF417), the code's length is divided by it:
// that holds whatever the print made of single bars. Codes of two element
// widths (Code 39, the 2 of 5 codes, Codabar, patch codes) take the mean of
// their narrow bars and narrow spaces, so that ink spread, which widens the
// one as much as it narrows the other, cancels out. 0 when it cannot be
// measured (too few elements, no contrast).
double measureModuleWidth(const QImage &grey, const Candidate &code);
