#include "ImageFilters.h"
#include "IsolatedCall.h"

#include <QDataStream>
#include <QIODevice>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <unistd.h>

// The filters run on whole pages and are written for speed; each is held
// here to its plain definition, computed the slow way on small images whose
// sizes and contents reach every edge case (odd sizes, a window wider than
// the image, specks at the border).

namespace {

QImage noise(int w, int h, quint32 seed, int levels = 256)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.scanLine(y)[x] = uchar(levels == 2 ? (rng.bounded(2) ? 255 : 0) : rng.bounded(256));
    return img;
}

// Minimum (dark) or maximum (light) over a w x w window, (w - 1) / 2 before
// each pixel, clipped at the edges.
QImage windowExtreme(const QImage &img, int w, bool dark)
{
    QImage out(img.size(), QImage::Format_Grayscale8);
    const int before = (w - 1) / 2, after = w - 1 - before;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            int v = dark ? 255 : 0;
            for (int yy = std::max(0, y - before); yy <= std::min(img.height() - 1, y + after); ++yy)
                for (int xx = std::max(0, x - before); xx <= std::min(img.width() - 1, x + after); ++xx)
                    v = dark ? std::min<int>(v, img.constScanLine(yy)[xx]) : std::max<int>(v, img.constScanLine(yy)[xx]);
            out.scanLine(y)[x] = uchar(v);
        }
    return out;
}

::testing::AssertionResult samePixels(const QImage &got, const QImage &expected, int tolerance = 0)
{
    if (got.size() != expected.size())
        return ::testing::AssertionFailure() << "size " << got.width() << "x" << got.height() << " instead of "
                                             << expected.width() << "x" << expected.height();
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const int a = got.constScanLine(y)[x], b = expected.constScanLine(y)[x];
            if (std::abs(a - b) > tolerance)
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << ": " << a << " instead of " << b;
        }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ImageFilters, ThinFeaturesGoAsAnOpeningThenAClosing)
{
    struct Case
    {
        int w, h, width;
    };
    for (const Case &c : {Case{37, 23, 2}, Case{40, 41, 3}, Case{17, 9, 5}, Case{6, 30, 8}, Case{5, 4, 20}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " width " << c.width);
        const QImage img = noise(c.w, c.h, quint32(c.w * 100 + c.width));
        const QImage opened = windowExtreme(windowExtreme(img, c.width, true), c.width, false);
        const QImage expected = windowExtreme(windowExtreme(opened, c.width, false), c.width, true);
        EXPECT_TRUE(samePixels(ImageFilters::removeThinFeatures(img, c.width), expected));
    }
    const QImage img = noise(20, 20, 3);
    EXPECT_TRUE(samePixels(ImageFilters::removeThinFeatures(img, 1), img));
}

TEST(ImageFilters, MedianPassesTakeTheMedianOfNine)
{
    const QImage img = noise(33, 19, 7);
    QImage expected = img.copy();
    for (int y = 1; y + 1 < img.height(); ++y)
        for (int x = 1; x + 1 < img.width(); ++x) {
            uchar v[9];
            int k = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    v[k++] = img.constScanLine(y + dy)[x + dx];
            std::sort(v, v + 9);
            expected.scanLine(y)[x] = v[4];
        }
    EXPECT_TRUE(samePixels(ImageFilters::medianPasses(img, 1), expected));
    EXPECT_TRUE(samePixels(ImageFilters::medianPasses(img, 2), ImageFilters::medianPasses(expected, 1)));
}

TEST(ImageFilters, HalfSizeIsTheMeanOfEachTwoByTwo)
{
    const QImage img = noise(31, 17, 11); // odd sides: the last column and row stand alone
    const QImage half = ImageFilters::rescale(img, 0.5);
    ASSERT_EQ(half.size(), QSize(16, 9));
    for (int y = 0; y < half.height(); ++y)
        for (int x = 0; x < half.width(); ++x) {
            int sum = 0, n = 0;
            for (int yy = 2 * y; yy < std::min(img.height(), 2 * y + 2); ++yy)
                for (int xx = 2 * x; xx < std::min(img.width(), 2 * x + 2); ++xx, ++n)
                    sum += img.constScanLine(yy)[xx];
            EXPECT_NEAR(half.constScanLine(y)[x], double(sum) / n, 0.5 + 1e-9) << x << "," << y;
        }
    // Doubled, every second pixel lies between two of the source's.
    const QImage twice = ImageFilters::rescale(img, 2.0);
    ASSERT_EQ(twice.size(), QSize(62, 34));
    EXPECT_NEAR(twice.constScanLine(9)[9], (img.constScanLine(4)[4] * 9 + img.constScanLine(4)[5] * 3
                                                + img.constScanLine(5)[4] * 3 + img.constScanLine(5)[5]) / 16.0,
                1.0);
}

// Every canvas pixel is the source's bilinear value where its centre falls
// on the source, and white elsewhere; toSource says where that is.
TEST(ImageFilters, TurnedPagesAreBilinearSamplesOfTheSource)
{
    const QImage img = noise(61, 43, 5);
    const auto bilinear = [&](QPointF p) {
        const double x = std::clamp(p.x(), 0.0, img.width() - 1.0), y = std::clamp(p.y(), 0.0, img.height() - 1.0);
        const int x0 = int(x), y0 = int(y);
        const int x1 = std::min(img.width() - 1, x0 + 1), y1 = std::min(img.height() - 1, y0 + 1);
        const double fx = x - x0, fy = y - y0;
        const auto at = [&](int xx, int yy) { return double(img.constScanLine(yy)[xx]); };
        return (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) + (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
    };
    for (double degrees : {8.0, -16.0, 40.0, -40.0, 90.0}) {
        SCOPED_TRACE(testing::Message() << degrees << " degrees");
        QTransform back;
        const QImage canvas = ImageFilters::turned(img, degrees, &back);
        QSize size;
        ImageFilters::turnedToSource(img.size(), degrees, &size);
        ASSERT_EQ(canvas.size(), size);
        int onSource = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                const QPointF p = back.map(QPointF(x + 0.5, y + 0.5)) - QPointF(0.5, 0.5);
                const double margin = 0.01; // where rounding may put a centre on either side of the edge
                const bool inside = p.x() >= -0.5 + margin && p.x() < img.width() - 0.5 - margin
                                    && p.y() >= -0.5 + margin && p.y() < img.height() - 0.5 - margin;
                const bool outside = p.x() < -0.5 - margin || p.x() >= img.width() - 0.5 + margin
                                     || p.y() < -0.5 - margin || p.y() >= img.height() - 0.5 + margin;
                const int got = canvas.constScanLine(y)[x];
                if (inside) {
                    ++onSource;
                    // Weights in 256ths: on noise up to two levels off.
                    ASSERT_NEAR(got, bilinear(p), 2.5) << x << "," << y;
                } else if (outside) {
                    ASSERT_EQ(got, 255) << x << "," << y;
                }
            }
        EXPECT_NEAR(onSource, img.width() * img.height(), img.width() + img.height());
    }
}

// A part of a turn is the whole turn's pixels in a window that holds the
// part, white where they do not fall on the part (a neighbouring code cut by
// the window must not be read in pieces), its corner on the alignment, and its
// way back finds them.
TEST(ImageFilters, TurnedPartIsAWindowOfTheWholeTurn)
{
    const QImage img = noise(301, 203, 11);
    const struct
    {
        double degrees;
        QRect part;
        int align;
    } cases[] = {{8, QRect(40, 30, 100, 60), 1}, {-40, QRect(200, 150, 101, 53), 2}, {16, QRect(0, 0, 301, 203), 5},
                 {-8, QRect(290, 0, 11, 203), 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees");
        QTransform wholeBack, partBack;
        const QImage whole = ImageFilters::turned(img, c.degrees, &wholeBack);
        const QImage part = ImageFilters::turnedPart(img, c.degrees, c.part, c.align, &partBack);
        ASSERT_FALSE(part.isNull());
        const QPoint corner = wholeBack.inverted().map(partBack.map(QPointF(0, 0))).toPoint();
        EXPECT_EQ(corner.x() % c.align, 0);
        EXPECT_EQ(corner.y() % c.align, 0);
        ASSERT_TRUE(whole.rect().contains(QRect(corner, part.size())));
        QImage expected = whole.copy(QRect(corner, part.size()));
        int onPart = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                const QPointF p = partBack.map(QPointF(x + 0.5, y + 0.5)) - QPointF(0.5, 0.5);
                const QRectF on = QRectF(c.part).translated(-0.5, -0.5);
                const double margin = 0.01; // where rounding may put a centre on either side of the edge
                if (on.adjusted(margin, margin, -margin, -margin).contains(p))
                    ++onPart;
                else if (!on.adjusted(-margin, -margin, margin, margin).contains(p))
                    expected.scanLine(y)[x] = 255;
                else
                    expected.scanLine(y)[x] = part.constScanLine(y)[x]; // on the edge: either
            }
        EXPECT_NEAR(onPart, c.part.width() * c.part.height(), c.part.width() + c.part.height());
        EXPECT_TRUE(samePixels(part, expected));
        // Every pixel of the part lies in the window, turned.
        for (const QPoint p : {c.part.topLeft(), c.part.bottomRight(), c.part.topRight(), c.part.bottomLeft()}) {
            const QPointF at = partBack.inverted().map(QPointF(p) + QPointF(0.5, 0.5));
            EXPECT_TRUE(QRectF(part.rect()).adjusted(-1, -1, 1, 1).contains(at)) << p.x() << "," << p.y();
        }
    }
}

// Where a turn reads: every ink pixel lies in a box with the margin around
// it (as far as the image reaches), ink closer than the gap shares one box,
// boxes never overlap, paper and pale grey give none, and ink nearly
// everywhere gives the whole image.
TEST(ImageFilters, InkRegionsHoldEveryInkPixelWithItsMargin)
{
    constexpr int Threshold = 128, Gap = 50, Margin = 75;
    struct Case
    {
        const char *name;
        QList<QRect> ink; // dark rectangles on white
        int boxes;        // expected count; -1: the whole image
    };
    const Case cases[] = {
        {"blank", {}, 0},
        {"one code off the cells' grid", {QRect(301, 207, 333, 95)}, 1},
        {"two far apart", {QRect(40, 40, 200, 80), QRect(900, 1100, 150, 150)}, 2},
        {"closer than the gap", {QRect(100, 500, 200, 100), QRect(100 + 200 + Gap - 20, 530, 120, 40)}, 1},
        {"margins touch", {QRect(100, 100, 100, 100), QRect(100 + 100 + 2 * Margin - 30, 100, 100, 100)}, 1},
        {"at the image's edges", {QRect(0, 0, 10, 10), QRect(1190, 1390, 10, 10)}, 2},
        {"nearly everywhere", {QRect(0, 0, 1200, 700), QRect(0, 800, 1200, 600)}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage page(1200, 1400, QImage::Format_Grayscale8);
        page.fill(255);
        // Pale grey, lighter than the threshold, is paper.
        for (int y = 600; y < 700; ++y)
            std::fill_n(page.scanLine(y) + 500, 300, uchar(Threshold));
        for (const QRect &r : c.ink)
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::fill_n(page.scanLine(y) + r.left(), r.width(), uchar(Threshold - 1));
        const QList<QRect> boxes = ImageFilters::inkRegions(page, Threshold, Gap, Margin);
        if (c.boxes < 0) {
            EXPECT_EQ(boxes, QList<QRect>{page.rect()});
            continue;
        }
        ASSERT_EQ(boxes.size(), c.boxes);
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(page.rect().contains(boxes[i])) << i;
            for (qsizetype j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " " << j;
        }
        for (const QRect &r : c.ink) {
            const QRect needed = r.adjusted(-Margin, -Margin, Margin, Margin).intersected(page.rect());
            EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const QRect &b) { return b.contains(needed); }))
                << r.x() << "," << r.y();
        }
    }
}

TEST(ImageFilters, CutAndAlreadyCut)
{
    QImage img = noise(23, 11, 9);
    img.scanLine(0)[0] = 127;
    img.scanLine(0)[1] = 128;
    const QImage bw = ImageFilters::binarize(img, 128);
    EXPECT_EQ(bw.constScanLine(0)[0], 0);
    EXPECT_EQ(bw.constScanLine(0)[1], 255);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ASSERT_EQ(bw.constScanLine(y)[x], img.constScanLine(y)[x] < 128 ? 0 : 255);
    EXPECT_TRUE(ImageFilters::isBinarized(bw, 128));
    EXPECT_TRUE(ImageFilters::isBinarized(bw, 1));
    EXPECT_FALSE(ImageFilters::isBinarized(img, 128));
    QImage almost = bw.copy();
    almost.scanLine(10)[22] = 254; // one grey pixel in the last corner
    EXPECT_FALSE(ImageFilters::isBinarized(almost, 128));
}

// Shared jobs: every job runs exactly once and its bytes come back in job
// order, and a copy that dies takes none of its jobs with it: the one it had
// in hand runs again in this process.
TEST(SharedJobs, EveryJobOnceInOrderAndNoneLostWithTheCopy)
{
    const pid_t self = ::getpid();
    for (bool copyDies : {false, true}) {
        SCOPED_TRACE(copyDies ? "the copy dies" : "the copy lives");
        std::vector<SharedJob> jobs;
        for (int i = 0; i < 12; ++i)
            jobs.push_back({[i, self, copyDies] {
                                if (copyDies && ::getpid() != self && i == 5)
                                    ::raise(SIGKILL);
                                ::usleep(2000);
                                QByteArray b = QByteArray::number(i);
                                if (::getpid() == self)
                                    b += "-here";
                                return b;
                            }});
        const std::vector<QByteArray> out = runShared(jobs);
        ASSERT_EQ(out.size(), jobs.size());
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(out[size_t(i)].split('-').front(), QByteArray::number(i));
            // While the copies live, nothing runs here; the job a copy died on does.
            if (!copyDies || i == 5) {
                EXPECT_EQ(out[size_t(i)].endsWith("-here"), copyDies) << i;
            }
        }
    }
}

// In a copy of runShared a call that may abort runs without a copy of its
// own: the copy itself is the one lost. When it is lost, the job runs again
// here, where the call is isolated again, and this process lives on.
TEST(SharedJobs, CallsInACopyRunInPlaceAndAnAbortThereIsRetriedIsolated)
{
    const pid_t self = ::getpid();
    std::vector<SharedJob> jobs;
    for (int i = 0; i < 6; ++i)
        jobs.push_back({[i] {
            const auto inner = runIsolated([i] {
                if (i == 2)
                    ::raise(SIGKILL);
                return QByteArray::number(::getpid());
            });
            return (inner ? *inner : QByteArray("lost")) + "/" + QByteArray::number(::getpid());
        }});
    const std::vector<QByteArray> out = runShared(jobs);
    ASSERT_EQ(out.size(), jobs.size());
    for (int i = 0; i < 6; ++i) {
        const QList<QByteArray> pids = out[size_t(i)].split('/');
        ASSERT_EQ(pids.size(), 2) << i;
        if (i == 2) {
            EXPECT_EQ(pids[0], "lost");
            EXPECT_EQ(pids[1], QByteArray::number(self));
        } else {
            EXPECT_EQ(pids[0], pids[1]) << i;
            EXPECT_NE(pids[1], QByteArray::number(self)) << i;
        }
    }
    EXPECT_FALSE(runIsolated([] {
        ::raise(SIGKILL);
        return QByteArray();
    }));
}
