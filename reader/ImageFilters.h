#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QTransform>

// Clean-ups of an 8-bit grey image before decoding, one per reader setting.
namespace ImageFilters {

// Passes of a 3x3 median: each pass removes specks of one or two pixels.
QImage medianPasses(const QImage &grey, int passes);

// Removes dark and light features thinner than width pixels (a grey opening
// followed by a closing with a width x width square), so that dust and
// scanner streaks do not split bars or spaces. Width 1 changes nothing.
QImage removeThinFeatures(const QImage &grey, int width);

// The grey levels of ink and paper: the 1st and the 95th percentile of the
// image's grey values (every fourth line sampled), so that one code on an
// otherwise empty page still gives its ink.
struct InkAndPaper
{
    int ink = 0;
    int paper = 255;
};
InkAndPaper inkAndPaper(const QImage &grey);

// Black where the grey value is below threshold, white elsewhere.
QImage binarize(const QImage &grey, int threshold);

// Whether binarize(grey, threshold) would give grey itself: a page that is
// black and white already (a fax, a G4 scan).
bool isBinarized(const QImage &grey, int threshold);

// Halves or doubles the image (factor 0.5 or 2), smoothly: smaller, each
// pixel is the mean of those it covers; larger, bilinear.
QImage rescale(const QImage &grey, double factor);

// img turned by degrees (clockwise on screen) about its centre, on a white
// canvas that holds all of it, smoothly (bilinear); toSource maps the canvas
// back onto img.
QImage turned(const QImage &img, double degrees, QTransform *toSource);

// The part of turned(img, degrees) that holds part (img's pixels): pixel for
// pixel as the whole canvas has it where a pixel's centre falls on part, and
// white elsewhere, as if the page held nothing but part; its left and top
// edge on multiples of align in the whole canvas, so that every align-th line
// of it is one of the whole canvas's. toSource maps it back onto img.
QImage turnedPart(const QImage &img, double degrees, const QRect &part, int align, QTransform *toSource);

// The canvas size and toSource of turned() without turning anything.
QTransform turnedToSource(QSize size, double degrees, QSize *canvasSize = nullptr);

// The parts of the image that hold ink (pixels darker than threshold): boxes
// around groups of ink no further than gap pixels apart, each grown by margin
// and clipped to the image, none overlapping another. Where the boxes would
// cover most of the image anyway, the one box is the whole image. Nothing
// when the image holds no ink at all.
QList<QRect> inkRegions(const QImage &grey, int threshold, int gap, int margin);

// A 3x3 majority of a black-and-white image: a pixel is dark when most of its
// neighbourhood is.
QImage majority3x3(const QImage &bw);

// The share of pixels that stand alone against all four neighbours (dark
// among light or light among dark), sampled on every fourth line: salt and
// pepper from a dirty scanner or fax.
double speckleShare(const QImage &grey);

} // namespace ImageFilters
