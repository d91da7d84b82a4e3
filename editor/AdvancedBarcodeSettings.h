#pragma once

#include "U_Types.h"

// The sixteen reader settings of an area that the settings dialog edits (the
// settings table's dialog rows). The dialog works on these values only; they
// reach the area's definition in one step when the dialog is closed with OK.
// Only the dialog's rows count: copying, writing back and comparing leave the
// definition's other members alone.
struct AdvancedBarcodeSettings : TOCRField
{
    // A new area's settings, which "Reset" puts into the dialog.
    AdvancedBarcodeSettings() : TOCRField(0) {}

    static AdvancedBarcodeSettings resetValues() { return {}; }
    static AdvancedBarcodeSettings of(const TOCRField &field);
    void writeTo(TOCRField &field) const;

    friend bool operator==(const AdvancedBarcodeSettings &, const AdvancedBarcodeSettings &);
};
