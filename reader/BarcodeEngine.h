#pragma once

#include "BarcodeResult.h"
#include "CandidateJudge.h"
#include "ReaderSettings.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <optional>

// Decodes the barcodes in an image with zxing-cpp (ZxingReader), ZBar for a
// second opinion on linear codes (ZbarReader), and decoders of our own for
// Code 2 of 5 industrial and patch codes, then lets CandidateJudge apply the
// reader's settings. zxing-cpp can abort the process on some inputs: this runs
// only in a process of its own, the helper or a forked copy of a
// single-threaded caller (see BarcodeReaderClient), never in the tool itself.
namespace BarcodeEngine {

// image: the scanned part of the page, 8-bit grey; origin: its top left in
// page pixels, so that positions come back in page pixels. Results are in
// reading order of the page: top to bottom, then left to right.
QList<BarcodeResult> scan(const QImage &image, QPoint origin, const ReaderSettings &settings,
                          const PageFrame &frame = {});

// Scans one page (from 1) of a file within rect (page pixels; no rect is the
// whole page, an empty rect or one outside the page finds nothing). Raises
// AppError when the file or the page cannot be read.
QList<BarcodeResult> scanFile(const QString &path, const std::optional<QRect> &rect,
                              const ReaderSettings &settings, int page = 1);

} // namespace BarcodeEngine
