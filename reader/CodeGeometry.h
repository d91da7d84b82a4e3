#pragma once

#include "Candidate.h"
#include "RowHit.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include <functional>

// Where a code lies and how it is turned, measured on the grey image it was
// read from (corners in that image's pixels).
namespace CodeGeometry {

// The grey value at (x, y), rounded to the nearest pixel; beyond the image:
// paper (255).
int greyAt(const QImage &grey, double x, double y);

// The code's reading angle in degrees: 0 left to right, 90 top to bottom,
// clockwise on screen. Linear decoders report the line along which they read,
// which stays level on a code tilted less than its bars are long; for a
// linear code the tilt is measured on the image from the bar pattern on two
// lines parallel to the read line, above and below it.
double readingAngle(const Candidate &c, const QImage &grey);

// Splits a reading angle into its direction flag (1, 2, 4, 8: the nearest
// quarter turn) and the skew off that axis (-45 to 45 degrees).
struct Orientation
{
    int direction = 1;
    double skew = 0.0;
};
Orientation orientationOf(double angle);

// Whether the white margin before and after the code, along lines through it,
// is at least modules narrow elements wide. A majority of three lines decides,
// so that a speck of dust on one of them does not.
bool quietZoneOk(const QImage &grey, const Candidate &c, int modules);

// How far across the code (pixels) lines parallel to its axis, at right
// angles to its bars as measured on the image, read it whole: decoder finds
// c's data on each of them, at the place and of the length the candidate
// gives. A fragment that a line cutting a tilted code obliquely took for a
// code, or a pattern within another code, reads on the one line it was found
// on and not along the code; a code reads on every line across its bars.
using LineDecoder = std::function<std::vector<RowHit>(const RunLengths &)>;
double wholeCodeBand(const QImage &grey, const Candidate &c, const LineDecoder &decoder);

// A linear candidate whose lines reach over a white gap across the whole
// code, as one decoder's reading of two equal codes one above the other,
// split into one candidate per band of bars; its lines are shared out by the
// bands' heights. Anything else comes back as it is.
std::vector<Candidate> splitAtWhiteGaps(const QImage &grey, const Candidate &c);

// The code's bounding box in page pixels (origin: the image's top left on
// the page). A level code read on one scan line gives a box one pixel high.
QRect boundingRect(const Candidate &c, QPoint origin);

// The middle of the code's four corners.
QPointF centre(const Candidate &c);

// Two boxes are at one place when their overlap covers 30 % of the smaller.
bool overlaps(const QRect &a, const QRect &b);

} // namespace CodeGeometry
