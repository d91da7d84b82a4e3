#pragma once

#include "U_Types.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// The twenty reader settings of an area, one row each. Loading, saving, the
// settings put onto the reader, the settings dialog and the demo's stored
// areas all walk this table, so that a setting is described in one place.

enum class AreaSettingId
{
    BCType,
    BCDirection,
    MinLen,
    MaxLen,
    Code39StartStop,
    ExtendedC39,
    ConvertUPCE,
    Numeric,
    OverSampling,
    AllowDuplicate,
    Code39Checksum,
    ErrorCorrection,
    ShowCheckDig,
    SkewTolerance,
    Pattern,
    NoiseReduction,
    QuietZone,
    LineJump,
    ColorThreshold,
    MinSpaceBar,
};
inline constexpr std::size_t AreaSettingCount = 20;

enum class SettingType
{
    Integer,
    Boolean,
    Text
};

// The control that edits a setting: the first three sit in the area panel of
// the main window, the others in the settings dialog.
enum class SettingControl
{
    TypeList,
    DirectionList,
    LengthField,
    CheckBox,
    SkewList,
    TextField,
    SpinField
};

struct SettingRange
{
    std::int32_t Minimum;
    std::int32_t Maximum;
};

struct AreaSetting
{
    AreaSettingId Id;
    // The TOCRField member and the BCAreas column of the same name.
    const char *Name;
    // The column as the host's statements write it ("[Numeric]").
    const char *StatementColumn;
    // Position in the statements' column list, BCType 0 to Pattern 19.
    int Column;
    SettingType Type;
    // A new area's value; Booleans as 1 and 0. The pattern is empty.
    std::int32_t AreaDefault;
    // What the reader takes when nobody puts the setting (whole-page
    // recognition puts only types and directions); none where it is the
    // area's default.
    std::optional<std::int32_t> ReaderDefault;
    // The values the reader honours; it takes any other as the nearer bound.
    // None where every value has a meaning.
    std::optional<SettingRange> Range;
    SettingControl Control;
    const char *ControlName;
    // The caption's own label; none for a check box, which carries it.
    const char *LabelName;
    const char *Caption;
    // What the setting does, for the control's hint; the range, the default
    // and the reader's own default are added from the row.
    const char *Hint;
    // The reader's setting and the position of its put in an area's puts.
    const char *ReaderProperty;
    int ReaderPosition;
    std::int32_t TOCRField::*IntegerField = nullptr;
    bool TOCRField::*BooleanField = nullptr;
    QString TOCRField::*TextField = nullptr;

    constexpr bool inSettingsDialog() const { return Control >= SettingControl::CheckBox; }

    // An Integer or Boolean setting's value, Booleans as 1 and 0.
    std::int32_t number(const TOCRField &field) const;
    // Booleans take any non-zero number as true.
    void setNumber(TOCRField &field, std::int32_t value) const;
    const QString &text(const TOCRField &field) const { return field.*TextField; }
    void copy(const TOCRField &from, TOCRField &to) const;
    bool same(const TOCRField &a, const TOCRField &b) const;
};

// The skew tolerance's positions 0 to 5 as the dialog lists them.
inline const QStringList SkewToleranceEntries{"<5", "<13", "<21", "<29", "<37", "<45"};

namespace AreaSettingRows {

constexpr AreaSetting integer(AreaSetting row, std::int32_t TOCRField::*field)
{
    row.Type = SettingType::Integer;
    row.IntegerField = field;
    return row;
}
constexpr AreaSetting boolean(AreaSetting row, bool TOCRField::*field)
{
    row.Type = SettingType::Boolean;
    row.BooleanField = field;
    return row;
}
constexpr AreaSetting text(AreaSetting row, QString TOCRField::*field)
{
    row.Type = SettingType::Text;
    row.TextField = field;
    return row;
}

using enum AreaSettingId;
using enum SettingControl;
using Range = SettingRange;

// In the order of TOCRField's declaration, which is the order in which the
// panel and the dialog list their controls.
inline constexpr std::array<AreaSetting, AreaSettingCount> Table{{
    integer({BCType, "BCType", "BCType", 0, {}, 1, 1919, {}, TypeList, "CB_BCType", "L_BCType", "Barcodetype",
             "Der Barcodetyp, den der Bereich liest.", "BarcodeTypes", 0},
            &TOCRField::BCType),
    integer({BCDirection, "BCDirection", "BCDirection", 1, {}, 1, 15, {}, DirectionList, "CB_BCDirection",
             "L_BCDirection", "Direction", "Die Leserichtung des Codes auf der Seite.", "Directions", 1},
            &TOCRField::BCDirection),
    integer({MinLen, "MinLen", "MinLen", 2, {}, 2, 1, {}, LengthField, "SE_BCMinWidth", "L_BCLength",
             "Length min/max", "Die Mindestlänge der gelesenen Daten, 1 bis 9999.", "MinLength", 2},
            &TOCRField::MinLen),
    integer({MaxLen, "MaxLen", "MaxLen", 3, {}, 999, {}, {}, LengthField, "SE_BCMaxWidth", "L_BCLenSplitter", "/",
             "Die Höchstlänge der gelesenen Daten, 1 bis 9999.", "MaxLength", 3},
            &TOCRField::MaxLen),
    boolean({Code39StartStop, "Code39StartStop", "Code39StartStop", 6, {}, 1, {}, {}, CheckBox, "CB_Expect39",
             nullptr, "Expect Code 39 Start/Stop",
             "Code 39 ohne die Start- und Stoppzeichen melden; aus: als „*DATEN*“.", "Code39StartStop", 6},
            &TOCRField::Code39StartStop),
    boolean({ExtendedC39, "ExtendedC39", "ExtendedC39", 10, {}, 0, {}, {}, CheckBox, "CB_Extended39", nullptr,
             "Extended Code-39", "Code 39 als Full ASCII lesen („+A“ wird „a“, „/A“ wird „!“).", "ExtendedCode39",
             10},
            &TOCRField::ExtendedC39),
    boolean({ConvertUPCE, "ConvertUPCE", "ConvertUPCE", 8, {}, 1, 0, {}, CheckBox, "CB_ConvertUPC", nullptr,
             "Convert UPC-E to EAN-13", "Einen UPC-E als seine 13-stellige EAN-13-Nummer melden.",
             "ConvertUPCEToEAN13", 8},
            &TOCRField::ConvertUPCE),
    boolean({Numeric, "Numeric", "[Numeric]", 7, {}, 0, {}, {}, CheckBox, "CB_Numeric", nullptr, "Numeric Barcode",
             "Nur Daten aus den Ziffern 0 bis 9 melden.", "ReadNumeric", 16},
            &TOCRField::Numeric),
    boolean({OverSampling, "OverSampling", "OverSampling", 12, {}, 0, {}, {}, CheckBox, "CB_OverSample", nullptr,
             "Use Over Sampling",
             "Das Bild zusätzlich in doppelter Größe lesen, für feine Codes auf groben Scans; langsamer.",
             "UseOverSampling", 19},
            &TOCRField::OverSampling),
    boolean({AllowDuplicate, "AllowDuplicate", "AllowDuplicate", 4, {}, 1, {}, {}, CheckBox, "CB_Duplicates",
             nullptr, "Allow Duplicates", "Aus: ein zweiter Code mit gleichem Typ und gleichen Daten wird verworfen.",
             "AllowDuplicateValues", 4},
            &TOCRField::AllowDuplicate),
    boolean({Code39Checksum, "Code39Checksum", "Code39Checksum", 5, {}, 0, {}, {}, CheckBox, "CB_Checksum", nullptr,
             "Code-39 Checksum", "Code 39 nur mit richtigem Prüfzeichen (Modulo 43) melden.", "Code39Checksum", 5},
            &TOCRField::Code39Checksum),
    boolean({ErrorCorrection, "ErrorCorrection", "ErrorCorrection", 9, {}, 0, {}, {}, CheckBox, "CB_Error", nullptr,
             "Error Correction",
             "Einen linearen Code schon melden, wenn ihn eine einzige Abtastzeile liest (beschädigte oder kurze "
             "Balken); aus: zwei Zeilen müssen ihn gleich lesen.",
             "ErrorCorrection", 9},
            &TOCRField::ErrorCorrection),
    boolean({ShowCheckDig, "ShowCheckDig", "ShowCheckDig", 11, {}, 0, 1, {}, CheckBox, "CB_CheckDigits", nullptr,
             "Show check digits",
             "Die Prüfziffer von EAN-8, EAN-13, UPC-A und UPC-E (und das Prüfzeichen von Code 39) mit melden.",
             "ShowCheckDigit", 18},
            &TOCRField::ShowCheckDig),
    integer({SkewTolerance, "SkewTolerance", "SkewTolerance", 18, {}, 0, 1, Range{0, 5}, SkewList, "CB_Skew", "L_Skew",
             "Skew Tolerance", "Wie schräg ein Code stehen darf, von unter 5 bis unter 45 Grad.", "SkewTolerance", 17},
            &TOCRField::SkewTolerance),
    text({Pattern, "Pattern", "Pattern", 19, {}, 0, {}, {}, TextField, "E_Pattern", "L_Pattern", "Pattern",
          "Muster, zu dem die ganzen Daten passen müssen: ? ein Zeichen, * beliebig viele, # eine Ziffer, @ ein "
          "Buchstabe, | trennt Alternativen, \\ nimmt das nächste Zeichen wörtlich; leer: alles.",
          "Pattern", 14},
         &TOCRField::Pattern),
    integer({NoiseReduction, "NoiseReduction", "NoiseReduction", 17, {}, 0, {}, Range{0, 5}, SpinField, "SE_Noise",
             "L_Noise", "Noise Reduction",
             "Durchgänge eines 3x3-Medianfilters vor dem Lesen: entfernt Flecken, macht feine Codes unscharf.",
             "NoiseReduction", 13},
            &TOCRField::NoiseReduction),
    integer({QuietZone, "QuietZone", "QuietZone", 16, {}, 10, 5, Range{0, 100}, SpinField, "SE_Quiet", "L_Quiet",
             "Quiet Zone", "Freier Rand vor und nach einem linearen Code in schmalen Elementen; 0 prüft ihn nicht.",
             "QuietZoneSize", 15},
            &TOCRField::QuietZone),
    integer({LineJump, "LineJump", "LineJump", 13, {}, 5, 2, Range{1, 1000}, SpinField, "SE_LineJump", "L_LineJump",
             "Line Jump",
             "Abstand der Abtastzeilen in Pixeln: größer ist schneller, übersieht aber kurze Balken. PDF417 liest "
             "der Leser unabhängig davon.",
             "LineJump", 11},
            &TOCRField::LineJump),
    integer({ColorThreshold, "ColorThreshold", "ColorThreshold", 14, {}, 128, 192, Range{1, 255}, SpinField,
             "SE_ColorThres", "L_ColorThres", "Color Threshold",
             "Grauwert, unter dem ein Pixel als Druck zählt. Code 2 of 5 und Patch-Codes liest der Leser nur mit "
             "dieser Schwelle, die anderen Typen auch mit einer eigenen.",
             "ColorThreshold", 7},
            &TOCRField::ColorThreshold),
    integer({MinSpaceBar, "MinSpaceBar", "MinSpaceBar", 15, {}, 1, {}, Range{1, 20}, SpinField, "SE_SpaceBar",
             "L_SpaceBar", "Min. Space Bar Width",
             "Balken und Lücken schmaler als so viele Pixel werden vor dem Lesen entfernt, mit Staub und Streifen.",
             "MinSpaceBarWidth", 12},
            &TOCRField::MinSpaceBar),
}};

// The rows in another order, given by a position each row carries.
template <int AreaSetting::*Position>
constexpr std::array<const AreaSetting *, AreaSettingCount> orderedBy()
{
    std::array<const AreaSetting *, AreaSettingCount> rows{};
    for (const AreaSetting &row : Table)
        rows[static_cast<std::size_t>(row.*Position)] = &row;
    return rows;
}

// Each position must name every row once, and each row must sit at its id.
template <int AreaSetting::*Position>
constexpr bool isPermutation()
{
    std::array<bool, AreaSettingCount> seen{};
    for (const AreaSetting &row : Table) {
        const int p = row.*Position;
        if (p < 0 || p >= int(AreaSettingCount) || seen[std::size_t(p)])
            return false;
        seen[std::size_t(p)] = true;
    }
    return true;
}
constexpr bool rowsSitAtTheirIds()
{
    for (std::size_t i = 0; i < Table.size(); ++i)
        if (Table[i].Id != AreaSettingId(i))
            return false;
    return true;
}
static_assert(isPermutation<&AreaSetting::Column>() && isPermutation<&AreaSetting::ReaderPosition>());
static_assert(rowsSitAtTheirIds());

} // namespace AreaSettingRows

inline constexpr const std::array<AreaSetting, AreaSettingCount> &AreaSettingTable = AreaSettingRows::Table;

constexpr const AreaSetting &areaSetting(AreaSettingId id)
{
    return AreaSettingTable[static_cast<std::size_t>(id)];
}

// In the order of the columns in the host's statements.
inline constexpr std::array<const AreaSetting *, AreaSettingCount> AreaSettingsInColumnOrder =
    AreaSettingRows::orderedBy<&AreaSetting::Column>();
// In the order in which an area's settings are put onto the reader.
inline constexpr std::array<const AreaSetting *, AreaSettingCount> AreaSettingsInReaderOrder =
    AreaSettingRows::orderedBy<&AreaSetting::ReaderPosition>();

// A value as the dialog and its hints name it: "an"/"aus", the skew entry,
// "leer" for an empty pattern, the type or direction name, else the number.
QString settingValueText(const AreaSetting &row, std::int32_t value);

// The hint of a row's control: what it does, the range the reader honours
// (the dialog's spin fields), the area's default and, in the dialog, the
// reader's own default where it differs, which whole-page recognition reads
// with. (That recognition puts its own types and directions.)
QString settingHint(const AreaSetting &row);
