#pragma once

#include "FoundBarcode.h"
#include "TAreaRect.h"
#include "U_Types.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// A new area made from a code that "Barcodes erkennen" found on the page: a
// rectangle that holds the code with its quiet zone and room for the code to
// sit elsewhere on the next scan, the settings that read exactly this code,
// and a name after its type. The window adds it as a drawn area and checks
// it with "Detection".

// The page the code was found on: its size and resolution as loaded (the
// frame the reader's positions and the area texts are in), and the view's
// turn in quarter turns counter-clockwise.
struct PageGeometry
{
    QSize documentSize;
    int dpi = 300;
    int quarterTurns = 0;
};

struct AdoptedArea
{
    QString name;
    // The code's type and reading direction, both lengths the length of its
    // data as these settings report it, everything else a new area's
    // defaults. ObjectHandle and BCArea are the window's to fill in.
    TOCRField settings{0};
    // The rectangle with the whole margin first, then with less and less
    // margin, the last one holding the code and its quiet zone only; in the
    // page's own frame, clipped to the page.
    QList<TAreaRect> documentRects;
    // The same rectangles on the view's turned bitmap.
    QList<TAreaRect> viewRects;
};

namespace AreaFromCode {

// The quiet zone, in modules, that the rectangle keeps around the code.
inline constexpr int QuietZoneModules = 10;
// The least room for placement differences between scans.
inline constexpr double LeastMarginMm = 3.0;
// The share of the code's height that is room for placement differences
// where that is more than LeastMarginMm.
inline constexpr double MarginShareOfHeight = 0.10;
// How many rectangles documentRects holds: the whole margin, two thirds,
// one third, none.
inline constexpr int MarginSteps = 4;

// Ten modules in pixels, rounded up. A code whose module is not known (a
// component that does not tell it) gets a tenth of its length along its
// reading direction, about what ten modules are on the common linear codes.
int quietZonePixels(const FoundBarcode &code);

// max(10 % of the code's height across its reading direction, 3 mm at dpi),
// in pixels, rounded up.
int placementMarginPixels(const FoundBarcode &code, int dpi);

// The code's box grown on each side by its quiet zone and marginShare (0 to
// 1) of the placement margin, clipped to the page; page frame.
TAreaRect areaRect(const FoundBarcode &code, QSize documentSize, int dpi, double marginShare = 1.0);

// The settings (see AdoptedArea::settings). A code tilted beyond a new area's
// skew tolerance gets the least tolerance that reads it, as the area would
// not read its own code otherwise.
TOCRField settingsFor(const FoundBarcode &code);

// The type's name, or "Barcode" for a type the table does not name; when an
// entry carries that name already, the name followed by " 2", " 3", ... for
// the first number no entry carries. Exact, case-sensitive comparison.
QString nameFor(std::int32_t type, const QStringList &captions);

// Whether the code's box lies wholly within an area's rectangle (same frame):
// such a code is defined already and "Alle erkannten Barcodes übernehmen"
// passes it by.
bool codeInsideArea(const TAreaRect &code, const TAreaRect &area);

AdoptedArea adopt(const FoundBarcode &code, const PageGeometry &page, const QStringList &captions);

// The code's data as the area's settings report it.
QString expectedData(const TOCRField &area, const FoundBarcode &code);

// Whether "Detection" read the area's own code: something, and nothing but
// its data (a neighbour that falls in reads differently).
bool readsItsCode(const TOCRField &area, const FoundBarcode &code, const QStringList &read);

// The result box's lead when an area does not read its code, before what
// "Detection" showed: "Der Bereich \"EAN13\" liest nicht EAN13 400638133393:".
QString notReadLead(const TOCRField &area, const FoundBarcode &code);

} // namespace AreaFromCode
