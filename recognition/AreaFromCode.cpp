/*
 * Turns a barcode found on the whole page into a new area that reads exactly that code. areaRect
 * grows the code's box by its quiet zone plus a share of a placement margin and clips it to the
 * page, while settingsFor fixes type, direction, skew step and an exact data length. adopt joins
 * these with a unique name and lists the rectangles from the whole margin down to none, each also
 * mapped onto the view's turn. expectedData, readsItsCode and notReadLead then judge what
 * "Detection" read in the area.
 */
#include "AreaFromCode.h"

#include "RejectionReasons.h"
#include "U_misc.h"
#include "QuarterTurn.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace AreaFromCode {

namespace {

bool readsAcross(const FoundBarcode &code)
{
    // Read top to bottom or bottom to top, the code's length runs down the page.
    return code.Direction == 2 || code.Direction == 8;
}

int codeLength(const FoundBarcode &code)
{
    // Length runs along the reading direction, so a code read downwards takes its box height as
    // length and its width as height.
    return readsAcross(code) ? code.Position.Height : code.Position.Width;
}

int codeHeight(const FoundBarcode &code)
{
    return readsAcross(code) ? code.Position.Width : code.Position.Height;
}

int ceilPixels(double v)
{
    // The 1e-9 keeps a product such as 3.0000000004 at 3 pixels instead of 4; the clamp keeps the
    // cast within int.
    return static_cast<int>(std::clamp(std::ceil(v - 1e-9), 0.0, 1e6));
}

// Skew tolerance steps "<5", "<13", ... "<45": eight degrees a step.
double skewLimit(int step)
{
    // Limits 5, 13, 21, 29, 37 for steps 0 to 4.
    return 5.0 + 8.0 * step;
}

} // namespace

int quietZonePixels(const FoundBarcode &code)
{
    // Module 0.5 px gives 10 × 0.5 = 5 px; without a module a code 400 px long gets 40 px.
    if (code.ModuleWidth > 0 && std::isfinite(code.ModuleWidth))
        return ceilPixels(QuietZoneModules * code.ModuleWidth);
    return ceilPixels(0.1 * std::max(0, codeLength(code)));
}

int placementMarginPixels(const FoundBarcode &code, int dpi)
{
    const double byHeight = MarginShareOfHeight * std::max(0, codeHeight(code));
    // At 300 dpi, 3 mm is 3 / 25.4 × 300 ≈ 35.4 px; a code 200 px high gives 20 px by height, so
    // the margin is 36 px.
    const double byPaper = LeastMarginMm / 25.4 * std::max(1, dpi);
    return ceilPixels(std::max(byHeight, byPaper));
}

TAreaRect areaRect(const FoundBarcode &code, QSize documentSize, int dpi, double marginShare)
{
    // Sums in 64 bits so that Left + Width + grow cannot overflow before clipping to the page.
    const std::int64_t grow =
        quietZonePixels(code) + ceilPixels(std::clamp(marginShare, 0.0, 1.0) * placementMarginPixels(code, dpi));
    const TAreaRect &box = code.Position;
    const std::int64_t left = std::max<std::int64_t>(0, std::int64_t(box.Left) - grow);
    const std::int64_t top = std::max<std::int64_t>(0, std::int64_t(box.Top) - grow);
    const std::int64_t right =
        std::min<std::int64_t>(documentSize.width(), std::int64_t(box.Left) + std::max(0, box.Width) + grow);
    const std::int64_t bottom =
        std::min<std::int64_t>(documentSize.height(), std::int64_t(box.Top) + std::max(0, box.Height) + grow);
    TAreaRect r;
    r.Left = static_cast<std::int32_t>(left);
    r.Top = static_cast<std::int32_t>(top);
    r.Width = static_cast<std::int32_t>(std::max<std::int64_t>(0, right - left));
    r.Height = static_cast<std::int32_t>(std::max<std::int64_t>(0, bottom - top));
    return r;
}

TOCRField settingsFor(const FoundBarcode &code)
{
    TOCRField field(0);
    field.BCType = code.BarcodeType;
    if (code.Direction == 1 || code.Direction == 2 || code.Direction == 4 || code.Direction == 8)
        field.BCDirection = code.Direction;
    if (code.Skew && std::isfinite(*code.Skew)) {
        int step = 0;
        // Skew 10° passes 5, stops at 13 and gives step 1; 37° or more ends at step 5, the
        // largest.
        while (step < 5 && std::abs(*code.Skew) >= skewLimit(step))
            ++step;
        field.SkewTolerance = step;
    }
    // The whole-page scan reports the data with its check digit and as read;
    // the area reports what its own settings make of it.
    const auto length = static_cast<std::int32_t>(DataAsAreaReports(field, code.BarcodeType, code.Data).size());
    field.MinLen = length;
    field.MaxLen = length;
    return field;
}

QString nameFor(std::int32_t type, const QStringList &captions)
{
    QString base = BarcodeTypeName(type);
    if (base.isEmpty())
        base = QStringLiteral("Barcode");
    if (!captions.contains(base))
        return base;
    // With "EAN13" and "EAN13 2" taken, this returns "EAN13 3".
    for (int n = 2;; ++n) {
        const QString name = base + QLatin1Char(' ') + QString::number(n);
        if (!captions.contains(name))
            return name;
    }
}

bool codeInsideArea(const TAreaRect &code, const TAreaRect &area)
{
    // An empty area holds nothing, so no code counts as already defined.
    if (area.isEmpty())
        return false;
    return code.Left >= area.Left && code.Top >= area.Top
           && std::int64_t(code.Left) + std::max(0, code.Width) <= std::int64_t(area.Left) + area.Width
           && std::int64_t(code.Top) + std::max(0, code.Height) <= std::int64_t(area.Top) + area.Height;
}

AdoptedArea adopt(const FoundBarcode &code, const PageGeometry &page, const QStringList &captions)
{
    AdoptedArea a;
    a.name = nameFor(code.BarcodeType, captions);
    a.settings = settingsFor(code);
    a.settings.Name = a.name;
    // Brings any turn into 0 to 3, e.g. -1 becomes 3.
    const int quarters = ((page.quarterTurns % 4) + 4) % 4;
    for (int step = 0; step < MarginSteps; ++step) {
        // Four steps give shares 1, 2/3, 1/3 and 0.
        const double share = double(MarginSteps - 1 - step) / double(MarginSteps - 1);
        const TAreaRect r = areaRect(code, page.documentSize, page.dpi, share);
        // Steps that come out alike on a small page are tried once.
        if (!a.documentRects.isEmpty() && a.documentRects.last() == r)
            continue;
        a.documentRects << r;
        a.viewRects << QuarterTurn::toAreaRect(
            QuarterTurn::mapRect(QuarterTurn::toQRect(r), page.documentSize, quarters));
    }
    return a;
}

QString expectedData(const TOCRField &area, const FoundBarcode &code)
{
    return DataAsAreaReports(area, code.BarcodeType, code.Data);
}

bool readsItsCode(const TOCRField &area, const FoundBarcode &code, const QStringList &read)
{
    const QString expected = expectedData(area, code);
    // An empty read list fails: the area must read something, and every item must equal the
    // expected data.
    return !read.isEmpty() && std::all_of(read.begin(), read.end(), [&](const QString &d) { return d == expected; });
}

QString notReadLead(const TOCRField &area, const FoundBarcode &code)
{
    QString type = BarcodeTypeName(code.BarcodeType);
    if (type.isEmpty())
        type = QStringLiteral("Typ %1").arg(code.BarcodeType);
    return QStringLiteral("Der Bereich \"%1\" liest nicht %2 %3:").arg(area.Name, type, expectedData(area, code));
}

} // namespace AreaFromCode

