/*
 * Checks that each area edit pushed onto a QUndoStack can be undone and redone. After each undo
 * and redo, the area list, a FakeView and a FakeCombos must all return to the same state. The
 * fixture ties one AreaList to a tree widget and both fakes. state() folds everything into one
 * AreaState and, while doing so, checks that each entry's box still carries its name and area
 * text. Drawing adds the area before its AddAreaCommand is pushed, as the view reports a box
 * before any step exists. The tests cover drawing, deleting with a binding, drags and key moves,
 * renames, settings, bindings and the undoing of a whole mixed history.
 */
#include "AreaCommands.h"
#include "AreaList.h"
#include "AreaListFakes.h"
#include "AreaListItem.h"
#include "QtPrinters.h"

#include <QTreeWidget>
#include <QUndoStack>
#include <gtest/gtest.h>

namespace {

// Everything the areas are, as one comparable value: entries with their
// definitions and texts, the boxes' places and captions, the combo nodes
// and the choice.
struct AreaState
{
    // One comma-joined line per entry: caption, name, area column, area text, pattern column,
    // type, minimum length, pattern and quiet zone.
    QStringList entries;
    // Box rectangles in entry order, so a redo that puts a box back at a different place shows up
    // here.
    QList<TAreaRect> places;
    QStringList nodes;
    // The fake combo's chosen area number, counted from 1, with 0 for none.
    int choice;
    // The defaulted equality compares all four members in order.
    friend bool operator==(const AreaState &, const AreaState &) = default;
};

// GoogleTest calls PrintTo for AreaState in failure messages; places are left out of the printout.
void PrintTo(const AreaState &s, std::ostream *os)
{
    *os << s.entries.join(" | ").toStdString() << " nodes " << s.nodes.join(",").toStdString() << " choice "
        << s.choice;
}

class AreaUndo : public ::testing::Test
{
public:
    AreaUndo()
    {
        list.setColumnCount(3);
        // 100 steps is far above what any test here pushes, so no step is ever dropped from the
        // stack.
        stack.setUndoLimit(100);
    }

    AreaState state() const
    {
        // Combo nodes and choice are taken as they are; entries and places are appended per area
        // below.
        AreaState s{{}, {}, combos.nodes, combos.choice};
        for (int i = 0; i < areas.count(); ++i) {
            const AreaListItem *e = areas.entry(i);
            const TOCRField &f = *e->field();
            // The checks run inside every snapshot, so each undo and redo is also tested for boxes
            // that disagree with their entries.
            EXPECT_TRUE(view.boxes.count(f.ObjectHandle));
            EXPECT_EQ(view.boxes.at(f.ObjectHandle).caption, f.Name);
            EXPECT_EQ(view.areaText(f.ObjectHandle), f.BCArea);
            s.entries << QStringList{e->Caption(), f.Name, e->text(AreaListItem::AreaColumn), f.BCArea,
                                     e->text(AreaListItem::PatternColumn), QString::number(f.BCType),
                                     QString::number(f.MinLen), f.Pattern, QString::number(f.QuietZone)}
                             .join(',');
            s.places << view.boxes.at(f.ObjectHandle).rect;
        }
        return s;
    }

    // A box drawn by the user: the area is there before its step is made.
    void draw(int x, int y)
    {
        // FakeView::draw takes the lowest free handle; addDrawnArea returns the new index, or -1
        // when the area is refused.
        const int index = areas.addDrawnArea(view.draw({x, y, 100, 40}));
        ASSERT_GE(index, 0);
        // QUndoStack::push runs the command's redo at once, so that first redo must leave the area
        // added just above as it is.
        stack.push(new AddAreaCommand(areas, index, QStringLiteral("Bereich zeichnen")));
    }

    // Undoes the last step and checks the state before it, then redoes it
    // and checks the state after it again; twice, as users go back and forth.
    void expectUndoRedo(const AreaState &before)
    {
        const AreaState after = state();
        // A second round catches commands that undo or redo correctly only once.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            stack.undo();
            EXPECT_EQ(state(), before);
            stack.redo();
            EXPECT_EQ(state(), after);
        }
    }

    QTreeWidget list;
    FakeView view;
    FakeCombos combos;
    AreaList areas{list, view, combos};
    QUndoStack stack;
};

TEST_F(AreaUndo, DrawingIsUndoneEverywhereAndRedoneAtItsPlace)
{
    draw(100, 100);
    const AreaState one = state();
    draw(100, 300);
    EXPECT_EQ(stack.undoText(), "Bereich zeichnen");
    // Only the second drawing is undone and redone; its redo must bring the box back at 100,300.
    expectUndoRedo(one);
    stack.undo();
    stack.undo();
    // Undoing both drawings must empty the list, the view and the combos alike.
    EXPECT_EQ(areas.count(), 0);
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_TRUE(combos.nodes.isEmpty());
}

TEST_F(AreaUndo, ADeletedAreaComesBackWithItsSettingsPatternPlaceAndBinding)
{
    draw(100, 100);
    draw(100, 300);
    draw(100, 500);
    TOCRField settings = *areas.entry(1)->field();
    settings.BCType = 64;
    settings.Pattern = QStringLiteral("40*");
    settings.QuietZone = 12;
    areas.setSettings(1, settings);
    areas.setEntryColumns(1, QStringLiteral("2 Barcode-Bereich"), areas.entry(1)->field()->BCArea,
                          QStringLiteral("40*"));
    // Choice 2 binds area number 2, which is index 1, the area deleted below.
    combos.choice = 2;
    const AreaState before = state();

    areas.selectEntry(1);
    stack.push(new RemoveAreaCommand(areas, 1));
    EXPECT_EQ(areas.count(), 2);
    // Deleting the bound area clears the binding, as FakeCombos::removeAreaNode sets the choice to
    // 0.
    EXPECT_EQ(combos.choice, 0);
    EXPECT_EQ(stack.undoText(), "Bereich löschen");
    expectUndoRedo(before);

    stack.undo();
    // Undoing the deletion also restores the selection on the entry that comes back.
    EXPECT_EQ(areas.selectedIndex(), 1);
}

TEST_F(AreaUndo, UndoingADeletionKeepsLaterBindingsOnTheirAreas)
{
    draw(100, 100);
    draw(100, 300);
    draw(100, 500);
    combos.choice = 3; // the third area
    const AreaState before = state();
    stack.push(new RemoveAreaCommand(areas, 0));
    // Removing node 0 moves choice 3 down to 2 in FakeCombos. The undo must raise it to 3 again,
    // not leave it on what is then the second area.
    EXPECT_EQ(combos.choice, 2);
    stack.undo();
    EXPECT_EQ(state(), before);
    EXPECT_EQ(combos.choice, 3);
}

TEST_F(AreaUndo, ADragIsOneStepAndRunsOfKeyPressesAreOne)
{
    draw(100, 100);
    draw(100, 300);
    const AreaState drawn = state();
    // A drag: the view has moved the box already.
    const TAreaRect start = areas.pageRect(0);
    // The fake box is moved first and the list follows it, as after a real drag. The command only
    // records the start and end rectangles.
    view.placeBox(areas.entry(0)->field()->ObjectHandle, {150, 120, 100, 40});
    areas.followBox(areas.entry(0)->field()->ObjectHandle);
    // A drag that keeps the size is named as a move; a drag that changes the width is named as a
    // resize, as seen below.
    stack.push(new PlaceAreaCommand(areas, 0, start, {150, 120, 100, 40}, PlaceAreaCommand::By::Drag));
    EXPECT_EQ(stack.undoText(), "Bereich verschieben");
    expectUndoRedo(drawn);
    const AreaState dragged = state();

    // Three presses on the second area, then one more after another step.
    TAreaRect r = areas.pageRect(1);
    // Each press moves the box 1 pixel right: 100 becomes 103, and the right edge 203, as checked
    // next.
    for (int i = 0; i < 3; ++i) {
        const TAreaRect next{r.Left + 1, r.Top, r.Width, r.Height};
        stack.push(new PlaceAreaCommand(areas, 1, r, next, PlaceAreaCommand::By::Keys));
        r = next;
    }
    EXPECT_EQ(areas.entry(1)->field()->BCArea, "103,300,203,340");
    // Two drawings, one drag and the three merged presses make 4 steps.
    EXPECT_EQ(stack.count(), 4);
    expectUndoRedo(dragged);

    const TAreaRect bigger{r.Left, r.Top, r.Width + 20, r.Height};
    stack.push(new PlaceAreaCommand(areas, 1, r, bigger, PlaceAreaCommand::By::Drag));
    EXPECT_EQ(stack.undoText(), "Bereichsgröße ändern");
    stack.push(new PlaceAreaCommand(areas, 1, bigger, {bigger.Left, bigger.Top + 1, bigger.Width, bigger.Height},
                                    PlaceAreaCommand::By::Keys));
    // The resize and the press after it are separate steps, 4 + 2 = 6; a press does not merge into
    // a step of another kind.
    EXPECT_EQ(stack.count(), 6);
}

TEST_F(AreaUndo, RenamingSettingsAndBindingsAreStepsOfTheirOwn)
{
    draw(100, 100);
    draw(100, 300);

    AreaState before = state();
    stack.push(new RenameAreaCommand(areas, 1, QStringLiteral("Kundennummer")));
    // The second area's node is the last one, so the rename shows there.
    EXPECT_EQ(combos.nodes.last(), "Kundennummer");
    EXPECT_EQ(stack.undoText(), "Bereich umbenennen");
    expectUndoRedo(before);

    before = state();
    TOCRField settings = *areas.entry(0)->field();
    settings.MinLen = 8;
    settings.QuietZone = 3;
    stack.push(new AreaSettingsCommand(areas, 0, settings, QStringLiteral("Einstellungen ändern")));
    EXPECT_EQ(areas.entry(0)->field()->QuietZone, 3);
    expectUndoRedo(before);

    before = state();
    // After this push the fake combo's choice is 2, the second area.
    stack.push(new BindingCommand(areas, 0, 0, 2));
    EXPECT_EQ(combos.choice, 2);
    EXPECT_EQ(stack.undoText(), "Indexfeld zuordnen");
    expectUndoRedo(before);
}

TEST_F(AreaUndo, AllStepsUndoneLeaveNothingAndRedoneLeaveTheSame)
{
    draw(100, 100);
    draw(100, 300);
    stack.push(new RenameAreaCommand(areas, 0, QStringLiteral("Datum")));
    stack.push(new BindingCommand(areas, 0, 0, 1));
    areas.selectEntry(1);
    stack.push(new RemoveAreaCommand(areas, 1));
    draw(300, 300);
    const AreaState end = state();
    while (stack.canUndo())
        stack.undo();
    // With every step undone, nothing is left and the choice is back to 0; redoing everything must
    // rebuild exactly the state at the end.
    EXPECT_EQ(state(), (AreaState{{}, {}, {}, 0}));
    while (stack.canRedo())
        stack.redo();
    EXPECT_EQ(state(), end);
}

} // namespace
