#include "StartupFixture.h"

#include "AreaListItem.h"
#include "TreeComboBox.h"
#include "ImageEnVect.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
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

    Tfmain &ready()
    {
        Tfmain &w = start(standardArguments());
        EXPECT_EQ(w.startupState(), State::Ready);
        boxes.clear();
        return w;
    }

    void clickClose(Tfmain &w) { QTest::mouseClick(w.Bt_Schliessen, Qt::LeftButton); }

    int storedAreas()
    {
        int n = -1;
        {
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
             w.CB_BCType->setFocus();
             w.CB_BCType->setCurrentIndex(5);
         }},
        {"pattern from the settings dialog", [](Tfmain &w) { w.areaItem(1)->field()->Pattern = "R*"; }},
        {"binding", [](Tfmain &w) { w.indexFieldCombo(2)->setSelection(1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Tfmain &w = ready();
        c.change(w);
        boxes.queueAnswer(MessageAnswer::No);
        clickClose(w);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].kind, MessageKind::ConfirmYesNoCancel);
        EXPECT_EQ(boxes.shown()[0].caption, "Bestätigen");
        EXPECT_EQ(boxes.shown()[0].text, "Die Änderungen wurden noch nicht gespeichert. Jetzt speichern?");
        EXPECT_EQ(boxes.shown()[0].defaultButton, "&Ja");
        EXPECT_FALSE(w.isVisible());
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
    QTest::mouseClick(saved.SpeedButton15, Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Information);
    boxes.clear();
    saved.close();
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(saved.isVisible());
    EXPECT_EQ(storedAreas(), 4);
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
        w.close();
        EXPECT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.areaCount(), 4);
        EXPECT_EQ(storedAreas(), 3);
    }
}

TEST_F(UnsavedChanges, AStalledWindowClosesWithoutAQuestion)
{
    sql({areaRow(4, QStringLiteral("Schlecht"), QStringLiteral("1,2,drei,4"))});
    Tfmain &w = start(standardArguments());
    ASSERT_EQ(w.startupState(), State::Stalled);
    clickClose(w);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(w.isVisible());
}

} // namespace
