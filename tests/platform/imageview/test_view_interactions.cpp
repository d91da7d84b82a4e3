#include "Fixtures.h"
#include "ImageEnVect.h"
#include "QtPrinters.h"
#include "ViewInteraction.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each grip drags its own edges by the offset; the others stay.
struct ResizeCase
{
    Grip grip;
    QRect expected; // start (100,100) 40 x 20, offset (+5, +3)
};

TEST(GripResize, EachGripDragsItsOwnEdges)
{
    const QRect start(100, 100, 40, 20);
    const QRect page(0, 0, 1000, 1000);
    const ResizeCase cases[] = {
        {Grip::TopLeft, QRect(QPoint(105, 103), QPoint(139, 119))},
        {Grip::Top, QRect(QPoint(100, 103), QPoint(139, 119))},
        {Grip::TopRight, QRect(QPoint(100, 103), QPoint(144, 119))},
        {Grip::Right, QRect(QPoint(100, 100), QPoint(144, 119))},
        {Grip::BottomRight, QRect(QPoint(100, 100), QPoint(144, 122))},
        {Grip::Bottom, QRect(QPoint(100, 100), QPoint(139, 122))},
        {Grip::BottomLeft, QRect(QPoint(105, 100), QPoint(139, 122))},
        {Grip::Left, QRect(QPoint(105, 100), QPoint(139, 119))},
    };
    for (const ResizeCase &c : cases) {
        SCOPED_TRACE(int(c.grip));
        EXPECT_EQ(ObjectResizeInteraction::resized(start, c.grip, QPoint(5, 3), page), c.expected);
    }
}

TEST(GripResize, EdgesStopAtTheOppositeEdgeAndAtThePage)
{
    const QRect start(100, 100, 40, 20);
    const QRect page(0, 0, 200, 150);
    // Pulled far past the opposite edge: one pixel wide and high, never inside out.
    EXPECT_EQ(ObjectResizeInteraction::resized(start, Grip::TopLeft, QPoint(500, 500), page),
              QRect(QPoint(139, 119), QPoint(139, 119)));
    EXPECT_EQ(ObjectResizeInteraction::resized(start, Grip::BottomRight, QPoint(-500, -500), page),
              QRect(QPoint(100, 100), QPoint(100, 100)));
    // Pulled off the page: stops at its edge.
    EXPECT_EQ(ObjectResizeInteraction::resized(start, Grip::BottomRight, QPoint(500, 500), page),
              QRect(QPoint(100, 100), QPoint(199, 149)));
    EXPECT_EQ(ObjectResizeInteraction::resized(start, Grip::TopLeft, QPoint(-500, -500), page),
              QRect(QPoint(0, 0), QPoint(139, 119)));
    // A box that stood out of the page already keeps its edges where they
    // were: a grip neither pulls them in nor pushes them further out.
    const QRect outside(QPoint(-20, -10), QPoint(220, 160));
    EXPECT_EQ(ObjectResizeInteraction::resized(outside, Grip::TopLeft, QPoint(-5, -5), page), outside);
    EXPECT_EQ(ObjectResizeInteraction::resized(outside, Grip::BottomRight, QPoint(5, 5), page), outside);
    EXPECT_EQ(ObjectResizeInteraction::resized(outside, Grip::TopLeft, QPoint(30, 15), page),
              QRect(QPoint(10, 5), QPoint(220, 160)));
}

TEST(GripResize, GripsSitOnTheCornersAndEdgeMiddles)
{
    const QRectF r(10, 20, 100, 50);
    EXPECT_EQ(gripCentre(r, Grip::TopLeft), QPointF(10, 20));
    EXPECT_EQ(gripCentre(r, Grip::Top), QPointF(60, 20));
    EXPECT_EQ(gripCentre(r, Grip::Right), QPointF(110, 45));
    EXPECT_EQ(gripCentre(r, Grip::BottomLeft), QPointF(10, 70));
    // The numbers objectMoveResize reports: clockwise from the top-left.
    for (int i = 0; i < int(AllGrips.size()); ++i)
        EXPECT_EQ(int(AllGrips[i]), i);
}

// A handler that removes the object it is told about ends the move: the view
// neither crashes nor reports a click on what is gone.
TEST(ViewInteractions, RemovingTheObjectWhileItMovesEndsTheMove)
{
    TImageEnVect view;
    view.resize(400, 300);
    view.setImage(fixtures::samplePage(400, 300));
    view.show();
    view.setRubberBandEnabled(false);
    view.setMouseMode(MouseMode::Select);
    view.objectTemplate().rect = QRect(100, 100, 40, 20);
    const int h = view.addObject();
    QObject::connect(&view, &TImageEnVect::objectMoveResize, &view, [&view](int hobj) { view.removeObject(hobj); });
    QSignalSpy clicks(&view, &TImageEnVect::objectClick);

    QWidget *vp = view.viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(120, 110));
    QTest::mouseMove(vp, QPoint(130, 115));
    EXPECT_FALSE(view.hasObject(h));
    QTest::mouseMove(vp, QPoint(140, 120));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(140, 120));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(view.objectCount(), 0);

    // The same when the only movement is the one the release brings.
    const int again = view.addObject();
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(120, 110));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(140, 120));
    EXPECT_FALSE(view.hasObject(again));
    EXPECT_EQ(clicks.count(), 0);
}

} // namespace
