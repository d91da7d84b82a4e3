/*
 * Tests the recognition commands against ScriptedReader, reading its shared log to check the order
 * of calls, the settings put, the scan rectangle and the lines shown. RecogniseArea converts an
 * area text in thousandths of the page into pixels, scans, and reports each code as a result line,
 * also in thousandths. When nothing is read, it scans again with open settings around a grown area
 * and shows why codes were rejected. RecognisePage puts only the page settings and hands each code
 * to a marking callback. Also checked are the error and result texts, CaptureError, and the marks
 * AddBarcodeMarks draws on a view.
 */
#include "BarcodeMarks.h"
#include "QtPrinters.h"
#include "ReaderSession.h"
#include "RecognitionCommands.h"
#include "ScriptedReader.h"
#include "U_Types.h"
#include "ImageEnVect.h"

#include <gtest/gtest.h>

namespace {

// Builds a found code from its data, type and position; the two remaining fields are a zero and an
// empty optional.
FoundBarcode found(const QString &data, std::int32_t type, TAreaRect position)
{
    return FoundBarcode{data, type, position, 0, std::nullopt};
}

} // namespace

TEST(RecogniseArea, CallsTheComponentInTheWrittenOrder)
{
    // Two codes on a 2000 by 1000 page; the area text gives left, top, right and bottom in
    // thousandths.
    ScriptedReader component({found("A1", 2, {100, 50, 200, 40}), found("B2", 2, {0, 0, 10, 10})});
    // A1 at 100, 50, 200 by 40 pixels gives left 50, top 50, right 300 of 2000 = 150 and bottom 90
    // thousandths.
    QStringList shown;
    ReaderSession session(ReaderSession::ScanRect::Used);
    RecogniseArea(session, TOCRField(0), QStringLiteral("100,100,500,250"), QSize(2000, 1000),
                  QStringLiteral("/tmp/page.tif"), 1, [&](const QString &t) { shown << t; });

    const QStringList log = *component.log;
    // Creation: init, then the settings' puts after it, before the reader.
    ASSERT_GE(log.size(), 22);
    EXPECT_EQ(log[0], "DabMain.init(\"Barcode-Erweiterung\")");
    EXPECT_EQ(log[1], "Settings.BarcodeTypes=1");
    EXPECT_EQ(log[20], "Settings.UseOverSampling=False");
    EXPECT_EQ(log[21], "Settings.PageNumber=1");
    // The rectangle in pixels: 100 thousandths of 2000 is 200 across and of 1000 is 100 down; the
    // width is (500 - 100) * 2 = 800 and the height (250 - 100) * 1 = 150. Each code's Position is
    // read, all four sides, before its Data.
    EXPECT_EQ(log.mid(22), QStringList({"DabMain.createBarcodeReader",
                                        "Reader.loadSettingsFrom(ref object)",
                                        "DataRect.Left=200",
                                        "DataRect.Top=100",
                                        "DataRect.Width=800",
                                        "DataRect.Height=150",
                                        "Reader.setScanRect(ref object)",
                                        "Reader.scanBarcodes(\"/tmp/page.tif\")",
                                        "List.Count",
                                        "List.get(0)",
                                        "Barcode0.Position",
                                        "Position0.Left",
                                        "Position0.Top",
                                        "Position0.Width",
                                        "Position0.Height",
                                        "Barcode0.Data",
                                        "List.get(1)",
                                        "Barcode1.Position",
                                        "Position1.Left",
                                        "Position1.Top",
                                        "Position1.Width",
                                        "Position1.Height",
                                        "Barcode1.Data"}));
    // Cleared, then one more line after each barcode; coordinates in
    // thousandths of the page.
    EXPECT_EQ(shown, QStringList({"", "A1 (50,50,150,90)\r\n", "A1 (50,50,150,90)\r\nB2 (0,0,5,10)\r\n"}));
}

TEST(RecogniseArea, KeepsTheLinesReadBeforeAFailureAndLeavesTheTextWhenTheScanFails)
{
    {
        ScriptedReader component({found("A1", 2, {0, 0, 10, 10}), found("B2", 2, {0, 0, 10, 10})});
        // The second code's Data fails after the first code's line has been shown.
        component.barcodes[1]->fail(QStringLiteral("Data"), QStringLiteral("kaputt"));
        QStringList shown;
        ReaderSession session(ReaderSession::ScanRect::Used);
        const auto error = CaptureError([&] {
            RecogniseArea(session, TOCRField(0), QStringLiteral("0,0,1000,1000"), QSize(100, 100), QStringLiteral("f"), 1,
                          [&](const QString &t) { shown << t; });
        });
        EXPECT_EQ(error, "Barcode1.Data: kaputt");
        // On a 100-pixel page, a 10-pixel code spans 0 to 100 thousandths.
        EXPECT_EQ(shown.last(), "A1 (0,0,100,100)\r\n");
    }
    {
        ScriptedReader component;
        // The scan itself fails here.
        component.reader->fail(QStringLiteral("scanBarcodes"), QStringLiteral("Datei fehlt"));
        QStringList shown;
        ReaderSession session(ReaderSession::ScanRect::Used);
        const auto error = CaptureError([&] {
            RecogniseArea(session, TOCRField(0), QStringLiteral("0,0,1000,1000"), QSize(100, 100), QStringLiteral("f"), 1,
                          [&](const QString &t) { shown << t; });
        });
        EXPECT_EQ(error, "Reader.scanBarcodes: Datei fehlt");
        // The text is not even cleared, because clearing follows a successful scan.
        EXPECT_TRUE(shown.isEmpty());
    }
}

TEST(RecogniseArea, BadAreaTextFailsBeforeAnyReaderIsMade)
{
    ScriptedReader component;
    ReaderSession session(ReaderSession::ScanRect::Used);
    const auto error = CaptureError([&] {
        // Three numbers instead of four are refused before createBarcodeReader is called.
        RecogniseArea(session, TOCRField(0), QStringLiteral("1,2,3"), QSize(100, 100), QStringLiteral("f"), 1,
                      [](const QString &) {});
    });
    ASSERT_TRUE(error);
    EXPECT_TRUE(component.entries("DabMain.createBarcodeReader").isEmpty());
}

TEST(RecogniseArea, WhenNothingIsReadScansAgainOpenAroundTheAreaAndGivesTheReasons)
{
    // The EAN-13 lies inside the grown rectangle, and FAR lies far outside it.
    ScriptedReader component({found("4006381333931", 64, {250, 120, 100, 50}), found("FAR", 2, {1900, 900, 50, 50})});
    component.barcodes[0]->answer(QStringLiteral("Direction"), 1);
    component.barcodes[0]->answer(QStringLiteral("Skew"), 0.5);
    auto empty = component.make(QStringLiteral("EmptyList"));
    empty->answer(QStringLiteral("Count"), 0);
    int scans = 0;
    // The first scan answers the empty list, and every later scan the list with both codes.
    component.reader->answerWith(QStringLiteral("scanBarcodes"), [&](AutomationArgs &) {
        return automation::objectToVariant(scans++ == 0 ? empty : component.list);
    });
    TOCRField field(0);
    field.BCType = 64;
    field.ShowCheckDig = true;
    // The area expects 14 characters but the found code has 13, so the second scan rejects it.
    field.MinLen = field.MaxLen = 14;
    QStringList shown;
    ReaderSession session(ReaderSession::ScanRect::Used);
    RecogniseArea(session, field, QStringLiteral("100,100,200,250"), QSize(2000, 1000), QStringLiteral("f"), 1,
                  [&](const QString &t) { shown << t; });

    // The page once (the second scan keeps it), the open settings, then the
    // area grown by its longer side.
    const QStringList settings = component.entries("Settings.");
    // The 41 entries are twenty area settings plus the page for the first scan, then twenty open
    // settings for the second, which does not put the page again.
    ASSERT_EQ(settings.size(), 41);
    EXPECT_EQ(settings[20], "Settings.PageNumber=1");
    EXPECT_EQ(settings.mid(21, 4), QStringList({"Settings.BarcodeTypes=2047", "Settings.Directions=15",
                                                 "Settings.MinLength=1", "Settings.MaxLength=999999"}));
    // The area spans 200 to 400 across and 100 to 250 down; its longer side, 200, is added on each
    // side and clipped at 0, giving left 0, top 0, width 600 and bottom 450.
    EXPECT_EQ(component.entries("DataRect."),
              QStringList({"DataRect.Left=200", "DataRect.Top=100", "DataRect.Width=200", "DataRect.Height=150",
                           "DataRect.Left=0", "DataRect.Top=0", "DataRect.Width=600", "DataRect.Height=450"}));
    // Only the EAN-13 gets a reason; FAR at 1900, 900 lies outside the grown rectangle and is not
    // mentioned.
    EXPECT_EQ(shown, QStringList({"", "EAN13 4006381333931 abgelehnt: Länge 13 nicht in 14..14\r\n"}));
}

TEST(RecogniseArea, ReadingSomethingNeedsNoSecondScan)
{
    ScriptedReader component({found("A1", 2, {250, 120, 100, 50})});
    ReaderSession session(ReaderSession::ScanRect::Used);
    RecogniseArea(session, TOCRField(0), QStringLiteral("100,100,200,250"), QSize(2000, 1000), QStringLiteral("f"), 1,
                  [](const QString &) {});
    // A code read in the first scan means no second scan and no open settings.
    EXPECT_EQ(component.entries("Reader.scanBarcodes").size(), 1);
    EXPECT_EQ(component.entries("Settings.").size(), 21) << "the twenty area settings and the page";
}

TEST(RecognisePage, PutsOnlyThePageSettingsAndSetsNoScanRect)
{
    ScriptedReader component({found("X", 1024, {5, 6, 7, 8}), found("Y", 3, {1, 2, 3, 4})});
    QList<FoundBarcode> marked;
    QStringList shown;
    ReaderSession session(ReaderSession::ScanRect::None);
    // Page 2 of the file is scanned, and every found code goes to the marking callback, type 3
    // included.
    RecognisePage(
        session, QStringLiteral("p.tif"), 2, [&](const QString &t) { shown << t; },
        [&](const FoundBarcode &b) { marked << b; });

    // The page shown goes with the two page settings.
    EXPECT_EQ(component.entries("Settings."),
              QStringList({"Settings.BarcodeTypes=1919", "Settings.Directions=15", "Settings.PageNumber=2"}));
    EXPECT_TRUE(component.entries("DataRect").isEmpty());
    EXPECT_TRUE(component.entries("Reader.setScanRect").isEmpty());
    // One DabMain is created and no DataRect, since the session has no scan rectangle.
    EXPECT_EQ(component.mainClass.creations(), 1);
    EXPECT_EQ(component.rectClass.creations(), 0);
    // The text is only cleared, because page codes go to the marks and not to result lines.
    EXPECT_EQ(shown, QStringList({""}));
    ASSERT_EQ(marked.size(), 2);
    EXPECT_EQ(marked[0].Data, "X");
    EXPECT_EQ(marked[0].BarcodeType, 1024);
    EXPECT_EQ(marked[0].Position, (TAreaRect{5, 6, 7, 8}));
    EXPECT_EQ(marked[1].BarcodeType, 3);
}

TEST(RecognitionTexts, ErrorBoxAndResultLine)
{
    EXPECT_EQ(RecognitionErrorText("Fehlt."),
              "Fehler bei der Barcode-Erkennung:\r\nFehlt.\r\n\r\nBitte prüfen Sie, ob die Barcode-Komponente "
              "installiert ist.");
    EXPECT_EQ(ResultLine("4711", "1,2,3,4"), "4711 (1,2,3,4)\r\n");
    // CaptureError gives nothing when no exception is thrown, what() for a standard exception, and
    // a fixed text for anything else.
    EXPECT_EQ(CaptureError([] {}), std::nullopt);
    EXPECT_EQ(CaptureError([] { throw std::runtime_error("roh"); }), "roh");
    EXPECT_EQ(CaptureError([] { throw 5; }), "Unbekannter Fehler.");
}

TEST(BarcodeMarks, AVisibleOnlyHighlightOverTheBarcodeWithDataAndTypeBesideIt)
{
    TImageEnVect view;
    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    view.setImage(page);
    // The view starts in DrawBox mode to check that adding marks returns it to Select.
    view.setMouseMode(MouseMode::DrawBox);

    const int first = AddBarcodeMarks(view, found("ABC", 64, {10, 20, 100, 31}));
    const int second = AddBarcodeMarks(view, found("N", 3, {0, 0, 5, 5}));
    ASSERT_EQ(view.objectCount(), 2);
    const VectorObject &box = view.object(first);
    EXPECT_EQ(box.kind, ObjectKind::Box);
    EXPECT_TRUE(box.highlight);
    EXPECT_EQ(box.brushColor, InactiveCaptionColor());
    EXPECT_EQ(box.brushStyle, BrushStyle::Solid);
    EXPECT_EQ(view.objectRect(first), (TAreaRect{10, 20, 100, 31}));
    // The caption is the data, a line break and the type's name; type 3 has no name, so its second
    // line is empty.
    EXPECT_EQ(box.caption, "ABC\r\nEAN13");
    EXPECT_EQ(view.object(second).caption, "N\r\n");
    for (int h : view.objectHandles()) {
        const VectorObject &o = view.object(h);
        EXPECT_TRUE(o.visible && !o.selectable && !o.movable && !o.resizable) << h;
        // Trying to select a mark must leave it unselected.
        view.selectObject(h);
    }
    EXPECT_TRUE(view.selectedObjects().isEmpty());
    // The next object the user makes is an ordinary one again, without caption.
    const VectorObject &t = view.objectTemplate();
    EXPECT_TRUE(t.visible && t.selectable && t.movable && t.resizable);
    EXPECT_TRUE(t.caption.isEmpty());
    EXPECT_EQ(view.mouseMode(), MouseMode::Select);
}

// Positions are the component's answer: values at the ends of the 32-bit
// range still give proper rectangles in every rotation.
TEST(BarcodeMarks, PositionsFarOffThePageStayProperRectangles)
{
    TImageEnVect view;
    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    view.setImage(page);
    // Positions and sizes at the limits of the 32-bit range, including a negative width, are added
    // once per quarter turn of the view.
    const TAreaRect far[] = {{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
                             {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                             {INT32_MAX - 5, 10, INT32_MIN, 20}};
    for (int turn = 0; turn < 4; ++turn) {
        for (const TAreaRect &position : far)
            AddBarcodeMarks(view, found("X", 2, position));
        view.rotate(90);
    }
    for (int h : view.objectHandles()) {
        const QRect r = view.object(h).rect;
        // A wrapped corner shows as a negative size.
        EXPECT_GT(r.width(), 0) << h;
        EXPECT_GT(r.height(), 0) << h;
    }
}
