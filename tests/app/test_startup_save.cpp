/*
 * Tests the save button of the main window against a SQLite host database that the fixture fills
 * with three areas. Each case starts a window through the fixture, changes or breaks something,
 * clicks save, and checks the message box that the fixture's recorder caught. Some cases also
 * check what a second window or a direct query reads back afterwards. SaveFromWindow adds the
 * click and a text snapshot of the areas and combo choices, so that two windows can be compared
 * line by line. The cases cover a full round trip, a binding without its MaskLines row, a failing
 * statement, a deleted file, a lock held by a second connection, a failed save, and an entry whose
 * field was freed.
 */
#include "StartupFixture.h"

#include "AreaListItem.h"
#include "TreeComboBox.h"

#include <QFile>
#include <QToolButton>

namespace {

using State = Tfmain::StartupState;

class SaveFromWindow : public StartupFixture
{
protected:
    // SetUp runs before each test, so every case begins with the three stored areas and the
    // changed MaskLines row 2.
    void SetUp() override
    {
        StartupFixture::SetUp();
        storeThreeAreas();
        // MaskLines row 2 is set before any window starts, so the stored state that the cases
        // compare already carries values in BarcodeID and BCArea.
        sql({QStringLiteral("UPDATE MaskLines SET BarcodeID = 1, BCArea = 2 WHERE RowNo = 2")});
    }

    // The tests read the recorded boxes straight after this click.
    void clickSave() { QTest::mouseClick(window->SpeedButton15, Qt::LeftButton); }

    // What a window shows of the stored state: each area with its settings,
    // then each combo's choice.
    static QStringList shownState(Tfmain &w)
    {
        QStringList state;
        for (int i = 0; i < w.areaCount(); ++i) {
            const AreaListItem *item = w.areaItem(i);
            const TOCRField &f = *item->field();
            // The first four values fill %1 to %4 in one multi-argument arg() call, and each
            // chained arg() then fills the lowest marker left, %5 to %9 in order, giving nine
            // fields joined by '|'.
            state << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                         .arg(item->Caption(), item->text(AreaListItem::AreaColumn), f.Name, f.BCArea)
                         .arg(f.BCType)
                         .arg(f.MinLen)
                         .arg(f.Code39StartStop)
                         .arg(f.SkewTolerance)
                         .arg(f.Pattern);
        }
        // The loop stops at the first index for which indexFieldCombo returns null, so the
        // snapshot takes in every combo the window has. Each combo's line holds its index, the
        // area number the window maps it to, and its visible text.
        for (int k = 0; TAdvTreeComboBox *combo = w.indexFieldCombo(k); ++k)
            state << QStringLiteral("combo %1: %2 %3").arg(k).arg(w.AreaNumberOf(combo)).arg(combo->currentText());
        return state;
    }
};

TEST_F(SaveFromWindow, SavedStateComesBackInAFreshWindow)
{
    Tfmain &w = start(standardArguments());
    ASSERT_EQ(w.startupState(), State::Ready);
    ASSERT_TRUE(w.SpeedButton15->isEnabled());

    // Change what the user can change: settings, a quote in a name, bindings.
    TOCRField &second = *w.areaItem(1)->field();
    // Every setting on the second area is changed, including a name with an apostrophe, which has
    // to survive the trip through SQL unchanged.
    second.BCType = 1024;
    second.MinLen = 7;
    second.Code39StartStop = false;
    second.SkewTolerance = 3;
    second.Name = QStringLiteral("Kunden'nr");
    // The caption and the combos are renamed by hand as well, so the snapshot taken below matches
    // what the window would show after a rename.
    w.areaItem(1)->setCaption(second.Name);
    w.RenameAreaInCombos(1, second.Name);
    // The first three combos each get a different choice, so the next start has to bring back
    // every binding and not just one.
    w.indexFieldCombo(0)->setSelection(2);
    w.indexFieldCombo(1)->setSelection(0);
    w.indexFieldCombo(2)->setSelection(3);
    const QStringList before = shownState(w);

    clickSave();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Information);
    EXPECT_EQ(boxes.shown()[0].text, "Ihre Einstellungen wurden in der Datenbank gespeichert!");
    // After a successful save the window's connection is closed, so the check below opens its own
    // connection, named "look".
    EXPECT_FALSE(w.database().isOpen());
    // The document type kept its row, id and name.
    const QStringList rows = [&] {
        QStringList r;
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "look");
        db.setDatabaseName(dbPath);
        EXPECT_TRUE(db.open());
        QSqlQuery q("SELECT DocBCID, Name FROM BCDocuments WHERE DocID = 5", db);
        while (q.next())
            r << q.value(0).toString() + "|" + q.value(1).toString();
        q.finish();
        db.close();
        return r;
    }();
    QSqlDatabase::removeDatabase("look");
    EXPECT_EQ(rows, QStringList{"1|Rechnungen"});

    // The boxes are cleared so that the second start can be checked for showing none.
    boxes.clear();
    Tfmain &again = start(standardArguments());
    ASSERT_EQ(again.startupState(), State::Ready);
    EXPECT_TRUE(boxes.shown().isEmpty());
    // A second window that reads the same file must show exactly the snapshot taken before the
    // save, line for line.
    EXPECT_EQ(shownState(again), before);
    // Combo 0 was given selection 2, so it shows the renamed second area, apostrophe included.
    EXPECT_EQ(again.indexFieldCombo(0)->currentText(), "Kunden'nr");
}

TEST_F(SaveFromWindow, ABindingWithoutItsMaskLinesRowIsNamedInsteadOfReportedAsStored)
{
    // Without MaskLines row 3, the binding chosen below has no row to land in, while the rest of
    // the save still has to be written.
    sql({QStringLiteral("DELETE FROM MaskLines WHERE RowNo = 3")});
    Tfmain &w = start(standardArguments());
    ASSERT_EQ(w.startupState(), State::Ready);
    w.indexFieldCombo(2)->setSelection(1);
    clickSave();
    ASSERT_EQ(boxes.shown().size(), 1);
    // The Plain kind, not Information, marks a save that went through with one part left out. The
    // text names the index field and document type 5.
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Plain);
    EXPECT_EQ(boxes.shown()[0].text, "Ihre Einstellungen wurden in der Datenbank gespeichert, aber die Zuordnung "
                                     "der Indexfelder \"Datum\" konnte nicht gespeichert werden, weil für den "
                                     "Dokumenttyp 5 keine Zeile in MaskLines steht.");
    // The save went through: closing asks nothing.
    boxes.clear();
    // Closing afterwards shows no box, so the window counts what it did write as saved.
    w.close();
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(SaveFromWindow, EachOutcomeEndsWithItsOwnBox)
{
    Tfmain &w = start(standardArguments());
    ASSERT_EQ(w.startupState(), State::Ready);

    // A statement fails in the middle: a plain box with the error's text, and
    // the database as it was.
    sql({QStringLiteral("CREATE TRIGGER nein BEFORE INSERT ON BCAreas WHEN NEW.AreaBCID = 2 "
                        "BEGIN SELECT RAISE(ABORT, 'Bereich abgelehnt'); END")});
    // The trigger aborts the insert of area 2 partway through the save. The box must start with
    // the error heading and carry the trigger's message both in its text and in its details.
    clickSave();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Plain);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith("Es sind Fehler beim Speichern aufgetreten:\r\n"));
    EXPECT_TRUE(boxes.shown()[0].text.contains("Bereich abgelehnt"));
    EXPECT_TRUE(boxes.shown()[0].detail.contains("Bereich abgelehnt"));

    // The database is gone: the error box.
    boxes.clear();
    // The window's connection is closed first, so no connection holds the file when it is removed.
    // The next save then cannot open the database at all, which gives the Error kind instead of
    // Plain.
    w.CloseDatabase();
    ASSERT_TRUE(QFile::remove(dbPath));
    clickSave();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Error);
    EXPECT_EQ(boxes.shown()[0].text,
              "Die Datenbank konnte nicht geöffnet werden! Die Daten konnten nicht gespeichert werden.");
}

// A database that another program holds: the cause in German in the box, the
// driver's words behind "Details" and on standard error.
TEST_F(SaveFromWindow, ALockedDatabaseSaysSoAndKeepsTheDriversWordsForTheDetails)
{
    Tfmain &w = start(standardArguments());
    ASSERT_EQ(w.startupState(), State::Ready);
    // The short busy timeout makes the save give up on the lock after about 100 ms.
    w.database().setBusyTimeout(100);
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "holder");
    other.setDatabaseName(dbPath);
    ASSERT_TRUE(other.open());
    {
        QSqlQuery hold(other);
        // BEGIN IMMEDIATE takes SQLite's reserved lock on the second connection. Reads can still
        // go on, but any write from the window fails with "database is locked".
        ASSERT_TRUE(hold.exec("BEGIN IMMEDIATE"));
        testing::internal::CaptureStderr();
        clickSave();
        // Standard error is collected before the rollback, so only what the failed save printed is
        // checked.
        const std::string err = testing::internal::GetCapturedStderr();
        // The lock is released before the assertions, so a failing assertion does not leave the
        // file locked.
        EXPECT_TRUE(hold.exec("ROLLBACK"));
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Plain);
        EXPECT_EQ(boxes.shown()[0].text, "Es sind Fehler beim Speichern aufgetreten:\r\nDie Datenbank ist von einem "
                                         "anderen Programm gesperrt. Bitte versuchen Sie es gleich noch einmal.");
        EXPECT_TRUE(boxes.shown()[0].detail.contains("database is locked")) << boxes.shown()[0].detail.toStdString();
        EXPECT_NE(err.find("database is locked"), std::string::npos) << err;
        EXPECT_NE(err.find("gesperrt"), std::string::npos) << err;
    }
    // The handle is reset to an empty QSqlDatabase before removeDatabase, because a live copy
    // keeps the connection in use.
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("holder");

    // Released, the same save goes through.
    boxes.clear();
    // The same window with the same areas must now save with an Information box, so the failed
    // attempt left nothing behind that blocks a retry.
    clickSave();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Information);
}

TEST_F(SaveFromWindow, AFailedSaveLeavesTheStoredAreasForTheNextStart)
{
    Tfmain &w = start(standardArguments());
    // This snapshot of the first start is what the start after the failed save must match.
    const QStringList stored = shownState(w);
    sql({QStringLiteral("CREATE TRIGGER nein BEFORE INSERT ON BCAreas WHEN NEW.AreaBCID = 3 "
                        "BEGIN SELECT RAISE(ABORT, 'Bereich abgelehnt'); END")});
    // The change to the first area gives the save something to write, while the trigger aborts it
    // at area 3.
    w.areaItem(0)->field()->BCType = 4;
    clickSave();
    ASSERT_EQ(boxes.shown().size(), 1);
    // The trigger is dropped once the box is shown. The next start must then read the areas as
    // they were, so none of the failed save's rows remained.
    sql({QStringLiteral("DROP TRIGGER nein")});
    boxes.clear();
    EXPECT_EQ(shownState(start(standardArguments())), stored);
}

} // namespace

namespace {

TEST_F(SaveFromWindow, AnEntryWithoutDefinitionIsRefusedNotSavedWithDefaults)
{
    Tfmain &w = start(standardArguments());
    const QStringList stored = shownState(w);
    // freeField leaves the second list entry without its settings. The save must refuse it with
    // the error heading instead of writing default values, and the next start must show the old
    // state.
    w.areaItem(1)->freeField();
    clickSave();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Plain);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith("Es sind Fehler beim Speichern aufgetreten:\r\n"));
    boxes.clear();
    EXPECT_EQ(shownState(start(standardArguments())), stored);
}

} // namespace
