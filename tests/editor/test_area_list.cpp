/*
 * Tests AreaList against a tree widget, a FakeView and a FakeCombos. The tests cover how drawn and
 * adopted areas are named, the area limit, deletion and selection, following moved boxes, the
 * rename rules, settings and definitions, and selection shown in the view. After a test's steps,
 * expectInStep checks that each entry's caption, field name, box caption and combo node agree. It
 * also checks that area texts match the boxes, that no name appears twice and that the count stays
 * within MaxAreaCount. Default names take the form "N Barcode-Bereich", with N the first free
 * number counting up from the number of entries plus one.
 */
#include "AppError.h"
#include "AreaList.h"
#include "AreaListFakes.h"
#include "AreaListItem.h"
#include "QtPrinters.h"
#include "U_Types.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

class AreaListTest : public ::testing::Test
{
public:
    AreaListTest() { list.setColumnCount(3); }

    // Every rule that ties the four faces of an area together.
    void expectInStep() const
    {
        // Collected in list order, so the combo nodes must match the entries one to one and in the
        // same order.
        QStringList captions;
        for (int i = 0; i < areas.count(); ++i) {
            SCOPED_TRACE(i);
            const AreaListItem *e = areas.entry(i);
            ASSERT_TRUE(e && e->field());
            const TOCRField &f = *e->field();
            EXPECT_EQ(e->Caption(), f.Name);
            EXPECT_EQ(e->text(AreaListItem::AreaColumn), f.BCArea);
            ASSERT_TRUE(view.boxes.count(f.ObjectHandle));
            EXPECT_EQ(view.boxes.at(f.ObjectHandle).caption, f.Name);
            EXPECT_EQ(view.areaText(f.ObjectHandle), f.BCArea);
            // Names are compared exactly, so names that differ only in case count as different.
            EXPECT_FALSE(captions.contains(f.Name)) << "twice: " << f.Name.toStdString();
            captions.append(f.Name);
        }
        EXPECT_EQ(combos.nodes, captions);
        EXPECT_LE(areas.count(), AreaList::MaxAreaCount);
    }

    // A box drawn by the user and reported to the list, as the view does.
    int draw(int x, int y, int w = 50, int h = 30) { return areas.addDrawnArea(view.draw({x, y, w, h})); }

    // A reference into the entry's own field; it stays valid only while that entry exists.
    const TOCRField &field(int i) const { return *areas.entry(i)->field(); }

    QTreeWidget list;
    FakeView view;
    FakeCombos combos;
    AreaList areas{list, view, combos};
};

TEST_F(AreaListTest, ADrawnBoxBecomesTheLastAreaWithDefaultsAndAComboNode)
{
    // FakeView's area text is the box's corners, so 100,200 with size 150 by 40 gives
    // "100,200,250,240".
    const int hobj = view.draw({100, 200, 150, 40});
    EXPECT_EQ(areas.addDrawnArea(hobj), 0);
    expectInStep();
    EXPECT_EQ(field(0).ObjectHandle, hobj);
    EXPECT_EQ(field(0).Name, "1 Barcode-Bereich");
    EXPECT_EQ(field(0).BCArea, "100,200,250,240");
    EXPECT_EQ(areas.entry(0)->text(AreaListItem::PatternColumn), "");
    const TOCRField defaults(hobj);
    EXPECT_EQ(field(0).BCType, defaults.BCType);
    EXPECT_EQ(field(0).QuietZone, defaults.QuietZone);
    // Adding a drawn area puts the view into selection mode.
    EXPECT_TRUE(view.selectionMode);
    // Selecting is the window's: it follows the new area with the panel too.
    EXPECT_EQ(areas.selectedIndex(), -1);
}

TEST_F(AreaListTest, ANewAreaTakesTheFirstFreeNumberFromCountPlusOne)
{
    // Each case starts from count plus one and counts up past taken names. With two entries, 3 is
    // tried first; in the second case 3 is taken, so 4 is used. Lowercase names, a trailing space
    // and "03" do not count as taking 3.
    const std::pair<QStringList, const char *> cases[] = {
        {{}, "1 Barcode-Bereich"},
        {{"1 Barcode-Bereich", "3 Barcode-Bereich"}, "4 Barcode-Bereich"},
        {{"3 Barcode-Bereich", "4 Barcode-Bereich"}, "5 Barcode-Bereich"},
        {{"1 barcode-bereich", "2 Barcode-Bereich "}, "3 Barcode-Bereich"},
        {{"Kunde", "03 Barcode-Bereich"}, "3 Barcode-Bereich"},
    };
    for (const auto &[existing, expected] : cases) {
        SCOPED_TRACE(existing.join('|').toStdString());
        QTreeWidget list;
        FakeView view;
        FakeCombos combos;
        AreaList areas(list, view, combos);
        for (int i = 0; i < existing.size(); ++i) {
            TOCRField named(0);
            named.Name = existing[i];
            // addArea places a named field at the given rectangle and returns its index.
            ASSERT_EQ(areas.addArea(named, {10 * i, 10, 5, 5}), i);
        }
        ASSERT_EQ(areas.captions(), existing);
        const int index = areas.addDrawnArea(view.draw({500, 500, 20, 20}));
        ASSERT_EQ(index, existing.size());
        EXPECT_EQ(areas.entry(index)->Caption(), expected);
        EXPECT_EQ(combos.nodes.last(), expected);
    }
}

TEST_F(AreaListTest, TheThirtyThirdAreaIsRefusedAndItsBoxTakenOff)
{
    // 32 boxes on an 8 by 4 grid, 110 pixels apart; all are accepted.
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(draw(10 + (i % 8) * 110, 10 + (i / 8) * 110), i);
    // Reset so the test can see that the refused box does not switch the mode on.
    view.selectionMode = false;
    const auto boxesBefore = view.boxes.size();

    const int drawn = view.draw({300, 600, 100, 50});
    EXPECT_EQ(areas.addDrawnArea(drawn), -1);
    // A refused drawn box is taken off the view again.
    EXPECT_FALSE(view.boxes.count(drawn));
    // The view stays ready for the next box, which meets the same refusal.
    EXPECT_FALSE(view.selectionMode);

    TOCRField adopted(0);
    adopted.Name = QStringLiteral("Rechnungsnummer");
    EXPECT_EQ(areas.addArea(adopted, {300, 600, 100, 50}), -1);
    // addArea refuses before making any box: addAreaBox is never called, so the counter stays 0.
    EXPECT_EQ(view.added, 0);

    EXPECT_EQ(areas.count(), 32);
    EXPECT_EQ(view.boxes.size(), boxesBefore);
    EXPECT_EQ(combos.nodes.size(), 32);
    expectInStep();
}

TEST_F(AreaListTest, AnAreaFromOutsideKeepsItsSettingsAndAnAcceptableName)
{
    draw(10, 10);
    areas.selectEntry(0);
    // The handle 77 and the area text "0,0,1,1" are not kept; each new area gets its own box and
    // takes its text from the rectangle passed in.
    TOCRField found(77);
    found.BCType = 64;
    found.MinLen = 13;
    found.MaxLen = 13;
    found.Pattern = QStringLiteral("40*");
    found.BCArea = QStringLiteral("0,0,1,1");

    const struct
    {
        const char *name;
        const char *given;
    } cases[] = {
        {"EAN-13 unten", "EAN-13 unten"},
        // Refused names give way to the next free number, counted from the
        // number of entries plus one.
        {"1 Barcode-Bereich", "3 Barcode-Bereich"},   // taken
        {"EAN-13 unten", "4 Barcode-Bereich"},        // taken by the first case now
        {"Element_4", "5 Barcode-Bereich"},           // reserved
        {"<kein Barcode-Feld>", "6 Barcode-Bereich"}, // the combos' placeholder
        {"Zeile\tzwei", "7 Barcode-Bereich"},         // a character nobody sees
        {"element_4", "element_4"},
    };
    // Before case k the list holds k entries, so the refused names fall back to 3, 4, 5, 6 and 7
    // in turn. Only "Element_" with a capital E is reserved.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        found.Name = QString::fromUtf8(c.name);
        const int index = areas.addArea(found, {200, 300, 120, 60});
        ASSERT_EQ(index, areas.count() - 1);
        const TOCRField &made = field(index);
        EXPECT_EQ(made.Name, QString::fromUtf8(c.given));
        EXPECT_EQ(made.BCType, 64);
        EXPECT_EQ(made.MinLen, 13);
        EXPECT_EQ(made.Pattern, "40*");
        EXPECT_NE(made.ObjectHandle, 77);
        EXPECT_EQ(view.boxes.at(made.ObjectHandle).rect, (TAreaRect{200, 300, 120, 60}));
        // 200 + 120 and 300 + 60 give the far corner.
        EXPECT_EQ(made.BCArea, "200,300,320,360");
    }
    expectInStep();
    // Neither the user's selection nor the way the mouse draws changes.
    EXPECT_EQ(areas.selectedIndex(), 0);
    // Area 0's box stays the only selected box.
    EXPECT_EQ(view.selectedBoxes(), QList<int>{field(0).ObjectHandle});
}

TEST_F(AreaListTest, DeletingTheFirstOfTwoThenDrawingGivesTwoAndThree)
{
    draw(100, 100);
    draw(100, 300);
    areas.selectEntry(0);
    areas.removeSelected();
    draw(100, 500);
    // After the deletion one area is left, so numbering starts at 2; 2 is taken, which gives 3.
    EXPECT_EQ(areas.captions(), QStringList({"2 Barcode-Bereich", "3 Barcode-Bereich"}));
    EXPECT_EQ(view.boxes.size(), 2u);
    expectInStep();
}

TEST_F(AreaListTest, DeletingTheSecondOfThreeSelectsTheFirstAndMovesTheLaterNodesUp)
{
    draw(100, 100);
    draw(100, 300);
    draw(100, 500);
    const int second = field(1).ObjectHandle;
    // Choice 3 binds the third area; after the second is deleted, that area is number 2.
    combos.choice = 3;
    areas.selectEntry(1);

    areas.removeSelected();

    EXPECT_EQ(areas.captions(), QStringList({"1 Barcode-Bereich", "3 Barcode-Bereich"}));
    EXPECT_FALSE(view.boxes.count(second));
    // The selection moves to the entry before the deleted one.
    EXPECT_EQ(areas.selectedIndex(), 0);
    EXPECT_EQ(combos.choice, 2);
    expectInStep();
}

TEST_F(AreaListTest, DeletingNeedsASelectionAndTheLastDeletionLeavesNoBoxSelected)
{
    draw(100, 100);
    // FakeView::draw leaves the new box selected. With no entry selected, removeSelected deletes
    // nothing.
    const int foreign = view.draw({600, 600, 20, 20}); // an annotation, selected
    areas.removeSelected();
    EXPECT_EQ(areas.count(), 1);
    EXPECT_EQ(view.boxes.size(), 2u);

    areas.selectEntry(0);
    areas.removeSelected();
    EXPECT_EQ(areas.count(), 0);
    EXPECT_TRUE(combos.nodes.isEmpty());
    EXPECT_EQ(view.boxes.size(), 1u);
    // Once the last area is gone, no box is selected, not even the foreign one, although that box
    // itself stays.
    EXPECT_TRUE(view.selectedBoxes().isEmpty());
    EXPECT_TRUE(view.boxes.count(foreign));
}

TEST_F(AreaListTest, MovingABoxRewritesTheTextOfItsOwnEntryOnly)
{
    draw(100, 100, 200, 200);
    draw(400, 500, 100, 50);
    const int foreign = view.draw({700, 700, 10, 10});

    // The fake rectangle is changed directly, as a drag would change it. followBox reads it again:
    // 150 + 200 = 350 and 100 + 271 = 371.
    view.boxes.at(field(0).ObjectHandle).rect = {150, 100, 200, 271};
    areas.followBox(field(0).ObjectHandle);
    EXPECT_EQ(field(0).BCArea, "150,100,350,371");
    EXPECT_EQ(field(1).BCArea, "400,500,500,550");

    view.boxes.at(foreign).rect = {0, 0, 10, 10};
    // A handle that belongs to no entry changes no area text.
    areas.followBox(foreign);
    EXPECT_EQ(field(0).BCArea, "150,100,350,371");
    EXPECT_EQ(field(1).BCArea, "400,500,500,550");
    expectInStep();
}

TEST_F(AreaListTest, RenamingReachesCombosCaptionDefinitionAndBox)
{
    draw(100, 100);
    draw(100, 300);
    // An empty refusal means the name is accepted.
    ASSERT_EQ(areas.renameRefusal(QStringLiteral("Kundennummer")), "");
    areas.rename(1, QStringLiteral("Kundennummer"));
    EXPECT_EQ(combos.nodes, QStringList({"1 Barcode-Bereich", "Kundennummer"}));
    EXPECT_EQ(view.boxes.at(field(1).ObjectHandle).caption, "Kundennummer");
    expectInStep();
}

TEST_F(AreaListTest, RenamingIsRefusedForTakenReservedAndUnseenNames)
{
    draw(100, 100);
    const struct
    {
        const char *name;
        bool refused;
    } cases[] = {
        {"1 Barcode-Bereich", true},    // the area's own name too
        {"1 barcode-bereich", false},
        {"Element_", true},
        {"Element_Kunde", true},
        {"element_Kunde", false},
        {"Kunde Element_", false},
        {"<kein Barcode-Feld>", true},
        {" <kein Barcode-Feld>", false},
        {"", false},
        {"   ", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(areas.renameRefusal(QString::fromUtf8(c.name)),
                  c.refused ? AreaList::NameNotUniqueText : QString());
    }
    // A control character is refused with a text other than the not-unique one.
    const QString unseen = areas.renameRefusal(QStringLiteral("Kunde\x01"));
    EXPECT_FALSE(unseen.isEmpty());
    EXPECT_NE(unseen, AreaList::NameNotUniqueText);
}

TEST_F(AreaListTest, SettingsChangeEverythingButBoxNameAndText)
{
    draw(100, 100);
    const TOCRField before = field(0);
    TOCRField other(99);
    other.Name = QStringLiteral("Fremd");
    other.BCArea = QStringLiteral("1,2,3,4");
    other.BCType = 1024;
    other.SkewTolerance = 5;
    other.Pattern = QStringLiteral("A?");
    other.MinSpaceBar = 3;
    // Takes the other field's settings but keeps this area's handle, name and area text.
    areas.setSettings(0, other);
    EXPECT_EQ(field(0).ObjectHandle, before.ObjectHandle);
    EXPECT_EQ(field(0).Name, before.Name);
    EXPECT_EQ(field(0).BCArea, before.BCArea);
    EXPECT_EQ(field(0).BCType, 1024);
    EXPECT_EQ(field(0).SkewTolerance, 5);
    EXPECT_EQ(field(0).Pattern, "A?");
    EXPECT_EQ(field(0).MinSpaceBar, 3);
    expectInStep();
}

// What a save and a test run take: the entries as they show, in list order,
// with every setting of their definitions; an entry without one is named.
TEST_F(AreaListTest, DefinitionsAreTheEntriesAsShownWithTheirSettings)
{
    draw(100, 100);
    auto loaded = std::make_unique<TOCRField>(-1);
    loaded->Name = QStringLiteral("Alt");
    loaded->BCArea = QStringLiteral("9,9,9,9");
    loaded->BCType = 64;
    loaded->Pattern = QStringLiteral("4*");
    areas.appendEntry(std::move(loaded));
    // The shown caption and area of entry 1 now differ from its field's "Alt" and "9,9,9,9".
    areas.setEntryColumns(1, QStringLiteral("Rechnung"), QStringLiteral("100,50,400,120"), QStringLiteral("4*"));
    // Name and area come from the shown columns, while type and pattern come from the field's
    // settings.
    const QList<TOCRField> d = areas.definitions();
    ASSERT_EQ(d.size(), 2);
    EXPECT_EQ(d[0].Name, "1 Barcode-Bereich");
    EXPECT_EQ(d[0].BCArea, field(0).BCArea);
    EXPECT_EQ(d[1].Name, "Rechnung");
    EXPECT_EQ(d[1].BCArea, "100,50,400,120");
    EXPECT_EQ(d[1].BCType, 64);
    EXPECT_EQ(d[1].Pattern, "4*");

    // A bare tree item with no field. definitions() throws an AppError that names it by its
    // position counted from 1, which is 3.
    new QTreeWidgetItem(&list, QStringList{QStringLiteral("fremd")});
    try {
        areas.definitions();
        ADD_FAILURE() << "an entry without definition was taken";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), "Der Barcode-Bereich 3 hat keine Definition.");
    }
}

TEST_F(AreaListTest, TheSelectedAreaIsTheOnlyAreaSelectedInTheView)
{
    draw(100, 100);
    draw(100, 300);
    const int foreign = view.draw({600, 600, 20, 20});
    // With no entry selected there is no selection to show, so the call returns false.
    EXPECT_FALSE(areas.showSelectionInView());

    areas.selectEntry(1);
    EXPECT_TRUE(areas.showSelectionInView());
    // Boxes of no area are not the list's to deselect.
    EXPECT_EQ(view.selectedBoxes(), QList<int>({field(1).ObjectHandle, foreign}));
    // entriesOfBox maps a box handle to the indexes of its entries; a foreign box maps to none.
    EXPECT_EQ(areas.entriesOfBox(field(1).ObjectHandle), QList<int>{1});
    EXPECT_TRUE(areas.entriesOfBox(foreign).isEmpty());
}

} // namespace
