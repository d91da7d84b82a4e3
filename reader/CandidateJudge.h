#pragma once

#include "BarcodeResult.h"
#include "Candidate.h"
#include "ReaderSettings.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <optional>
#include <vector>

// What the reader knows of the page around the scanned image.
struct PageFrame
{
    int dpi = 300;          // the page's resolution (PageResolution)
    bool wholePage = false; // the image is the whole page, not an area of it
};

// The reader's settings applied to what the decoders found: which candidates
// are reported, with which data, and which of several readings at one place
// is believed. Every engine's candidates go through here, so that the
// settings mean the same for every type.
namespace CandidateJudge {

// The whole judgement. grey: the image the candidates were read from (their
// corners are in its pixels); origin: its top left on the page. Results are in
// page order (see sortInPageOrder).
QList<BarcodeResult> judge(const std::vector<Candidate> &candidates, const QImage &grey, QPoint origin,
                           const ReaderSettings &settings, const PageFrame &frame = {});

// The data the settings make of a reading (CodeRules::presentedData: Code 39
// check character, full ASCII and start/stop characters, the GTIN check digit
// shown or not, UPC-E as EAN-13). Nothing when a check fails, or when an
// Interleaved 2 of 5 reading of ZBar is under four digits or odd in length.
std::optional<QString> reportedData(const Candidate &c, const ReaderSettings &settings);

// Whether the reported data passes ReadNumeric, the length limits (patch
// codes carry no data and are exempt) and the pattern.
bool dataAllowed(std::int32_t type, const QString &data, const ReaderSettings &settings);

// A line that crosses a steeply tilted code obliquely leaves it through its
// upper or lower edge, and what it read up to there can pass for a shorter
// code. Where the first engine read the same place as other data on many
// more lines, c is such a fragment.
bool outvoted(const Candidate &c, const std::vector<Candidate> &all);

// Top to bottom, then left to right; codes whose tops are within a few
// pixels count as one line of the page.
void sortInPageOrder(QList<BarcodeResult> &results);

} // namespace CandidateJudge
