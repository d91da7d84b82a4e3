/*
 * Tests of TF_BarcodeSettings as it is built from its settings table. Each row's widget must carry
 * its object name, geometry, parent and caption, and the skew choice and spin edits must have
 * their item list and ranges. Tab must walk the rows in order and end at the OK and Abbrechen
 * buttons. The two rows whose reader default differs must say so in their tooltips. Each test
 * constructs a fresh dialog and reads its public widget members without showing it.
 */
#include "QtPrinters.h"
#include "TSpinEdit.h"
#include "U_Assistent.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The dialog builds its rows from the settings table; they must stand where
// the dialog's layout has them, with the given names and captions.
TEST(SettingsDialogLayout, RowsStandWhereTheLayoutPutsThem)
{
    TF_BarcodeSettings d;
    // One expected widget: its member pointer, object name, geometry in parent coordinates and
    // text. The caption stays null for the combo, line and spin edits, whose text is not compared.
    struct Place
    {
        QWidget *widget;
        const char *name;
        QRect geometry;
        const char *caption; // check boxes and labels
    };
    // Check boxes form two columns at x 12 and 192, stepping 20 down from y 20. Label rows step 30
    // from y 147, and each field sits 3 pixels higher and is 22 tall.
    const Place places[] = {
        {d.CB_Expect39, "CB_Expect39", {12, 20, 170, 17}, "Expect Code 39 Start/Stop"},
        {d.CB_Extended39, "CB_Extended39", {12, 40, 170, 17}, "Extended Code-39"},
        {d.CB_ConvertUPC, "CB_ConvertUPC", {12, 60, 170, 17}, "Convert UPC-E to EAN-13"},
        {d.CB_Numeric, "CB_Numeric", {12, 80, 170, 17}, "Numeric Barcode"},
        {d.CB_OverSample, "CB_OverSample", {12, 100, 170, 17}, "Use Over Sampling"},
        {d.CB_Duplicates, "CB_Duplicates", {192, 20, 170, 17}, "Allow Duplicates"},
        {d.CB_Checksum, "CB_Checksum", {192, 40, 170, 17}, "Code-39 Checksum"},
        {d.CB_Error, "CB_Error", {192, 60, 170, 17}, "Error Correction"},
        {d.CB_CheckDigits, "CB_CheckDigits", {192, 80, 170, 17}, "Show check digits"},
        {d.L_Skew, "L_Skew", {16, 147, 140, 17}, "Skew Tolerance"},
        {d.CB_Skew, "CB_Skew", {168, 144, 200, 22}, nullptr},
        {d.L_Pattern, "L_Pattern", {16, 177, 140, 17}, "Pattern"},
        {d.E_Pattern, "E_Pattern", {168, 174, 200, 22}, nullptr},
        {d.L_Noise, "L_Noise", {16, 207, 140, 17}, "Noise Reduction"},
        {d.SE_Noise, "SE_Noise", {168, 204, 200, 22}, nullptr},
        {d.L_Quiet, "L_Quiet", {16, 237, 140, 17}, "Quiet Zone"},
        {d.SE_Quiet, "SE_Quiet", {168, 234, 200, 22}, nullptr},
        {d.L_LineJump, "L_LineJump", {16, 267, 140, 17}, "Line Jump"},
        {d.SE_LineJump, "SE_LineJump", {168, 264, 200, 22}, nullptr},
        {d.L_ColorThres, "L_ColorThres", {16, 297, 140, 17}, "Color Threshold"},
        {d.SE_ColorThres, "SE_ColorThres", {168, 294, 200, 22}, nullptr},
        {d.L_SpaceBar, "L_SpaceBar", {16, 327, 140, 17}, "Min. Space Bar Width"},
        {d.SE_SpaceBar, "SE_SpaceBar", {168, 324, 200, 22}, nullptr},
    };
    for (const Place &p : places) {
        SCOPED_TRACE(p.name);
        ASSERT_NE(p.widget, nullptr);
        EXPECT_EQ(p.widget->objectName(), p.name);
        EXPECT_EQ(p.widget->geometry(), p.geometry);
        // The parent is derived from the name. Members beginning "CB" sit in the options group
        // box, except CB_Skew, which shares that prefix but is a combo box placed on the dialog
        // itself.
        EXPECT_EQ(p.widget->parentWidget(), p.name[0] == 'C' && p.name[1] == 'B' && p.widget != d.CB_Skew
                                                ? static_cast<QWidget *>(d.GB_Options)
                                                : static_cast<QWidget *>(&d));
        // qobject_cast yields null for other widget types, so captions are compared only for check
        // boxes and labels.
        if (auto *box = qobject_cast<QCheckBox *>(p.widget))
            EXPECT_EQ(box->text(), p.caption);
        if (auto *label = qobject_cast<QLabel *>(p.widget))
            EXPECT_EQ(label->text(), p.caption);
    }
    // The skew combo box holds six entries; only the last entry's text is pinned.
    EXPECT_EQ(d.CB_Skew->count(), 6);
    EXPECT_EQ(d.CB_Skew->itemText(5), "<45");
    // All five spin edits share the same range of -9999 to 9999.
    for (TSpinEdit *spin : {d.SE_Noise, d.SE_Quiet, d.SE_LineJump, d.SE_ColorThres, d.SE_SpaceBar}) {
        EXPECT_EQ(spin->minimum(), -9999);
        EXPECT_EQ(spin->maximum(), 9999);
    }
}

TEST(SettingsDialogLayout, TabGoesThroughTheRowsInTheirOrderThenOkAndAbbrechen)
{
    TF_BarcodeSettings d;
    // The chain also holds labels and the inner parts of the fields.
    QStringList order;
    // The walk starts at the first check box and follows nextInFocusChain until it is back there.
    // The chain is circular, so the loop makes exactly one round.
    QWidget *w = d.CB_Expect39;
    do {
        // Only widgets that accept Tab focus and have a name that is neither empty nor Qt-internal
        // ("qt_") are recorded, which drops labels and the inner editors of composite fields.
        if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty()
            && !w->objectName().startsWith(QLatin1String("qt_")))
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != d.CB_Expect39);
    // The OK and Abbrechen buttons come last, after the final spin edit.
    EXPECT_EQ(order, QStringList({"CB_Expect39", "CB_Extended39", "CB_ConvertUPC", "CB_Numeric", "CB_OverSample",
                                  "CB_Duplicates", "CB_Checksum", "CB_Error", "CB_CheckDigits", "CB_Skew",
                                  "E_Pattern", "SE_Noise", "SE_Quiet", "SE_LineJump", "SE_ColorThres",
                                  "SE_SpaceBar", "B_OK", "B_Abort"}));
}

// Whole-page recognition reads with the reader's own threshold and line
// spacing; the hints of those rows say so, so that a code found there and
// missed in the area can be explained.
TEST(SettingsDialogHints, ThresholdAndLineJumpNameTheReadersOwnDefault)
{
    TF_BarcodeSettings d;
    // Each row pairs a field with its label and the German text its tooltip must end with. That
    // text gives the table default and, for whole-page recognition without an area, the reader's
    // own 192 or 2.
    const std::tuple<QWidget *, QLabel *, const char *> rows[] = {
        {d.SE_ColorThres, d.L_ColorThres, "Standard: 128. Ohne Bereich (bei „Barcodes erkennen“) gilt der "
                                          "Standard des Lesers: 192."},
        {d.SE_LineJump, d.L_LineJump, "Standard: 5. Ohne Bereich (bei „Barcodes erkennen“) gilt der Standard des "
                                      "Lesers: 2."},
    };
    for (const auto &[field, label, ending] : rows) {
        SCOPED_TRACE(field->objectName().toStdString());
        EXPECT_TRUE(field->toolTip().endsWith(QString::fromUtf8(ending))) << field->toolTip().toStdString();
        // The label carries the very same tooltip, so hovering over either one explains the value.
        EXPECT_EQ(label->toolTip(), field->toolTip());
    }
    // Rows without a reader-specific default must not mention the reader ("Lesers") at all.
    for (QWidget *same : std::initializer_list<QWidget *>{d.SE_Noise, d.SE_SpaceBar, d.E_Pattern, d.CB_Expect39})
        EXPECT_FALSE(same->toolTip().contains(QStringLiteral("Lesers"))) << same->objectName().toStdString();
}

} // namespace
