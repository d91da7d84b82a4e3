#pragma once

#include "Candidate.h"

#include <QImage>
#include <QTransform>
#include <cstdint>
#include <vector>

// zxing-cpp as the first engine: every type but Code 2 of 5 industrial and
// patch codes. Debian's build can end the process with a failed assertion,
// so each call runs in a forked copy (runIsolated) and its candidates come
// back as bytes.
namespace ZxingReader {

// The types of mask that zxing-cpp reads.
std::int32_t typesRead(std::int32_t mask);

// One pass over img. toCrop maps img's pixels onto the frame the candidates
// are wanted in (img may be a turned or rescaled copy of the scanned image).
// minLines: scan lines that must agree on a linear code (1 or 2).
// blackAndWhite: img holds only black (0) and white (255), which the library
// then takes as they are instead of working out a threshold for every line
// and every block of the image. When the library aborts, the image is read
// again in two overlapping halves.
std::vector<Candidate> read(const QImage &img, std::int32_t mask, int minLines, const QTransform &toCrop,
                            bool blackAndWhite = false);

} // namespace ZxingReader
