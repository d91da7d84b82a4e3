#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// The resolution a page file states, for the reader's rules in physical units
// (patch codes have sizes in inches). Kept apart from the page loading so that
// it can move with it.
namespace PageResolution {

// Dots per inch that a file's header states: TIFF (XResolution with its unit),
// PNG (pHYs) and JPEG (JFIF density); 0 when it states none or no unit.
double statedDpi(const QString &path);

// The resolution the reader works with: the stated one; 300 where the file
// states none, or where it states under 100 dpi for a page wider than 2000
// pixels (phones and some scanners write 72 or 96 dpi without meaning it).
int effectiveDpi(double statedDpi, QSize pageSize);

} // namespace PageResolution
