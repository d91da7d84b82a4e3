/*
 * Drives the editor window with simulated mouse and keyboard input to check how the barcode area
 * panel, the settings dialog and the rename dialog read from and write to the areas' stored
 * fields. The AreaSettings fixture draws two areas and selects the first. SettingsDialog and
 * Naming derive from it and add helpers that open their modal dialog and run test code inside it.
 * Tests compare field(n) values, widget texts and the message boxes recorded by boxes, which also
 * hands out queued answers. Loops that call SetUp again start each case from freshly drawn areas.
 */
#include "EditorWindowFixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Two areas are drawn at non-overlapping rectangles, and list entry 0 is clicked, so area 0 is the
// one the panel shows and edits while area 1 serves as the untouched control.
class AreaSettings : public EditorWindow
{
public:
    void SetUp() override
    {
        // Runs the base fixture's setup first, because drawArea and clickEntry act on the window
        // it provides.
        EditorWindow::SetUp();
        drawArea(QRect(100, 100, 100, 50));
        drawArea(QRect(100, 300, 100, 50));
        clickEntry(0);
    }

    // Clicks into a spin field and replaces its whole text by typing.
    void typeInto(QSpinBox *spin, const QString &text)
    {
        // Clicks at x=10 at half height to give the spin focus, then uses Ctrl+A so typing
        // replaces all text. An empty text needs Delete, since typing an empty string would change
        // nothing. The assert checks the raw text before any range repair, so "12345" still shows
        // while focused.
        QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(10, spin->height() / 2));
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(spin, Qt::Key_Delete);
        else
            QTest::keyClicks(spin, text);
        ASSERT_EQ(spin->text(), text);
    }

    // Gives a combo the focus and moves its choice with the arrow keys.
    void chooseInCombo(QComboBox *combo, int index)
    {
        // Focus is set directly and the choice is made with keys rather than a click. Home goes to
        // index 0, then index Down presses reach the target. The assert fails the test if the
        // combo has fewer entries.
        combo->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(combo->hasFocus());
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentIndex(), index);
    }
};

// --- the area panel ---------------------------------------------------------------------

struct LengthCase
{
    // Object name of the spin, looked up with findChild.
    const char *spin;
    const char *typed;
    // Expected value in area 0 after the spin is left; this can lie outside the spin's displayed
    // range.
    std::int32_t stored;
    // Expected spin text after leaving, which is clamped or repaired.
    const char *shown;
};

TEST_F(AreaSettings, LengthFieldsStoreWhatWasTypedBeforeForcingTheirRange)
{
    // The stored value is the typed integer even outside the range: "0" stores 0 but shows "1",
    // and "12345" stores 12345 but shows "9999". Text that is not an integer ("", "-", "1.5",
    // "+-") stores the new-area value, 2 for minimum and 999 for maximum, not the previous case's
    // value. For example, "" right after "12345" stores 2.
    const LengthCase cases[] = {
        {"SE_BCMinWidth", "0", 0, "1"},
        {"SE_BCMinWidth", "12345", 12345, "9999"},
        {"SE_BCMinWidth", "", 2, "2"},
        {"SE_BCMinWidth", "-", 2, "2"},
        {"SE_BCMinWidth", "1.5", 2, "2"},
        {"SE_BCMinWidth", "17", 17, "17"},
        {"SE_BCMaxWidth", "0", 0, "1"},
        {"SE_BCMaxWidth", "12345", 12345, "9999"},
        {"SE_BCMaxWidth", "", 999, "999"},
        {"SE_BCMaxWidth", "+-", 999, "999"},
    };
    for (const LengthCase &c : cases) {
        SCOPED_TRACE(std::string(c.spin) + " '" + c.typed + "'");
        auto *spin = window->findChild<QSpinBox *>(QLatin1String(c.spin));
        typeInto(spin, QString::fromUtf8(c.typed));
        // Tab moves focus off the spin so its exit handling runs before anything is checked.
        QTest::keyClick(spin, Qt::Key_Tab);
        EXPECT_FALSE(spin->hasFocus());
        // Reads the member that belongs to the spin under test, since both spins share the cases
        // array.
        const std::int32_t stored = spin == window->SE_BCMinWidth ? field(0).MinLen : field(0).MaxLen;
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(spin->text(), c.shown);
        // Area 1 must keep its new-area lengths through every case; only the selected area is
        // written.
        EXPECT_EQ(field(1).MinLen, 2);
        EXPECT_EQ(field(1).MaxLen, 999);
    }
}

TEST_F(AreaSettings, SpinFieldsTakeNoLettersFromTheKeyboard)
{
    // Empties the field first so the result shows only what survives of "1x2a": the digits "12".
    typeInto(window->SE_BCMinWidth, "");
    QTest::keyClicks(window->SE_BCMinWidth, "1x2a");
    EXPECT_EQ(window->SE_BCMinWidth->text(), "12");
}

// How the user leaves the area panel for the other area.
enum class Leave
{
    // Clicks area 1's drawn object in the image.
    ClickOtherRectangle,
    // Clicks area 1's entry in the list.
    ClickOtherEntry,
};

struct ExitCase
{
    const char *what;
    Leave leave;
    // Edit made on the panel while area 0 is still selected.
    std::function<void(AreaSettings &)> edit;
    // Checks area 0's stored field after leaving.
    std::function<bool(const TOCRField &)> storedInFirst;
};

TEST_F(AreaSettings, LeavingThePanelStoresIntoThePreviouslySelectedArea)
{
    // The expectations pair combo index n with value 2 to the n: type index 1 stores 2, index 10
    // stores 1024, and direction index 3 stores 8. Lengths are stored unclamped, as 0 and 12345.
    const ExitCase cases[] = {
        {"type by rectangle", Leave::ClickOtherRectangle,
         [](AreaSettings &t) { t.chooseInCombo(t.window->CB_BCType, 1); },
         [](const TOCRField &f) { return f.BCType == 2; }},
        {"type by entry", Leave::ClickOtherEntry, [](AreaSettings &t) { t.chooseInCombo(t.window->CB_BCType, 10); },
         [](const TOCRField &f) { return f.BCType == 1024; }},
        {"direction by rectangle", Leave::ClickOtherRectangle,
         [](AreaSettings &t) { t.chooseInCombo(t.window->CB_BCDirection, 3); },
         [](const TOCRField &f) { return f.BCDirection == 8; }},
        {"minimum by rectangle", Leave::ClickOtherRectangle,
         [](AreaSettings &t) { t.typeInto(t.window->SE_BCMinWidth, "0"); },
         [](const TOCRField &f) { return f.MinLen == 0; }},
        {"maximum by entry", Leave::ClickOtherEntry,
         [](AreaSettings &t) { t.typeInto(t.window->SE_BCMaxWidth, "12345"); },
         [](const TOCRField &f) { return f.MaxLen == 12345; }},
    };
    for (const ExitCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Re-runs setup so each case starts with two fresh areas and area 0 selected, free of
        // earlier cases' edits.
        SetUp();
        // Distinct values on area 1 let the checks below tell whether the panel shows area 1 and
        // whether anything from the edit leaked into it.
        field(1).BCType = 16;
        field(1).BCDirection = 2;
        field(1).MinLen = 5;
        field(1).MaxLen = 50;
        c.edit(*this);
        if (c.leave == Leave::ClickOtherRectangle)
            clickObject(field(1).ObjectHandle);
        else
            clickEntry(1);
        EXPECT_TRUE(c.storedInFirst(field(0)));
        // The selection must have moved to area 1, whichever way it was left.
        EXPECT_EQ(window->selectedArea(), entry(1));
        // The clicked area is shown, and nothing was written into it.
        EXPECT_EQ(field(1).BCType, 16);
        EXPECT_EQ(field(1).BCDirection, 2);
        EXPECT_EQ(field(1).MinLen, 5);
        EXPECT_EQ(field(1).MaxLen, 50);
        // Type 16 sits at index 4 and direction 2 at index 1, matching the index n to 2 to the n
        // pairing.
        EXPECT_EQ(window->CB_BCType->currentIndex(), 4);
        EXPECT_EQ(window->CB_BCDirection->currentIndex(), 1);
        EXPECT_EQ(window->SE_BCMinWidth->text(), "5");
        EXPECT_EQ(window->SE_BCMaxWidth->text(), "50");
    }
}

// BCType 3 has no combo position, so the panel shows "Code39"; lengths 0 and 20000 show clamped as
// "1" and "9999". Merely showing area 1 writes none of these back.
TEST_F(AreaSettings, ShowingAnAreaStoresNothingLeavingTheComboDoes)
{
    field(1).BCType = 3; // two flags at once: no position of its own
    field(1).MinLen = 0;
    field(1).MaxLen = 20000;
    clickEntry(1);
    EXPECT_EQ(window->CB_BCType->currentText(), "Code39");
    EXPECT_EQ(window->SE_BCMinWidth->text(), "1");
    EXPECT_EQ(window->SE_BCMaxWidth->text(), "9999");
    EXPECT_EQ(field(1).BCType, 3);
    EXPECT_EQ(field(1).MinLen, 0);
    EXPECT_EQ(field(1).MaxLen, 20000);

    // Leaving the combo stores its current value even without a change: area 1's type becomes 1.
    // Area 0 still holding its own 1 shows the write went only to area 1.
    window->CB_BCType->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->CB_BCType, Qt::Key_Tab);
    EXPECT_EQ(field(1).BCType, 1);
    EXPECT_EQ(field(0).BCType, 1);
}

TEST_F(AreaSettings, SpeedButtonsLeaveTheEditPendingUntilItIsStored)
{
    // With NoFocus, clicking these buttons leaves focus in the panel, so no exit handler runs and
    // the edit stays unstored.
    for (QToolButton *b : {window->SpeedButton1, window->SpeedButton15, window->SpeedButton7, window->SpeedButton13,
                           window->SB_Bearbeite})
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->objectName().toStdString();

    chooseInCombo(window->CB_BCType, 1);
    QTest::mouseClick(window->SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(window->CB_BCType->hasFocus());
    // Index 1 was chosen, which means value 2, but area 0 still has 1 until the pending edit is
    // stored.
    EXPECT_EQ(field(0).BCType, 1);
    // Stores the value of the panel control that has focus into the selected area.
    window->StorePendingAreaPanelEdit();
    EXPECT_EQ(field(0).BCType, 2);

    // An empty maximum is stored as the default 999, and its text is repaired. Then 12345 is
    // stored unclamped, and area 1 keeps 999.
    typeInto(window->SE_BCMaxWidth, "");
    window->StorePendingAreaPanelEdit();
    EXPECT_EQ(field(0).MaxLen, 999);
    EXPECT_EQ(window->SE_BCMaxWidth->text(), "999");
    typeInto(window->SE_BCMaxWidth, "12345");
    window->StorePendingAreaPanelEdit();
    EXPECT_EQ(field(0).MaxLen, 12345);
    EXPECT_EQ(field(1).MaxLen, 999);

    // Focus elsewhere: nothing is pending, nothing is written.
    clickEntry(1);
    // Changed in code while no panel control has focus, so storing writes nothing and area 1 keeps
    // direction 1.
    window->CB_BCDirection->setCurrentIndex(2);
    window->StorePendingAreaPanelEdit();
    EXPECT_EQ(field(1).BCDirection, 1);
}

TEST_F(AreaSettings, LeavingThePanelWithoutASelectedAreaStoresNothing)
{
    // With no area selected, leaving the emptied minimum still repairs its text to "2", but
    // neither area's MinLen is written.
    list()->clearSelection();
    typeInto(window->SE_BCMinWidth, "");
    QTest::keyClick(window->SE_BCMinWidth, Qt::Key_Tab);
    EXPECT_EQ(window->SE_BCMinWidth->text(), "2");
    EXPECT_EQ(field(0).MinLen, 2);
    EXPECT_EQ(field(1).MinLen, 2);
}

// --- the settings dialog ------------------------------------------------------------------

class SettingsDialog : public AreaSettings
{
protected:
    // One dialog object owned by the window, reused by every opening.
    TF_BarcodeSettings *dialog() const { return window->F_BarcodeSettings; }

    // "Settings", then the action inside the open dialog.
    void openSettings(std::function<void(TF_BarcodeSettings *)> action)
    {
        // The callback is registered before the click that opens the dialog. ran proves it was
        // invoked, and the dialog must be hidden again once the click returns.
        TF_BarcodeSettings *d = dialog();
        bool ran = false;
        whileModal(d, [d, &ran, action = std::move(action)] {
            ran = true;
            action(d);
        });
        QTest::mouseClick(window->Bt_OCRAssistent, Qt::LeftButton);
        EXPECT_TRUE(ran);
        EXPECT_FALSE(d->isVisible());
    }

    // Unlike typeInto, this has no mouse click and no check of the result, so texts the spin
    // rejects or changes can be typed. It is static so lambdas that do not capture this can call
    // it.
    static void typeInDialog(QSpinBox *spin, const QString &text)
    {
        spin->setFocus(Qt::TabFocusReason);
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(spin, Qt::Key_Delete);
        else
            QTest::keyClicks(spin, text);
    }

    // Every one of the sixteen values differs from a new area's.
    static AdvancedBarcodeSettings allChanged()
    {
        // The values mirror the inputs of OkWritesEveryControlTheUserSetBack: each of the nine
        // boxes toggled once, four Down presses on the skew combo, and the pattern and five spin
        // texts typed.
        AdvancedBarcodeSettings s;
        s.Code39StartStop = false;
        s.ExtendedC39 = true;
        s.ConvertUPCE = false;
        s.Numeric = true;
        s.OverSampling = true;
        s.AllowDuplicate = false;
        s.Code39Checksum = true;
        s.ErrorCorrection = true;
        s.ShowCheckDig = true;
        s.SkewTolerance = 4;
        s.Pattern = QStringLiteral("RE-####");
        s.NoiseReduction = -3;
        s.QuietZone = 12;
        s.LineJump = 7;
        s.ColorThreshold = 200;
        s.MinSpaceBar = 3;
        return s;
    }
};

TEST_F(SettingsDialog, OkWritesEveryControlTheUserSetBack)
{
    const AdvancedBarcodeSettings wanted = allChanged();
    openSettings([&](TF_BarcodeSettings *d) {
        // Area 0 is new, so the dialog must open showing the reset values.
        EXPECT_EQ(d->windowTitle(), "barcode settings");
        EXPECT_EQ(d->settings(), AdvancedBarcodeSettings::resetValues());
        // Clicking at x=6 hits each check box's indicator, toggling it once.
        for (QCheckBox *box : {d->CB_Expect39, d->CB_Extended39, d->CB_ConvertUPC, d->CB_Numeric, d->CB_OverSample,
                               d->CB_Duplicates, d->CB_Checksum, d->CB_Error, d->CB_CheckDigits})
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        d->CB_Skew->setFocus(Qt::TabFocusReason);
        // Four Down presses from the starting position must give skew 4.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(d->CB_Skew, Qt::Key_Down);
        d->E_Pattern->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(d->E_Pattern, "RE-####");
        typeInDialog(d->SE_Noise, "-3");
        typeInDialog(d->SE_Quiet, "12");
        typeInDialog(d->SE_LineJump, "7");
        typeInDialog(d->SE_ColorThres, "200");
        typeInDialog(d->SE_SpaceBar, "3");
        QTest::mouseClick(d->B_OK, Qt::LeftButton);
    });
    // OK writes all sixteen values into the selected area 0, while area 1 keeps the reset values.
    EXPECT_EQ(AdvancedBarcodeSettings::of(field(0)), wanted);
    EXPECT_EQ(AdvancedBarcodeSettings::of(field(1)), AdvancedBarcodeSettings::resetValues());
    // The list's hidden column is not the dialog's business.
    EXPECT_EQ(entry(0)->text(AreaListItem::PatternColumn), "");
}

TEST_F(SettingsDialog, EveryOtherWayOfClosingWritesNothing)
{
    // Abort, Escape and the window's close each leave area 0 at reset values, even though
    // showSettings filled the dialog with changed values.
    const std::pair<const char *, std::function<void(TF_BarcodeSettings *)>> closes[] = {
        {"Abbrechen", [](TF_BarcodeSettings *d) { QTest::mouseClick(d->B_Abort, Qt::LeftButton); }},
        {"Escape", [](TF_BarcodeSettings *d) { QTest::keyClick(d->E_Pattern, Qt::Key_Escape); }},
        {"close button", [](TF_BarcodeSettings *d) { d->close(); }},
    };
    for (const auto &[how, close] : closes) {
        SCOPED_TRACE(how);
        // close = close copies the structured binding into the lambda, because C++17 lambdas
        // cannot capture structured bindings directly.
        openSettings([&, close = close](TF_BarcodeSettings *d) {
            d->showSettings(allChanged());
            close(d);
        });
        EXPECT_EQ(AdvancedBarcodeSettings::of(field(0)), AdvancedBarcodeSettings::resetValues());
    }
}

TEST_F(SettingsDialog, ResetAskedAndAnswered)
{
    // Area 0 starts with every advanced value changed, so a reset is detectable.
    allChanged().writeTo(field(0));

    // Ja, then Abbrechen: the dialog was reset, the area keeps all it had.
    boxes.queueAnswer(MessageAnswer::Yes);
    openSettings([](TF_BarcodeSettings *d) {
        QTest::mouseClick(d->B_Reset, Qt::LeftButton);
        EXPECT_EQ(d->settings(), AdvancedBarcodeSettings::resetValues());
        QTest::mouseClick(d->B_Abort, Qt::LeftButton);
    });
    // Only the first round checks the count; boxes is not cleared, so later rounds add to the
    // list.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().kind, MessageKind::ConfirmYesNo);
    EXPECT_EQ(boxes.shown().first().text, "Die Einstellungen werden zurück gesetzt.\r\n\r\nSind Sie sicher?");
    EXPECT_EQ(boxes.shown().first().defaultButton, "&Nein");
    // Abort after a confirmed reset: the reset affected only the dialog's controls, not the stored
    // area.
    EXPECT_EQ(AdvancedBarcodeSettings::of(field(0)), allChanged());

    // Nein: the controls stay; OK then writes them unchanged.
    boxes.queueAnswer(MessageAnswer::No);
    openSettings([](TF_BarcodeSettings *d) {
        QTest::mouseClick(d->B_Reset, Qt::LeftButton);
        // Answering No leaves the controls at the area's stored values.
        EXPECT_EQ(d->settings(), allChanged());
        QTest::mouseClick(d->B_OK, Qt::LeftButton);
    });
    EXPECT_EQ(AdvancedBarcodeSettings::of(field(0)), allChanged());

    // Ja, then OK: the area gets a new area's settings, type and lengths stay.
    field(0).BCType = 8;
    field(0).MinLen = 4;
    boxes.queueAnswer(MessageAnswer::Yes);
    openSettings([](TF_BarcodeSettings *d) {
        QTest::mouseClick(d->B_Reset, Qt::LeftButton);
        QTest::mouseClick(d->B_OK, Qt::LeftButton);
    });
    EXPECT_EQ(AdvancedBarcodeSettings::of(field(0)), AdvancedBarcodeSettings::resetValues());
    EXPECT_EQ(field(0).BCType, 8);
    EXPECT_EQ(field(0).MinLen, 4);
}

TEST_F(SettingsDialog, SpinTextsThatAreNoIntegersBecomeTheResetValues)
{
    AdvancedBarcodeSettings stored = allChanged();
    // Stored values outside the spin range are shown clamped, and OK writes the clamped 9999 back,
    // not 12000.
    stored.QuietZone = 12000; // shows as 9999
    stored.writeTo(field(0));

    // Left with Tab: the exit handler repairs the text.
    openSettings([](TF_BarcodeSettings *d) {
        EXPECT_EQ(d->SE_Quiet->text(), "9999");
        // Leaving with Tab repairs "-" to 128 and "" to 0. Those repaired values are what OK then
        // stores.
        typeInDialog(d->SE_ColorThres, "-");
        QTest::keyClick(d->SE_ColorThres, Qt::Key_Tab);
        EXPECT_EQ(d->SE_ColorThres->text(), "128");
        typeInDialog(d->SE_Noise, "");
        QTest::keyClick(d->SE_Noise, Qt::Key_Tab);
        EXPECT_EQ(d->SE_Noise->text(), "0");
        QTest::mouseClick(d->B_OK, Qt::LeftButton);
    });
    EXPECT_EQ(field(0).QuietZone, 9999);
    EXPECT_EQ(field(0).ColorThreshold, 128);
    EXPECT_EQ(field(0).NoiseReduction, 0);

    // Closed with Enter while still typing: no exit ran, the text is read as
    // its field's reset value instead of the lower bound.
    const std::pair<TSpinEdit *TF_BarcodeSettings::*, std::int32_t TOCRField::*> spins[] = {
        {&TF_BarcodeSettings::SE_Noise, &TOCRField::NoiseReduction},
        {&TF_BarcodeSettings::SE_Quiet, &TOCRField::QuietZone},
        {&TF_BarcodeSettings::SE_LineJump, &TOCRField::LineJump},
        {&TF_BarcodeSettings::SE_ColorThres, &TOCRField::ColorThreshold},
        {&TF_BarcodeSettings::SE_SpaceBar, &TOCRField::MinSpaceBar},
    };
    // A newly constructed field supplies each member's reset value for the comparison.
    const TOCRField fresh(0);
    for (const auto &[spin, member] : spins) {
        // Rewrites area 0 each round, so only the spin emptied in this round can differ from
        // allChanged.
        allChanged().writeTo(field(0));
        openSettings([spin = spin](TF_BarcodeSettings *d) {
            typeInDialog(d->*spin, "");
            QTest::keyClick(d->*spin, Qt::Key_Return);
        });
        EXPECT_EQ(field(0).*member, fresh.*member);
        // Emptying a spin must not disturb the pattern typed into the same dialog.
        EXPECT_EQ(field(0).Pattern, "RE-####");
    }
}

TEST_F(SettingsDialog, APatternOfAnyLengthComesBackWhole)
{
    // Longer than a line edit holds by default (32767 characters).
    const QString pattern = QString(40000, u'#') + QStringLiteral("|RE-*");
    // 40000 '#' plus "|RE-*" exceeds the line edit's default limit, so the dialog must show the
    // whole text for End and the appended "|X" to land after it.
    field(0).Pattern = pattern;
    openSettings([](TF_BarcodeSettings *d) {
        d->E_Pattern->setFocus(Qt::TabFocusReason);
        QTest::keyClick(d->E_Pattern, Qt::Key_End);
        QTest::keyClicks(d->E_Pattern, "|X");
        QTest::keyClick(d->E_Pattern, Qt::Key_Return);
    });
    EXPECT_EQ(field(0).Pattern, pattern + QStringLiteral("|X"));
}

// What the name dialog and the pattern field refuse, pasted as a user would.
struct PastedText
{
    const char *label;
    QString text;
    const char *character; // as the box names it; empty: accepted
};

// A high surrogate with no low surrogate after it.
const QChar LoneSurrogate(char16_t(0xD83D));

// Positions are counted per character from 1. The tab in "Kunde\tNr" is at 6, and after the emoji
// the lone surrogate is at 2, although the emoji takes two UTF-16 units. The last entry, with an
// empty character, must be accepted.
const PastedText PastedTexts[] = {
    {"tab", QStringLiteral("Kunde\tNr"), "das Steuerzeichen U+0009 (Tabulator) an Stelle 6"},
    {"line feed", QStringLiteral("Kunde\nNr"), "das Steuerzeichen U+000A (Zeilenvorschub) an Stelle 6"},
    {"nul", QStringLiteral("Kunde") + QChar(u'\0'), "das Steuerzeichen U+0000 (Nullzeichen) an Stelle 6"},
    {"delete", QStringLiteral("\x7f"), "das Steuerzeichen U+007F (Löschzeichen) an Stelle 1"},
    {"lone surrogate after an emoji", QStringLiteral("😀") + LoneSurrogate, "das einzelne Surrogat U+D83D an Stelle 2"},
    {"emoji, euro and right-to-left text", QStringLiteral("Kunde € 😀 שלום \u202E"), ""},
};

void paste(QLineEdit *edit, const QString &text)
{
    // Uses the real application clipboard, replacing whatever it held.
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // Confirms the line edit took the text unchanged, so any refusal comes from the dialog's own
    // check.
    ASSERT_EQ(edit->text(), text);
}

TEST_F(SettingsDialog, APastedPatternWithAControlCharacterKeepsTheDialogOpenUntilMended)
{
    for (const PastedText &c : PastedTexts) {
        SCOPED_TRACE(c.label);
        field(0).Pattern = QStringLiteral("alt");
        // The first byte of the character name decides: an empty name means the text is accepted.
        const bool refused = *c.character;
        openSettings([&](TF_BarcodeSettings *d) {
            paste(d->E_Pattern, c.text);
            QTest::mouseClick(d->B_OK, Qt::LeftButton);
            if (!refused)
                return;
            // A refused pattern keeps the dialog open, shows one plain box naming the character,
            // and returns focus to the pattern. Replacing the text with "RE-1" then closes it with
            // OK.
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Das Pattern enthält %1. Bitte geben Sie das Pattern "
                                                                "ohne dieses Zeichen ein.")
                                                     .arg(QString::fromUtf8(c.character))});
            EXPECT_EQ(boxes.shown().value(0).kind, MessageKind::Plain);
            EXPECT_TRUE(d->E_Pattern->hasFocus());
            QTest::keyClick(d->E_Pattern, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d->E_Pattern, "RE-1");
            QTest::mouseClick(d->B_OK, Qt::LeftButton);
        });
        EXPECT_EQ(field(0).Pattern, refused ? QStringLiteral("RE-1") : c.text);
        EXPECT_EQ(boxes.texts().size(), refused ? 1 : 0);
        // Clears recorded boxes so the next case counts only its own.
        boxes.clear();
    }

    // A stored pattern with a line break is not the user's input: shown and
    // confirmed unchanged, it goes back as it came.
    field(0).Pattern = QStringLiteral("A\tB\r\n");
    // OK without touching the pattern must store it unchanged and show no box.
    openSettings([](TF_BarcodeSettings *d) { QTest::mouseClick(d->B_OK, Qt::LeftButton); });
    EXPECT_EQ(field(0).Pattern, QStringLiteral("A\tB\r\n"));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(SettingsDialog, WithoutASelectedAreaTheDialogStaysClosed)
{
    list()->clearSelection();
    // With nothing selected, the settings button shows a box and never opens the dialog.
    QTest::mouseClick(window->Bt_OCRAssistent, Qt::LeftButton);
    EXPECT_EQ(boxes.texts(), QStringList{"Es ist kein Barcodebereich selektiert"});
    EXPECT_FALSE(dialog()->isVisible());
}

// --- naming -------------------------------------------------------------------------------

struct RenameCase
{
    const char *typed; // nullptr: confirm the text as it stands
    // Whether the new name is expected to replace area 0's name.
    bool accepted;
};

class Naming : public AreaSettings
{
protected:
    // "Barcodebereich benennen", then inside the dialog, one action for each
    // time it is shown; a showing beyond them is a failure and cancelled.
    void rename(const QList<std::function<void(TForm1 *)>> &showings)
    {
        // The rename dialog is one object owned by the window.
        TForm1 *d = window->Form1;
        int shown = 0;
        // The watcher lives for the duration of the click. Each show arms whileModal with the next
        // action. i is captured by value because shown keeps counting.
        ShowWatcher watcher(d, [&] {
            const int i = shown++;
            whileModal(d, [&, i] {
                // The list must be disabled while the dialog is open and enabled again once the
                // click returns.
                EXPECT_FALSE(list()->isEnabled());
                if (i < showings.size()) {
                    showings[i](d);
                } else {
                    ADD_FAILURE() << "the dialog was shown once more than expected";
                    // An unexpected extra showing is rejected so the dialog closes and the click
                    // can return.
                    d->reject();
                }
            });
        });
        QTest::mouseClick(window->SB_Bearbeite, Qt::LeftButton);
        EXPECT_EQ(shown, showings.size());
        EXPECT_TRUE(list()->isEnabled());
    }
    // Wraps a single action as a list with one showing.
    void rename(const std::function<void(TForm1 *)> &action) { rename(QList<std::function<void(TForm1 *)>>{action}); }

    class ShowWatcher : public QObject
    {
    public:
        ShowWatcher(QWidget *watched, std::function<void()> onShow) : m_watched(watched), m_onShow(std::move(onShow))
        {
            // Filters the watched widget's events from construction on; onShow runs on every Show
            // event.
            watched->installEventFilter(this);
        }
        // Removes the filter, so a later showing cannot call a lambda that refers to rename's
        // finished locals.
        ~ShowWatcher() override { m_watched->removeEventFilter(this); }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                m_onShow();
            // Returning false lets the Show event reach the widget as usual.
            return false;
        }

    private:
        QWidget *m_watched;
        std::function<void()> m_onShow;
    };
};

TEST_F(Naming, NewNamesAcceptedAndRefused)
{
    // A name equal to another area's caption is refused case-sensitively ("2 Barcode-Bereich" but
    // not "2 barcode-bereich"). So are names starting with "Element_" and exactly "<kein
    // Barcode-Feld>". Empty, blank and space-padded names are accepted as typed. Confirming the
    // unchanged name is refused with the same box, but no second showing is expected.
    const RenameCase cases[] = {
        {nullptr, false},
        {"2 Barcode-Bereich", false},
        {"2 barcode-bereich", true},
        {"Element_", false},
        {"Element_Rechnung", false},
        {"element_Rechnung", true},
        {"Das Element_", true},
        {"<kein Barcode-Feld>", false},
        {" <kein Barcode-Feld>", true},
        {"", true},
        {"   ", true},
        {" Rechnung ", true},
        {"Größe", true},
    };
    for (const RenameCase &c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(unchanged)");
        SetUp();
        // Index 1 is area 0's node, as topNode(1) checks below, so the rename must also update
        // this combo's shown text.
        window->SelectAreaInCombo(combo(1), 1);
        QList<std::function<void(TForm1 *)>> showings{[&](TForm1 *d) {
            EXPECT_EQ(d->windowTitle(), "Name bearbeiten");
            EXPECT_EQ(d->Edit1->text(), "1 Barcode-Bereich");
            EXPECT_EQ(d->Edit1->selectedText(), "1 Barcode-Bereich");
            EXPECT_TRUE(d->Edit1->hasFocus());
            // An empty typed text deletes the preselected name; otherwise typeText replaces it.
            if (c.typed && !*c.typed)
                QTest::keyClick(d->Edit1, Qt::Key_Delete);
            else if (c.typed)
                typeText(d->Edit1, QString::fromUtf8(c.typed));
            QTest::keyClick(d->Edit1, Qt::Key_Return);
        }};
        // A refused new name comes back as typed, to be mended or given up.
        if (!c.accepted && c.typed)
            showings << [&](TForm1 *d) {
                EXPECT_EQ(d->Edit1->text(), QString::fromUtf8(c.typed));
                EXPECT_EQ(d->Edit1->selectedText(), QString::fromUtf8(c.typed));
                QTest::keyClick(d->Edit1, Qt::Key_Escape);
            };
        rename(showings);
        // The accepted or kept name must appear in the list entry, the stored field, the combo
        // node, the image object's caption and the selected combo text.
        const QString name = c.accepted ? QString::fromUtf8(c.typed) : QStringLiteral("1 Barcode-Bereich");
        EXPECT_EQ(entry(0)->Caption(), name);
        EXPECT_EQ(field(0).Name, name);
        EXPECT_EQ(combo(0)->topNode(1)->text(), name);
        EXPECT_EQ(window->ImageEnVect1->object(field(0).ObjectHandle).caption, name);
        EXPECT_EQ(combo(1)->currentText(), name);
        EXPECT_EQ(combo(0)->currentText(), "<kein Barcode-Feld>");
        EXPECT_EQ(entry(1)->Caption(), "2 Barcode-Bereich");
        EXPECT_EQ(boxes.texts(), c.accepted ? QStringList() : QStringList{"Bitte vergeben Sie nur eindeutigen Namen!"});
        // Accepted names leave the dialog empty; refused ones leave it as typed.
        EXPECT_EQ(window->Form1->Edit1->text().isEmpty(), c.accepted);
        boxes.clear();
    }
}

TEST_F(Naming, ANameWithAControlCharacterIsRefusedWithTheCharacterNamed)
{
    // Uses the same texts as the pattern test. A refused name brings the dialog back, and Escape
    // then gives up the rename.
    for (const PastedText &c : PastedTexts) {
        SCOPED_TRACE(c.label);
        SetUp();
        const bool refused = *c.character;
        QList<std::function<void(TForm1 *)>> showings{[&](TForm1 *d) {
            paste(d->Edit1, c.text);
            QTest::keyClick(d->Edit1, Qt::Key_Return);
        }};
        if (refused)
            showings << [](TForm1 *d) { QTest::keyClick(d->Edit1, Qt::Key_Escape); };
        rename(showings);
        // A refused name leaves the original caption everywhere; an accepted one, including the
        // emoji and right-to-left text, is taken unchanged.
        const QString name = refused ? QStringLiteral("1 Barcode-Bereich") : c.text;
        EXPECT_EQ(entry(0)->Caption(), name);
        EXPECT_EQ(field(0).Name, name);
        EXPECT_EQ(combo(0)->topNode(1)->text(), name);
        EXPECT_EQ(boxes.texts(), refused ? QStringList{QStringLiteral("Der Name enthält %1. Bitte geben Sie den Namen "
                                                                      "ohne dieses Zeichen ein.")
                                                           .arg(QString::fromUtf8(c.character))}
                                         : QStringList());
        boxes.clear();
    }
}

TEST_F(Naming, CancelChangesNothing)
{
    rename([](TForm1 *d) {
        // Typing replaces the preselected caption, and BitBtn2 cancels without a box or any
        // change.
        QTest::keyClicks(d->Edit1, "Rechnung");
        QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
    });
    EXPECT_EQ(captions(), QStringList({"1 Barcode-Bereich", "2 Barcode-Bereich"}));
    EXPECT_EQ(field(0).Name, "1 Barcode-Bereich");
    EXPECT_TRUE(boxes.shown().isEmpty());

    // The next renaming starts from the then selected entry's caption.
    clickEntry(1);
    rename([](TForm1 *d) {
        EXPECT_EQ(d->Edit1->text(), "2 Barcode-Bereich");
        QTest::keyClick(d->Edit1, Qt::Key_Escape);
    });
}

// "Bitte vergeben Sie nur eindeutigen Namen!" changes no name, and the dialog
// comes back with what was typed: before, it closed, and the next F2 started
// again from the old name, so a long name was typed twice.
TEST_F(Naming, ARefusedNameComesBackAsTypedToBeMended)
{
    // First showing: the duplicate name is confirmed. Second showing: the box has already been
    // shown, and the typed text and focus are still there, so End and " Rechnung" complete a
    // unique name.
    rename({[](TForm1 *d) {
                typeText(d->Edit1, QStringLiteral("2 Barcode-Bereich"));
                QTest::keyClick(d->Edit1, Qt::Key_Return);
            },
            [this](TForm1 *d) {
                EXPECT_EQ(boxes.texts(), QStringList{"Bitte vergeben Sie nur eindeutigen Namen!"});
                EXPECT_EQ(captions(), QStringList({"1 Barcode-Bereich", "2 Barcode-Bereich"}));
                EXPECT_EQ(d->Edit1->text(), "2 Barcode-Bereich");
                EXPECT_TRUE(d->Edit1->hasFocus());
                QTest::keyClick(d->Edit1, Qt::Key_End);
                QTest::keyClicks(d->Edit1, " Rechnung");
                QTest::keyClick(d->Edit1, Qt::Key_Return);
            }});
    EXPECT_EQ(captions(), QStringList({"2 Barcode-Bereich Rechnung", "2 Barcode-Bereich"}));
    EXPECT_EQ(field(0).Name, "2 Barcode-Bereich Rechnung");
    // The whole rename shows only the one refusal box.
    EXPECT_EQ(boxes.texts(), QStringList{"Bitte vergeben Sie nur eindeutigen Namen!"});

    // One undo step for the renaming, however often it was refused on the way.
    QTest::mouseClick(window->SB_Rueckgaengig, Qt::LeftButton);
    // A single undo restores both captions.
    EXPECT_EQ(captions(), QStringList({"1 Barcode-Bereich", "2 Barcode-Bereich"}));
}

TEST_F(Naming, WithoutASelectedEntryTheDialogIsNotShown)
{
    list()->clearSelection();
    QTest::mouseClick(window->SB_Bearbeite, Qt::LeftButton);
    // Without a selection the button shows a box instead of the dialog and leaves the list
    // enabled.
    EXPECT_EQ(boxes.texts(), QStringList{"Kein Objekt ausgewählt!"});
    EXPECT_FALSE(window->Form1->isVisible());
    EXPECT_TRUE(list()->isEnabled());
}

} // namespace
