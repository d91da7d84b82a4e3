/*
 * Tests TSpinEdit inside a shown, active window, where moving the focus to the line edit counts as
 * leaving the field. On leaving, the exited signal sees the text exactly as typed, and only
 * afterwards is the text forced into the range, or back to the last value when it is no integer.
 * The other tests cover parsing and repairing texts, key filtering against pasting, focus losses
 * that are no exit, and stepping with the arrow keys.
 */
#include "QtPrinters.h"
#include "TSpinEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// --- the spin field ---------------------------------------------------------------------

// A window with a spin field (1 to 9999) and a line edit to move the focus to.
class SpinField : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        spin = new TSpinEdit;
        spin->setRange(1, 9999);
        spin->setValue(2);
        other = new QLineEdit;
        layout->addWidget(spin);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // Focus changes only reach the widgets once the window is active, so the fixture waits for
        // that before any test types.
        ASSERT_TRUE(QTest::qWaitFor([this] { return window.isActiveWindow(); }));
        // Records the text at the moment of the signal, before the range is forced.
        QObject::connect(spin, &TSpinEdit::exited, [this] { seenAtExit.append(spin->text()); });
    }

    void retype(const QString &text)
    {
        // Select all and delete empties the field, then each character is typed as a key press, so
        // it passes the field's key filter.
        spin->setFocus(Qt::TabFocusReason);
        QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(spin, Qt::Key_Delete);
        QTest::keyClicks(spin, text);
    }

    QWidget window;
    TSpinEdit *spin = nullptr;
    QLineEdit *other = nullptr;
    QStringList seenAtExit;
};

TEST_F(SpinField, ExitSeesTheTextAsTypedThenTheRangeIsForced)
{
    // "99999999999" does not fit an int32, so the field returns to its last value, 42, left by the
    // "0042" case before it.
    const std::pair<const char *, const char *> cases[] = {
        {"0", "1"}, {"12345", "9999"}, {"-5", "1"}, {"77", "77"}, {"0042", "42"}, {"99999999999", "42"},
    };
    for (const auto &[typed, shown] : cases) {
        SCOPED_TRACE(typed);
        seenAtExit.clear();
        retype(typed);
        EXPECT_EQ(spin->text(), typed);
        // A mouse focus change counts as leaving the field.
        other->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(seenAtExit, QStringList{typed});
        EXPECT_EQ(spin->text(), shown);
    }
}

TEST_F(SpinField, RepairReplacesTextsThatAreNoIntegers)
{
    // A sign alone, a decimal and one past INT32_MAX are no integers; INT32_MIN and a leading plus
    // are accepted.
    const std::pair<const char *, std::optional<std::int32_t>> cases[] = {
        {"", std::nullopt},   {"-", std::nullopt},   {"+", std::nullopt}, {"1.5", std::nullopt},
        {"2147483648", std::nullopt}, {"-2147483648", INT32_MIN}, {"+7", 7}, {"0", 0},
    };
    for (const auto &[typed, integer] : cases) {
        SCOPED_TRACE(typed);
        retype(typed);
        EXPECT_EQ(spin->integerText(), integer);
        // repairText returns the parsed value or, for a text that is no integer, puts the fallback
        // 999 into the field and returns it.
        EXPECT_EQ(spin->repairText(999), integer.value_or(999));
        if (!integer)
            EXPECT_EQ(spin->text(), "999");
        else
            EXPECT_EQ(spin->text(), typed); // the range is forced only on leaving
    }
}

TEST_F(SpinField, TypedLettersAreIgnoredPastedTextIsTaken)
{
    retype("");
    // Digits, minus and dot get through the key filter and letters do not, leaving "1-.".
    QTest::keyClicks(spin, "a1b-x.");
    EXPECT_EQ(spin->text(), "1-.");
    QApplication::clipboard()->setText(QStringLiteral("zwölf"));
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
    // Pasted text bypasses the filter, and integerOr then falls back to -1.
    EXPECT_EQ(spin->text(), "zwölf");
    EXPECT_EQ(spin->integerOr(-1), -1);
}

TEST_F(SpinField, LosingTheFocusWithTheWindowIsNoExit)
{
    retype("0");
    // Neither deactivating the window nor a popup taking the focus triggers the exit or forces the
    // range.
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(spin, &deactivated);
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(spin, &popup);
    EXPECT_TRUE(seenAtExit.isEmpty());
    EXPECT_EQ(spin->text(), "0");
    // Enter leaves the text alone too: a dialog's OK reads it as typed.
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(spin->text(), "0");
}

TEST_F(SpinField, ArrowsStepWithinTheRange)
{
    spin->setValue(9998);
    spin->setFocus(Qt::TabFocusReason);
    // The second Up would pass 9999 and stops there; Down from 1 stays at 1.
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->text(), "9999");
    spin->setValue(1);
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->text(), "1");
}

} // namespace
