/*
 * Checks two design rules across the main editor window and its dialogs: every named control
 * carries a tooltip, and the dialogs have fixed frames without minimise or maximise buttons.
 * controlsWithoutTip collects the names of the controls that fail, so a failing check lists them.
 */
#include "EditorWindowFixture.h"

#include "OCRErkennung.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>

namespace {

using ToolTips = EditorWindow;

// The controls a user points at: buttons, fields, lists, the page, named as
// the design names them (Qt's own parts of a control are named qt_...).
QStringList controlsWithoutTip(const QWidget *root)
{
    QStringList missing;
    // findChildren searches recursively, so widgets nested at any depth under the root are
    // checked.
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const QString name = w->objectName();
        // Unnamed widgets are skipped, and so are Qt's own qt_ parts, which are not designed
        // controls.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)
                             || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QLineEdit *>(w)
                             || qobject_cast<QAbstractItemView *>(w) || qobject_cast<QAbstractScrollArea *>(w);
        if (control && w->toolTip().trimmed().isEmpty())
            missing << name;
    }
    return missing;
}

TEST_F(ToolTips, EveryControlOfTheWindowAndItsDialogsSaysWhatItDoes)
{
    EXPECT_EQ(controlsWithoutTip(window.get()), QStringList());
    EXPECT_EQ(controlsWithoutTip(window->Form1), QStringList());
    EXPECT_EQ(controlsWithoutTip(window->F_BarcodeSettings), QStringList());
    // Each row of the settings dialog names its range or its default.
    for (QWidget *w : window->F_BarcodeSettings->findChildren<QWidget *>()) {
        // The settings rows are found by their SE_ or CB_ name prefix. Each tooltip must contain
        // "Standard:", and a failure reports the control's name.
        if (w->objectName().startsWith(QLatin1String("SE_")) || w->objectName().startsWith(QLatin1String("CB_"))) {
            EXPECT_TRUE(w->toolTip().contains(QLatin1String("Standard:"))) << w->objectName().toStdString();
        }
    }
}

TEST_F(ToolTips, TheDialogsHaveFixedFramesWithoutMinimiseOrMaximise)
{
    // The progress dialog is built here with the window as its parent, because the window offers
    // no instance of it to check.
    TFR_OCRerkennung progress(window.get());
    for (QWidget *d : std::initializer_list<QWidget *>{window->Form1, window->F_BarcodeSettings, &progress}) {
        SCOPED_TRACE(d->objectName().toStdString());
        // Equal minimum and maximum sizes are what make the frame fixed in Qt. The hint below also
        // asks Windows for a border that cannot be resized.
        EXPECT_EQ(d->minimumSize(), d->maximumSize());
        EXPECT_FALSE(d->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(d->windowFlags() & Qt::WindowMaximizeButtonHint);
        EXPECT_TRUE(d->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
    }
}

} // namespace
