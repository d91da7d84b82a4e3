/*
 * Turns an area's stored reader settings, or fixed page-wide values, into properties on the reader
 * component's settings object, and works out the widened rectangle for a second scan.
 * ApplyAreaSettings walks the settings table and puts each value by its declared type.
 * ApplyOpenSettings copies the field, overwrites the filters and sends the copy through that same
 * path, so both scans share one mapping. OpenScanRect computes in 64 bits and clamps to the page
 * before narrowing back to 32 bits.
 */
#include "ReaderSettingsMapping.h"

#include "AreaSettingTable.h"
#include "U_Types.h"
#include "AutomationObject.h"

#include <QVariant>
#include <algorithm>

namespace {
// Both helpers fix the QVariant's stored type, so the component receives exactly an int or a bool.
QVariant int32(std::int32_t v)
{
    return QVariant::fromValue<int>(v);
}
QVariant boolean(bool v)
{
    return QVariant::fromValue<bool>(v);
}
} // namespace

void ApplyAreaSettings(AutomationObject &Settings, const TOCRField &Field)
{
    for (const AreaSetting *setting : AreaSettingsInReaderOrder) {
        const QString property = QString::fromLatin1(setting->ReaderProperty);
        switch (setting->Type) {
        case SettingType::Integer:
            Settings.setProperty(property, int32(setting->number(Field)));
            break;
        case SettingType::Boolean:
            // Boolean settings are stored as numbers, and any non-zero value becomes true.
            Settings.setProperty(property, boolean(setting->number(Field) != 0));
            break;
        case SettingType::Text: {
            // A null text would travel as an empty variant; the component wants a string.
            const QString &text = setting->text(Field);
            Settings.setProperty(property, QVariant::fromValue<QString>(text.isNull() ? QStringLiteral("") : text));
            break;
        }
        }
    }
}

void ApplyPageSettings(AutomationObject &Settings)
{
    Settings.setProperty(QStringLiteral("BarcodeTypes"), int32(1919));
    Settings.setProperty(QStringLiteral("Directions"), int32(15));
}

void ApplyOpenSettings(AutomationObject &Settings, const TOCRField &Field, OpenQuietZone quietZone)
{
    // Works on a copy, so the caller's field is untouched and every setting not overwritten below
    // keeps the area's value.
    TOCRField open = Field;
    open.BCType = 2047;
    open.BCDirection = 15;
    open.MinLen = 1;
    open.MaxLen = 999999;
    open.AllowDuplicate = true;
    open.Code39Checksum = false;
    open.Code39StartStop = true;
    open.ConvertUPCE = false;
    open.ExtendedC39 = false;
    open.Pattern = QStringLiteral("");
    open.Numeric = false;
    open.SkewTolerance = 5;
    open.ShowCheckDig = true;
    // With OpenQuietZone::Area the copied QuietZone stays as the area has it.
    if (quietZone == OpenQuietZone::None)
        open.QuietZone = 0;
    ApplyAreaSettings(Settings, open);
}

TAreaRect OpenScanRect(const TAreaRect &area, QSize page)
{
    // Example: an area at (500, 300) sized 80x40 gets a margin of max(100, 80) = 100, so it spans
    // 400..680 by 200..440 before clamping; on a page 600 wide, the right edge clamps to 600 and
    // the width becomes 200.
    const std::int64_t margin = std::max<std::int64_t>(100, std::max(area.Width, area.Height));
    const std::int64_t left = std::clamp<std::int64_t>(area.Left - margin, 0, page.width());
    const std::int64_t top = std::clamp<std::int64_t>(area.Top - margin, 0, page.height());
    const std::int64_t right = std::clamp<std::int64_t>(std::int64_t(area.Left) + area.Width + margin, 0, page.width());
    const std::int64_t bottom =
        std::clamp<std::int64_t>(std::int64_t(area.Top) + area.Height + margin, 0, page.height());
    // Clamping keeps order, so with a non-negative area size right never falls below left and no
    // width or height is negative; an area lying wholly off the page gives zero.
    return TAreaRect{std::int32_t(left), std::int32_t(top), std::int32_t(right - left), std::int32_t(bottom - top)};
}
