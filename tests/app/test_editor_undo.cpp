/*
 * Drives the editor window through real keys, mouse and wheel events and context menus, and checks
 * that area edits go onto the window's undo stack as single named steps. Each test draws areas
 * through the fixture, then compares three views of one area: the page object's rectangle, the
 * stored BCArea text, and the list entry or index-field combo. Undo and redo are reached by
 * shortcut and by the toolbar buttons, and the step count from undoStack() shows which actions add
 * a step and which add none. pickFromNextMenu is armed before a context-menu event is sent,
 * because the menu runs its own loop until closed.
 */
#include "EditorWindowFixture.h"

#include "AreaList.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>
#include <QUndoStack>

namespace {

// Once the next popup menu is up, notes what it offers and picks choice.
void pickFromNextMenu(QObject *context, QStringList &offered, const QString &choice)
{
    // The zero timer fires inside the event loop the popup menu runs, so the sender's sendEvent
    // only returns after this lambda closes the menu. offered is captured by reference and must
    // outlive that call; choice is copied.
    QTimer::singleShot(0, context, [&offered, choice] {
        // qWaitFor keeps processing events until a popup is active or its default timeout passes;
        // a popup that is not a QMenu also yields nullptr.
        auto *menu = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; })
                         ? qobject_cast<QMenu *>(QApplication::activePopupWidget())
                         : nullptr;
        if (!menu) {
            ADD_FAILURE() << "no menu came up";
            return;
        }
        // Every text is recorded, including those after the match, so the caller can compare the
        // whole menu in order; each action whose text equals choice is triggered.
        for (QAction *a : menu->actions()) {
            offered << a->text();
            if (a->text() == choice)
                a->trigger();
        }
        // Closing ends the menu's own loop and lets the context-menu event return.
        menu->close();
    });
}

using Editing = EditorWindow;

TEST_F(Editing, UndoRedoArrowKeysDeleteWithRealKeys)
{
    drawArea(QRect(100, 140, 200, 280)); // 100,100,300,300
    drawArea(QRect(400, 700, 100, 70));  // 400,500,500,550
    ASSERT_EQ(window->areaCount(), 2);
    // Each drawn area is one step, so the undo button's tooltip names the last one.
    EXPECT_EQ(window->SB_Rueckgaengig->toolTip(), "Rückgängig: Bereich zeichnen (Strg+Z)");
    EXPECT_FALSE(window->SB_Wiederholen->isEnabled());

    // Ctrl+Z takes the second area off everywhere; Ctrl+Y and Ctrl+Shift+Z
    // bring it back where it was.
    QTest::keyClick(view()->viewport(), Qt::Key_Z, Qt::ControlModifier);
    // Undo removes the area from the window, the page objects and the index-field combos; with one
    // area left the first combo holds two nodes, one more than there are areas.
    ASSERT_EQ(window->areaCount(), 1);
    EXPECT_EQ(view()->objectCount(), 1);
    EXPECT_EQ(combo(0)->nodeCount(), 2);
    EXPECT_TRUE(window->SB_Wiederholen->isEnabled());
    EXPECT_EQ(window->SB_Wiederholen->toolTip(), "Wiederholen: Bereich zeichnen (Strg+Y, Strg+Umschalt+Z)");
    QTest::keyClick(view()->viewport(), Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(window->areaCount(), 2);
    // Redo restores the same stored text and, mapped back to the page, the same rectangle that was
    // drawn.
    EXPECT_EQ(field(1).BCArea, "400,500,500,550");
    EXPECT_EQ(view()->mapRectToDocument(view()->objectRect(field(1).ObjectHandle)), (TAreaRect{400, 700, 100, 70}));
    QTest::keyClick(view()->viewport(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(view()->viewport(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(window->areaCount(), 2);
    // The second redo shortcut also puts the area back into the combos under its old caption.
    EXPECT_EQ(combo(2)->topNode(2)->text(), "2 Barcode-Bereich");

    // The first area, chosen on the page, moved with the arrow keys: one
    // screen pixel a press at zoom 100, ten with Shift; one step for the run.
    clickObject(field(0).ObjectHandle);
    ASSERT_EQ(window->selectedArea(), entry(0));
    view()->setFocus(Qt::MouseFocusReason);
    // Counted after the selection, so only the key presses can add to it.
    const int steps = window->undoStack()->count();
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(view()->viewport(), Qt::Key_Right);
    QTest::keyClick(view()->viewport(), Qt::Key_Down, Qt::ShiftModifier);
    // Five presses right and one Shift press down move the box by 5 and 10 screen pixels. BCArea
    // moves 5 across but 7 down: between drawn rectangles and their stored text, vertical values
    // scale by 5/7 (140 to 100, 420 to 300), so 150 gives 107 and 430 gives 307.
    EXPECT_EQ(view()->objectRect(field(0).ObjectHandle), (TAreaRect{105, 150, 200, 280}));
    EXPECT_EQ(field(0).BCArea, "105,107,305,307");
    EXPECT_EQ(entry(0)->text(AreaListItem::AreaColumn), "105,107,305,307");
    // All six presses together make one step.
    EXPECT_EQ(window->undoStack()->count(), steps + 1);
    EXPECT_EQ(window->SB_Rueckgaengig->toolTip(), "Rückgängig: Bereich verschieben (Strg+Z)");
    // Kept on the page.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(view()->viewport(), Qt::Key_Left, Qt::ShiftModifier);
    // Twenty Shift presses left would move 200 pixels from 105; the box stops at the page's left
    // edge, 0.
    EXPECT_EQ(view()->objectRect(field(0).ObjectHandle).Left, 0);
    // One undo brings back the place from before both runs of arrow keys, so the Shift+Left
    // presses joined the same step as the earlier ones.
    QTest::keyClick(view()->viewport(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field(0).BCArea, "100,100,300,300");

    // Delete in the view does what "Barcodebereich löschen" does; undo
    // brings the area back with its place and name.
    view()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(view()->viewport(), Qt::Key_Delete);
    ASSERT_EQ(window->areaCount(), 1);
    // The remaining area keeps its caption; it is not renumbered.
    EXPECT_EQ(entry(0)->Caption(), "2 Barcode-Bereich");
    // Delete asks nothing: no message box is recorded.
    EXPECT_TRUE(boxes.shown().isEmpty());
    QTest::keyClick(view()->viewport(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(window->areaCount(), 2);
    EXPECT_EQ(captions(), QStringList({"1 Barcode-Bereich", "2 Barcode-Bereich"}));
    EXPECT_EQ(field(0).BCArea, "100,100,300,300");
    // Undoing the deletion also selects the restored area again.
    EXPECT_EQ(window->selectedArea(), entry(0));
}

TEST_F(Editing, ADragIsOneStepAndUndoPutsTheBoxBack)
{
    drawArea(QRect(100, 140, 200, 280));
    const int steps = window->undoStack()->count();
    // Dragging from a point inside the box moves it 100 screen pixels right; BCArea moves 100
    // across as well, and the whole drag is one step.
    drag(at(200, 280), at(300, 280));
    EXPECT_EQ(field(0).BCArea, "200,100,400,300");
    EXPECT_EQ(window->undoStack()->count(), steps + 1);
    window->SB_Rueckgaengig->click();
    EXPECT_EQ(field(0).BCArea, "100,100,300,300");
    // Undo puts back both the stored text and the on-screen rectangle.
    EXPECT_EQ(view()->objectRect(field(0).ObjectHandle), (TAreaRect{100, 140, 200, 280}));
    window->SB_Wiederholen->click();
    EXPECT_EQ(field(0).BCArea, "200,100,400,300");
}

TEST_F(Editing, PanelSettingsAndBindingsAreUndoneAndThePanelFollows)
{
    drawArea(QRect(100, 140, 200, 280));
    clickEntry(0);
    window->CB_BCType->setFocus(Qt::MouseFocusReason);
    // Index 6 stores BCType 64; the change becomes a step once Tab takes focus away from the
    // combo.
    window->CB_BCType->setCurrentIndex(6);
    QTest::keyClick(window->CB_BCType, Qt::Key_Tab);
    ASSERT_EQ(field(0).BCType, 64);
    EXPECT_EQ(window->SB_Rueckgaengig->toolTip(), "Rückgängig: Einstellungen ändern (Strg+Z)");
    // Leaving a control without a change is no step.
    const int steps = window->undoStack()->count();
    window->CB_BCDirection->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(window->CB_BCDirection, Qt::Key_Tab);
    // Focus in and out with no change of value adds no step.
    EXPECT_EQ(window->undoStack()->count(), steps);

    window->SB_Rueckgaengig->click();
    EXPECT_EQ(field(0).BCType, 1);
    // Undo also writes the old value back into the panel's combo.
    EXPECT_EQ(window->CB_BCType->currentText(), "Code39");

    // A choice in an index-field combo, as the user makes it.
    combo(1)->setFocus();
    combo(1)->showPopup();
    // Down then Return in the open popup picks the node after the current one, moving Selection
    // from 0 to 1.
    QTest::keyClick(combo(1)->view(), Qt::Key_Down);
    QTest::keyClick(combo(1)->view(), Qt::Key_Return);
    ASSERT_EQ(combo(1)->Selection(), 1);
    EXPECT_EQ(window->SB_Rueckgaengig->toolTip(), "Rückgängig: Indexfeld zuordnen (Strg+Z)");
    window->SB_Rueckgaengig->click();
    EXPECT_EQ(combo(1)->Selection(), 0);
    window->SB_Wiederholen->click();
    EXPECT_EQ(combo(1)->Selection(), 1);
}

TEST_F(Editing, TheListsContextMenuActsOnTheEntryUnderTheMouse)
{
    drawArea(QRect(100, 140, 200, 280));
    drawArea(QRect(400, 700, 100, 70));
    clickEntry(0);
    // The first entry is selected, but the menu opens over the second; deleting from it removes
    // the second and leaves the first.
    QTreeWidgetItem *second = list()->topLevelItem(1);
    const QPoint pos = list()->visualItemRect(second).center();
    QStringList offered;
    pickFromNextMenu(window.get(), offered, QStringLiteral("Löschen"));
    // sendEvent blocks while the menu runs, until pickFromNextMenu's timer closes it.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, list()->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(list()->viewport(), &event);
    EXPECT_EQ(offered, QStringList({"Umbenennen", "Einstellungen", "Detection", "Löschen"}));
    EXPECT_EQ(captions(), QStringList({"1 Barcode-Bereich"}));
}

TEST_F(Editing, ShortcutKeysDoWhatTheirButtonsDo)
{
    view()->setZoom(100);
    // Plus doubles and Minus halves: 100 to 200, then 200 to 100 to 50.
    QTest::keyClick(view()->viewport(), Qt::Key_Plus);
    EXPECT_EQ(view()->zoom(), 200);
    QTest::keyClick(view()->viewport(), Qt::Key_Minus);
    QTest::keyClick(view()->viewport(), Qt::Key_Minus);
    EXPECT_EQ(view()->zoom(), 50);
    QTest::keyClick(view()->viewport(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(view()->fitted());

    // Ctrl+N works with focus in the list, not only in the view, and switches to drawing a box.
    QTest::keyClick(list(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(view()->mouseMode(), MouseMode::DrawBox);
    ScreenCursor::setArrow();
}

TEST_F(Editing, CtrlWheelZoomsAroundThePointUnderTheCursorTheWheelScrolls)
{
    view()->setZoom(100);
    view()->horizontalScrollBar()->setValue(40);
    view()->verticalScrollBar()->setValue(60);
    const QPointF cursor(300, 200);
    // Maps a viewport point to page pixels: add the scroll offsets, then divide by the zoom
    // factor. At zoom 100 with offsets 40 and 60 the cursor (300, 200) lies on page point (340,
    // 260).
    const auto pageAt = [this](const QPointF &p) {
        const double s = view()->zoom() / 100.0;
        return QPointF((p.x() + view()->horizontalScrollBar()->value()) / s,
                       (p.y() + view()->verticalScrollBar()->value()) / s);
    };
    const auto wheel = [this, cursor](int delta, Qt::KeyboardModifiers modifiers) {
        // One wheel notch of 120 in the y of angleDelta, sent straight to the viewport at the
        // fixed cursor position.
        QWheelEvent e(cursor, view()->viewport()->mapToGlobal(cursor), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view()->viewport(), &e);
    };
    const QPointF under = pageAt(cursor);

    wheel(120, Qt::ControlModifier);
    // One notch up with Ctrl goes from 100 to 125.
    EXPECT_DOUBLE_EQ(view()->zoom(), 125);
    // Page point (340, 260) at 125 % lies at (425, 325) in content, so the scroll bars must land
    // near (125, 125) for it to stay under the cursor, within a pixel.
    const QPointF shown = under * 1.25 - QPointF(view()->horizontalScrollBar()->value(),
                                                 view()->verticalScrollBar()->value());
    EXPECT_LE(std::abs(shown.x() - cursor.x()), 1.0);
    EXPECT_LE(std::abs(shown.y() - cursor.y()), 1.0);
    wheel(-120, Qt::ControlModifier);
    // A notch down returns to 100 and keeps the same page point under the cursor.
    EXPECT_DOUBLE_EQ(view()->zoom(), 100);
    EXPECT_LE(std::abs(pageAt(cursor).x() - under.x()), 1.0);
    EXPECT_LE(std::abs(pageAt(cursor).y() - under.y()), 1.0);

    // Without Ctrl the wheel scrolls down, with Shift sideways.
    const int across = view()->horizontalScrollBar()->value();
    const int down = view()->verticalScrollBar()->value();
    wheel(-120, Qt::NoModifier);
    EXPECT_GT(view()->verticalScrollBar()->value(), down);
    EXPECT_EQ(view()->horizontalScrollBar()->value(), across);
    wheel(-120, Qt::ShiftModifier);
    EXPECT_GT(view()->horizontalScrollBar()->value(), across);

    // The middle button drags the page.
    const QPoint from(300, 300);
    const int x0 = view()->horizontalScrollBar()->value(), y0 = view()->verticalScrollBar()->value();
    // Pressing the middle button and moving up-left by (30, 50) scrolls by +30 and +50, so the
    // page follows the mouse.
    QTest::mousePress(view()->viewport(), Qt::MiddleButton, {}, from);
    QTest::mouseMove(view()->viewport(), from - QPoint(30, 50));
    QTest::mouseRelease(view()->viewport(), Qt::MiddleButton, {}, from - QPoint(30, 50));
    EXPECT_EQ(view()->horizontalScrollBar()->value(), x0 + 30);
    EXPECT_EQ(view()->verticalScrollBar()->value(), y0 + 50);
}

TEST_F(Editing, EscapeCancelsADragAndADrawingInProgress)
{
    drawArea(QRect(100, 140, 200, 280));
    const int steps = window->undoStack()->count();
    QWidget *vp = view()->viewport();
    // Pressing inside the existing box starts a move; Escape while the button is still down
    // cancels it, and the later release changes nothing.
    QTest::mousePress(vp, Qt::LeftButton, {}, at(200, 280));
    QTest::mouseMove(vp, at(250, 300));
    QTest::mouseMove(vp, at(300, 320));
    QTest::keyClick(vp, Qt::Key_Escape);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, at(300, 320));
    EXPECT_EQ(field(0).BCArea, "100,100,300,300");
    EXPECT_EQ(view()->objectRect(field(0).ObjectHandle), (TAreaRect{100, 140, 200, 280}));
    EXPECT_EQ(window->undoStack()->count(), steps);

    // SpeedButton7 starts drawing a new box; Escape in mid-drag leaves no new area, no new object
    // and no step.
    QTest::mouseClick(window->SpeedButton7, Qt::LeftButton);
    QTest::mousePress(vp, Qt::LeftButton, {}, at(400, 700));
    QTest::mouseMove(vp, at(450, 750));
    QTest::mouseMove(vp, at(500, 800));
    QTest::keyClick(vp, Qt::Key_Escape);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, at(500, 800));
    EXPECT_EQ(window->areaCount(), 1);
    EXPECT_EQ(view()->objectCount(), 1);
    EXPECT_EQ(window->undoStack()->count(), steps);
}

TEST_F(Editing, ABoxsContextMenuActsOnItsArea)
{
    drawArea(QRect(100, 140, 200, 280));
    drawArea(QRect(400, 700, 100, 70));
    clickEntry(0);
    const TAreaRect r = view()->objectRect(field(1).ObjectHandle);
    // The centre of the second area's on-screen rectangle, passed through at() like the other page
    // points.
    const QPoint pos = at(r.Left + r.Width / 2, r.Top + r.Height / 2);
    QStringList offered;
    pickFromNextMenu(window.get(), offered, QStringLiteral("Löschen"));
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view()->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(view()->viewport(), &event);
    EXPECT_EQ(offered, QStringList({"Umbenennen", "Einstellungen", "Detection", "Löschen"}));
    EXPECT_EQ(captions(), QStringList({"1 Barcode-Bereich"}));
}

} // namespace
