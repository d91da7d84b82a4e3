#pragma once

#include "Candidate.h"
#include "RowHit.h"

#include <QImage>
#include <functional>
#include <vector>

// Runs a one-line decoder over the rows and columns of a black-and-white
// image, every lineJump pixels, in both reading directions, and joins the
// reads of neighbouring lines into codes.
class ScanLineReader
{
public:
    // A function of the line alone: lines with the same runs are decoded once.
    using LineDecoder = std::function<std::vector<RowHit>(const RunLengths &)>;

    struct Options
    {
        int lineJump = 1;
        int minLines = 2;          // lines that must agree before a code counts
        double minExtent = 0.0;    // bar length as a share of the code's width
        int minExtentPixels = 0;   // bar length in pixels
        std::int32_t type = 0;
        // Reads of the same data at the same place along the lines are one
        // code however far apart their lines are (a patch strip that other
        // marks cross is still one strip).
        bool joinAcrossGaps = false;
        // Pixels darker than this are ink (0 to 256), as ImageFilters::binarize
        // cuts: a grey view is read without a cut copy of it.
        int threshold = 128;
        // Reads the 3x3 majority of the cut image (ImageFilters::majority3x3:
        // a pixel is dark when most of its neighbourhood is; the border stays
        // as it is), made on one bit a pixel.
        bool majority = false;
    };

    // bw: 8-bit grey, cut at options.threshold. Corners in image pixels.
    static std::vector<Candidate> read(const QImage &bw, const LineDecoder &decoder, const Options &options);
};
