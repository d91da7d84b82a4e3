/*
 * Checks the vector-object view end to end through real mouse events, signals and widget state:
 * drawing boxes, moving and resizing them by grips, rotation, handle numbering, selection rules,
 * zoom bounds, fit, highlight painting, caption placement and scrolling to objects. Each test
 * starts from the fixture: a 400 x 300 view showing a 1200 x 900 sample page with the rubber band
 * off. The helpers turn image pixels into screen points by scaling with the zoom. That only holds
 * while both scroll bars are at 0, so setZoom resets them after every zoom change.
 */
#include "AppError.h"
#include "Fixtures.h"
#include "ImageEnVect.h"
#include "QtPrinters.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Found by argument lookup for TAreaRect, which lives in the global namespace.
static void PrintTo(const TAreaRect &r, std::ostream *os)
{
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Width << " x " << r.Height << ")";
}

namespace {

// A page larger than the view at every zoom used here, so that the page's
// top-left corner sits at the view's top-left while the bars are at 0.
class ImageView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_view.resize(400, 300);
        m_view.setImage(fixtures::samplePage(1200, 900));
        m_view.show();
        // The rubber band is off for every test, so a Select-mode drag that starts off any object
        // selects nothing; RubberBandSelectsOnlyWhileSwitchedOn turns it on explicitly.
        m_view.setRubberBandEnabled(false);
    }

    void setZoom(double z)
    {
        m_view.setZoom(z);
        // Resetting both bars after the zoom keeps the page's top-left at the viewport origin,
        // which at() and the box-to-screen checks assume.
        m_view.horizontalScrollBar()->setValue(0);
        m_view.verticalScrollBar()->setValue(0);
    }

    // The screen point over the middle of an image pixel.
    QPoint at(int x, int y) const
    {
        const double s = m_view.zoom() / 100.0;
        // The half-pixel offset keeps the point inside the pixel after truncation; at zoom 200,
        // pixel (40, 30) gives (81, 61), at zoom 50 it gives (20, 15).
        return QPoint(int((x + 0.5) * s), int((y + 0.5) * s));
    }

    void drag(QPoint from, QPoint to)
    {
        QWidget *vp = m_view.viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        // Four moves at from + (to - from) * i / 4, the last on the release point, so handlers see
        // several motion events; the move test expects at least four objectMoveResize signals.
        const int steps = 4;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(vp, from + (to - from) * i / steps);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    }

    int addBox(QRect r)
    {
        m_view.objectTemplate().rect = r;
        // addObject builds the object from the template, so template changes made earlier in a
        // test (highlight, style flags, caption) reach every box added afterwards.
        return m_view.addObject();
    }

    TImageEnVect m_view;
};

} // namespace

// Both end pixels are included, so the drag from 40,30 to 60,44 gives 60 - 40 + 1 = 21 by 44 - 30
// + 1 = 15. The same rectangle is expected at every zoom, so the view must map screen points back
// to image pixels.
TEST_F(ImageView, DrawingReportsTheRectangleInImagePixelsAtEveryZoom)
{
    m_view.setMouseMode(MouseMode::DrawBox);
    m_view.objectTemplate().highlight = true;
    m_view.objectTemplate().brushColor = QColor(255, 255, 0);
    for (double zoom : {50.0, 100.0, 200.0, 400.0}) {
        SCOPED_TRACE(zoom);
        setZoom(zoom);
        QSignalSpy spy(&m_view, &TImageEnVect::newObject);
        drag(at(40, 30), at(60, 44));
        ASSERT_EQ(spy.count(), 1);
        const int h = spy.at(0).at(0).toInt();
        EXPECT_EQ(m_view.objectRect(h), (TAreaRect{40, 30, 21, 15}));
        EXPECT_TRUE(m_view.isSelected(h));
        EXPECT_TRUE(m_view.object(h).highlight) << "made from the template";
        // Removing the box keeps each iteration's spy and selection checks about one object only.
        m_view.removeObject(h);
    }
}

TEST_F(ImageView, DrawingBackwardsAndPastTheEdgeStaysOnThePage)
{
    m_view.setMouseMode(MouseMode::DrawBox);
    QSignalSpy spy(&m_view, &TImageEnVect::newObject);
    setZoom(100);
    // The release point lies above and left of the view. The box is normalised and clamped at the
    // page corner, spanning pixels 0..80 and 0..60, hence 81 x 61.
    drag(at(80, 60), QPoint(-30, -40));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(m_view.objectRect(spy.at(0).at(0).toInt()), (TAreaRect{0, 0, 81, 61}));
    // A click without a drag draws nothing.
    QTest::mouseClick(m_view.viewport(), Qt::LeftButton, {}, at(100, 100));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(ImageView, MovingAndResizingReportEveryStepAndTheFinalRectangle)
{
    m_view.setMouseMode(MouseMode::Select);
    for (double zoom : {50.0, 100.0, 200.0}) {
        SCOPED_TRACE(zoom);
        setZoom(zoom);
        // The box covers pixels 100..139 by 100..119, so the press at 120,110 lands inside it.
        const int h = addBox(QRect(100, 100, 40, 20));
        QSignalSpy moves(&m_view, &TImageEnVect::objectMoveResize);
        QSignalSpy clicks(&m_view, &TImageEnVect::objectClick);

        // Move by 10, 6 image pixels.
        drag(at(120, 110), at(130, 116));
        EXPECT_EQ(m_view.objectRect(h), (TAreaRect{110, 106, 40, 20}));
        EXPECT_GE(moves.count(), 4) << "one event per mouse movement";
        EXPECT_EQ(moves.last().at(0).toInt(), h);
        ASSERT_EQ(clicks.count(), 1);
        EXPECT_EQ(clicks.at(0).at(0).toInt(), h);
        EXPECT_TRUE(m_view.isSelected(h));

        // Drag the bottom-right grip by 8, 4 image pixels.
        const double s = zoom / 100.0;
        // After the move the box spans 110..149 by 106..125. Its bottom-right grip is centred on
        // the outer corner 110 + 40 = 150, 106 + 20 = 126, scaled to the screen.
        const QPoint grip(int(150 * s), int(126 * s));
        moves.clear();
        drag(grip, grip + QPoint(int(8 * s), int(4 * s)));
        EXPECT_EQ(m_view.objectRect(h), (TAreaRect{110, 106, 48, 24}));
        ASSERT_FALSE(moves.isEmpty());
        // Argument 1 is the grip number, counted clockwise from the top-left at 0, so bottom-right
        // is 4.
        EXPECT_EQ(moves.last().at(1).toInt(), 4) << "bottom-right grip";

        // The top-left grip cannot pull the box inside out.
        const QPoint topLeft(int(110 * s), int(106 * s));
        drag(topLeft, topLeft + QPoint(int(200 * s), int(200 * s)));
        // The top-left edges stop one pixel short of the fixed bottom-right edges, which end at
        // 110 + 48 - 1 = 157 and 106 + 24 - 1 = 129, leaving 1 x 1.
        EXPECT_EQ(m_view.objectRect(h), (TAreaRect{157, 129, 1, 1}));
        m_view.removeObject(h);
    }
}

TEST_F(ImageView, RotationTurnsPageAndObjectsTogether)
{
    QImage page(1200, 900, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setPixel(100, 200, qRgb(255, 0, 0)); // the box's top-left pixel
    m_view.setImage(page);
    const int h = addBox(QRect(100, 200, 50, 30));

    m_view.rotate(90); // counter-clockwise: the right edge comes to the top
    EXPECT_EQ(m_view.rotation(), 90);
    EXPECT_EQ(m_view.bitmapWidth(), 900);
    EXPECT_EQ(m_view.bitmapHeight(), 1200);
    // A counter-clockwise quarter turn sends page pixel (x, y) to (y, 1199 - x). The box's x range
    // 100..149 becomes y 1050..1099, and its y range 200..229 becomes x 200..229.
    EXPECT_EQ(m_view.objectRect(h), (TAreaRect{200, 1050, 30, 50}));
    EXPECT_EQ(m_view.bitmap().pixel(200, 1099), qRgb(255, 0, 0)) << "the page turned the same way";
    // mapRectToDocument undoes the turn and gives back the rectangle as it lies on the unrotated
    // page.
    EXPECT_EQ(m_view.mapRectToDocument(m_view.objectRect(h)), (TAreaRect{100, 200, 50, 30}));

    m_view.rotate(90);
    m_view.rotate(270);
    m_view.rotate(270); // back to 0: 90 + 90 + 270 + 270 = 720
    EXPECT_EQ(m_view.rotation(), 0);
    EXPECT_EQ(m_view.objectRect(h), (TAreaRect{100, 200, 50, 30}));

    m_view.rotate(270); // clockwise: the left edge comes to the top
    // A clockwise turn sends (x, y) to (899 - y, x). The y range 200..229 becomes x 670..699, and
    // the red pixel at 100,200 moves to 699,100.
    EXPECT_EQ(m_view.objectRect(h), (TAreaRect{670, 100, 30, 50}));
    EXPECT_EQ(m_view.bitmap().pixel(699, 100), qRgb(255, 0, 0));
    EXPECT_EQ(m_view.mapRectFromDocument({100, 200, 50, 30}), (TAreaRect{670, 100, 30, 50}));
    for (int i = 0; i < 3; ++i)
        m_view.rotate(270);
    EXPECT_EQ(m_view.rotation(), 0);
    EXPECT_EQ(m_view.objectRect(h), (TAreaRect{100, 200, 50, 30}));
    // After four quarter turns the bitmap matches the source pixel for pixel. Converting the
    // source to the view's format keeps a mere format difference from failing the comparison.
    EXPECT_EQ(m_view.bitmap(), page.convertToFormat(m_view.bitmap().format()));

    m_view.rotate(45); // not a quarter turn: ignored
    EXPECT_EQ(m_view.rotation(), 0);
}

TEST_F(ImageView, DrawingOnARotatedViewMapsBackToThePage)
{
    m_view.rotate(90);
    m_view.setMouseMode(MouseMode::DrawBox);
    setZoom(100);
    QSignalSpy spy(&m_view, &TImageEnVect::newObject);
    // At zoom 100 this covers shown pixels 10..39 by 20..69, a 30 x 50 box on the turned page.
    drag(at(10, 20), at(39, 69));
    ASSERT_EQ(spy.count(), 1);
    const TAreaRect shown = m_view.objectRect(spy.at(0).at(0).toInt());
    EXPECT_EQ(shown, (TAreaRect{10, 20, 30, 50}));
    // Shown (x, y) came from page (W-1-y, x) with W = 1200.
    EXPECT_EQ(m_view.mapRectToDocument(shown), (TAreaRect{1130, 10, 50, 30}));
}

TEST_F(ImageView, HandlesAreConsecutiveAndReusedAfterRemoval)
{
    QSignalSpy spy(&m_view, &TImageEnVect::newObject);
    // Handles start at 0, and each new object takes the smallest number not in use.
    EXPECT_EQ(addBox(QRect(0, 0, 5, 5)), 0);
    EXPECT_EQ(addBox(QRect(0, 0, 5, 5)), 1);
    EXPECT_EQ(addBox(QRect(0, 0, 5, 5)), 2);
    m_view.removeObject(1);
    EXPECT_EQ(m_view.objectHandles(), (QList<int>{0, 2}));
    EXPECT_EQ(addBox(QRect(0, 0, 5, 5)), 1);
    EXPECT_EQ(addBox(QRect(0, 0, 5, 5)), 3);
    EXPECT_EQ(spy.count(), 0) << "adding from the template raises no new-object event";
    // An unknown handle makes objectRect throw AppError.
    EXPECT_THROW(m_view.objectRect(17), AppError);
    m_view.removeObject(17); // unknown handles are ignored
    // Handles 0, 1, 2 and 3 remain; the unknown removal changed nothing.
    EXPECT_EQ(m_view.objectCount(), 4);

    // Several free handles: the smallest first; after clearing, 0 again.
    m_view.removeObject(2);
    m_view.removeObject(0);
    // With 0 and 2 free, 0 is taken first, then 2, then 4, the next number past the handles still
    // in use (1 and 3).
    EXPECT_EQ(addBox(QRect(0, 0, 5, 5)), 0);
    EXPECT_EQ(addBox(QRect(0, 0, 5, 5)), 2);
    EXPECT_EQ(addBox(QRect(0, 0, 5, 5)), 4);
    m_view.removeAllObjects();
    EXPECT_EQ(addBox(QRect(0, 0, 5, 5)), 0);
}

TEST_F(ImageView, SelectionFollowsTheStyleFlags)
{
    const int area = addBox(QRect(10, 10, 20, 20));
    // Boxes added from here on are marks: drawn, but as the rest of the test shows, neither
    // selectable nor movable.
    m_view.objectTemplate().setVisibleOnly();
    const int mark = addBox(QRect(300, 100, 40, 40));

    m_view.selectObject(area);
    // A second selection of the same object adds no duplicate, and selecting the mark has no
    // effect.
    m_view.selectObject(area);
    m_view.selectObject(mark);
    EXPECT_EQ(m_view.selectedObjects(), (QList<int>{area}));
    m_view.deselectObject(area);
    EXPECT_FALSE(m_view.isSelected(area));

    // A click on a mark is reported but does not select or move it.
    m_view.setMouseMode(MouseMode::Select);
    setZoom(100);
    QSignalSpy clicks(&m_view, &TImageEnVect::objectClick);
    QSignalSpy moves(&m_view, &TImageEnVect::objectMoveResize);
    // The drag starts inside the mark. It must report exactly one click and no move, and leave the
    // mark where it was.
    drag(at(310, 110), at(330, 130));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), mark);
    EXPECT_FALSE(m_view.isSelected(mark));
    EXPECT_EQ(moves.count(), 0);
    EXPECT_EQ(m_view.objectRect(mark), (TAreaRect{300, 100, 40, 40}));
}

TEST_F(ImageView, RubberBandSelectsOnlyWhileSwitchedOn)
{
    const int a = addBox(QRect(20, 20, 10, 10));
    const int b = addBox(QRect(60, 20, 10, 10));
    m_view.setMouseMode(MouseMode::Select);
    setZoom(100);
    // The drag encloses both boxes, but with the band off it selects neither.
    drag(at(5, 5), at(100, 50));
    EXPECT_TRUE(m_view.selectedObjects().isEmpty());
    m_view.setMouseMode(MouseMode::DrawBox);
    m_view.setMouseMode(MouseMode::Select);
    EXPECT_FALSE(m_view.rubberBandEnabled()) << "a mode change does not switch it back on";
    m_view.setRubberBandEnabled(true);
    drag(at(5, 5), at(100, 50));
    // With the band on, the same drag selects both enclosed boxes.
    EXPECT_EQ(m_view.selectedObjects(), (QList<int>{a, b}));
}

TEST_F(ImageView, NoMouseModeNeitherDrawsNorSelects)
{
    const int a = addBox(QRect(20, 20, 40, 40));
    QSignalSpy created(&m_view, &TImageEnVect::newObject);
    QSignalSpy clicks(&m_view, &TImageEnVect::objectClick);
    // No mouse mode has been set yet, so this drag runs in the view's starting mode.
    drag(at(30, 30), at(80, 80));
    EXPECT_EQ(created.count(), 0);
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_FALSE(m_view.isSelected(a));
    EXPECT_EQ(m_view.viewport()->cursor().shape(), Qt::ArrowCursor);
    m_view.setMouseMode(MouseMode::DrawBox);
    // DrawBox switches the viewport to a custom bitmap crosshair with its hot spot at 16,16.
    EXPECT_EQ(m_view.viewport()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(TImageEnVect::crosshairCursor().hotSpot(), QPoint(16, 16));
}

TEST_F(ImageView, ZoomIgnoresNonsenseAndStaysWithinItsBounds)
{
    struct Step
    {
        double set;
        double expected;
    };
    // Zero and negative values leave the starting zoom of 100, and out-of-range values end at
    // MinZoom or MaxZoom. The NaN step follows the MinZoom step, so either ignoring it or clamping
    // it meets its expectation.
    const Step steps[] = {{0, 100}, {-50, 100}, {200, 200}, {400, 400}, {1e12, TImageEnVect::MaxZoom},
                          {1e-9, TImageEnVect::MinZoom}, {std::nan(""), TImageEnVect::MinZoom}};
    for (const Step &s : steps) {
        m_view.setZoom(s.set);
        EXPECT_EQ(m_view.zoom(), s.expected) << s.set;
    }
    // Doubling forever (the zoom button) ends at the bound with sane scroll ranges.
    for (int i = 0; i < 40; ++i)
        m_view.setZoom(m_view.zoom() * 2);
    EXPECT_EQ(m_view.zoom(), TImageEnVect::MaxZoom);
    // The 1200-pixel page at the 64-times bound is 1200 * 64 screen pixels wide, so the bar's
    // maximum is that width less one viewport width.
    EXPECT_EQ(m_view.horizontalScrollBar()->maximum(), 1200 * 64 - m_view.viewport()->width());
    EXPECT_TRUE(m_view.horizontalScrollBarShown());
    m_view.viewport()->grab(); // painting at the bound must work
    for (int i = 0; i < 40; ++i)
        m_view.setZoom(m_view.zoom() / 2);
    EXPECT_EQ(m_view.zoom(), TImageEnVect::MinZoom);
}

TEST_F(ImageView, FitShowsTheWholePageWithoutScrollBars)
{
    TImageEnVect empty;
    empty.resize(400, 300);
    empty.fit();
    EXPECT_EQ(empty.zoom(), 100) << "fit without a page does nothing";

    m_view.setZoom(300);
    EXPECT_TRUE(m_view.verticalScrollBarShown());
    m_view.fit();
    // 1200 x 900 in 400 x 300 gives a ratio of 1/3 both ways, so fit settles at 100 * 300 / 900
    // percent and neither bar is needed.
    EXPECT_NEAR(m_view.zoom(), 100.0 * 300 / 900, 1e-9);
    EXPECT_FALSE(m_view.horizontalScrollBarShown());
    EXPECT_FALSE(m_view.verticalScrollBarShown());

    // A small page is enlarged.
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::white);
    m_view.setImage(small);
    m_view.fit();
    // A 40 x 30 page gives a ratio of 10 both ways (400 / 40, 300 / 30), so fit enlarges it to
    // 1000 percent.
    EXPECT_EQ(m_view.zoom(), 1000);
}

TEST_F(ImageView, HighlightIsTheAndOfPageAndColour)
{
    // Black bars, white paper and a colour patch under one box.
    const QImage src = fixtures::samplePage(1200, 900, true).copy(500, 400, 700, 500);
    m_view.setImage(src);
    setZoom(100);
    VectorObject &t = m_view.objectTemplate();
    t.highlight = true;
    t.brushColor = QColor(255, 255, 0);
    t.brushStyle = BrushStyle::Solid;
    const QRect box(0, 0, 300, 200);
    addBox(box);
    const QImage shown = m_view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int checked = 0;
    // Every 7th row and 5th column over 320 x 220 includes a strip just outside the 300 x 200 box;
    // that is 32 * 64 = 2048 samples.
    for (int y = 0; y < 220; y += 7)
        for (int x = 0; x < 320; x += 5) {
            const QRgb p = src.pixel(x, y);
            // Inside the box each page pixel is ANDed with the yellow brush, which clears its blue
            // bits, and alpha is forced opaque to match the RGB32 grab. Outside the box the pixel
            // is unchanged.
            const QRgb expected = box.contains(x, y) ? (p & qRgb(255, 255, 0)) | 0xff000000 : p;
            ASSERT_EQ(shown.pixel(x, y), expected) << x << "," << y;
            ++checked;
        }
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(shown.pixel(150, 60), qRgb(0x5a, 0xc3, 0x00)) << "colour patch tinted, blue removed";
}

// Names of areas and labels of found codes must all stay readable: none may
// lie on another, nor on its own box, nor (where the view has room) on the
// box of another labelled object. The layouts are those of the demo invoice's
// lower half at the fitted zoom of a 1024 x 768 window, where a code's label
// lay on its area's name and a long PDF417 text on the next area's code.
TEST_F(ImageView, CaptionsCoverNeitherEachOtherNorOtherBoxes)
{
    struct Labelled
    {
        QRect box;
        const char *caption;
    };
    // The one long caption, used where a case gives nullptr; like the others it splits its lines
    // with CR LF.
    const QString pdf417 = QStringLiteral("RE-2024-004711;KD-10442;EUR 2379,76;DE44500105175407324931\r\nPDF417");
    const struct
    {
        const char *name;
        QList<Labelled> objects;
    } cases[] = {
        {"a code inside its area, near the area's top",
         {{{302, 568, 83, 44}, "Archivnummer"}, {{313, 580, 62, 25}, "0024004711\r\nCode2of5interleaved"}}},
        {"the demo's lower half: areas first, then the marks",
         {{{42, 445, 80, 47}, "Artikel-EAN"},
          {{42, 545, 107, 43}, "Zahlungsdaten"},
          {{302, 568, 83, 44}, "Archivnummer"},
          {{54, 447, 60, 38}, "4006381333931\r\nEAN13"},
          {{313, 580, 62, 25}, "0024004711\r\nCode2of5interleaved"},
          {{54, 547, 90, 38}, nullptr}}},
        {"three codes side by side in one row, each in its area",
         {{{40, 200, 100, 40}, "Links"},
          {{150, 200, 100, 40}, "Mitte"},
          {{260, 200, 100, 40}, "Rechts"},
          {{45, 205, 90, 30}, "111\r\nCode39"},
          {{155, 205, 90, 30}, "222\r\nCode39"},
          {{265, 205, 90, 30}, "333\r\nCode39"}}},
    };
    // The taller view holds every box (the lowest ends near y 612) with room for captions. At zoom
    // 100 with the bars at 0, box coordinates equal viewport coordinates.
    m_view.resize(600, 700);
    setZoom(100);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_view.removeAllObjects();
        QList<int> handles;
        for (const Labelled &l : c.objects) {
            m_view.objectTemplate().rect = l.box;
            m_view.objectTemplate().caption = l.caption ? QString::fromUtf8(l.caption) : pdf417;
            handles << m_view.addObject();
        }
        m_view.objectTemplate().caption.clear();
        QList<QRect> captions;
        for (int i = 0; i < handles.size(); ++i) {
            const QRect r = m_view.captionRect(handles[i]);
            // Every caption must be laid out and lie wholly inside the viewport.
            ASSERT_FALSE(r.isEmpty()) << i;
            EXPECT_TRUE(m_view.viewport()->rect().contains(r)) << i;
            captions << r;
        }
        for (int i = 0; i < handles.size(); ++i) {
            const QRect box = c.objects[i].box; // zoom 100, page at the view's corner
            EXPECT_FALSE(captions[i].intersects(box)) << i << " lies on its own box";
            for (int j = 0; j < handles.size(); ++j) {
                if (j == i)
                    continue;
                EXPECT_FALSE(captions[i].intersects(captions[j])) << i << " lies on the caption of " << j;
                // The other-box rule applies only to pairs whose boxes do not overlap, such as two
                // separate areas. A code and its enclosing area are exempt.
                if (!box.intersects(c.objects[j].box)) {
                    EXPECT_FALSE(captions[i].intersects(c.objects[j].box)) << i << " lies on the box of " << j;
                }
            }
        }
    }
}

// A page zoomed beyond the view scrolls to an object asked for, as little as
// it takes: one already in sight stays where it is.
TEST_F(ImageView, EnsureObjectVisibleScrollsItIntoSight)
{
    setZoom(400);
    const int far = addBox(QRect(1000, 800, 40, 30));
    const int near = addBox(QRect(10, 10, 20, 20));
    // At 400 percent the far box starts at screen 4000,3200, well outside the 400 x 300 view.
    ASSERT_FALSE(m_view.viewport()->rect().contains(m_view.objectViewRect(far)));
    m_view.ensureObjectVisible(near);
    EXPECT_EQ(m_view.horizontalScrollBar()->value(), 0);
    // The near box is already in sight, so neither bar moves.
    EXPECT_EQ(m_view.verticalScrollBar()->value(), 0);
    m_view.ensureObjectVisible(far);
    EXPECT_TRUE(m_view.viewport()->rect().contains(m_view.objectViewRect(far)));
    // Scrolling the far box into view has taken the near box out of it.
    EXPECT_FALSE(m_view.viewport()->rect().contains(m_view.objectViewRect(near)));
    // Larger than the view: its top-left corner comes first.
    const int huge = addBox(QRect(100, 100, 900, 700));
    // 900 x 700 at 400 percent is 3600 x 2800 screen pixels, far beyond the view.
    m_view.ensureObjectVisible(huge);
    EXPECT_EQ(m_view.objectViewRect(huge).topLeft(), QPoint(0, 0));
}
