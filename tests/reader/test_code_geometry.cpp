/*
 * Tests CodeGeometry's angle handling, tilt measurement and box helpers. An angle is split into
 * the nearest quarter turn, as a direction flag, and the skew left over. A linear code's tilt is
 * measured from its bars on a rendered page, starting from the level line a decoder read along.
 */
#include "QtPrinters.h"
#include "ReaderFixtures.h"
#include "CodeGeometry.h"

#include <gtest/gtest.h>

namespace {

// Corners run top-left, top-right, bottom-right, bottom-left, so a box one pixel high stands for a
// reading line.
Candidate along(const QRect &box)
{
    Candidate c;
    c.corners = {QPointF(box.left(), box.top()), QPointF(box.right(), box.top()), QPointF(box.right(), box.bottom()),
                 QPointF(box.left(), box.bottom())};
    return c;
}

} // namespace

TEST(CodeGeometry, OrientationIsTheNearestQuarterAndTheRest)
{
    struct Case
    {
        double angle;
        int direction;
        double skew;
    } cases[] = {{0, 1, 0}, {12, 1, 12}, {-44, 1, -44}, {46, 2, -44}, {90, 2, 0}, {180, 4, 0},
                 {-180, 4, 0}, {-90, 8, 0}, {-100, 8, -10}, {270, 8, 0}, {134, 2, 44}, {136, 4, -44}};
    for (const Case &c : cases) {
        const auto o = CodeGeometry::orientationOf(c.angle);
        EXPECT_EQ(o.direction, c.direction) << c.angle;
        EXPECT_NEAR(o.skew, c.skew, 1e-9) << c.angle;
    }
}

// A linear decoder reports the level line it read along; the tilt comes from
// the bars themselves.
TEST(CodeGeometry, ReadingAngleMeasuresTheBarsTilt)
{
    for (double tilt : {0.0, 7.0, -11.0}) {
        QImage page = BarcodeRenderer::blankPage(300);
        const QRect box = placeCode(page, {2, "TILT-1234"}, {400, 400}, 3, 1, tilt);
        const QPoint mid = box.center();
        // The line through the middle, level, as a scan line reads it.
        Candidate c = along(QRect(mid.x() - 150, mid.y(), 300, 1));
        EXPECT_NEAR(CodeGeometry::readingAngle(c, page), tilt, 2.0) << tilt;
    }
    // A code turned to read top to bottom.
    QImage page = BarcodeRenderer::blankPage(300);
    const QRect box = placeCode(page, {2, "TILT-1234"}, {400, 400}, 3, 2);
    const QPoint mid = box.center();
    Candidate down;
    // A degenerate quadrilateral whose two long sides run straight down through the code's middle.
    down.corners = {QPointF(mid.x(), mid.y() - 150), QPointF(mid.x(), mid.y() + 150), QPointF(mid.x(), mid.y() + 150),
                    QPointF(mid.x(), mid.y() - 150)};
    EXPECT_NEAR(CodeGeometry::readingAngle(down, page), 90, 2.0);
}

TEST(CodeGeometry, BoxesAtOnePlace)
{
    const QRect a(0, 0, 100, 100);
    EXPECT_TRUE(CodeGeometry::overlaps(a, QRect(50, 40, 100, 100)));
    // The overlap is 20 x 100 out of 100 x 100, too little to count as one place.
    EXPECT_FALSE(CodeGeometry::overlaps(a, QRect(80, 0, 100, 100))) << "a fifth of the smaller box";
    EXPECT_TRUE(CodeGeometry::overlaps(a, QRect(90, 10, 10, 10))) << "a small box inside a large one";
    EXPECT_FALSE(CodeGeometry::overlaps(a, QRect(200, 0, 10, 10)));
    // The corners are shifted by the origin {100, 200}.
    EXPECT_EQ(CodeGeometry::boundingRect(along(QRect(10, 20, 30, 1)), {100, 200}), QRect(110, 220, 30, 1));
    // A point left of the image reads as white paper.
    EXPECT_EQ(CodeGeometry::greyAt(BarcodeRenderer::blankPage(100), -3, 5), 255);
}
