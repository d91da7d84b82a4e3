#include "ReaderSettingsMapping.h"

#include "U_Types.h"
#include "AutomationObject.h"

#include <QVariant>
#include <algorithm>

namespace {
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
    Settings.setProperty(QStringLiteral("BarcodeTypes"), int32(Field.BCType));
    Settings.setProperty(QStringLiteral("Directions"), int32(Field.BCDirection));
    Settings.setProperty(QStringLiteral("MinLength"), int32(Field.MinLen));
    Settings.setProperty(QStringLiteral("MaxLength"), int32(Field.MaxLen));
    Settings.setProperty(QStringLiteral("AllowDuplicateValues"), boolean(Field.AllowDuplicate));
    Settings.setProperty(QStringLiteral("Code39Checksum"), boolean(Field.Code39Checksum));
    Settings.setProperty(QStringLiteral("Code39StartStop"), boolean(Field.Code39StartStop));
    Settings.setProperty(QStringLiteral("ColorThreshold"), int32(Field.ColorThreshold));
    Settings.setProperty(QStringLiteral("ConvertUPCEToEAN13"), boolean(Field.ConvertUPCE));
    Settings.setProperty(QStringLiteral("ErrorCorrection"), boolean(Field.ErrorCorrection));
    Settings.setProperty(QStringLiteral("ExtendedCode39"), boolean(Field.ExtendedC39));
    Settings.setProperty(QStringLiteral("LineJump"), int32(Field.LineJump));
    Settings.setProperty(QStringLiteral("MinSpaceBarWidth"), int32(Field.MinSpaceBar));
    Settings.setProperty(QStringLiteral("NoiseReduction"), int32(Field.NoiseReduction));
    // A null text would travel as an empty variant; the component wants a string.
    Settings.setProperty(QStringLiteral("Pattern"), QVariant::fromValue<QString>(
                                                        Field.Pattern.isNull() ? QStringLiteral("") : Field.Pattern));
    Settings.setProperty(QStringLiteral("QuietZoneSize"), int32(Field.QuietZone));
    Settings.setProperty(QStringLiteral("ReadNumeric"), boolean(Field.Numeric));
    Settings.setProperty(QStringLiteral("SkewTolerance"), int32(Field.SkewTolerance));
    Settings.setProperty(QStringLiteral("ShowCheckDigit"), boolean(Field.ShowCheckDig));
    Settings.setProperty(QStringLiteral("UseOverSampling"), boolean(Field.OverSampling));
}

void ApplyPageSettings(AutomationObject &Settings)
{
    Settings.setProperty(QStringLiteral("BarcodeTypes"), int32(1919));
    Settings.setProperty(QStringLiteral("Directions"), int32(15));
}

void ApplyOpenSettings(AutomationObject &Settings, const TOCRField &Field)
{
    Settings.setProperty(QStringLiteral("BarcodeTypes"), int32(2047));
    Settings.setProperty(QStringLiteral("Directions"), int32(15));
    Settings.setProperty(QStringLiteral("MinLength"), int32(1));
    Settings.setProperty(QStringLiteral("MaxLength"), int32(999999));
    Settings.setProperty(QStringLiteral("AllowDuplicateValues"), boolean(true));
    Settings.setProperty(QStringLiteral("Code39Checksum"), boolean(false));
    Settings.setProperty(QStringLiteral("Code39StartStop"), boolean(true));
    Settings.setProperty(QStringLiteral("ColorThreshold"), int32(Field.ColorThreshold));
    Settings.setProperty(QStringLiteral("ConvertUPCEToEAN13"), boolean(false));
    Settings.setProperty(QStringLiteral("ErrorCorrection"), boolean(Field.ErrorCorrection));
    Settings.setProperty(QStringLiteral("ExtendedCode39"), boolean(false));
    Settings.setProperty(QStringLiteral("LineJump"), int32(Field.LineJump));
    Settings.setProperty(QStringLiteral("MinSpaceBarWidth"), int32(Field.MinSpaceBar));
    Settings.setProperty(QStringLiteral("NoiseReduction"), int32(Field.NoiseReduction));
    Settings.setProperty(QStringLiteral("Pattern"), QVariant::fromValue<QString>(QStringLiteral("")));
    Settings.setProperty(QStringLiteral("QuietZoneSize"), int32(Field.QuietZone));
    Settings.setProperty(QStringLiteral("ReadNumeric"), boolean(false));
    Settings.setProperty(QStringLiteral("SkewTolerance"), int32(5));
    Settings.setProperty(QStringLiteral("ShowCheckDigit"), boolean(true));
    Settings.setProperty(QStringLiteral("UseOverSampling"), boolean(Field.OverSampling));
}

TAreaRect OpenScanRect(const TAreaRect &area, QSize page)
{
    const std::int64_t margin = std::max<std::int64_t>(100, std::max(area.Width, area.Height));
    const std::int64_t left = std::clamp<std::int64_t>(area.Left - margin, 0, page.width());
    const std::int64_t top = std::clamp<std::int64_t>(area.Top - margin, 0, page.height());
    const std::int64_t right = std::clamp<std::int64_t>(std::int64_t(area.Left) + area.Width + margin, 0, page.width());
    const std::int64_t bottom =
        std::clamp<std::int64_t>(std::int64_t(area.Top) + area.Height + margin, 0, page.height());
    return TAreaRect{std::int32_t(left), std::int32_t(top), std::int32_t(right - left), std::int32_t(bottom - top)};
}
