/*
 * Checks the table of area settings against TOCRField. Each row reaches one TOCRField member
 * through a typed member pointer and carries its defaults, its statement column and its hint. A
 * fresh TOCRField(0) holds the area defaults that every test compares with. changeSetting alters
 * one row's member only, so that every other row can show it does not see the change.
 */
#include "AreaSettingTable.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// A value of the row's type that is no new area's value.
void changeSetting(const AreaSetting &row, TOCRField &field)
{
    // The numeric shift is at least 1000, so the changed value differs from the fresh one whatever
    // the default; booleans are negated instead.
    if (row.Type == SettingType::Text)
        field.*row.TextField = QStringLiteral("geändert");
    else if (row.Type == SettingType::Boolean)
        row.setNumber(field, !row.number(field));
    else
        row.setNumber(field, row.number(field) + 1000 + row.Column);
}

} // namespace

TEST(AreaSettingTable, AgreesWithANewDefinition)
{
    const TOCRField fresh(0);
    for (const AreaSetting &row : AreaSettingTable) {
        SCOPED_TRACE(row.Name);
        // Exactly one of the three member pointers is set, and it is the one that matches the
        // row's type.
        EXPECT_EQ(row.Type == SettingType::Integer, row.IntegerField != nullptr);
        EXPECT_EQ(row.Type == SettingType::Boolean, row.BooleanField != nullptr);
        EXPECT_EQ(row.Type == SettingType::Text, row.TextField != nullptr);
        if (row.Type == SettingType::Text)
            EXPECT_TRUE(row.text(fresh).isEmpty());
        else
            EXPECT_EQ(row.number(fresh), row.AreaDefault);
        // The reader's own value is given only where it is another.
        if (row.ReaderDefault)
            EXPECT_NE(*row.ReaderDefault, row.AreaDefault);
        // Looking a row up by its id must give back this very row, so no two rows can share an id.
        EXPECT_EQ(&areaSetting(row.Id), &row);
    }
}

TEST(AreaSettingTable, EachRowReachesItsOwnMemberOnly)
{
    for (const AreaSetting &row : AreaSettingTable) {
        SCOPED_TRACE(row.Name);
        const TOCRField fresh(0);
        TOCRField changed(0);
        // Only this row's member is changed, so same must report every other row equal and this
        // one different; a row that read a foreign member would fail here.
        changeSetting(row, changed);
        for (const AreaSetting &other : AreaSettingTable)
            EXPECT_EQ(other.same(fresh, changed), &other != &row) << other.Name;
        TOCRField copy(0);
        // copy carries over just the row's member: the copy then matches changed for this row,
        // while Name keeps its fresh value.
        row.copy(changed, copy);
        EXPECT_TRUE(row.same(copy, changed));
        EXPECT_EQ(copy.Name, fresh.Name);
    }
}

TEST(AreaSettingTable, ColumnsInTheOrderOfTheHostsStatements)
{
    QStringList columns;
    for (const AreaSetting *row : AreaSettingsInColumnOrder)
        columns << QString::fromLatin1(row->StatementColumn);
    // The joined string fixes the column order; adding, dropping or moving a row's column changes
    // it.
    EXPECT_EQ(columns.join(", "), "BCType, BCDirection, MinLen, MaxLen, AllowDuplicate, Code39Checksum, "
                                  "Code39StartStop, [Numeric], ConvertUPCE, ErrorCorrection, ExtendedC39, "
                                  "ShowCheckDig, OverSampling, LineJump, ColorThreshold, MinSpaceBar, QuietZone, "
                                  "NoiseReduction, SkewTolerance, Pattern");
}

TEST(AreaSettingTable, HintsNameRangeDefaultAndTheReadersOwnDefaultWhereItDiffers)
{
    struct Case
    {
        AreaSettingId id;
        const char *contains;
    };
    // Each case gives a piece of the expected hint; rows with a ReaderDefault, such as
    // ColorThreshold with 128 against 192, also name the reader's value.
    const Case cases[] = {
        {AreaSettingId::ColorThreshold, "Werte: 1 bis 255. Standard: 128. Ohne Bereich (bei „Barcodes erkennen“) "
                                        "gilt der Standard des Lesers: 192."},
        {AreaSettingId::LineJump, "Werte: 1 bis 1000. Standard: 5. Ohne Bereich (bei „Barcodes erkennen“) gilt "
                                  "der Standard des Lesers: 2."},
        {AreaSettingId::QuietZone, "Standard: 10. Ohne Bereich (bei „Barcodes erkennen“) gilt der Standard des "
                                   "Lesers: 5."},
        {AreaSettingId::SkewTolerance, "Standard: <5. Ohne Bereich (bei „Barcodes erkennen“) gilt der Standard "
                                       "des Lesers: <13."},
        {AreaSettingId::ShowCheckDig, "Standard: aus. Ohne Bereich"},
        {AreaSettingId::Code39StartStop, "Standard: an."},
        {AreaSettingId::Pattern, "Standard: leer."},
        {AreaSettingId::NoiseReduction, "Werte: 0 bis 5. Standard: 0."},
    };
    for (const Case &c : cases) {
        const AreaSetting &row = areaSetting(c.id);
        SCOPED_TRACE(row.Name);
        const QString hint = settingHint(row);
        EXPECT_TRUE(hint.startsWith(QString::fromUtf8(row.Hint))) << hint.toStdString();
        EXPECT_TRUE(hint.contains(QString::fromUtf8(c.contains))) << hint.toStdString();
        // The reader's default shows in the hint exactly when the row carries one.
        EXPECT_EQ(hint.contains(QStringLiteral("Standard des Lesers")), row.ReaderDefault.has_value())
            << hint.toStdString();
    }
    // Types and directions: whole-page recognition puts its own.
    EXPECT_FALSE(settingHint(areaSetting(AreaSettingId::BCType)).contains(QStringLiteral("Lesers")));
    EXPECT_EQ(settingHint(areaSetting(AreaSettingId::BCDirection)),
              QStringLiteral("Die Leserichtung des Codes auf der Seite. Standard: Left -> Right."));
    EXPECT_EQ(settingHint(areaSetting(AreaSettingId::MinLen)),
              QStringLiteral("Die Mindestlänge der gelesenen Daten, 1 bis 9999. Standard: 2."));
}
