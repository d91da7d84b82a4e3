/*
 * Unit tests for three editor helpers that need no dialog: the free-name and name-acceptance rules
 * for barcode areas, the reset values and field write-back of AdvancedBarcodeSettings, and the
 * focus-out callback of ExitNotifier. The naming tests are table-driven, and each row is traced
 * with SCOPED_TRACE so that a failing row names its input. The ExitNotifier test sends synthetic
 * focus events straight to a line edit, so no window has to be shown or focused.
 */
#include "AdvancedBarcodeSettings.h"
#include "AreaNaming.h"
#include "ExitNotifier.h"
#include "QtPrinters.h"
#include "U_Types.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// --- naming ---------------------------------------------------------------------------

TEST(AreaNaming, NextFreeNameCountsUpFromTheNumberOfEntriesPlusOne)
{
    // Each expectation follows from starting at the number of captions plus one and counting up
    // while that exact name is taken. Two captions give 3, and "3 Barcode-Bereich" is present, so
    // the result is 4. Only exact matches block a number, so captions with another case or with
    // padding leave 4 free in the fifth and sixth rows.
    const std::pair<QStringList, const char *> cases[] = {
        {{}, "1 Barcode-Bereich"},
        {{"1 Barcode-Bereich", "3 Barcode-Bereich"}, "4 Barcode-Bereich"},
        {{"2 Barcode-Bereich"}, "3 Barcode-Bereich"},
        {{"2 Barcode-Bereich", "3 Barcode-Bereich", "4 Barcode-Bereich"}, "5 Barcode-Bereich"},
        {{"A", "3 barcode-bereich", "03 Barcode-Bereich"}, "4 Barcode-Bereich"},
        {{"A", "B", " 3 Barcode-Bereich"}, "4 Barcode-Bereich"},
        {{"A", "B", "4 Barcode-Bereich"}, "5 Barcode-Bereich"},
    };
    for (const auto &[captions, expected] : cases) {
        SCOPED_TRACE(captions.join('|').toStdString());
        EXPECT_EQ(nextFreeAreaName(captions), expected);
    }
}

TEST(AreaNaming, NewNamesMustBeUniqueAndNotReserved)
{
    const QStringList captions = {"1 Barcode-Bereich", "Kunde", "Datum "};
    // The rows pin the rules. A name is refused if it equals a caption exactly (case and trailing
    // blanks count), if it begins with "Element_" in that case, or if it is exactly "<kein
    // Barcode-Feld>". Differently cased or padded variants pass, and so do empty and blank names.
    const std::pair<const char *, bool> cases[] = {
        {"1 Barcode-Bereich", false}, {"Kunde", false},          {"kunde", true},
        {"Datum ", false},            {"Datum", true},           {"Element_", false},
        {"Element_1", false},         {"ELEMENT_1", true},       {"Elemen", true},
        {"x Element_", true},         {"<kein Barcode-Feld>", false}, {" <kein Barcode-Feld>", true},
        {"<kein Barcode-Feld> ", true}, {"", true},             {"   ", true},
    };
    for (const auto &[name, accepted] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(isAcceptableAreaName(captions, QString::fromUtf8(name)), accepted);
    }
    // An empty name is refused once a caption is empty, because the duplicate rule applies to it
    // like any other name.
    EXPECT_FALSE(isAcceptableAreaName({""}, ""));
}

// --- the dialog's values --------------------------------------------------------------

TEST(AdvancedBarcodeSettings, ResetValuesAreThoseOfTheDialogsTable)
{
    // QuietZone 10, LineJump 5, ColorThreshold 128 and MinSpaceBar 1 are the only non-zero numbers
    // among the reset values, and Pattern is empty.
    const AdvancedBarcodeSettings r = AdvancedBarcodeSettings::resetValues();
    EXPECT_TRUE(r.Code39StartStop);
    EXPECT_FALSE(r.ExtendedC39);
    EXPECT_TRUE(r.ConvertUPCE);
    EXPECT_FALSE(r.Numeric);
    EXPECT_FALSE(r.OverSampling);
    EXPECT_TRUE(r.AllowDuplicate);
    EXPECT_FALSE(r.Code39Checksum);
    EXPECT_FALSE(r.ErrorCorrection);
    EXPECT_FALSE(r.ShowCheckDig);
    EXPECT_EQ(r.SkewTolerance, 0);
    EXPECT_EQ(r.Pattern, "");
    EXPECT_EQ(r.NoiseReduction, 0);
    EXPECT_EQ(r.QuietZone, 10);
    EXPECT_EQ(r.LineJump, 5);
    EXPECT_EQ(r.ColorThreshold, 128);
    EXPECT_EQ(r.MinSpaceBar, 1);
}

TEST(AdvancedBarcodeSettings, WritingTouchesTheSixteenFieldsOnly)
{
    // Handle 7 and the name, area, type, direction and length values set here are the parts
    // writeTo must leave untouched.
    TOCRField field(7);
    field.Name = "Kunde";
    field.BCArea = "1,2,3,4";
    field.BCType = 16;
    field.BCDirection = 4;
    field.MinLen = 3;
    field.MaxLen = 30;
    AdvancedBarcodeSettings s;
    // Each value differs from its reset value, and NoiseReduction is negative, so a field that is
    // not written or not read back would show up in the comparison.
    s.Numeric = s.ShowCheckDig = true;
    s.SkewTolerance = 5;
    s.Pattern = "X";
    s.NoiseReduction = -1;
    s.QuietZone = 2;
    s.LineJump = 3;
    s.ColorThreshold = 4;
    s.MinSpaceBar = 5;
    s.writeTo(field);
    // of() reads back exactly what writeTo() stored, so all sixteen settings round-trip; the
    // checks after it show the rest of the field is unchanged.
    EXPECT_EQ(AdvancedBarcodeSettings::of(field), s);
    EXPECT_EQ(field.ObjectHandle, 7);
    EXPECT_EQ(field.Name, "Kunde");
    EXPECT_EQ(field.BCArea, "1,2,3,4");
    EXPECT_EQ(field.BCType, 16);
    EXPECT_EQ(field.BCDirection, 4);
    EXPECT_EQ(field.MinLen, 3);
    EXPECT_EQ(field.MaxLen, 30);
}

TEST(ExitNotifier, CallsOnFocusMovesWithinTheWindowOnly)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *a = new QLineEdit;
    auto *b = new QLineEdit;
    layout->addWidget(a);
    layout->addWidget(b);
    int exits = 0;
    // Exits are counted. Focus lost to another window or to a popup must not count, while tab,
    // mouse and other reasons count once each.
    ExitNotifier::watch(a, [&] { ++exits; });
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent e(QEvent::FocusOut, reason);
        QApplication::sendEvent(a, &e);
    }
    EXPECT_EQ(exits, 0);
    for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::MouseFocusReason, Qt::OtherFocusReason}) {
        QFocusEvent e(QEvent::FocusOut, reason);
        QApplication::sendEvent(a, &e);
    }
    EXPECT_EQ(exits, 3);
    // A focus-in on the watched edit and a focus-out on the unwatched sibling both leave the count
    // at 3.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(a, &in);
    QFocusEvent otherOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(b, &otherOut);
    EXPECT_EQ(exits, 3);
}

} // namespace
