/*
 * Checks that an area's settings reach the reader as property puts, and that the setting table
 * agrees with the reader's own list. The puts are checked in table order, with their exact variant
 * types and values. ScriptedAutomationObject records each call, so order and argument types can be
 * compared, while DabBarcodeReaderSettings holds the resulting ReaderSettings, so the end state
 * can be compared as a value and as JSON. The last test checks the table's reader property names
 * and defaults against ReaderSettings.
 */
#include "AreaSettingTable.h"
#include "QtPrinters.h"
#include "ReaderSettingsMapping.h"
#include "ScriptedReader.h"
#include "U_Types.h"
#include "DabBarcodeReaderSettings.h"

#include <gtest/gtest.h>

namespace {

// Returns the member names in call order, and fails the test for any recorded call that is not a
// property put, such as a get or a method call.
QStringList puts(const ScriptedAutomationObject &settings)
{
    QStringList out;
    for (const auto &c : settings.calls()) {
        EXPECT_EQ(c.kind, ScriptedAutomationObject::CallKind::PropertyPut) << c.member.toStdString();
        out << c.member;
    }
    return out;
}

} // namespace

TEST(ApplyAreaSettings, PutsTheDefaultsInTheTablesOrderWithTheirTypes)
{
    auto settings = std::make_shared<ScriptedAutomationObject>();
    ApplyAreaSettings(*settings, TOCRField(0));

    EXPECT_EQ(puts(*settings), QStringList({"BarcodeTypes", "Directions", "MinLength", "MaxLength",
                                            "AllowDuplicateValues", "Code39Checksum", "Code39StartStop",
                                            "ColorThreshold", "ConvertUPCEToEAN13", "ErrorCorrection",
                                            "ExtendedCode39", "LineJump", "MinSpaceBarWidth", "NoiseReduction",
                                            "Pattern", "QuietZoneSize", "ReadNumeric", "SkewTolerance",
                                            "ShowCheckDigit", "UseOverSampling"}));
    // Compared by metaType as well as by value, so sending an int setting as a bool or a double,
    // or the pattern as a null QString, fails even if the values compare equal.
    const QVariantList expected = {1,    1,     2,   999,   true, false, true,      128, true, false,
                                   false, 5,    1,   0,     QStringLiteral(""), 10, false, 0, false, false};
    // Asserted first, because the loop below indexes calls() by the length of expected.
    ASSERT_EQ(settings->calls().size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QVariant &sent = settings->calls()[i].args.value(0);
        SCOPED_TRACE(settings->calls()[i].member.toStdString());
        // Integers as 32-bit integers, Booleans as automation Booleans, the
        // pattern as a real (not null) string.
        EXPECT_EQ(sent.metaType(), expected[i].metaType());
        EXPECT_EQ(sent, expected[i]);
    }
    // AllowDuplicateValues (true) and Code39Checksum (false) are sent as automation Booleans,
    // which convert to the integers -1 and 0.
    EXPECT_EQ(automation::variantToInt32(settings->calls()[4].args[0]), -1);
    EXPECT_EQ(automation::variantToInt32(settings->calls()[5].args[0]), 0);
}

// Values go out exactly as stored, with no range or flag check. A direction of 3, which combines
// two flags, and a negative minimum length both reach the reader unchanged.
TEST(ApplyAreaSettings, SendsStoredValuesUnchecked)
{
    TOCRField f(3);
    f.BCType = 1024;
    f.BCDirection = 3; // not a single flag: still sent as stored
    f.MinLen = -4;
    f.SkewTolerance = 5; // "<45"
    f.Pattern = QStringLiteral("47#1");
    f.ShowCheckDig = true;
    f.Code39StartStop = false;

    auto settings = std::make_shared<ScriptedAutomationObject>();
    ApplyAreaSettings(*settings, f);
    EXPECT_EQ(settings->scriptedProperty("BarcodeTypes"), 1024);
    EXPECT_EQ(settings->scriptedProperty("Directions"), 3);
    EXPECT_EQ(settings->scriptedProperty("MinLength"), -4);
    EXPECT_EQ(settings->scriptedProperty("SkewTolerance"), 5);
    EXPECT_EQ(settings->scriptedProperty("Pattern"), "47#1");
    EXPECT_EQ(automation::variantToInt32(settings->scriptedProperty("ShowCheckDigit")), -1);
    EXPECT_EQ(settings->scriptedProperty("Code39StartStop"), false);
}

// A page scan sets only the type mask and the directions, and leaves every other reader setting as
// it was. The value 15 sets the four direction bits that DirectionMaskNames(15) names.
TEST(ApplyPageSettings, PutsTypesWithoutPatchCodesAndAllDirectionsOnly)
{
    auto settings = std::make_shared<ScriptedAutomationObject>();
    ApplyPageSettings(*settings);
    EXPECT_EQ(puts(*settings), QStringList({"BarcodeTypes", "Directions"}));
    EXPECT_EQ(settings->scriptedProperty("BarcodeTypes"), 1919);
    EXPECT_EQ(settings->scriptedProperty("Directions"), 15);
}

// Against the real settings component rather than the script, so a put under a wrong property name
// would leave a default in place and show up here.
TEST(ApplyAreaSettings, ReachesEverySettingOfTheRealComponent)
{
    TOCRField f(0);
    f.BCType = 2;
    f.BCDirection = 8;
    f.MinLen = 3;
    f.MaxLen = 40;
    f.AllowDuplicate = false;
    f.Code39Checksum = true;
    f.Code39StartStop = false;
    f.ColorThreshold = 100;
    f.ConvertUPCE = true;
    f.ErrorCorrection = true;
    f.ExtendedC39 = true;
    f.LineJump = 7;
    f.MinSpaceBar = 2;
    f.NoiseReduction = 1;
    f.Pattern = QStringLiteral("INV-*");
    f.QuietZone = 4;
    f.Numeric = true;
    f.SkewTolerance = 3;
    f.ShowCheckDig = false;
    f.OverSampling = true;

    DabBarcodeReaderSettings settings;
    ApplyAreaSettings(settings, f);
    // Every value differs from the component's default, so each put must land.
    ReaderSettings expected;
    expected.BarcodeTypes = 2;
    expected.Directions = 8;
    expected.MinLength = 3;
    expected.MaxLength = 40;
    expected.AllowDuplicateValues = false;
    expected.Code39Checksum = true;
    expected.Code39StartStop = false;
    expected.ColorThreshold = 100;
    expected.ConvertUPCEToEAN13 = true;
    expected.ErrorCorrection = true;
    expected.ExtendedCode39 = true;
    expected.LineJump = 7;
    expected.MinSpaceBarWidth = 2;
    expected.NoiseReduction = 1;
    expected.Pattern = QStringLiteral("INV-*");
    expected.QuietZoneSize = 4;
    expected.ReadNumeric = true;
    expected.SkewTolerance = 3;
    expected.ShowCheckDigit = false;
    expected.UseOverSampling = true;
    // Proves the claim above for every name, because a value that equals the default could not
    // show whether its put arrived.
    for (const QString &name : ReaderSettings::names())
        EXPECT_NE(expected.get(name), ReaderSettings().get(name)) << name.toStdString();
    // Compared both as a value and as JSON, so a difference that one of the two ignores is still
    // seen.
    EXPECT_EQ(settings.settings(), expected);
    EXPECT_EQ(settings.settings().toJson(), expected.toJson());
}

// The table's idea of the reader: its setting names in the order of an area's
// puts, and its own defaults, which apply where nobody puts a setting.
TEST(AreaSettingTable, KnowsTheReadersSettingsAndTheirDefaults)
{
    QStringList properties;
    // The table's reader order must equal ReaderSettings::names(), which is the put order checked
    // in the first test.
    for (const AreaSetting *row : AreaSettingsInReaderOrder)
        properties << QString::fromLatin1(row->ReaderProperty);
    EXPECT_EQ(properties, ReaderSettings::names());

    const ReaderSettings reader;
    for (const AreaSetting &row : AreaSettingTable) {
        SCOPED_TRACE(row.Name);
        // A row's ReaderDefault, when present, overrides its AreaDefault as the value the reader
        // starts with.
        const std::int32_t value = row.ReaderDefault.value_or(row.AreaDefault);
        const QString property = QString::fromLatin1(row.ReaderProperty);
        // get() returns text. Integers are compared as decimal strings, Booleans as
        // "true"/"false", and text settings as an empty QString.
        switch (row.Type) {
        case SettingType::Integer:
            EXPECT_EQ(reader.get(property), QString::number(value));
            break;
        case SettingType::Boolean:
            EXPECT_EQ(reader.get(property), value ? QStringLiteral("true") : QStringLiteral("false"));
            break;
        case SettingType::Text:
            EXPECT_EQ(reader.get(property), QString());
            break;
        }
    }
}
