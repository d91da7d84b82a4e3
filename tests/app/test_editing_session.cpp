// A user's editing session from start to save, with real keys and mouse:
// drawing, undo and redo, arrow keys, Delete, Ctrl+wheel and Ctrl+S.
#include "StartupFixture.h"

#include "AreaListItem.h"
#include "ImageEnVect.h"

#include <QScrollBar>
#include <QSqlQuery>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>

namespace {

class EditingSession : public StartupFixture
{
protected:
    // The stored areas' names and texts, in AreaBCID order.
    QStringList storedAreas()
    {
        QStringList rows;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "rows");
            db.setDatabaseName(dbPath);
            EXPECT_TRUE(db.open());
            QSqlQuery q("SELECT a.Name, a.BCArea FROM BCAreas a JOIN BCDocuments d ON a.DocBCID = d.DocBCID "
                        "WHERE d.DocID = 5 ORDER BY a.AreaBCID",
                        db);
            while (q.next())
                rows << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        }
        QSqlDatabase::removeDatabase("rows");
        return rows;
    }
};

TEST_F(EditingSession, DrawUndoRedoArrowsDeleteUndoZoomAndSaveWithKeys)
{
    storeThreeAreas();
    Tfmain &w = start(standardArguments());
    ASSERT_EQ(w.startupState(), Tfmain::StartupState::Ready);
    boxes.clear();
    TImageEnVect *view = w.ImageEnVect1;
    QWidget *vp = view->viewport();
    // One page pixel a screen pixel, the page's top left corner in sight.
    QTest::mouseClick(w.SpeedButton5, Qt::LeftButton);
    view->horizontalScrollBar()->setValue(0);
    view->verticalScrollBar()->setValue(0);
    const auto box = [vp](QPoint from, QPoint to) {
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        QTest::mouseMove(vp, (from + to) / 2);
        QTest::mouseMove(vp, to);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    };

    // Two areas drawn; the second undone and redone.
    QTest::keyClick(vp, Qt::Key_N, Qt::ControlModifier);
    box({124, 350}, {247, 438}); // pixels 124..247 x 350..438
    QTest::keyClick(vp, Qt::Key_N, Qt::ControlModifier);
    box({372, 526}, {495, 613});
    ASSERT_EQ(w.areaCount(), 5);
    EXPECT_EQ(w.areaItem(3)->field()->BCArea, "100,200,200,250");
    QTest::keyClick(vp, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.areaCount(), 4);
    QTest::keyClick(vp, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(w.areaCount(), 5);
    EXPECT_EQ(w.areaItem(4)->field()->BCArea, "300,300,400,350");
    EXPECT_EQ(w.areaItem(4)->Caption(), "5 Barcode-Bereich");

    // The first drawn area, clicked, moved with the arrow keys.
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(180, 400));
    ASSERT_EQ(w.selectedArea(), w.areaItem(3));
    for (int i = 0; i < 31; ++i)
        QTest::keyClick(vp, Qt::Key_Right);
    QTest::keyClick(vp, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(w.areaItem(3)->field()->BCArea, "125,205,225,256");

    // Delete takes it, Ctrl+Z brings it back where the keys left it.
    QTest::keyClick(vp, Qt::Key_Delete);
    ASSERT_EQ(w.areaCount(), 4);
    QTest::keyClick(vp, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(w.areaCount(), 5);
    EXPECT_EQ(w.areaItem(3)->field()->BCArea, "125,205,225,256");
    EXPECT_EQ(w.areaItem(3)->Caption(), "4 Barcode-Bereich");

    // Ctrl+wheel zooms around the point under the cursor.
    const QPointF cursor(250, 300);
    const auto pageAt = [view](const QPointF &p) {
        const double s = view->zoom() / 100.0;
        return QPointF((p.x() + view->horizontalScrollBar()->value()) / s,
                       (p.y() + view->verticalScrollBar()->value()) / s);
    };
    const QPointF under = pageAt(cursor);
    QWheelEvent wheel(cursor, vp->mapToGlobal(cursor), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp, &wheel);
    EXPECT_DOUBLE_EQ(view->zoom(), 125);
    EXPECT_LE(std::abs(pageAt(cursor).x() - under.x()) * 1.25, 1.0);
    EXPECT_LE(std::abs(pageAt(cursor).y() - under.y()) * 1.25, 1.0);

    // Ctrl+S saves as "Speichern" does.
    QTest::keyClick(vp, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Information);
    EXPECT_EQ(storedAreas(), QStringList({"Rechnungsnummer 81,57,323,103", "Kunde 484,228,806,297",
                                          "Beleg 161,684,565,798", "4 Barcode-Bereich 125,205,225,256",
                                          "5 Barcode-Bereich 300,300,400,350"}));
}

} // namespace
