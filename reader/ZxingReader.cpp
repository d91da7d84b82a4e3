/*
 * Reads barcodes with zxing-cpp and turns each result into a Candidate, with its corners mapped
 * through toCrop into the caller's coordinates. Each tryHarder pass runs through runIsolated, and
 * its results come back packed by CandidateWire. When such a pass gives no result, the image is
 * split into two overlapping halves, and each half is read the same way. Splitting stops at depth
 * 3 or below 200 pixels, where one last pass runs without tryHarder. typesRead tells which of the
 * requested flags this engine covers.
 */
#define ZX_USE_UTF8
#include "ZxingReader.h"

#include "IsolatedCall.h"
#include "U_misc.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>

namespace {

using namespace BarcodeFlag;

struct ZxType
{
    ZXing::BarcodeFormat format;
    std::int32_t flag;
};
// A result whose format is not in this table leaves c.type at 0 and is skipped.
constexpr ZxType ZxTypes[] = {
    {ZXing::BarcodeFormat::Code39, Code39}, {ZXing::BarcodeFormat::Code128, Code128},
    {ZXing::BarcodeFormat::ITF, Interleaved25}, {ZXing::BarcodeFormat::Codabar, Codabar},
    {ZXing::BarcodeFormat::EAN8, Ean8}, {ZXing::BarcodeFormat::EAN13, Ean13},
    {ZXing::BarcodeFormat::UPCA, UpcA}, {ZXing::BarcodeFormat::UPCE, UpcE},
    {ZXing::BarcodeFormat::PDF417, Pdf417},
};

QPointF toPointF(const ZXing::PointI &p) { return QPointF(p.x, p.y); }

// zxing-cpp reads every line with tryHarder; tryDownscale stays off because its
// downscaling pass aborts the process on pages with an EAN-13.
std::vector<Candidate> readHere(const QImage &img, std::int32_t mask, int minLines, const QTransform &toCrop,
                                bool blackAndWhite, bool tryHarder)
{
    std::vector<Candidate> out;
    ZXing::BarcodeFormats formats;
    for (const ZxType &t : ZxTypes)
        if (mask & t.flag)
            formats |= t.format;
    if (formats.empty() || img.isNull())
        return out; // an empty set would mean every format to zxing-cpp
    ZXing::DecodeHints hints;
    hints.setFormats(formats)
        .setTryHarder(tryHarder)
        .setTryRotate(true)
        .setTryDownscale(false)
        .setMinLineCount(minLines)
        .setTryCode39ExtendedMode(false)
        .setReturnCodabarStartEnd(false)
        .setBinarizer(blackAndWhite ? ZXing::Binarizer::BoolCast : ZXing::Binarizer::LocalAverage);
    // Lum takes one byte a pixel; the stride is bytesPerLine, so padding at the end of a QImage
    // row is stepped over and not read as pixels.
    const ZXing::ImageView view(img.constBits(), img.width(), img.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(img.bytesPerLine()));
    for (const ZXing::Result &r : ZXing::ReadBarcodes(view, hints)) {
        if (!r.isValid())
            continue;
        Candidate c;
        for (const ZxType &t : ZxTypes)
            if (t.format == r.format())
                c.type = t.flag;
        if (c.type == 0)
            continue;
        c.data = QString::fromStdString(r.text());
        const auto &p = r.position();
        // In a split call toCrop already carries the part's offset, so the corners land in the
        // coordinates of the first call.
        c.corners = {toCrop.map(toPointF(p.topLeft())), toCrop.map(toPointF(p.topRight())),
                     toCrop.map(toPointF(p.bottomRight())), toCrop.map(toPointF(p.bottomLeft()))};
        c.linear = c.type != Pdf417;
        // A lineCount of 0 is still reported as one line.
        c.lines = std::max(1, r.lineCount());
        out.push_back(c);
    }
    return out;
}

// Split into two overlapping halves across the longer side, so that equal
// codes land in different calls; at the bottom the pass runs without
// tryHarder, which has not been seen to abort.
std::vector<Candidate> readIsolated(const QImage &img, std::int32_t mask, int minLines, const QTransform &toCrop,
                                    bool blackAndWhite, int depth)
{
    const auto run = [&](bool harder) {
        return runIsolated(
            [&] { return CandidateWire::pack(readHere(img, mask, minLines, toCrop, blackAndWhite, harder)); });
    };
    // An empty optional means the isolated pass gave no result; an empty list of candidates is
    // still a result and is returned as it is.
    if (const auto result = run(true))
        return CandidateWire::unpack(*result);
    if (depth >= 3 || std::max(img.width(), img.height()) < 200) {
        const auto result = run(false);
        return result ? CandidateWire::unpack(*result) : std::vector<Candidate>{};
    }
    const bool wide = img.width() > img.height();
    const int length = wide ? img.width() : img.height();
    // For example, a 1000 by 800 image is wide: length 1000, overlap min(250, 300) = 250 and half
    // 500, so the parts are columns 0 to 750 and 250 to 1000.
    const int overlap = std::min(length / 4, 300);
    const int half = length / 2;
    std::vector<Candidate> out;
    for (int part = 0; part < 2; ++part) {
        const int from = part == 0 ? 0 : half - overlap;
        const int to = part == 0 ? half + overlap : length;
        const QRect r = wide ? QRect(from, 0, to - from, img.height()) : QRect(0, from, img.width(), to - from);
        // The part's translation is applied first, then toCrop: a point in the part maps to the
        // parent image, then on to the crop.
        const QTransform shift = QTransform::fromTranslate(r.left(), r.top()) * toCrop;
        for (Candidate &c : readIsolated(img.copy(r), mask, minLines, shift, blackAndWhite, depth + 1))
            out.push_back(std::move(c));
    }
    return out;
}

} // namespace

namespace ZxingReader {

// Only the bits of mask that have a zxing-cpp format in the table are kept, so a mask with none of
// them gives 0.
std::int32_t typesRead(std::int32_t mask)
{
    std::int32_t read = 0;
    for (const ZxType &t : ZxTypes)
        read |= mask & t.flag;
    return read;
}

std::vector<Candidate> read(const QImage &img, std::int32_t mask, int minLines, const QTransform &toCrop,
                            bool blackAndWhite)
{
    return readIsolated(img, mask, minLines, toCrop, blackAndWhite, 0);
}

} // namespace ZxingReader
