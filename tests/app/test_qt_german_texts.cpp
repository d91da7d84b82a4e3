// Qt's own dialogs and buttons speak German, as the tool's texts do.

#include "QtGermanTexts.h"
#include "QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a throwaway button box holding only this one standard button and returns that button's
// text, so the result reflects whichever translators are installed at the moment of the call.
QString buttonText(QDialogButtonBox::StandardButton which)
{
    QDialogButtonBox box(which);
    return box.button(which)->text();
}

// Collects the texts of a line edit's standard context menu, skipping separators and cutting each
// text at its first tab, so an entry written as "text<TAB>shortcut" is compared by its text alone.
QStringList lineEditMenu()
{
    QLineEdit edit;
    // The menu from createStandardContextMenu belongs to the caller, so the unique_ptr deletes it
    // when the function returns.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << a->text().section(QLatin1Char('\t'), 0, 0);
    return texts;
}

} // namespace

TEST(QtGermanTexts, StandardButtonsAndATextFieldsMenuAreGerman)
{
    // Only buttons whose text differs between the two languages are listed, so each row checks
    // that the translation takes effect.
    const struct
    {
        QDialogButtonBox::StandardButton button;
        const char *english;
        const char *german;
    } buttons[] = {
        {QDialogButtonBox::Yes, "&Yes", "&Ja"},
        {QDialogButtonBox::No, "&No", "&Nein"},
        {QDialogButtonBox::Cancel, "Cancel", "Abbrechen"},
        {QDialogButtonBox::Open, "Open", "Öffnen"},
    };
    // Without the translation Qt speaks English: the table holds what changes.
    for (const auto &b : buttons)
        ASSERT_EQ(buttonText(b.button), QString(b.english)) << "a translation is installed already";
    // Confirms the menu starts out in English; without this baseline the German check below could
    // pass because of an earlier installation.
    ASSERT_TRUE(lineEditMenu().contains("&Undo")) << lineEditMenu().join("|").toStdString();

    QTranslator *translator = InstallGermanQtTexts(*QCoreApplication::instance());
    // A null return means the German Qt translation file could not be loaded, so there is nothing
    // to test.
    ASSERT_NE(translator, nullptr) << "qtbase_de.qm (qt6-translations-l10n) not found";
    for (const auto &b : buttons)
        EXPECT_EQ(buttonText(b.button), QString(b.german)) << b.english;
    const QStringList menu = lineEditMenu();
    EXPECT_TRUE(menu.contains("&Rückgängig")) << menu.join("|").toStdString();
    EXPECT_TRUE(menu.contains("Alles auswählen")) << menu.join("|").toStdString();

    // Other tests of this program meet Qt as it comes.
    QCoreApplication::removeTranslator(translator);
    // The translator is taken off the application before it is deleted, and the Cancel check that
    // follows confirms English is back for later tests in the same process.
    delete translator;
    EXPECT_EQ(buttonText(QDialogButtonBox::Cancel), QString("Cancel"));
}
