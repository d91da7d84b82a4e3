/*
 * Moves the dialog's settings between a TOCRField and an AdvancedBarcodeSettings, and compares two
 * of them, through the AreaSettingTable rows marked for the dialog. Other members keep
 * TOCRField(0) defaults in of() and stay untouched by writeTo().
 */
#include "AdvancedBarcodeSettings.h"

#include "AreaSettingTable.h"

AdvancedBarcodeSettings AdvancedBarcodeSettings::of(const TOCRField &field)
{
    AdvancedBarcodeSettings s;
    for (const AreaSetting &setting : AreaSettingTable)
        if (setting.inSettingsDialog())
            setting.copy(field, s);
    return s;
}

void AdvancedBarcodeSettings::writeTo(TOCRField &field) const
{
    for (const AreaSetting &setting : AreaSettingTable)
        if (setting.inSettingsDialog())
            setting.copy(*this, field);
}

bool operator==(const AdvancedBarcodeSettings &a, const AdvancedBarcodeSettings &b)
{
    for (const AreaSetting &setting : AreaSettingTable)
        if (setting.inSettingsDialog() && !setting.same(a, b))
            return false;
    return true;
}
