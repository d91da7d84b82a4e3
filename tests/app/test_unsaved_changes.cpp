/*
 * Tests the question the main window asks on close when edits are unsaved. The fixture starts a
 * ready window on three stored areas and counts the stored areas through its own connection.
 * Before closing, a case queues an answer for the box recorder. It then checks how many boxes
 * appeared, whether the window is still visible and how many rows BCAreas holds. The cases cover
 * each kind of edit, closing with nothing to save, undo and hand-made reverts that disagree with
 * the undo stack's clean mark, Yes with a failing and then a working save, Cancel and Escape, and
 * a window that stalled at start-up.
 */
#include "StartupFixture.h"

#include "AreaListItem.h"
#include "TreeComboBox.h"
#include "ImageEnVect.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QUndoStack>
#include <QAbstractItemView>
#include <functional>

namespace {

using State = Tfmain::StartupState;

class UnsavedChanges : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        storeThreeAreas();
    }

    // The boxes are cleared so that messages from start-up do not count against the case that
    // follows.
    Tfmain &ready()
    {
        Tfmain &w = start(standardArguments());
        EXPECT_EQ(w.startupState(), State::Ready);
        boxes.clear();
        return w;
    }

    void clickClose(Tfmain &w) { QTest::mouseClick(w.Bt_Schliessen, Qt::LeftButton); }

    // The count stays -1 when the query yields no row, for example when the file cannot be opened,
    // so that failure shows as a mismatch rather than as zero.
    int storedAreas()
    {
        int n = -1;
        {
            // db and q end with this inner block, so the connection is no longer in use when
            // removeDatabase("count") runs.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "count");
            db.setDatabaseName(dbPath);
            EXPECT_TRUE(db.open());
            QSqlQuery q("SELECT COUNT(*) FROM BCAreas", db);
            if (q.next())
                n = q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase("count");
        return n;
    }

    // The three stored areas, whatever an earlier case saved.
    void storeThreeAreasAgain()
    {
        // Documents are cleared along with the areas, so a fourth area saved by an earlier case
        // does not carry over into the next one.
        sql({QStringLiteral("DELETE FROM BCAreas"), QStringLiteral("DELETE FROM BCDocuments")});
        storeThreeAreas();
    }

    // Clicks SpeedButton7 and drags across the image viewport from (20,300) to (100,360) through
    // one point in between. After this the window holds four areas.
    static void drawArea(Tfmain &w)
    {
        QTest::mouseClick(w.SpeedButton7, Qt::LeftButton);
        QWidget *vp = w.ImageEnVect1->viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(20, 300));
        QTest::mouseMove(vp, QPoint(60, 330));
        QTest::mouseMove(vp, QPoint(100, 360));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(100, 360));
    }
};

TEST_F(UnsavedChanges, EveryKindOfChangeIsAskedAboutNoClosesWithoutSaving)
{
    const struct
    {
        const char *what;
        std::function<void(Tfmain &)> change;
    } cases[] = {
        {"drawn", [](Tfmain &w) { drawArea(w); }},
        {"moved", // what dragging a box does to its entry
         [](Tfmain &w) {
             // The list text and the field's BCArea are set together, matching the entry's state
             // after a drag.
             w.areaItem(0)->setText(AreaListItem::AreaColumn, "80,57,322,103");
             w.areaItem(0)->field()->BCArea = "80,57,322,103";
         }},
        {"renamed",
         [](Tfmain &w) {
             w.areaItem(2)->setCaption("Neu");
             w.areaItem(2)->field()->Name = "Neu";
         }},
        {"deleted", [](Tfmain &w) { QTest::mouseClick(w.SpeedButton13, Qt::LeftButton); }},
        {"type held by the panel, not yet left",
         [](Tfmain &w) {
             // CB_BCType keeps the focus, so the new type sits only in the panel. The question
             // must still come.
             w.CB_BCType->setFocus();
             w.CB_BCType->setCurrentIndex(5);
         }},
        {"pattern from the settings dialog", [](Tfmain &w) { w.areaItem(1)->field()->Pattern = "R*"; }},
        {"binding", [](Tfmain &w) { w.indexFieldCombo(2)->setSelection(1); }},
    };
    // A new window is started on each pass, and No saves nothing, so every case starts from the
    // same three stored areas.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Tfmain &w = ready();
        c.change(w);
        // The answer is queued before the click, and the recorder hands it to the next box.
        boxes.queueAnswer(MessageAnswer::No);
        clickClose(w);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].kind, MessageKind::ConfirmYesNoCancel);
        EXPECT_EQ(boxes.shown()[0].caption, "Bestätigen");
        EXPECT_EQ(boxes.shown()[0].text, "Die Änderungen wurden noch nicht gespeichert. Jetzt speichern?");
        // "&Ja" is the default button, so pressing Enter on the question saves.
        EXPECT_EQ(boxes.shown()[0].defaultButton, "&Ja");
        EXPECT_FALSE(w.isVisible());
        // After No the window closes without writing anything, and the database still holds three
        // areas.
        EXPECT_EQ(storedAreas(), 3);
    }
}

TEST_F(UnsavedChanges, WithoutChangesTheWindowClosesAtOnceAlsoAfterASave)
{
    Tfmain &w = ready();
    // Looking around changes nothing: selecting, zooming, reading.
    QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
    w.ListView1->setCurrentItem(w.ListView1->topLevelItem(2));
    clickClose(w);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(w.isVisible());

    Tfmain &saved = ready();
    drawArea(saved);
    // After the drawn area is saved, closing asks nothing, and the fourth area stays in the
    // database.
    QTest::mouseClick(saved.SpeedButton15, Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Information);
    boxes.clear();
    saved.close();
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(saved.isVisible());
    EXPECT_EQ(storedAreas(), 4);
}

// The question compares what a save would store with what was stored, not the
// undo stack's clean mark: the two part where a change is undone by hand
// (the stack is not clean, nothing is to be saved) and where undo goes back
// past a save (the stack tells; so does the comparison).
TEST_F(UnsavedChanges, UndoAndChangesTakenBackByHandAskOnlyWhenASaveWouldWriteSomething)
{
    // An ASSERT inside this lambda returns only from the lambda, not from the test.
    const auto save = [this](Tfmain &w) {
        QTest::mouseClick(w.SpeedButton15, Qt::LeftButton);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Information);
        boxes.clear();
    };
    // Tab moves the focus out of the combo, so the choice is left, unlike the case in the first
    // test that keeps the focus.
    const auto chooseType = [](Tfmain &w, int index) {
        w.CB_BCType->setFocus(Qt::MouseFocusReason);
        w.CB_BCType->setCurrentIndex(index);
        QTest::keyClick(w.CB_BCType, Qt::Key_Tab);
    };
    // Picks an entry in combo 1 the way a keyboard user would: open the popup, move one row with
    // the given key, then press Return.
    const auto bind = [](Tfmain &w, int key) {
        TAdvTreeComboBox *combo = w.indexFieldCombo(1);
        combo->setFocus();
        combo->showPopup();
        QTest::keyClick(combo->view(), Qt::Key(key));
        QTest::keyClick(combo->view(), Qt::Key_Return);
    };
    const struct
    {
        const char *what;
        std::function<void(Tfmain &)> steps;
        bool asked;
        bool stackClean;
        int stored; // areas in the database after closing without saving
    } cases[] = {
        {"drawn, then undone", [](Tfmain &w) { drawArea(w); w.SB_Rueckgaengig->click(); }, false, true, 3},
        {"drawn and saved, then undone",
         [&](Tfmain &w) {
             // Undo goes back past the save. The stack is no longer clean, and the saved fourth
             // area would now be removed, so the question comes. After No, four areas stay stored.
             drawArea(w);
             save(w);
             w.SB_Rueckgaengig->click();
         },
         true, false, 4},
        {"undone past the save, then redone",
         [&](Tfmain &w) {
             // Redo returns to the state that was saved, so the stack is clean again and nothing
             // is left to write.
             drawArea(w);
             save(w);
             w.SB_Rueckgaengig->click();
             w.SB_Wiederholen->click();
         },
         false, true, 4},
        {"another type, then the old one again by hand",
         [&](Tfmain &w) {
             // The third area is selected so the type combo shows its type. The other choice is 5
             // when the current index is 6 and 6 otherwise, and then the old index is chosen back.
             w.ListView1->setCurrentItem(w.ListView1->topLevelItem(2));
             const int before = w.CB_BCType->currentIndex();
             chooseType(w, before == 6 ? 5 : 6);
             chooseType(w, before);
         },
         false, false, 3},
        {"a binding made, then taken back by hand",
         [&](Tfmain &w) {
             // Down and then Up move the binding one row and back, which leaves commands on the
             // stack but nothing to save.
             bind(w, Qt::Key_Down);
             bind(w, Qt::Key_Up);
         },
         false, false, 3},
        {"drawn, then deleted", [](Tfmain &w) { drawArea(w); QTest::mouseClick(w.SpeedButton13, Qt::LeftButton); },
         false, false, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The reset is needed because two of the cases saved a fourth area.
        storeThreeAreasAgain();
        Tfmain &w = ready();
        c.steps(w);
        // Each case must have put commands on the undo stack; otherwise a missing question would
        // say nothing about the comparison.
        EXPECT_GT(w.undoStack()->count(), 0) << "the steps went through the undo stack";
        EXPECT_EQ(w.undoStack()->isClean(), c.stackClean);
        boxes.queueAnswer(MessageAnswer::No);
        clickClose(w);
        EXPECT_EQ(boxes.shown().size(), c.asked ? 1 : 0) << boxes.texts().join("|").toStdString();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(storedAreas(), c.stored);
    }
}

TEST_F(UnsavedChanges, YesSavesAndClosesOnlyWhenTheSaveWentThrough)
{
    Tfmain &w = ready();
    drawArea(w);
    // The save fails: its box, and the window stays with the changes.
    w.CloseDatabase();
    const QString moved = dbPath + ".weg";
    ASSERT_TRUE(QFile::rename(dbPath, moved));
    boxes.queueAnswer(MessageAnswer::Yes);
    clickClose(w);
    // Two boxes appear, the question and then the save's Error box, and the window stays open with
    // all four areas.
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[1].kind, MessageKind::Error);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.areaCount(), 4);

    // Back again: the default answer saves and closes.
    ASSERT_TRUE(QFile::rename(moved, dbPath));
    boxes.clear();
    clickClose(w);
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[1].kind, MessageKind::Information);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(storedAreas(), 4);
}

TEST_F(UnsavedChanges, CancelAndEscapeStayWithTheChanges)
{
    for (MessageAnswer answer : {MessageAnswer::Cancel, MessageAnswer::Closed}) {
        Tfmain &w = ready();
        drawArea(w);
        boxes.queueAnswer(answer);
        // close() is called directly here, so the question also comes when the window is closed
        // other than through its button.
        w.close();
        EXPECT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.areaCount(), 4);
        EXPECT_EQ(storedAreas(), 3);
    }
}

TEST_F(UnsavedChanges, AStalledWindowClosesWithoutAQuestion)
{
    // An area whose text holds a word where a number belongs makes start-up stop in Stalled, and
    // closing such a window shows no box.
    sql({areaRow(4, QStringLiteral("Schlecht"), QStringLiteral("1,2,drei,4"))});
    Tfmain &w = start(standardArguments());
    ASSERT_EQ(w.startupState(), State::Stalled);
    clickClose(w);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(w.isVisible());
}

} // namespace
