/*
 * Tests the main window's two recognition commands: Detection (Bt_OCRStarten) reads the selected
 * area and Detect All (SB_DetectAll) reads the whole page shown. A TestPage shared by the whole
 * suite renders codes at known pixel boxes onto one page and saves it as a TIFF once. Each test
 * gets a fresh shown window with that page loaded and the reader component registered anew, and
 * builds area entries through addArea the way drawing does. Results are read back from the result
 * label, the view's objects, the recorded message boxes, the progress window and the screen
 * cursor. Some tests register scripted, crashing or hanging readers, and TearDown registers the
 * default one again.
 */
#include "../recognition/ScriptedReader.h"
#include "AreaGeometry.h"
#include "AreaListItem.h"
#include "FakeReaderHelper.h"
#include "BarcodeMarks.h"
#include "MessageBoxRecorder.h"
#include "OCRErkennung.h"
#include "QtPrinters.h"
#include "RecognitionCommands.h"
#include "ScreenCursor.h"
#include "AutomationError.h"
#include "ClassRegistry.h"
#include "ImageEnVect.h"
#include "BarcodeReaderComponent.h"
#include "BarcodeRenderer.h"
#include "DabMain.h"
#include "PageFile.h"
#include "umain.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

namespace {

// One code drawn on the test page; type is the number passed to the renderer, and box is the
// rectangle the renderer reports back.
struct PlacedCode
{
    QString data;
    std::int32_t type;
    QRect box; // page pixels, quiet zone included
};

// One A4 page for all tests: three Code 128 in a column (one area holds all
// three) and an EAN-13 further down.
struct TestPage
{
    QTemporaryDir dir;
    QString file;
    QSize size;
    QList<PlacedCode> codes;

    // Codes are appended in the order they are placed, so indexes 0 to 2 are the column of Code
    // 128 and index 3 is the EAN-13; columnArea and the mark comparisons rely on this order.
    TestPage()
    {
        QImage page = BarcodeRenderer::blankPage();
        // Kept so tests can turn area texts back into pixels with the page's real width and
        // height.
        size = page.size();
        auto place = [&](const QString &data, std::int32_t type, QPoint at) {
            codes.append({data, type, BarcodeRenderer::place(page, BarcodeRenderer::render(type, data), at)});
        };
        place(QStringLiteral("AREA-1"), 2, {300, 400});
        place(QStringLiteral("AREA-2"), 2, {300, 700});
        place(QStringLiteral("AREA-3"), 2, {300, 1000});
        place(QStringLiteral("4006381333931"), 64, {1400, 2500});
        file = dir.filePath(QStringLiteral("page.tif"));
        // The page lives in the temporary folder, which exists as long as the TestPage does, that
        // is until TearDownTestSuite.
        PageFile::saveTiff(file, {page}, PageFile::TiffEncoding::BilevelG4);
    }
};

class RecognitionWindowTest : public ::testing::Test
{
protected:
    // Built once for the suite, since rendering and saving the page is the same for every test.
    static void SetUpTestSuite() { page = new TestPage; }
    static void TearDownTestSuite()
    {
        delete page;
        page = nullptr;
    }

    void SetUp() override
    {
        // Registered before the window is made, so every test starts with the default reader even
        // when an earlier one put in another.
        registerBarcodeReaderComponent();
        window = std::make_unique<Tfmain>();
        progress = new TFR_OCRerkennung(window.get());
        // The progress window has the main window as its parent and is reached through
        // FR_OCRerkennung, so it is destroyed with the window.
        window->FR_OCRerkennung = progress;
        window->show();
        // Waiting for exposure makes the mouse clicks below land on laid-out widgets.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->ImageEnVect1->loadFromFile(page->file);
        window->LB_NameDatei->setText(page->file);
    }

    void TearDown() override
    {
        // The window goes first, so nothing of it is still alive when the component and the cursor
        // are reset.
        window.reset();
        registerBarcodeReaderComponent();
        // Resets the cursor, so a test that ends while the hourglass is shown does not hand it on
        // to the next one.
        ScreenCursor::setArrow();
    }

    TImageEnVect &view() const { return *window->ImageEnVect1; }

    // An area entry made as drawing one does: its rectangle in the view, its
    // coordinate text, a definition of the given type.
    AreaListItem *addArea(const QRect &pixels, std::int32_t type)
    {
        // addObject builds the new object from the template, so every property has to be set
        // before it is called; its return value is the handle the field stores.
        VectorObject &t = view().objectTemplate();
        t.kind = ObjectKind::Box;
        t.highlight = true;
        t.brushColor = QColor(255, 255, 0);
        t.rect = pixels;
        const int handle = view().addObject();
        // The area text is computed from the current bitmap size, so the page must be loaded
        // before addArea is called; AreaTextToRect with the same width and height turns it back
        // into pixels.
        const QString text = RectToAreaText(pixels.x(), pixels.y(), pixels.width(), pixels.height(),
                                            view().bitmapWidth(), view().bitmapHeight());
        auto field = std::make_unique<TOCRField>(handle);
        field->BCType = type;
        field->BCArea = text;
        auto *item = new AreaListItem;
        // The caption is read from the field before setField moves the field into the item; after
        // that move the local pointer is empty.
        item->setCaption(field->Name);
        item->setText(AreaListItem::AreaColumn, text);
        item->setText(AreaListItem::PatternColumn, QString());
        item->setField(std::move(field));
        window->ListView1->addTopLevelItem(item);
        return item;
    }

    void clickEntry(AreaListItem *item)
    {
        QTreeWidget *list = window->ListView1;
        // Clicks the centre of the entry's visible row, so the entry must be scrolled into view;
        // the assertion makes sure the click selected it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        ASSERT_TRUE(item->isSelected());
    }

    void detection() { QTest::mouseClick(window->Bt_OCRStarten, Qt::LeftButton); }
    void detectAll() { QTest::mouseClick(window->SB_DetectAll, Qt::LeftButton); }
    QString resultText() const { return window->LB_OCRerkannt->text(); }

    // The area around the three Code 128 codes.
    QRect columnArea() const { return page->codes[0].box.united(page->codes[2].box).adjusted(-40, -40, 40, 40); }

    // Returns the error message of a failed creation, or an empty string if creation succeeds, so
    // a test can build the exact text the window should show.
    static QString errorOfCreating(const QString &progId)
    {
        try {
            automation::create(progId);
        } catch (const AutomationError &e) {
            return e.message();
        }
        return {};
    }

    // The mark must lie inside the box and cover more than a quarter of its area: for a box of 400
    // by 100 pixels, more than 10000 square pixels.
    static void expectOver(const TAreaRect &mark, const QRect &box)
    {
        const QRect r(mark.Left, mark.Top, mark.Width, mark.Height);
        EXPECT_TRUE(box.contains(r)) << "mark " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        EXPECT_GT(r.width() * r.height(), box.width() * box.height() / 4);
    }

    static inline TestPage *page = nullptr;
    std::unique_ptr<Tfmain> window;
    TFR_OCRerkennung *progress = nullptr;
    MessageBoxRecorder boxes;
};

} // namespace

TEST_F(RecognitionWindowTest, DetectionListsEveryBarcodeOfTheSelectedAreaWithItsPosition)
{
    AreaListItem *area = addArea(columnArea(), 2);
    // A second area over the EAN-13 is added but not selected, so the result must come from the
    // selected area alone.
    addArea(page->codes[3].box.adjusted(-40, -40, 40, 40), 64);
    clickEntry(area);
    detection();

    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    // Every line ends with CR LF, so three codes give four parts, the last one empty.
    const QStringList lines = resultText().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4) << resultText().toStdString();
    EXPECT_TRUE(lines[3].isEmpty()); // the last line ends with CR LF too
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString prefix = page->codes[i].data + QStringLiteral(" (");
        ASSERT_TRUE(lines[i].startsWith(prefix) && lines[i].endsWith(QLatin1Char(')'))) << lines[i].toStdString();
        // What is left between " (" and the closing parenthesis is the code's position as area
        // text.
        const QString text = lines[i].mid(prefix.size()).chopped(1);
        const TAreaRect r = AreaTextToRect(text, page->size.width(), page->size.height());
        // Thousandths of the page: within a few pixels of the code.
        EXPECT_TRUE(page->codes[i].box.adjusted(-4, -4, 4, 4).contains(QRect(r.Left, r.Top, r.Width, r.Height)))
            << text.toStdString();
    }
    // After the run the progress window is hidden and the cursor is no longer overridden.
    EXPECT_FALSE(progress->isVisible());
    EXPECT_FALSE(ScreenCursor::isOverridden());

    // An area without a code says so.
    clickEntry(addArea(QRect(1500, 300, 400, 300), 2));
    // The area lies where no code was placed on the page.
    detection();
    EXPECT_EQ(resultText(), "Kein Barcode gefunden");
}

// Each case adds a new area over the EAN-13, changes its field, selects it and checks the one-line
// explanation Detection gives when it reads nothing.
TEST_F(RecognitionWindowTest, DetectionThatReadsNothingSaysWhichSettingRefusedTheCode)
{
    const QRect ean = page->codes[3].box;
    struct
    {
        const char *name;
        QRect area;
        std::function<void(TOCRField &)> set;
        QString text;
    } const cases[] = {
        {"another type", ean.adjusted(-20, -20, 20, 20), [](TOCRField &f) { f.BCType = 1; },
         "EAN13 4006381333931 gefunden, eingestellt ist Code39\r\n"},
        {"length", ean.adjusted(-20, -20, 20, 20),
         [](TOCRField &f) { f.BCType = 64; f.ShowCheckDig = true; f.MinLen = f.MaxLen = 14; },
         "EAN13 4006381333931 abgelehnt: Länge 13 nicht in 14..14\r\n"},
        {"direction", ean.adjusted(-20, -20, 20, 20), [](TOCRField &f) { f.BCType = 64; f.BCDirection = 4; },
         "EAN13 400638133393 abgelehnt: Richtung Left -> Right, eingestellt ist Right -> Left\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AreaListItem *area = addArea(c.area, 64);
        // Runs after addArea, so the case's settings override the type that addArea set.
        c.set(*area->field());
        clickEntry(area);
        detection();
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
        EXPECT_EQ(resultText(), c.text);
    }

    // An area that cuts the code off: the code is named with what sticks out.
    AreaListItem *cut = addArea(ean.adjusted(ean.width() / 2, -20, 20, 20), 64);
    // The area's left edge lies at the middle of the code, so half of the code sticks out of it.
    clickEntry(cut);
    detection();
    EXPECT_TRUE(resultText().startsWith("EAN13 400638133393 abgelehnt: ragt über den Bereich hinaus ("))
        << resultText().toStdString();
}

// No entry is clicked, so no area is selected when Detection runs.
TEST_F(RecognitionWindowTest, DetectionWithoutSelectionOnlySaysSo)
{
    addArea(columnArea(), 2);
    window->LB_OCRerkannt->setText(QStringLiteral("vorher"));
    // Counts creations of the reader component while this test runs.
    ScopedClassRegistration counted(DabMain::ProgId, automation::Factory([] { return std::make_shared<DabMain>(); }));
    detection();

    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Information);
    EXPECT_EQ(boxes.shown()[0].text, "Es ist kein Barcode-Bereich selektiert!");
    // No component is created, so the selection is checked before the reader is started.
    EXPECT_EQ(counted.creations(), 0);
    EXPECT_FALSE(ScreenCursor::isOverridden());
    EXPECT_EQ(resultText(), "vorher");
}

TEST_F(RecognitionWindowTest, MissingComponentGivesTheErrorBoxAndChangesNothing)
{
    AreaListItem *area = addArea(columnArea(), 2);
    clickEntry(area);
    window->LB_OCRerkannt->setText(QStringLiteral("vorher"));
    // Without the component, creating it by its ProgId fails, and that failure is what the test
    // provokes.
    unregisterBarcodeReaderComponent();
    // The error of a direct creation is taken as the expected text, so the message box must pass
    // it on word for word.
    const QString creationError = errorOfCreating(DabMain::ProgId);
    ASSERT_FALSE(creationError.isEmpty());

    detection();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, MessageKind::Plain);
    EXPECT_EQ(boxes.shown()[0].caption, MessageBoxes::ApplicationTitle);
    EXPECT_EQ(boxes.shown()[0].text, "Fehler bei der Barcode-Erkennung:\r\n" + creationError
                                         + "\r\n\r\nBitte prüfen Sie, ob die Barcode-Komponente installiert ist.");
    EXPECT_EQ(resultText(), "vorher");
    EXPECT_FALSE(progress->isVisible());

    // The whole page: the same box, the view untouched, the chosen area
    // selected in the view again.
    boxes.clear();
    // Deselected in the view first, so the selection seen after Detect All can only come from the
    // command itself.
    view().deselectAllObjects();
    const int objects = view().objectCount();
    detectAll();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, RecognitionErrorText(creationError));
    // A failed run adds no marks to the view.
    EXPECT_EQ(view().objectCount(), objects);
    EXPECT_TRUE(view().isSelected(area->field()->ObjectHandle));
    EXPECT_FALSE(ScreenCursor::isOverridden());
}

TEST_F(RecognitionWindowTest, CrashAndTimeOutOfTheReaderEndOneCommandOnly)
{
    clickEntry(addArea(columnArea(), 2));
    window->LB_OCRerkannt->setText(QStringLiteral("vorher"));

    // Both helpers are made before either client uses them; the crashing one serves Detection and
    // the hanging one serves Detect All.
    const FakeReaderHelper crashingHelper = FakeReaderHelper::crashing(), hangingHelper = FakeReaderHelper::hanging();
    BarcodeReaderClient crashing;
    crashing.setHelperProgram(crashingHelper.program());
    registerBarcodeReaderComponent(crashing);
    detection();
    BarcodeReaderClient hanging;
    hanging.setHelperProgram(hangingHelper.program());
    // One second, which the expected text below names as "1 Sekunde".
    hanging.setTimeoutMs(1000);
    registerBarcodeReaderComponent(hanging);
    detectAll();

    EXPECT_EQ(boxes.texts(),
              QStringList({RecognitionErrorText(
                               "sceDab1.BarcodeReader.scanBarcodes: Der Barcode-Leser wurde unerwartet beendet."),
                           RecognitionErrorText("sceDab1.BarcodeReader.scanBarcodes: Der Barcode-Leser hat nicht "
                                                "innerhalb von 1 Sekunde geantwortet.")}));
    // Neither failure touches the result label.
    EXPECT_EQ(resultText(), "vorher");
    EXPECT_FALSE(progress->isVisible());
    EXPECT_FALSE(ScreenCursor::isOverridden());

    registerBarcodeReaderComponent();
    detection();
    // The default reader shows no new box; the count is still the two from the failures.
    EXPECT_EQ(boxes.shown().size(), 2);
    // Three CR LF endings mean three codes read, the column of Code 128 under the selected area.
    EXPECT_EQ(resultText().count(QStringLiteral("\r\n")), 3);
}

TEST_F(RecognitionWindowTest, ProgressWindowAndHourglassWhileTheReaderWorks)
{
    // A reader whose answers the test scripts; the answer to scanBarcodes is the only moment at
    // which the running command can be watched.
    ScriptedReader component;
    bool visible = false;
    QString caption, label;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    QPoint offset;
    component.reader->answerWith(QStringLiteral("scanBarcodes"), [&](AutomationArgs &) {
        // Records the progress window, its texts, the cursor and the window's position while the
        // reader is still working.
        visible = progress->isVisible() && progress->windowHandle() && progress->windowHandle()->isExposed();
        caption = progress->windowTitle();
        label = progress->LB_Beschriftung->text();
        if (const QCursor *c = QGuiApplication::overrideCursor())
            cursor = c->shape();
        offset = progress->frameGeometry().center() - window->frameGeometry().center();
        // Answers with the component's list of found codes, so the command then finishes normally.
        return automation::objectToVariant(component.list);
    });
    detectAll();

    EXPECT_TRUE(visible);
    EXPECT_EQ(caption, "Erkennung");
    EXPECT_EQ(label, "Barcode-Erkennung läuft...");
    EXPECT_EQ(cursor, Qt::WaitCursor);
    // A centre offset of at most 2 pixels means the progress window is centred on the main window.
    EXPECT_LE(std::abs(offset.x()), 2);
    EXPECT_LE(std::abs(offset.y()), 2);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_FALSE(ScreenCursor::isOverridden());
    // A window of the skin with a running bar, its text with room around it.
    EXPECT_EQ(progress->size(), QSize(299, 66));
    EXPECT_EQ(progress->palette().color(QPalette::Window), window->palette().color(QPalette::Window));
    // A range of 0 to 0 makes a QProgressBar show a busy indicator instead of a percentage.
    EXPECT_EQ(progress->PB_Fortschritt->minimum(), 0);
    EXPECT_EQ(progress->PB_Fortschritt->maximum(), 0);
    // The label text must fit with more than 20 pixels to spare.
    EXPECT_LT(QFontMetrics(progress->LB_Beschriftung->font()).horizontalAdvance(label),
              progress->LB_Beschriftung->contentsRect().width() - 20);
    EXPECT_FALSE(progress->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

TEST_F(RecognitionWindowTest, WholePageMarksEveryBarcodeAndSelectsTheAreaAgain)
{
    AreaListItem *area = addArea(columnArea(), 2);
    clickEntry(area);
    // Deselected in the view, so the selection found afterwards shows that the command selected
    // the area again.
    view().deselectAllObjects();
    window->LB_OCRerkannt->setText(QStringLiteral("vorher"));
    const int before = view().objectCount();
    detectAll();

    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(resultText(), "");
    // The new marks follow the objects that existed before, in the order of page->codes, which the
    // loop compares one to one.
    const QList<int> handles = view().objectHandles().mid(before);
    ASSERT_EQ(handles.size(), page->codes.size());
    for (int i = 0; i < page->codes.size(); ++i) {
        SCOPED_TRACE(i);
        const PlacedCode &code = page->codes[i];
        const VectorObject &mark = view().object(handles[i]);
        EXPECT_TRUE(mark.highlight);
        EXPECT_EQ(mark.brushColor, InactiveCaptionColor());
        expectOver(view().objectRect(handles[i]), code.box);
        EXPECT_EQ(mark.caption, code.data + QStringLiteral("\r\n") + (code.type == 2 ? "Code128" : "EAN13"));
        // Marks can be neither selected, moved nor resized.
        EXPECT_FALSE(mark.selectable || mark.movable || mark.resizable);
    }
    EXPECT_EQ(view().mouseMode(), MouseMode::Select);
    EXPECT_EQ(view().selectedObjects(), QList<int>({area->field()->ObjectHandle}));
    EXPECT_TRUE(area->isSelected());

    // A second run replaces the marks instead of adding a second set.
    detectAll();
    // After two runs the count is still one mark per code on top of the earlier objects.
    EXPECT_EQ(view().objectCount(), before + page->codes.size());
}

// At every zoom and turn the caption stands outside the code's box, opaque,
// at least 9 pixels high on the screen and whole within the view.
TEST_F(RecognitionWindowTest, MarkCaptionsAreReadableAtEveryZoomAndTurn)
{
    // A fixed window size makes the visible part of the page the same on every run.
    window->resize(1024, 768);
    detectAll();
    const QList<int> handles = view().objectHandles();
    ASSERT_EQ(handles.size(), page->codes.size());
    // The first pass is unturned; the click at the end of a pass turns the page a quarter for the
    // second.
    for (int turn = 0; turn < 2; ++turn) {
        for (double zoom : {5.0, 12.5, 50.0, 100.0, 400.0}) {
            SCOPED_TRACE(zoom);
            view().setZoom(zoom);
            QApplication::processEvents();
            // Grabbed after events are processed, so the picture shows the new zoom.
            const QImage shown = view().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            for (int h : handles) {
                const QRect caption = view().captionRect(h);
                if (caption.isEmpty())
                    continue; // the code is out of sight at this zoom
                EXPECT_GE(caption.height(), 2 * 9);
                EXPECT_TRUE(view().viewport()->rect().contains(caption));
                // The background is white, opaque over the page: no bar shows through.
                for (int x = caption.left() + 1; x < caption.right(); x += 3)
                    EXPECT_EQ(shown.pixel(x, caption.top() + 1), qRgb(255, 255, 255)) << x;
            }
        }
        // One quarter turn clockwise, the same button the rotation test uses.
        QTest::mouseClick(window->SpeedButton17, Qt::LeftButton);
    }
}

TEST_F(RecognitionWindowTest, AfterARotationAreasAreScannedAsStoredAndMarksLieOverTheirBarcodes)
{
    AreaListItem *area = addArea(columnArea(), 2);
    clickEntry(area);
    detection();
    // The three lines read before the turn are the reference for the turned page.
    const QString unrotated = resultText();
    ASSERT_EQ(unrotated.count(QStringLiteral("\r\n")), 3);

    QTest::mouseClick(window->SpeedButton17, Qt::LeftButton); // a quarter turn clockwise
    ASSERT_EQ(view().rotation(), 270);
    detection();
    // The stored area is read in the page's own frame, so turning the view changes neither the
    // codes found nor their positions.
    EXPECT_EQ(resultText(), unrotated);

    const int before = view().objectCount();
    detectAll();
    ASSERT_EQ(view().objectCount() - before, page->codes.size());
    const QList<int> handles = view().objectHandles().mid(before);
    const int pageHeight = page->size.height();
    for (int i = 0; i < page->codes.size(); ++i) {
        SCOPED_TRACE(i);
        // Turned clockwise: x comes from the distance to the page's bottom, y from x.
        const QRect box = page->codes[i].box;
        // For a page 1000 pixels high, a box at left 300, top 400, 200 wide and 80 high turns into
        // left 520 (1000 − 400 − 80), top 300, 80 wide and 200 high.
        const QRect turned(pageHeight - box.top() - box.height(), box.left(), box.height(), box.width());
        const TAreaRect mark = view().objectRect(handles[i]);
        // One pixel of slack on each side allows for rounding in the turn.
        expectOver(mark, turned.adjusted(-1, -1, 1, 1));
        // And the turned page shows bars under it.
        int dark = 0;
        // Every second pixel in both directions is sampled, about a quarter of the mark's pixels.
        for (int y = mark.Top; y < mark.Top + mark.Height; y += 2)
            for (int x = mark.Left; x < mark.Left + mark.Width; x += 2)
                dark += qGray(view().bitmap().pixel(x, y)) < 128;
        // More than a fifth of the samples must be dark: for a mark of 80 by 200 pixels, about
        // 4000 samples and more than 800 of them dark.
        EXPECT_GT(dark, mark.Width * mark.Height / 4 / 5);
    }
}

TEST_F(RecognitionWindowTest, CaptionsNameOnlyKnownTypes)
{
    // Three found codes with types 2, 64 and 3; only the first two have a type name in the
    // captions.
    ScriptedReader component({FoundBarcode{"A", 2, {10, 10, 90, 30}, 0, {}},
                              FoundBarcode{"B", 64, {10, 100, 90, 31}, 0, {}},
                              FoundBarcode{"C", 3, {10, 200, 90, 32}, 0, {}}});
    detectAll();
    ASSERT_EQ(view().objectCount(), 3);
    EXPECT_EQ(view().object(0).caption, "A\r\nCode128");
    EXPECT_EQ(view().object(1).caption, "B\r\nEAN13");
    // For type 3 the caption keeps the line break with nothing after it.
    EXPECT_EQ(view().object(2).caption, "C\r\n");
    // No rectangle object and no scan rectangle for the whole page.
    EXPECT_EQ(component.rectClass.creations(), 0);
    // The whole page is read without any rectangle object and without setting a scan rectangle.
    EXPECT_TRUE(component.entries("Reader.setScanRect").isEmpty());
}

TEST_F(RecognitionWindowTest, PageWithoutBarcodesLeavesTheViewAsItWas)
{
    ScriptedReader component;
    // The view's drawing mode is set beforehand to see whether a run that finds nothing changes
    // it.
    view().setMouseMode(MouseMode::DrawBox);
    window->LB_OCRerkannt->setText(QStringLiteral("vorher"));
    detectAll();
    // With no code found, no marks are added to the view.
    EXPECT_EQ(view().objectCount(), 0);
    EXPECT_EQ(view().mouseMode(), MouseMode::DrawBox);
    EXPECT_EQ(resultText(), "Kein Barcode gefunden");
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// Both commands read the page shown, not the file's first page.
TEST_F(RecognitionWindowTest, CommandsReadThePageShown)
{
    QImage second = BarcodeRenderer::blankPage();
    const QRect box = BarcodeRenderer::place(second, BarcodeRenderer::render(2, QStringLiteral("SEITE-2")), {300, 400});
    const QString file = page->dir.filePath(QStringLiteral("two.tif"));
    // The first page is blank and only the second carries a code, so a result proves which page
    // was read.
    PageFile::saveTiff(file, {BarcodeRenderer::blankPage(), second}, PageFile::TiffEncoding::BilevelG4);
    window->ImageEnVect1->loadFromFile(file);
    window->LB_NameDatei->setText(file);
    // The page controls are updated after loading, so the next page button can be used.
    window->UpdatePageControls();
    AreaListItem *area = addArea(box.adjusted(-40, -40, 40, 40), 2);
    clickEntry(area);

    detection();
    // The same area on page 1 covers blank paper.
    EXPECT_EQ(resultText(), "Kein Barcode gefunden") << "page 1 has no code";
    QTest::mouseClick(window->SB_NaechsteSeite, Qt::LeftButton);
    ASSERT_EQ(view().pageNumber(), 2);
    detection();
    EXPECT_TRUE(resultText().startsWith(QStringLiteral("SEITE-2 ("))) << resultText().toStdString();
    detectAll();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    // More than one object means the mark of the code was added next to the area's own object.
    EXPECT_GT(view().objectCount(), 1) << "the area and the mark of the code";
}
