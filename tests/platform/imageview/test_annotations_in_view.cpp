/*
 * Tests copying annotations from a TIFF into the vector view: WangWriter builds an annotation
 * block, fixtures::writeTiff embeds it in a page, and copyAnnotationsFrom turns each mark into a
 * vector object whose handle, kind, colours, rectangle, points and text are then checked. The
 * result also reports marks it skipped, lines it dropped for the page's point budget, and an error
 * text naming the file. Further tests cover a view rotated before import, a block that claims more
 * bytes than follow, files with no annotations, a screenshot with highlight boxes, and the
 * per-page point budget.
 */
#include "Fixtures.h"
#include "ImageEnVect.h"
#include "WangAnnotations.h"
#include "QtPrinters.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fixtures::TiffKind;
using fixtures::WangWriter;

// Lets gtest print a TAreaRect readably when a comparison of rectangles fails.
static void PrintTo(const TAreaRect &r, std::ostream *os)
{
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Width << " x " << r.Height << ")";
}

namespace {

// Builds a mark of the given type and bounds; colour defaults to black, and the other fields keep
// WangWriter's defaults.
WangWriter::Mark mark(uint32_t type, QRect bounds, QColor c1 = Qt::black)
{
    WangWriter::Mark m;
    m.type = type;
    m.bounds = bounds;
    m.color1 = c1;
    return m;
}

// One mark of every kind the view draws, plus an embedded image it skips.
QByteArray everyKind()
{
    WangWriter w;
    // A named block written before the marks, with an 11-byte value that includes its terminating
    // NUL.
    w.named(2, "OiGroup", QByteArray("[Untitled]\0", 11));
    auto hl = mark(WangMarkType::FilledRectangle, QRect(20, 30, 100, 40), QColor(255, 255, 0));
    hl.highlighting = true;
    w.mark(hl);
    w.mark(mark(WangMarkType::FilledRectangle, QRect(200, 30, 50, 20), QColor(0, 0, 255)));
    auto hollow = mark(WangMarkType::HollowRectangle, QRect(300, 30, 60, 40), QColor(255, 0, 0));
    hollow.lineSize = 3;
    w.mark(hollow);
    // Points are relative to the mark's bounds: (100, 50) plus the origin (20, 150) lands at (120,
    // 200) in the view.
    w.mark(mark(WangMarkType::StraightLine, QRect(20, 150, 101, 51), QColor(0, 128, 0))).points({{0, 0}, {100, 50}});
    // The last point (40, 30) plus the origin (200, 150) gives (240, 180).
    w.mark(mark(WangMarkType::FreehandLine, QRect(200, 150, 41, 31), QColor(128, 0, 128)))
        .points({{0, 0}, {10, 30}, {20, 0}, {40, 30}});
    auto typed = mark(WangMarkType::TypedText, QRect(20, 220, 200, 30), QColor(0, 0, 0));
    typed.fontHeight = 14;
    // A weight of 700 is expected to arrive as a bold font.
    typed.fontWeight = 700;
    w.mark(typed).text("Eingang 12.03.");
    auto note = mark(WangMarkType::AttachANote, QRect(250, 220, 130, 60), QColor(255, 255, 160));
    note.color2 = QColor(0, 0, 160);
    // The text bytes are one per character: the view is expected to read the 0xFC byte as ü.
    w.mark(note).text("Rechnung\r\npr\xfc" "fen");
    // The embedded image is the one mark not drawn, so seven objects with handles 0 to 6 result
    // and skipped is 1.
    w.mark(mark(WangMarkType::ImageEmbedded, QRect(0, 0, 10, 10))).named(6, "OiDIB", QByteArray(40, '\0'));
    return w.bytes();
}

class AnnotationsInView : public ::testing::Test
{
protected:
    QString writePage(const QByteArray &annotations)
    {
        const QString path = m_dir.filePath("annotated.tif");
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(fixtures::writeTiff(path, {fixtures::samplePage(400, 300)}, TiffKind::G4, annotations));
        return path;
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(AnnotationsInView, EveryKindArrivesAsAnObject)
{
    const QString path = writePage(everyKind());
    TImageEnVect view;
    view.loadFromFile(path);
    const AnnotationImportResult r = view.copyAnnotationsFrom(path);
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.handles, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(r.skipped, 1);

    const VectorObject &hl = view.object(0);
    EXPECT_EQ(hl.kind, ObjectKind::Box);
    EXPECT_TRUE(hl.highlight);
    EXPECT_EQ(hl.brushColor, QColor(255, 255, 0));
    EXPECT_EQ(view.objectRect(0), (TAreaRect{20, 30, 100, 40}));

    EXPECT_EQ(view.object(1).brushStyle, BrushStyle::Solid);
    EXPECT_FALSE(view.object(1).highlight);
    EXPECT_EQ(view.object(2).brushStyle, BrushStyle::None);
    EXPECT_EQ(view.object(2).penColor, QColor(255, 0, 0));
    EXPECT_EQ(view.object(2).penWidth, 3);

    EXPECT_EQ(view.object(3).kind, ObjectKind::Line);
    EXPECT_EQ(view.object(3).points, (QList<QPoint>{{20, 150}, {120, 200}}));
    EXPECT_EQ(view.object(4).kind, ObjectKind::Polyline);
    EXPECT_EQ(view.object(4).points.size(), 4);
    EXPECT_EQ(view.object(4).points.last(), QPoint(240, 180));

    EXPECT_EQ(view.object(5).kind, ObjectKind::MemoBox);
    EXPECT_EQ(view.object(5).text, "Eingang 12.03.");
    EXPECT_TRUE(view.object(5).fontBold);
    EXPECT_EQ(view.object(5).fontHeight, -14) << "14 points at 72 dpi";
    EXPECT_EQ(view.object(6).text, QString::fromUtf8("Rechnung\r\nprüfen"));
    EXPECT_EQ(view.object(6).brushColor, QColor(255, 255, 160));
    EXPECT_EQ(view.object(6).textColor, QColor(0, 0, 160));
}

TEST_F(AnnotationsInView, ArriveTurnedWithARotatedView)
{
    const QString path = writePage(everyKind());
    TImageEnVect view;
    view.loadFromFile(path);
    // Rotating before the import stores the objects in view coordinates: mapping back to the
    // document, or rotating back by 270, gives the page rectangle again.
    view.rotate(90);
    const AnnotationImportResult r = view.copyAnnotationsFrom(path);
    ASSERT_FALSE(r.handles.isEmpty());
    EXPECT_EQ(view.mapRectToDocument(view.objectRect(r.handles.first())), (TAreaRect{20, 30, 100, 40}));
    view.rotate(270);
    EXPECT_EQ(view.objectRect(r.handles.first()), (TAreaRect{20, 30, 100, 40}));
    EXPECT_EQ(view.object(3).points, (QList<QPoint>{{20, 150}, {120, 200}}));
}

TEST_F(AnnotationsInView, LyingBlockGivesTheMarksBeforeItAndAnError)
{
    QByteArray bytes = WangWriter()
                           .mark(mark(WangMarkType::FilledRectangle, QRect(5, 5, 10, 10)))
                           .mark(mark(WangMarkType::HollowRectangle, QRect(50, 5, 10, 10)))
                           .bytes();
    // The two appended words begin another block whose claimed attribute size far exceeds the 100
    // bytes after it; the two complete marks before it still arrive, and the result carries an
    // error naming the file.
    WangWriter::u32(bytes, 5);
    WangWriter::u32(bytes, 0x10000000); // attributes claiming 256 MB
    bytes.append(100, '\0');
    const QString path = writePage(bytes);
    TImageEnVect view;
    view.loadFromFile(path);
    const AnnotationImportResult r = view.copyAnnotationsFrom(path);
    EXPECT_EQ(r.handles.size(), 2);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(path)) << r.error.toStdString();
}

TEST_F(AnnotationsInView, FilesWithoutAnnotationsAddNothing)
{
    TImageEnVect view;
    // No annotation bytes at all: success with no handles.
    const QString plain = writePage({});
    view.loadFromFile(plain);
    AnnotationImportResult r = view.copyAnnotationsFrom(plain);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.handles.isEmpty());

    QImage png(10, 10, QImage::Format_RGB32);
    png.fill(Qt::white);
    ASSERT_TRUE(png.save(m_dir.filePath("page.png")));
    // A file that is not a TIFF is no error and adds nothing; only a TIFF that cannot be opened
    // gives an error, and no objects were added throughout.
    EXPECT_TRUE(view.copyAnnotationsFrom(m_dir.filePath("page.png")).ok());
    r = view.copyAnnotationsFrom(m_dir.filePath("missing.tif"));
    EXPECT_FALSE(r.ok()) << "a TIFF that cannot be opened is reported";
    EXPECT_EQ(view.objectCount(), 0);
}

// The picture a user sees after start-up: a scanned page with yellow area
// boxes and the annotations that came with the file. Written as PNG (to
// BCE_SCREENSHOT_DIR if set, else the temporary folder) so it can be looked at.
TEST_F(AnnotationsInView, ScreenshotOfAPageWithHighlightsAndAnnotations)
{
    QImage page(600, 420, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        p.setPen(Qt::black);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
        p.drawText(30, 120, QStringLiteral("Rechnung Nr. 2024-0815   Kunde 4711"));
        p.drawText(30, 300, QStringLiteral("Lieferschein vom 12.03.2024"));
        // Stripe patterns in two areas, each lying inside one of the highlight boxes added below.
        for (int x = 0; x < 180; ++x)
            if ((x * 7 / 5) % 3 != 1)
                p.drawLine(330 + x, 90, 330 + x, 140);
        for (int x = 0; x < 120; ++x)
            if ((x * 3 / 2) % 4 < 2)
                p.drawLine(40 + x, 320, 40 + x, 360);
    }
    const QString path = m_dir.filePath("scan.tif");
    ASSERT_TRUE(fixtures::writeTiff(path, {page}, TiffKind::LzwRgb, everyKind()));

    TImageEnVect view;
    view.resize(620, 440);
    view.show();
    view.loadFromFile(path);
    ASSERT_TRUE(view.copyAnnotationsFrom(path).ok());
    view.fit();
    for (const QRect &area : {QRect(320, 80, 200, 70), QRect(30, 310, 140, 60)}) {
        // addObject copies the template, so it is reset first and the second box inherits nothing
        // from the first.
        VectorObject &t = view.objectTemplate();
        t = VectorObject();
        t.highlight = true;
        t.brushColor = QColor(255, 255, 0);
        t.rect = area;
        view.selectObject(view.addObject());
    }
    const QImage shot = view.viewport()->grab().toImage();
    const QString dir = qEnvironmentVariableIsSet("BCE_SCREENSHOT_DIR") ? qEnvironmentVariable("BCE_SCREENSHOT_DIR")
                                                                        : QDir::tempPath();
    ASSERT_TRUE(shot.save(QDir(dir).filePath("imageview-screenshot.png")));
    // The paper under the boxes turns yellow: full red and green, no blue.
    int yellow = 0;
    const QImage rgb = shot.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = rgb.pixel(x, y);
            // Counts only pure yellow pixels; more than 10000 shows the boxes are drawn over white
            // paper as a highlight.
            yellow += qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 0;
        }
    EXPECT_GT(yellow, 10000);
}

// Scribbles of a million points and more stay inside the documented limits
// of one mark each, but every repaint strokes every point: the page keeps a
// budget of points, the lines beyond it are left out, and the view still
// paints the page.
TEST_F(AnnotationsInView, LinesBeyondThePagesPointBudgetAreLeftOut)
{
    const int perLine = 100000;
    // Two lines more than the budget can hold. The kept lines must sum to exactly the budget for
    // the points check below, and the last two are dropped whole rather than cut short.
    const int lines = int(TImageEnVect::MaxAnnotationPointsPerPage / perLine) + 2;
    QList<QPoint> zigzag;
    zigzag.reserve(perLine);
    for (int i = 0; i < perLine; ++i)
        zigzag.append(QPoint(i % 200, (i / 200) % 100 + (i % 2) * 3));
    WangWriter w;
    for (int l = 0; l < lines; ++l)
        w.mark(mark(WangMarkType::FreehandLine, QRect(10, 10 + l, 200, 110), QColor(255, 0, 0))).points(zigzag);
    const QString path = writePage(w.bytes());

    TImageEnVect view;
    view.resize(400, 300);
    view.loadFromFile(path);
    // The import writes its warning about dropped lines to stderr, captured here for the check
    // below.
    testing::internal::CaptureStderr();
    const AnnotationImportResult r = view.copyAnnotationsFrom(path);
    const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.handles.size(), lines - 2);
    EXPECT_EQ(r.dropped, 2);
    // The user who misses two lines learns why, and of which file.
    EXPECT_TRUE(said.contains(QStringLiteral("Die Anmerkungen der Bilddatei \"%1\": 2 Linien nicht übernommen").arg(path)))
        << said.toStdString();
    qsizetype points = 0;
    for (int h : view.objectHandles())
        points += view.object(h).points.size();
    EXPECT_EQ(points, TImageEnVect::MaxAnnotationPointsPerPage);

    // The kept lines are drawn, in their own colour.
    view.fit();
    const QImage shot = view.viewport()->grab().toImage();
    bool red = false;
    // Stops at the first strongly red pixel, which only the kept freehand lines can produce.
    for (int y = 0; y < shot.height() && !red; ++y)
        for (int x = 0; x < shot.width() && !red; ++x)
            red = qRed(shot.pixel(x, y)) > 200 && qGreen(shot.pixel(x, y)) < 60;
    EXPECT_TRUE(red);
}
