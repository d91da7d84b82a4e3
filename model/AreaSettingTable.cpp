/*
 * Gives each settings row its reading, writing, copying and comparing of a TOCRField through the
 * member pointer its type filled in, and turns a row into the texts the dialog shows. Integer and
 * Boolean rows share number and setNumber, so copy and same only branch off for Text. settingHint
 * builds its defaults out of settingValueText.
 */
#include "AreaSettingTable.h"

#include "U_misc.h"

std::int32_t AreaSetting::number(const TOCRField &field) const
{
    // The table's integer, boolean and text helpers set only the pointer that matches Type and
    // leave the others null, so Type must pick the member. A Boolean reads as 1 or 0.
    return Type == SettingType::Boolean ? std::int32_t(field.*BooleanField) : field.*IntegerField;
}

void AreaSetting::setNumber(TOCRField &field, std::int32_t value) const
{
    if (Type == SettingType::Boolean)
        field.*BooleanField = value != 0;
    else
        field.*IntegerField = value;
}

void AreaSetting::copy(const TOCRField &from, TOCRField &to) const
{
    if (Type == SettingType::Text)
        to.*TextField = from.*TextField;
    else
        setNumber(to, number(from));
}

bool AreaSetting::same(const TOCRField &a, const TOCRField &b) const
{
    return Type == SettingType::Text ? a.*TextField == b.*TextField : number(a) == number(b);
}

QString settingValueText(const AreaSetting &row, std::int32_t value)
{
    switch (row.Control) {
    case SettingControl::TypeList:
        return BarcodeTypeName(value);
    case SettingControl::DirectionList:
        return directionNames().value(ConvertDirection(value, false));
    case SettingControl::SkewList:
        // An index outside 0 to 5 falls back to the bare number, e.g. 7 shows as "7".
        return SkewToleranceEntries.value(value, QString::number(value));
    case SettingControl::TextField:
        // Only the pattern row uses a text field, and its default 0 stands for the empty pattern.
        return QStringLiteral("leer");
    case SettingControl::CheckBox:
        return value ? QStringLiteral("an") : QStringLiteral("aus");
    case SettingControl::LengthField:
    case SettingControl::SpinField:
        break;
    }
    return QString::number(value);
}

QString settingHint(const AreaSetting &row)
{
    QString hint = QString::fromUtf8(row.Hint);
    // The skew list also has a range, but its six entries already show it, so only spin fields get
    // the numbers.
    if (row.Range && row.Control == SettingControl::SpinField)
        hint += QStringLiteral(" Werte: %1 bis %2.").arg(row.Range->Minimum).arg(row.Range->Maximum);
    // For QuietZone this gives " Werte: 0 bis 100. Standard: 10."; its reader default 5 differs
    // and it sits in the dialog, so 5 is named too. MinLen's reader default 1 differs as well, but
    // its length field is in the main panel, so it gets no such sentence.
    hint += QStringLiteral(" Standard: %1.").arg(settingValueText(row, row.AreaDefault));
    // Whole-page recognition reads with the reader's own values; a code it
    // finds that the area misses may owe that to one of these.
    if (row.ReaderDefault && *row.ReaderDefault != row.AreaDefault && row.inSettingsDialog())
        hint += QStringLiteral(" Ohne Bereich (bei „Barcodes erkennen“) gilt der Standard des Lesers: %1.")
                    .arg(settingValueText(row, *row.ReaderDefault));
    return hint;
}
