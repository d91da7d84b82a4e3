#include "ImageFilters.h"
#include "ScanLineReader.h"

#include <QImage>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// Grey values either side of the cut at 128, so that a pixel judged by the
// wrong bit or the wrong neighbour shows.
const uchar Greys[] = {0, 1, 90, 127, 128, 129, 200, 255};

// A line of pixels: long stretches of paper, bars of 1 to 12 pixels, or noise.
std::vector<uchar> pixelLine(QRandomGenerator &rng, int length, int kind)
{
    std::vector<uchar> line(size_t(length), 255);
    for (int i = 0; i < length;) {
        const bool dark = kind == 2 ? rng.bounded(2) == 0 : kind == 3 ? true : rng.bounded(kind == 0 ? 40 : 3) == 0;
        const int run = kind == 2 ? 1 : 1 + int(rng.bounded(kind == 0 ? 90 : 12));
        for (int k = 0; k < run && i < length; ++k, ++i)
            line[size_t(i)] = dark ? Greys[rng.bounded(4)] : Greys[4 + rng.bounded(4)];
    }
    return line;
}

// The runs as text, so that a whole line can travel as a hit's data.
QString runsText(const RunLengths &line)
{
    QStringList parts;
    for (size_t i = 0; i < line.runs.size(); ++i)
        parts << QStringLiteral("%1@%2").arg(line.runs[i]).arg(line.offset[i]);
    return parts.join(QLatin1Char(' '));
}

// Every scan line as a code whose data is its runs, in both directions.
std::vector<RowHit> everyLine(const RunLengths &line)
{
    const int length = line.offset.back() + line.runs.back();
    return {RowHit{0, length, runsText(line), false}};
}

struct Read
{
    QString data;
    int lines;
    QRectF box;
    bool operator<(const Read &o) const
    {
        return std::tie(data, lines) < std::tie(o.data, o.lines)
               || (std::tie(data, lines) == std::tie(o.data, o.lines)
                   && std::make_tuple(box.x(), box.y(), box.width(), box.height())
                          < std::make_tuple(o.box.x(), o.box.y(), o.box.width(), o.box.height()));
    }
    bool operator==(const Read &o) const { return data == o.data && lines == o.lines && box == o.box; }
};

// What one direction of the scan found, the boxes given in (along, across)
// coordinates so that rows and columns compare.
std::vector<Read> reads(const QImage &img, int lineJump, bool columns)
{
    ScanLineReader::Options o;
    o.lineJump = lineJump;
    o.minLines = 1;
    std::vector<Read> out;
    for (const Candidate &c : ScanLineReader::read(img, &everyLine, o)) {
        const bool vertical = c.corners[0].x() == c.corners[1].x();
        if (vertical != columns)
            continue;
        QPolygonF poly;
        for (QPointF p : c.corners)
            poly << (columns ? QPointF(p.y(), p.x()) : p);
        out.push_back({c.data, c.lines, poly.boundingRect()});
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// Runs are taken from the pixels as bits, 64 a word: the first and last pixel
// of every word, lines shorter than one and lines that end dark all give what
// one flag per pixel gives.
TEST(ScanLines, RunsFromPixelBitsAreThoseOfOneFlagPerPixel)
{
    QRandomGenerator rng(1205);
    for (int length : {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 1000, 3508})
        for (int kind : {0, 1, 2, 3}) {
            const std::vector<uchar> pixels = pixelLine(rng, length, kind);
            std::vector<unsigned char> dark(pixels.size());
            std::transform(pixels.begin(), pixels.end(), dark.begin(), [](uchar p) { return p < 128; });
            const RunLengths expected = RunLengths::fromDarkFlags(dark.data(), length);
            RunLengths line;
            line.runs = {99, 98}; // what a line read before left behind
            line.offset = {0, 99};
            std::vector<std::uint64_t> words(size_t(length + 63) / 64 + 1, ~std::uint64_t(0));
            RunLengths::packLight(pixels.data(), length, words.data());
            line.assignLight(words.data(), length);
            EXPECT_EQ(line.runs, expected.runs) << "length " << length << ", kind " << kind;
            EXPECT_EQ(line.offset, expected.offset) << "length " << length << ", kind " << kind;
            RunLengths back;
            back.assignReversed(line, length);
            const RunLengths reversed = expected.reversed(length);
            EXPECT_EQ(back.runs, reversed.runs);
            EXPECT_EQ(back.offset, reversed.offset);
        }
}

// Columns are read in bands side by side; a column must give exactly the runs
// that the same pixels give as a row: at the bands' edges, in a last band
// narrower than the others, at every LineJump, and on images of one pixel.
TEST(ScanLines, ColumnsReadAsTheRowsOfTheTransposedImage)
{
    QRandomGenerator rng(4711);
    for (const QSize size : {QSize(1, 1), QSize(70, 600), QSize(1030, 41), QSize(513, 77), QSize(64, 9)})
        for (int kind : {0, 1, 2}) {
            QImage img(size, QImage::Format_Grayscale8);
            for (int y = 0; y < img.height(); ++y) {
                const std::vector<uchar> row = pixelLine(rng, img.width(), kind);
                std::copy(row.begin(), row.end(), img.scanLine(y));
            }
            // Bars across the image as well, so that neighbouring columns agree.
            for (int x = 0; x < img.width(); x += 7)
                for (int y = img.height() / 3; y < img.height() / 2; ++y)
                    img.scanLine(y)[x] = 0;
            QImage transposed(img.height(), img.width(), QImage::Format_Grayscale8);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    transposed.scanLine(x)[y] = img.constScanLine(y)[x];
            for (int jump : {1, 2, 3, 70}) {
                const std::vector<Read> columns = reads(img, jump, true);
                EXPECT_EQ(columns, reads(transposed, jump, false))
                    << size.width() << "x" << size.height() << ", kind " << kind << ", LineJump " << jump;
                if (kind == 1 && jump == 1 && size.width() > 1) {
                    EXPECT_FALSE(columns.empty());
                }
            }
        }
}

// A grey view is cut and its majority taken on one bit a pixel: the scan must
// read what it reads on the image that ImageFilters cuts and filters, at any
// threshold, at the border and the edges of every word of 64 pixels.
TEST(ScanLines, GreyViewReadsAsItsCutAndMajorityImage)
{
    QRandomGenerator rng(815);
    for (const QSize size : {QSize(1, 1), QSize(2, 5), QSize(3, 3), QSize(130, 70), QSize(64, 66), QSize(1030, 23)})
        for (int kind : {0, 1, 2}) {
            QImage grey(size, QImage::Format_Grayscale8);
            for (int y = 0; y < grey.height(); ++y) {
                const std::vector<uchar> row = pixelLine(rng, grey.width(), kind);
                std::copy(row.begin(), row.end(), grey.scanLine(y));
            }
            for (int threshold : {0, 1, 90, 128, 129, 200, 256})
                for (bool majority : {false, true}) {
                    const QImage cut = ImageFilters::binarize(grey, threshold);
                    ScanLineReader::Options o;
                    o.minLines = 1;
                    o.lineJump = 1 + int(rng.bounded(3));
                    const std::vector<Candidate> expected =
                        ScanLineReader::read(majority ? ImageFilters::majority3x3(cut) : cut, &everyLine, o);
                    o.threshold = threshold;
                    o.majority = majority;
                    const std::vector<Candidate> found = ScanLineReader::read(grey, &everyLine, o);
                    ASSERT_EQ(found.size(), expected.size());
                    for (size_t i = 0; i < found.size(); ++i) {
                        EXPECT_EQ(found[i].data, expected[i].data)
                            << size.width() << "x" << size.height() << ", kind " << kind << ", threshold "
                            << threshold << (majority ? ", majority" : "");
                        EXPECT_EQ(found[i].corners, expected[i].corners);
                        EXPECT_EQ(found[i].lines, expected[i].lines);
                    }
                }
        }
}
