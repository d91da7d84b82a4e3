// A document of several pages in the window: the page buttons, Page Up and
// Page Down, and what stays and what goes when the page changes.
#include "AreaGeometry.h"
#include "EditorWindowFixture.h"
#include "WangAnnotations.h"
#include "../platform/imageview/Fixtures.h"

#include <QLabel>
#include <QTemporaryDir>

namespace {

class PageNavigation : public EditorWindow
{
public:
    // Three pages: the fixture's page, one twice as wide, and the first again;
    // an annotation box on the first page only.
    void loadThreePages()
    {
        QImage wide(2 * PageWidth, PageHeight, QImage::Format_RGB32);
        wide.fill(Qt::white);
        fixtures::WangWriter w;
        fixtures::WangWriter::Mark box;
        box.type = WangMarkType::FilledRectangle;
        box.bounds = QRect(600, 600, 100, 50);
        w.mark(box);
        file = dir.filePath(QStringLiteral("three.tif"));
        ASSERT_TRUE(fixtures::writeTiff(file, {page(), wide, page()}, fixtures::TiffKind::G4, w.bytes()));
        window->LB_NameDatei->setText(file);
        view()->loadFromFile(file);
        view()->fit();
        view()->copyAnnotationsFrom(file);
        window->UpdatePageControls();
    }

    QString pageLabel() const { return window->LB_Seite->text(); }

    QTemporaryDir dir;
    QString file;
};

} // namespace

TEST_F(PageNavigation, ButtonsAndKeysTurnThePagesAndAreasKeepTheirPlaceInThousandths)
{
    loadThreePages();
    EXPECT_EQ(pageLabel(), QStringLiteral("Seite 1 von 3"));
    EXPECT_FALSE(window->SB_VorherigeSeite->isEnabled());
    EXPECT_TRUE(window->SB_NaechsteSeite->isEnabled());
    EXPECT_EQ(window->SB_VorherigeSeite->toolTip(), QStringLiteral("Vorherige Seite (Bild auf)"));
    EXPECT_EQ(window->SB_NaechsteSeite->toolTip(), QStringLiteral("Nächste Seite (Bild ab)"));
    EXPECT_FALSE(window->SB_NaechsteSeite->icon().isNull());
    ASSERT_EQ(view()->objectCount(), 1) << "the annotation of page 1";

    drawArea(QRect(100, 200, 300, 100));
    drawArea(QRect(500, 700, 200, 140));
    ASSERT_EQ(window->areaCount(), 2);
    clickEntry(0);
    const int first = field(0).ObjectHandle, second = field(1).ObjectHandle;
    const QString firstText = entry(0)->text(AreaListItem::AreaColumn);
    const QString secondText = entry(1)->text(AreaListItem::AreaColumn);
    // A whole-page mark, as "Barcodes erkennen" leaves it.
    view()->objectTemplate().rect = QRect(10, 10, 50, 50);
    view()->addObject();
    ASSERT_EQ(view()->objectCount(), 4);

    // What "Detection" read on page 1 is not what page 2 reads.
    window->LB_OCRerkannt->setText(QStringLiteral("RE-2024-004711 (622,291,824,323)\r\n"));

    QTest::mouseClick(window->SB_NaechsteSeite, Qt::LeftButton);
    EXPECT_EQ(view()->pageNumber(), 2);
    EXPECT_EQ(pageLabel(), QStringLiteral("Seite 2 von 3"));
    EXPECT_EQ(window->LB_OCRerkannt->text(), QString());
    EXPECT_EQ(view()->bitmapWidth(), 2 * PageWidth);
    EXPECT_TRUE(view()->fitted()) << "fit stays fit";
    // Only the two areas are left, each over the same thousandths of the
    // wider page, and the chosen one still chosen.
    EXPECT_EQ(view()->objectHandles(), QList<int>({first, second}));
    EXPECT_EQ(view()->objectRect(first), AreaTextToRect(firstText, 2 * PageWidth, PageHeight));
    EXPECT_EQ(view()->objectRect(second), AreaTextToRect(secondText, 2 * PageWidth, PageHeight));
    EXPECT_GT(view()->objectRect(second).Width, 300) << "twice as wide as drawn";
    EXPECT_EQ(view()->selectedObjects(), QList<int>({first}));
    EXPECT_TRUE(list()->topLevelItem(0)->isSelected());
    EXPECT_EQ(entry(0)->text(AreaListItem::AreaColumn), firstText) << "nothing about pages is stored";

    // Page Down to the last page, where "Nächste Seite" is off; Page Up back
    // to the first, whose annotation returns.
    QTest::keyClick(list(), Qt::Key_PageDown);
    EXPECT_EQ(view()->pageNumber(), 3);
    EXPECT_FALSE(window->SB_NaechsteSeite->isEnabled());
    EXPECT_EQ(view()->objectRect(first), AreaTextToRect(firstText, PageWidth, PageHeight));
    QTest::keyClick(view()->viewport(), Qt::Key_PageDown);
    EXPECT_EQ(view()->pageNumber(), 3);
    QTest::keyClick(list(), Qt::Key_PageUp);
    QTest::keyClick(list(), Qt::Key_PageUp);
    EXPECT_EQ(view()->pageNumber(), 1);
    EXPECT_EQ(pageLabel(), QStringLiteral("Seite 1 von 3"));
    EXPECT_EQ(view()->objectCount(), 3) << "two areas and the first page's annotation";
}

TEST_F(PageNavigation, RotationAndAZoomStayWhenThePageChanges)
{
    loadThreePages();
    drawArea(QRect(100, 200, 300, 100));
    QTest::mouseClick(window->SpeedButton17, Qt::LeftButton);
    QTest::mouseClick(window->SpeedButton5, Qt::LeftButton);
    ASSERT_EQ(view()->zoom(), 100);
    QTest::mouseClick(window->SB_NaechsteSeite, Qt::LeftButton);
    EXPECT_EQ(view()->rotation(), 270);
    EXPECT_EQ(view()->zoom(), 100);
    EXPECT_FALSE(view()->fitted());
    // Turned with the page: back in the page's frame it covers the same
    // thousandths of the wide page.
    EXPECT_EQ(view()->mapRectToDocument(view()->objectRect(field(0).ObjectHandle)),
              AreaTextToRect(entry(0)->text(AreaListItem::AreaColumn), 2 * PageWidth, PageHeight));
    EXPECT_EQ(view()->bitmapHeight(), 2 * PageWidth);
}

TEST_F(PageNavigation, AOnePageDocumentHasThePageButtonsOff)
{
    const QString one = dir.filePath(QStringLiteral("one.tif"));
    ASSERT_TRUE(fixtures::writeTiff(one, {page()}, fixtures::TiffKind::G4));
    view()->loadFromFile(one);
    window->UpdatePageControls();
    EXPECT_EQ(pageLabel(), QStringLiteral("Seite 1 von 1"));
    EXPECT_FALSE(window->SB_VorherigeSeite->isEnabled());
    EXPECT_FALSE(window->SB_NaechsteSeite->isEnabled());
    QTest::keyClick(list(), Qt::Key_PageDown);
    EXPECT_EQ(view()->pageNumber(), 1);
}
