/*
 * Checks the main window as built: each test gets a fresh shown window, looks its widgets up by
 * object name, and compares them with designed positions, sizes, texts and starting states held in
 * small tables. Further tests drive the page view through its toolbar buttons for zoom, fit and
 * quarter turns, using a generated page whose black corner mark shows a turn, and check that areas
 * placed on the page turn with it. The index-field grid tests build combos with
 * BuildIndexFieldGrid and follow their widths through window resizes and their contents through
 * the window's add, rename and remove calls. The last test checks what FormDestroy frees.
 */
#include "AreaListItem.h"
#include "Bevel.h"
#include "IndexFieldGrid.h"
#include "QtPrinters.h"
#include "StringGrid.h"
#include "TreeComboBox.h"
#include "TSpinEdit.h"
#include "ImageEnVect.h"
#include "umain.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The window at its designed size, on screen (offscreen platform).
class MainWindowTest : public ::testing::Test
{
protected:
    // Each test gets its own window, shown and waited on until exposed so that layout has run; the
    // ASSERT stops the test if it never is.
    void SetUp() override
    {
        window = std::make_unique<Tfmain>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    template <typename T = QWidget>
    T *control(const char *name) const
    {
        // findChild searches all descendants, not only direct children, and gives nullptr when no
        // widget has the name or it is not a T; the table tests assert on that before use.
        return window->findChild<T *>(QLatin1String(name));
    }

    void click(const char *button) { QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton); }

    // A page with a black mark in its top-left quarter, so that turns show.
    static QImage page(int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // For a 300 by 200 page the mark covers 75 by 40 pixels, so pixel (1, 1) is black and the
        // right end of the top rows is white.
        p.fillRect(0, 0, w / 4, h / 5, Qt::black);
        return image;
    }

    // Destroyed with the fixture after each test.
    std::unique_ptr<Tfmain> window;
};

TEST_F(MainWindowTest, CaptionFontAndRegions)
{
    // The title is compared character for character, trailing spaces included.
    EXPECT_EQ(window->windowTitle(), "Barcode-Erweiterung                 >merivant< tessalon  ");
    EXPECT_EQ(window->font().family(), "MS Sans Serif");
    EXPECT_EQ(window->font().pixelSize(), 11);
    EXPECT_EQ(window->size(), QSize(982, 779));

    // The bottom panel starts at 779 − 36 = 743 across the full width; the right-hand panel is 318
    // wide from x 664 down to the bottom panel, and the image view fills what is left.
    EXPECT_EQ(control("Panel2")->geometry(), QRect(0, 779 - 36, 982, 36));
    EXPECT_EQ(control("Panel1")->geometry(), QRect(0, 0, 982, 36));
    EXPECT_EQ(control("Panel5")->geometry(), QRect(982 - 318, 0, 318, 779 - 36));
    EXPECT_EQ(control("ImageEnVect1")->geometry(), QRect(0, 0, 982 - 318, 779 - 36));
    EXPECT_EQ(control("ListView1")->y(), 0);
    EXPECT_EQ(control("ListView1")->height(), 185);
    EXPECT_EQ(control("Panel6")->height(), 216);
    EXPECT_EQ(control("Panel4")->y(), 185);
    EXPECT_EQ(control("Panel7")->y(), 216);
    // The grid fills Panel7 exactly.
    EXPECT_EQ(control("StringGrid_ELOAblagemaske")->geometry(), control("Panel7")->rect());
    EXPECT_EQ(control("ImageEnVect1")->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(control("Panel2")->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
}

// One row of the toolbar table: object name, designed geometry inside Panel1, and the expected
// text.
struct ToolBarControl
{
    const char *name;
    int x;
    int y;
    int w;
    int h;
    const char *text; // caption, or hint for the speed buttons
};

TEST_F(MainWindowTest, ToolBarControlsStandWhereDesigned)
{
    const ToolBarControl table[] = {
        {"SB_Rueckgaengig", 110, 6, 26, 29, "Rückgängig (Strg+Z)"},
        {"SB_Wiederholen", 136, 6, 26, 29, "Wiederholen (Strg+Y, Strg+Umschalt+Z)"},
        {"SB_DetectAll", 168, 6, 109, 25, "Barcodes erkennen"},
        {"SpeedButton15", 320, 6, 26, 29, "Speichern (Strg+S)"},
        {"SpeedButton1", 367, 6, 26, 29, "Zoom In (+)"},
        {"SpeedButton2", 393, 6, 26, 29, "Zoom Out (-)"},
        {"SpeedButton17", 435, 6, 26, 29, "Drehung rechts"},
        {"SpeedButton18", 461, 6, 26, 29, "Drehung links"},
        {"SpeedButton4", 498, 6, 26, 29, "An Fenster anpassen (Strg+0)"},
        {"SpeedButton5", 524, 6, 26, 29, "Effektivste Größe"},
        {"SpeedButton7", 570, 8, 26, 29, "Neuer Barcodebereich (Strg+N)"},
        {"SpeedButton13", 613, 6, 26, 29, "Barcodebereich löschen (Entf)"},
        {"SB_Bearbeite", 639, 6, 26, 29, "Barcodebereich benennen (F2)"},
        {"Bt_Schliessen", 871, 6, 89, 25, "Schließen"},
    };
    for (const ToolBarControl &c : table) {
        SCOPED_TRACE(c.name);
        auto *w = control<QAbstractButton>(c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget(), control("Panel1"));
        EXPECT_EQ(w->geometry(), QRect(c.x, c.y, c.w, c.h));
        // Tool buttons show their hint as tooltip and must have an icon; other buttons show the
        // caption as text and must have some tooltip.
        if (qobject_cast<QToolButton *>(w)) {
            EXPECT_EQ(w->toolTip(), QString::fromUtf8(c.text));
            EXPECT_FALSE(w->icon().isNull());
        } else {
            EXPECT_EQ(w->text(), QString::fromUtf8(c.text));
            EXPECT_FALSE(w->toolTip().isEmpty());
        }
    }
    // Separators between the button groups, each 7 by 30 at the given x; only Bevel5's y is
    // checked.
    const std::pair<const char *, int> bevels[] = {
        {"Bevel3", 355}, {"Bevel1", 426}, {"Bevel5", 492}, {"Bevel2", 558}, {"Bevel4", 602}};
    for (const auto &[name, x] : bevels) {
        auto *b = control<TBevel>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->x(), x);
        EXPECT_EQ(b->size(), QSize(7, 30));
    }
    EXPECT_EQ(control<TBevel>("Bevel5")->y(), 8);
    EXPECT_EQ(control<QLabel>("LB_Version")->text(), "Version: 1.0.0.0");
    EXPECT_EQ(control<QLabel>("LB_Version")->pos(), QPoint(8, 16));
}

TEST_F(MainWindowTest, CloseButtonKeepsItsShareOfTheToolBar)
{
    window->resize(1964, 779);
    QApplication::processEvents();
    auto *close = control("Bt_Schliessen");
    // At the designed width the button's centre is 871 + 89 / 2 = 915.5; with the window doubled
    // to 1964 the test expects 1831, twice as far along, while a left-side button keeps x 320.
    EXPECT_NEAR(close->x() + close->width() / 2.0, (871 + 44.5) * 2, 1.0);
    EXPECT_EQ(control("SpeedButton15")->x(), 320);
}

TEST_F(MainWindowTest, AreaPanelAndList)
{
    struct Placed
    {
        const char *name;
        QRect rect; // width and height 0: not checked
        const char *text;
    };
    const Placed table[] = {
        {"Label1", {8, 11, 0, 0}, "Erkannter Text:"},
        {"Bt_OCRStarten", {120, 5, 83, 25}, "Detection"},
        {"Bt_OCRAssistent", {224, 5, 83, 25}, "Settings"},
        {"L_BCType", {8, 39, 0, 0}, "Barcodetype"},
        {"CB_BCType", {120, 36, 187, 0}, "Code39"},
        {"L_BCDirection", {8, 66, 0, 0}, "Direction"},
        {"CB_BCDirection", {120, 63, 187, 0}, "Left -> Right"},
        {"L_BCLength", {8, 93, 0, 0}, "Length min/max"},
        {"SE_BCMinWidth", {120, 90, 83, 0}, "2"},
        {"L_BCLenSplitter", {210, 93, 0, 0}, "/"},
        {"SE_BCMaxWidth", {224, 90, 83, 0}, "999"},
        {"ScBox_ErkannterText", {4, 118, 301, 89}, ""},
    };
    for (const Placed &c : table) {
        SCOPED_TRACE(c.name);
        QWidget *w = control(c.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget(), control("Panel6"));
        EXPECT_EQ(w->pos(), c.rect.topLeft());
        if (c.rect.width()) {
            EXPECT_EQ(w->width(), c.rect.width());
        }
        if (c.rect.height()) {
            EXPECT_EQ(w->height(), c.rect.height());
        }
        // Text is read by widget kind; a scroll area is none of these, so its text stays empty and
        // matches the table's empty string.
        QString text;
        if (auto *l = qobject_cast<QLabel *>(w))
            text = l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            text = b->text();
        else if (auto *cb = qobject_cast<QComboBox *>(w))
            text = cb->currentText();
        else if (auto *s = qobject_cast<QSpinBox *>(w))
            text = s->text();
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
    EXPECT_EQ(control<QPushButton>("Bt_OCRStarten")->font().pixelSize(), 13);
    EXPECT_EQ(control<QComboBox>("CB_BCType")->count(), 11);
    EXPECT_EQ(control<QComboBox>("CB_BCDirection")->count(), 4);
    EXPECT_EQ(control<QSpinBox>("SE_BCMinWidth")->maximum(), 9999);
    EXPECT_EQ(control<QSpinBox>("SE_BCMaxWidth")->minimum(), 1);
    auto *result = control<QLabel>("LB_OCRerkannt");
    EXPECT_EQ(result->pos(), QPoint(5, 5));
    EXPECT_TRUE(control<QScrollArea>("ScBox_ErkannterText")->isAncestorOf(result));

    auto *list = window->ListView1;
    ASSERT_EQ(list->columnCount(), 3);
    EXPECT_EQ(list->headerItem()->text(0), "Name");
    EXPECT_EQ(list->headerItem()->text(1), "OCR Bereich");
    EXPECT_EQ(list->headerItem()->text(2), "Pattern");
    EXPECT_EQ(list->header()->sectionSize(0), 200);
    EXPECT_EQ(list->header()->sectionSize(1), 116);
    // The Pattern column has zero width.
    EXPECT_EQ(list->header()->sectionSize(2), 0);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);

    // Entries carry their definition.
    auto *item = new AreaListItem;
    // The item holds its field through a unique_ptr and the list takes the item; areaItem and
    // areaNames then read it back through the list.
    item->setField(std::make_unique<TOCRField>(0));
    item->field()->Name = "Rechnung";
    list->addTopLevelItem(item);
    EXPECT_EQ(window->areaItem(0)->field()->Name, "Rechnung");
    EXPECT_EQ(window->areaNames(), QStringList{"Rechnung"});
}

TEST_F(MainWindowTest, StartsWithHiddenLabelsAndDisabledCommands)
{
    const std::pair<const char *, const char *> hidden[] = {
        {"LB_NameDatei", "Panel1"}, {"LB_ConnectionString", "Panel1"}, {"LB_DocID", "ImageEnVect1"}};
    // Each of these labels shows its own object name, starts hidden and lies somewhere inside the
    // given parent.
    for (const auto &[name, parent] : hidden) {
        auto *l = control<QLabel>(name);
        ASSERT_NE(l, nullptr) << name;
        EXPECT_EQ(l->text(), name);
        EXPECT_FALSE(l->isVisible());
        EXPECT_TRUE(control(parent)->isAncestorOf(l));
    }
    EXPECT_FALSE(window->SpeedButton15->isEnabled());
    EXPECT_FALSE(window->SpeedButton7->isEnabled());
    EXPECT_FALSE(window->SB_Bearbeite->isEnabled());
    EXPECT_TRUE(window->SpeedButton13->isEnabled());
    EXPECT_TRUE(window->CB_BCType->isEnabled());
    EXPECT_FALSE(window->ImageEnVect1->rubberBandEnabled());
    EXPECT_EQ(window->StringGrid_ELOAblagemaske->ColWidths(0), 156);
    EXPECT_EQ(window->StringGrid_ELOAblagemaske->ColWidths(1), 151);
    EXPECT_EQ(window->StringGrid_ELOAblagemaske->RowCount(), 2);
    EXPECT_EQ(window->StringGrid_ELOAblagemaske->RowHeights(1), 24);
}

TEST_F(MainWindowTest, ZoomSequences)
{
    window->ImageEnVect1->setImage(page(400, 300));
    // For this 400 by 300 page SpeedButton5Click gives zoom 100, the start for both sequences:
    // zoom in doubles (200, 400), zoom out halves (50, 25).
    window->SpeedButton5Click();
    ASSERT_EQ(window->ImageEnVect1->zoom(), 100);
    click("SpeedButton1");
    EXPECT_EQ(window->ImageEnVect1->zoom(), 200);
    click("SpeedButton1");
    EXPECT_EQ(window->ImageEnVect1->zoom(), 400);

    click("SpeedButton5");
    EXPECT_EQ(window->ImageEnVect1->zoom(), 100);
    click("SpeedButton2");
    EXPECT_EQ(window->ImageEnVect1->zoom(), 50);
    click("SpeedButton2");
    EXPECT_EQ(window->ImageEnVect1->zoom(), 25);
}

TEST_F(MainWindowTest, FitBeforeLoadingDoesNothingAndAfterwardsFitsThePage)
{
    TImageEnVect *view = window->ImageEnVect1;
    // With no image loaded, the fit button leaves the zoom at 300.
    view->setZoom(300);
    click("SpeedButton4");
    EXPECT_EQ(view->zoom(), 300);

    view->setImage(page(2480, 3508));
    click("SpeedButton4");
    // The fit zoom is the smaller of the width and height ratios in percent; with a viewport of
    // 660 by 740, for example, min(26.6, 21.1) gives 21.1, and the page fits without either scroll
    // bar.
    const double expected = std::min(view->viewport()->width() * 100.0 / 2480, view->viewport()->height() * 100.0 / 3508);
    EXPECT_NEAR(view->zoom(), expected, 0.5);
    EXPECT_FALSE(view->verticalScrollBarShown());
    EXPECT_FALSE(view->horizontalScrollBarShown());

    // A small page is enlarged.
    view->setImage(page(40, 30));
    click("SpeedButton4");
    // Fit also enlarges: a 40 by 30 page ends above 100.
    EXPECT_GT(view->zoom(), 100);
}

TEST_F(MainWindowTest, FourTurnsInEitherDirectionGiveThePageBack)
{
    TImageEnVect *view = window->ImageEnVect1;
    const QImage original = page(300, 200);
    view->setImage(original);

    // One turn either way swaps 300 × 200 to 200 × 300; three more make four, back to rotation 0
    // and pixel-equal to the original once both are RGB32.
    for (const char *button : {"SpeedButton17", "SpeedButton18"}) {
        SCOPED_TRACE(button);
        click(button);
        EXPECT_EQ(view->bitmapWidth(), 200);
        EXPECT_EQ(view->bitmapHeight(), 300);
        for (int i = 0; i < 3; ++i)
            click(button);
        EXPECT_EQ(view->rotation(), 0);
        EXPECT_EQ(view->bitmap().convertToFormat(QImage::Format_RGB32), original);
    }

    // A quarter turn clockwise carries the mark from the top-left to the top-right.
    click("SpeedButton17");
    // A clockwise quarter turn reports rotation 270. The mark's corner moves to the top-right, so
    // near the right end of row 1 is black and its left end white.
    EXPECT_EQ(view->rotation(), 270);
    EXPECT_EQ(view->bitmap().pixelColor(view->bitmapWidth() - 2, 1), QColor(Qt::black));
    EXPECT_EQ(view->bitmap().pixelColor(1, 1), QColor(Qt::white));
    // One turn back returns to 0.
    click("SpeedButton18");
    EXPECT_EQ(view->rotation(), 0);
}

// Whether an area stays over its part of the page, within a pixel.
void expectNear(const TAreaRect &actual, const QRect &expected)
{
    // Right and bottom edges are compared as Left + Width and Top + Height, each within one pixel.
    EXPECT_NEAR(actual.Left, expected.left(), 1);
    EXPECT_NEAR(actual.Top, expected.top(), 1);
    EXPECT_NEAR(actual.Left + actual.Width, expected.left() + expected.width(), 1);
    EXPECT_NEAR(actual.Top + actual.Height, expected.top() + expected.height(), 1);
}

TEST_F(MainWindowTest, AQuarterTurnCarriesTheAreasWithThePage)
{
    TImageEnVect *view = window->ImageEnVect1;
    view->setImage(page(300, 200));
    // The template rectangle is where the next addObject places its area; addObject returns the
    // handle used to read it back.
    view->objectTemplate().rect = QRect(10, 20, 50, 30);
    const int hobj = view->addObject();

    click("SpeedButton17"); // clockwise: the page's left edge becomes the top
    // Clockwise on a 300 by 200 page: new x = 200 − (20 + 30) = 150, new y = old x = 10, width and
    // height swap, giving (150, 10, 30, 50).
    expectNear(view->objectRect(hobj), QRect(150, 10, 30, 50));
}

// Turns there and back, and four turns the same way, bring every area back
// onto the same pixels: no pixel is lost at an edge per turn.
TEST_F(MainWindowTest, FourTurnsBringTheAreasBack)
{
    TImageEnVect *view = window->ImageEnVect1;
    view->setImage(page(300, 200));
    view->objectTemplate().rect = QRect(10, 20, 50, 30);
    const int hobj = view->addObject();
    click("SpeedButton17");
    click("SpeedButton18");
    expectNear(view->objectRect(hobj), QRect(10, 20, 50, 30));
    for (int i = 0; i < 4; ++i)
        click("SpeedButton17");
    expectNear(view->objectRect(hobj), QRect(10, 20, 50, 30));
}

// Enough fields that the grid needs a scroll bar at the designed height
// (340 pixels of grid for 14 rows of 25) but not at a taller one.
TEST_F(MainWindowTest, ResizeFitsSecondColumnAndCombosToTheScrollBar)
{
    // Thirteen names plus the heading row make 14 rows of 25, 350 pixels against 340 of grid.
    TStringGrid *grid = window->StringGrid_ELOAblagemaske;
    QStringList names;
    for (int i = 0; i < 13; ++i)
        names << "Feld " + QString::number(i);
    window->BuildIndexFieldGrid(names, names.size());
    auto widths = [&] {
        QList<int> w;
        for (int k = 0; k < 13; ++k)
            w << window->indexFieldCombo(k)->width();
        return w;
    };

    // Before any change of the column the combos keep their created width.
    window->resize(982, 780);
    QApplication::processEvents();
    ASSERT_TRUE(grid->showsVerticalScrollBar());
    EXPECT_EQ(grid->ColWidths(1), 134);
    EXPECT_EQ(widths(), QList<int>(13, 136));

    window->resize(982, 1000);
    QApplication::processEvents();
    EXPECT_FALSE(grid->showsVerticalScrollBar());
    // Taller and without the scroll bar, the column widens by 17 to 151 and each combo follows to
    // 153, again two more.
    EXPECT_EQ(grid->ColWidths(1), 151);
    EXPECT_EQ(widths(), QList<int>(13, 153));

    window->resize(982, 779);
    QApplication::processEvents();
    // Back at the designed height the scroll bar returns and the combos shrink to 136.
    EXPECT_EQ(widths(), QList<int>(13, 136));
}

TEST_F(MainWindowTest, ResizeThatKeepsTheColumnLeavesCombosAlone)
{
    window->BuildIndexFieldGrid({"A", "B", "C"}, 3);
    window->resize(1000, 800);
    QApplication::processEvents();
    // Three fields need no scroll bar, so the column keeps 151 and the combos keep the 155 they
    // were created with rather than 153.
    EXPECT_EQ(window->StringGrid_ELOAblagemaske->ColWidths(1), 151);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(window->indexFieldCombo(k)->width(), 155);
}

TEST_F(MainWindowTest, WindowFindsAndUpdatesItsCombosByName)
{
    window->BuildIndexFieldGrid({"A", "B", "C"}, 3);
    for (const char *name : {"A1", "A2"}) {
        auto *item = new AreaListItem;
        item->setField(std::make_unique<TOCRField>(0));
        item->field()->Name = name;
        item->setCaption(name);
        window->ListView1->addTopLevelItem(item);
    }
    for (int k = 0; k < 3; ++k)
        window->FillComboWithAreas(window->findChild<TAdvTreeComboBox *>("AdvTreeComboBoxElement_" + QString::number(k)));
    TAdvTreeComboBox *second = window->indexFieldCombo(1);
    EXPECT_EQ(second->parentWidget(), window->StringGrid_ELOAblagemaske->viewport());
    // Combos are children of the grid's viewport, placed by row and column.
    EXPECT_EQ(second->pos(), QPoint(153, 50));
    // Selection 2 in the second combo is the area that rename index 1 changes, so selection
    // numbers run one above area indices; removing index 0 then moves it to 1. The third combo
    // counts three nodes for two areas, one more than there are areas.
    window->SelectAreaInCombo(second, 2);
    window->AddAreaToCombos("A3");
    window->RenameAreaInCombos(1, "Kunde");
    EXPECT_EQ(second->currentText(), "Kunde");
    window->RemoveAreaFromCombos(0);
    EXPECT_EQ(window->AreaNumberOf(second), 1);
    EXPECT_EQ(window->indexFieldCombo(2)->count(), 3);

    // The user picks an area from the drop-down with the mouse.
    QTest::mouseClick(window->indexFieldCombo(0), Qt::LeftButton);
    // A mouse click on the combo opens its drop-down tree.
    ASSERT_TRUE(window->indexFieldCombo(0)->isDroppedDown());
    QTreeView *tree = window->indexFieldCombo(0)->treeView();
    const QRect node = tree->visualRect(tree->model()->index(2, 0));
    // The combo ignores a release that comes right after it opened.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // Row 2 of the tree is A3, the second remaining area after Kunde, so the combo reports area
    // number 2.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, node.center());
    EXPECT_EQ(window->AreaNumberOf(window->indexFieldCombo(0)), 2);
    EXPECT_EQ(window->indexFieldCombo(0)->currentText(), "A3");
}

TEST_F(MainWindowTest, CloseButtonClosesWithoutAQuestion)
{
    click("Bt_Schliessen");
    // The window is hidden right after the click, with no question in between.
    EXPECT_FALSE(window->isVisible());
}

TEST(MainWindowLifecycle, DestroyFreesCombosAndDefinitions)
{
    // The QPointer turns null once the combo is deleted, so it can still be checked after
    // FormDestroy.
    QPointer<TAdvTreeComboBox> combo;
    {
        Tfmain window;
        window.BuildIndexFieldGrid({"A"}, 1);
        combo = window.indexFieldCombo(0);
        auto *item = new AreaListItem;
        item->setField(std::make_unique<TOCRField>(0));
        window.ListView1->addTopLevelItem(item);
        // FormDestroy runs on a window never shown; it deletes the combos and releases each
        // entry's field, while the list entry itself stays.
        window.FormDestroy();
        EXPECT_TRUE(combo.isNull());
        EXPECT_EQ(window.areaItem(0)->field(), nullptr);
    }
}

} // namespace
