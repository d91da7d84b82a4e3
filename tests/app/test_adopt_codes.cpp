// Areas from the codes "Barcodes erkennen" found, in the real window on the
// demo invoice without stored areas, driven with mouse and key events.

#include "Application.h"
#include "AreaList.h"
#include "AreaListItem.h"
#include "MessageBoxRecorder.h"
#include "OCRErkennung.h"
#include "PageFile.h"
#include "QtPrinters.h"
#include "TreeComboBox.h"
#include "U_misc.h"
#include "DemoPage.h"
#include "DemoWorkspace.h"
#include "elosim/SimulatedComponents.h"
#include "ImageEnVect.h"
#include "BarcodeReaderComponent.h"
#include "BarcodeRenderer.h"
#include "umain.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

namespace {

struct StoredArea
{
    QString name;
    int type, direction, minLen, maxLen;
    QString area;
    friend bool operator==(const StoredArea &, const StoredArea &) = default;
};

void PrintTo(const StoredArea &a, std::ostream *os)
{
    *os << a.name.toStdString() << " type " << a.type << " dir " << a.direction << " len " << a.minLen << ".."
        << a.maxLen << " " << a.area.toStdString();
}

class AdoptCodes : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QByteArray previousPlatform;
    std::unique_ptr<MessageBoxRecorder> boxes;
    std::unique_ptr<Tfmain> window;
    std::unique_ptr<TFR_OCRerkennung> progress;

    void SetUp() override
    {
        DemoWorkspace::write(dir.path(), QStringLiteral(BCE_SOURCE_DIR "/storage/host-schema.sql"));
        // The invoice as an administrator meets it before defining anything.
        sql({"DELETE FROM BCAreas", "DELETE FROM BCDocuments", "UPDATE MaskLines SET BCArea = 0, BarcodeID = 0"});
        previousPlatform = qgetenv("BCE_PLATFORM_DIR");
        qputenv("BCE_PLATFORM_DIR", DemoWorkspace::platformFolder(dir.path()).toLocal8Bit());
        QApplication::setQuitOnLastWindowClosed(false);
        registerSimulatedEloClient();
        registerBarcodeReaderComponent();
        boxes = std::make_unique<MessageBoxRecorder>();
    }

    void TearDown() override
    {
        progress.reset();
        window.reset();
        boxes.reset();
        Tfmain::setStartupFlowOnFirstShow(false);
        TApplication::instance()->setOnException({});
        unregisterBarcodeReaderComponent();
        qputenv("BCE_PLATFORM_DIR", previousPlatform);
    }

    QString hostDb() const { return QDir(dir.path()).filePath(QStringLiteral("host.db")); }
    QString invoiceFile() const { return QDir(dir.path()).filePath(QStringLiteral("pages/rechnung-2024-004711.tif")); }

    void sql(const QStringList &statements)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("adopt"));
            db.setDatabaseName(hostDb());
            ASSERT_TRUE(db.open());
            for (const QString &s : statements) {
                QSqlQuery q(db);
                ASSERT_TRUE(q.exec(s)) << s.toStdString();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("adopt"));
    }

    QList<StoredArea> storedAreas()
    {
        QList<StoredArea> out;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("adopt"));
            db.setDatabaseName(hostDb());
            EXPECT_TRUE(db.open());
            QSqlQuery q(QStringLiteral("SELECT Name, BCType, BCDirection, MinLen, MaxLen, BCArea FROM BCAreas "
                                       "ORDER BY AreaBCID"),
                        db);
            while (q.next())
                out << StoredArea{q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(),
                                  q.value(3).toInt(), q.value(4).toInt(), q.value(5).toString()};
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("adopt"));
        return out;
    }

    void start()
    {
        Tfmain::setStartupFlowOnFirstShow(true);
        window = std::make_unique<Tfmain>();
        progress = std::make_unique<TFR_OCRerkennung>(window.get());
        window->FR_OCRerkennung = progress.get();
        window->setCommandLineArguments(DemoWorkspace::arguments(dir.path()));
        window->resize(1280, 960);
        window->show();
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && window->startupState() != Tfmain::StartupState::Ready
               && window->startupState() != Tfmain::StartupState::Stalled
               && window->startupState() != Tfmain::StartupState::Closing)
            QTest::qWait(10);
        ASSERT_EQ(window->startupState(), Tfmain::StartupState::Ready);
        ASSERT_EQ(window->areaCount(), 0);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    TImageEnVect *view() const { return window->ImageEnVect1; }

    // A viewport point over a pixel of the page as loaded, whatever the turn
    // and zoom: found from where the view puts a box over that pixel.
    QPoint viewportPointOf(QPoint documentPixel)
    {
        // A probe box of 41 pixels around it, the topmost object: the middle
        // of the viewport points over it is the point.
        const TAreaRect shown = view()->mapRectFromDocument({documentPixel.x() - 20, documentPixel.y() - 20, 41, 41});
        VectorObject &t = view()->objectTemplate();
        const VectorObject saved = t;
        t.rect = QRect(shown.Left, shown.Top, shown.Width, shown.Height);
        const int probe = view()->addObject();
        t = saved;
        QRect hits;
        const QSize size = view()->viewport()->size();
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (view()->objectsAt({x, y}).value(0, -1) == probe)
                    hits |= QRect(x, y, 1, 1);
        view()->removeObject(probe);
        EXPECT_FALSE(hits.isEmpty()) << "pixel " << documentPixel.x() << "," << documentPixel.y() << " not in view";
        return hits.center();
    }

    // The middle of a code of the demo invoice, as the user points at it.
    QPoint pointAtCode(const DemoPage::Code &code) { return viewportPointOf(code.Box.center()); }

    // A right click at a viewport point through the window system, as a mouse
    // gives it, then a left click on the menu entry with that text.
    void chooseFromContextMenu(QPoint viewportPoint, const QString &entry, bool *entryEnabled = nullptr,
                               QStringList *entries = nullptr)
    {
        bool clicked = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            poll.stop();
            if (entries)
                for (QAction *a : menu->actions())
                    *entries << a->text();
            for (QAction *a : menu->actions())
                if (a->text() == entry) {
                    if (entryEnabled)
                        *entryEnabled = a->isEnabled();
                    if (a->isEnabled()) {
                        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                        clicked = true;
                        return;
                    }
                }
            menu->close();
        });
        poll.start();
        QWindow *handle = window->windowHandle();
        const QPoint inWindow = view()->viewport()->mapTo(window.get(), viewportPoint);
        QTest::mousePress(handle, Qt::RightButton, {}, inWindow);
        QTest::mouseRelease(handle, Qt::RightButton, {}, inWindow);
        QTest::qWait(20);
        if (!entryEnabled) {
            EXPECT_TRUE(clicked) << entry.toStdString();
        }
    }

    // The demo's codes as the new areas report them (no check digit).
    static QString reported(const DemoPage::Code &code)
    {
        return code.Type == BarcodeFlag::Ean13 ? code.Data.chopped(1) : code.Data;
    }

    // Keys as the keyboard gives them, through the window system, where the
    // window's shortcuts see them.
    void pressKeys(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }

    void detectAll() { QTest::mouseClick(window->SB_DetectAll, Qt::LeftButton); }

    // Clicks each entry and "Detection": each reads its own code (the code of
    // its type and length), but for areas of skipType.
    void expectEachAreaReadsItsCode(const QList<DemoPage::Code> &codes, std::int32_t skipType = 0)
    {
        QTreeWidget *list = window->ListView1;
        for (int i = 0; i < window->areaCount(); ++i) {
            SCOPED_TRACE(window->areaItem(i)->Caption().toStdString());
            const TOCRField &f = *window->areaItem(i)->field();
            if (f.BCType == skipType)
                continue;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->topLevelItem(i)).center());
            QTest::mouseClick(window->Bt_OCRStarten, Qt::LeftButton);
            const auto code = std::find_if(codes.begin(), codes.end(), [&](const DemoPage::Code &c) {
                return c.Type == f.BCType && reported(c).size() == f.MinLen;
            });
            ASSERT_NE(code, codes.end());
            const QStringList lines = window->LB_OCRerkannt->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            ASSERT_EQ(lines.size(), 1) << window->LB_OCRerkannt->text().toStdString();
            EXPECT_TRUE(lines[0].startsWith(reported(*code) + QStringLiteral(" ("))) << lines[0].toStdString();
        }
    }

    // What "Speichern" must store for the five codes, in the order adopted.
    QList<StoredArea> expectedStore(const QList<StoredArea> &stored)
    {
        QList<StoredArea> out;
        for (const StoredArea &s : stored) {
            const DemoPage invoice = DemoPage::invoice();
            for (const DemoPage::Code &c : invoice.Codes)
                if (c.Type == s.type) {
                    const int length = static_cast<int>(reported(c).size());
                    out << StoredArea{BarcodeTypeName(c.Type), c.Type, 1, length, length, s.area};
                }
        }
        return out;
    }
};

} // namespace

// "Barcodes erkennen", then "Alle erkannten Barcodes übernehmen" from the
// page's context menu: five areas, each reading its code with "Detection";
// "Speichern" stores type, direction and lengths; Ctrl+Z takes all five back
// and Ctrl+Y brings them again.
TEST_F(AdoptCodes, AllDetectedCodesBecomeWorkingAreasAndAreSaved)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const DemoPage invoice = DemoPage::invoice();
    detectAll();
    ASSERT_TRUE(boxes->shown().isEmpty()) << boxes->texts().join("|").toStdString();
    const int marks = view()->objectCount();
    ASSERT_EQ(marks, invoice.Codes.size());

    // Anywhere on the page: here the empty paper of the top left corner.
    chooseFromContextMenu(viewportPointOf({60, 60}), Tfmain::AdoptAllMarksText);
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxes->texts().join("|").toStdString();
    ASSERT_EQ(window->areaCount(), invoice.Codes.size());
    QStringList names;
    for (int i = 0; i < window->areaCount(); ++i)
        names << window->areaItem(i)->Caption();
    for (const DemoPage::Code &c : invoice.Codes)
        EXPECT_TRUE(names.contains(BarcodeTypeName(c.Type))) << names.join(",").toStdString();
    // The last one is the selected entry; every area read its code at once.
    EXPECT_EQ(window->ListView1->selectedItems().value(0), window->areaItem(window->areaCount() - 1));
    EXPECT_EQ(window->LB_OCRerkannt->text().count(QStringLiteral("liest nicht")), 0)
        << window->LB_OCRerkannt->text().toStdString();
    EXPECT_EQ(view()->objectCount(), marks + invoice.Codes.size());
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(window->indexFieldCombo(k)->nodeCount(), 1 + invoice.Codes.size()) << "a node per area";

    // Each box holds its code with its quiet zone; no box holds another code.
    for (int i = 0; i < window->areaCount(); ++i) {
        const TOCRField &f = *window->areaItem(i)->field();
        const TAreaRect r = window->AreaTextToRect(f.BCArea);
        const QRect area(r.Left, r.Top, r.Width, r.Height);
        for (const DemoPage::Code &c : invoice.Codes)
            EXPECT_EQ(area.contains(c.Box), c.Type == f.BCType) << f.Name.toStdString() << " / " << c.Label.toStdString();
    }
    expectEachAreaReadsItsCode(invoice.Codes);

    // A second "Alle ..." finds every code inside an area: nothing to adopt.
    bool enabled = true;
    chooseFromContextMenu(viewportPointOf({60, 60}), Tfmain::AdoptAllMarksText, &enabled);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(window->areaCount(), invoice.Codes.size());

    QTest::mouseClick(window->SpeedButton15, Qt::LeftButton);
    ASSERT_EQ(boxes->shown().size(), 1);
    EXPECT_EQ(boxes->shown()[0].kind, MessageKind::Information);
    const QList<StoredArea> stored = storedAreas();
    ASSERT_EQ(stored.size(), invoice.Codes.size());
    EXPECT_EQ(stored, expectedStore(stored));

    // One undo step takes all five, as "Barcodebereich löschen" would.
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->areaCount(), 0);
    EXPECT_EQ(view()->objectCount(), marks);
    EXPECT_EQ(window->indexFieldCombo(0)->nodeCount(), 1);
    EXPECT_FALSE(window->SpeedButton13->isEnabled());
    pressKeys(Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(window->areaCount(), invoice.Codes.size());
    QStringList again;
    for (int i = 0; i < window->areaCount(); ++i)
        again << window->areaItem(i)->Caption() + "|" + window->areaItem(i)->field()->BCArea;
    QStringList before;
    for (const StoredArea &s : stored)
        before << s.name + "|" + s.area;
    EXPECT_EQ(again, before);
    EXPECT_FALSE(window->hasUnsavedChanges()) << "redone, the areas are the saved ones";
}

// The same on a view turned a quarter: the areas' texts describe the page as
// loaded, equal to those adopted on the unturned view, and each reads its code.
TEST_F(AdoptCodes, OnATurnedViewTheAreasAreThoseOfThePage)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const DemoPage invoice = DemoPage::invoice();
    detectAll();
    chooseFromContextMenu(viewportPointOf({60, 60}), Tfmain::AdoptAllMarksText);
    ASSERT_EQ(window->areaCount(), invoice.Codes.size());
    QStringList unturned;
    for (int i = 0; i < window->areaCount(); ++i)
        unturned << window->areaItem(i)->Caption() + "|" + window->areaItem(i)->field()->BCArea;
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(window->areaCount(), 0);

    QTest::mouseClick(window->SpeedButton17, Qt::LeftButton);
    ASSERT_EQ(view()->rotation(), 270);
    detectAll();
    chooseFromContextMenu(viewportPointOf({2400, 60}), Tfmain::AdoptAllMarksText);
    EXPECT_TRUE(boxes->shown().isEmpty()) << boxes->texts().join("|").toStdString();
    ASSERT_EQ(window->areaCount(), invoice.Codes.size());
    QStringList turned;
    for (int i = 0; i < window->areaCount(); ++i) {
        const TOCRField &f = *window->areaItem(i)->field();
        turned << window->areaItem(i)->Caption() + "|" + f.BCArea;
        // The box on the turned view covers the area of the page.
        const TAreaRect box = view()->mapRectToDocument(view()->objectRect(f.ObjectHandle));
        EXPECT_EQ(window->RectToAreaText(box.Left, box.Top, box.Width, box.Height, view()->documentWidth(),
                                         view()->documentHeight()),
                  f.BCArea)
            << f.Name.toStdString();
    }
    EXPECT_EQ(turned, unturned);
    expectEachAreaReadsItsCode(invoice.Codes);

    QTest::mouseClick(window->SpeedButton15, Qt::LeftButton);
    const QList<StoredArea> stored = storedAreas();
    ASSERT_EQ(stored.size(), invoice.Codes.size());
    EXPECT_EQ(stored, expectedStore(stored));
}

// A double-click on one mark makes one area; "Als Barcodebereich übernehmen"
// offered over a mark only; the 32-area limit holds with its message.
TEST_F(AdoptCodes, DoubleClickAdoptsOneMarkAndTheLimitHolds)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const DemoPage invoice = DemoPage::invoice();
    detectAll();
    const DemoPage::Code &ean = *std::find_if(invoice.Codes.begin(), invoice.Codes.end(),
                                              [](const DemoPage::Code &c) { return c.Type == BarcodeFlag::Ean13; });
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, pointAtCode(ean));
    ASSERT_EQ(window->areaCount(), 1);
    EXPECT_EQ(window->areaItem(0)->Caption(), "EAN13");
    const TOCRField &f = *window->areaItem(0)->field();
    EXPECT_EQ(f.BCType, BarcodeFlag::Ean13);
    EXPECT_EQ(f.MinLen, 12);
    EXPECT_EQ(f.MaxLen, 12);
    EXPECT_EQ(window->ListView1->selectedItems().value(0), window->areaItem(0));
    EXPECT_EQ(window->CB_BCType->currentText(), "EAN13") << "the area panel shows the new area";
    EXPECT_TRUE(window->LB_OCRerkannt->text().startsWith(reported(ean) + " (")) << window->LB_OCRerkannt->text().toStdString();

    // Over a mark outside any area the menu offers it; over empty paper not.
    bool enabled = false;
    chooseFromContextMenu(viewportPointOf({60, 60}), Tfmain::AdoptMarkText, &enabled);
    EXPECT_FALSE(enabled) << "no mark under the pointer";
    const DemoPage::Code &code128 = *std::find_if(invoice.Codes.begin(), invoice.Codes.end(),
                                                  [](const DemoPage::Code &c) { return c.Type == BarcodeFlag::Code128; });
    chooseFromContextMenu(pointAtCode(code128), Tfmain::AdoptMarkText);
    ASSERT_EQ(window->areaCount(), 2);
    EXPECT_EQ(window->areaItem(1)->Caption(), "Code128");

    // The same code again: another area, named after the first.
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, pointAtCode(ean));
    ASSERT_EQ(window->areaCount(), 3);
    EXPECT_EQ(window->areaItem(2)->Caption(), "EAN13 2");

    // A right click on the mark where an area's box lies over it: the area's
    // menu, and the mark can still be taken over.
    QStringList entries;
    chooseFromContextMenu(pointAtCode(ean), Tfmain::AdoptMarkText, nullptr, &entries);
    EXPECT_TRUE(entries.contains("Umbenennen") && entries.contains(Tfmain::AdoptAllMarksText))
        << entries.join("|").toStdString();
    ASSERT_EQ(window->areaCount(), 4);
    EXPECT_EQ(window->areaItem(3)->Caption(), "EAN13 3");
    EXPECT_EQ(window->ListView1->selectedItems().value(0), window->areaItem(3));
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(window->areaCount(), 3);
    // Read again, the marks lie over the boxes: still the area's menu too.
    detectAll();
    entries.clear();
    chooseFromContextMenu(pointAtCode(ean), Tfmain::AdoptMarkText, nullptr, &entries);
    EXPECT_TRUE(entries.contains("Umbenennen")) << entries.join("|").toStdString();
    ASSERT_EQ(window->areaCount(), 4);
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(window->areaCount(), 3);

    // Ctrl+Z takes the last adoption only.
    pressKeys(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(window->areaCount(), 2);
    EXPECT_EQ(window->areaItem(0)->Caption(), "EAN13");
    EXPECT_EQ(window->areaItem(1)->Caption(), "Code128");

    // Up to 32 areas, then the message and nothing more. Drawn ones fill the
    // list but for one, away from the codes.
    QTest::mouseClick(window->SpeedButton7, Qt::LeftButton);
    for (int i = 0; window->areaCount() < AreaList::MaxAreaCount - 1; ++i) {
        view()->objectTemplate().rect = QRect(1500 + i * 10, 3300, 8, 8);
        window->ImageEnVect1NewObject(view()->addObject());
    }
    ASSERT_TRUE(boxes->shown().isEmpty()) << boxes->texts().join("|").toStdString();
    chooseFromContextMenu(viewportPointOf({60, 60}), Tfmain::AdoptAllMarksText);
    EXPECT_EQ(window->areaCount(), AreaList::MaxAreaCount);
    ASSERT_EQ(boxes->texts(), QStringList{AreaList::TooManyAreasText});
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, pointAtCode(ean));
    EXPECT_EQ(window->areaCount(), AreaList::MaxAreaCount);
    EXPECT_EQ(boxes->texts(), QStringList({AreaList::TooManyAreasText, AreaList::TooManyAreasText}));
}

// A code with a neighbour close below: the whole margin takes in a strip of
// the neighbour, so the margin shrinks until the area reads its code alone.
// A code whose quiet zone a blot cuts reads on the page but never in an area
// with a new area's quiet zone: the area stays, with the whole margin, and
// the result box says why.
TEST_F(AdoptCodes, MarginShrinksForANeighbourAndAFailureIsExplained)
{
    QImage page = BarcodeRenderer::blankPage();
    BarcodeRenderer::Options o;
    o.moduleWidth = 3;
    o.barHeight = 150;
    const QRect upper = BarcodeRenderer::place(page, BarcodeRenderer::render(2, "OBEN-4711", o), {400, 400});
    // A low code of the same type and length 35 pixels below the upper one's
    // bars: wholly inside the upper code's area with its whole margin (66
    // pixels), outside its quiet zone (30); and the upper code's bars reach
    // into the low one's area.
    BarcodeRenderer::Options low = o;
    low.barHeight = 30;
    const QRect lower =
        BarcodeRenderer::place(page, BarcodeRenderer::render(2, "UNTE-0815", low), {400, upper.bottom() - 25});
    const QRect blotted = BarcodeRenderer::place(page, BarcodeRenderer::render(1, "KLECKS", o), {400, 1600});
    {
        QPainter p(&page);
        // Eight modules before the code's first bar: enough for the whole
        // page's five, not for an area's ten.
        p.fillRect(QRect(blotted.left() + o.quietZone * 3 - 8 * 3 - 12, blotted.top(), 12, blotted.height()),
                   Qt::black);
    }
    PageFile::saveTiff(invoiceFile(), {page});
    ASSERT_NO_FATAL_FAILURE(start());
    detectAll();
    ASSERT_EQ(view()->objectCount(), 3) << window->LB_OCRerkannt->text().toStdString();
    chooseFromContextMenu(viewportPointOf({60, 60}), Tfmain::AdoptAllMarksText);
    ASSERT_EQ(window->areaCount(), 3);
    const QString shown = window->LB_OCRerkannt->text();

    for (int i = 0; i < 3; ++i) {
        const TOCRField &f = *window->areaItem(i)->field();
        const TAreaRect r = window->AreaTextToRect(f.BCArea);
        const QRect area(r.Left, r.Top, r.Width, r.Height);
        SCOPED_TRACE(f.Name.toStdString());
        if (f.BCType == 1) {
            // All of the margin: 30 pixels of quiet zone and 36 of room.
            EXPECT_LE(area.top(), blotted.top() + o.quietZone * 3 - 66 + 5);
            // The blot is what refuses it, and the result box says so.
            EXPECT_TRUE(shown.contains(QStringLiteral("Der Bereich \"Code39\" liest nicht Code39 KLECKS:\r\n"
                                                      "Code39 KLECKS abgelehnt: freier Rand vor oder nach dem "
                                                      "Code schmaler als 10 Module (Quiet Zone)\r\n")))
                << shown.toStdString();
        } else {
            // Shrunk from the whole margin until the neighbour is out.
            const bool isUpper = area.contains(upper.center());
            const QRect own = isUpper ? upper : lower;
            const int ownBarsTop = own.top() + 30, ownBarsBottom = own.bottom() - 30;
            EXPECT_GT(area.top(), ownBarsTop - 66 + 5);
            EXPECT_GT(ownBarsBottom + 66 - 5, area.bottom());
            EXPECT_TRUE(shown.contains(f.Name + ": " + (isUpper ? "OBEN-4711 (" : "UNTE-0815 ("))) << shown.toStdString();
        }
    }
    // Each Code 128 area reads its own code alone.
    QTreeWidget *list = window->ListView1;
    for (int i = 0; i < window->areaCount(); ++i) {
        const TOCRField &f = *window->areaItem(i)->field();
        if (f.BCType != 2)
            continue;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(i)).center());
        QTest::mouseClick(window->Bt_OCRStarten, Qt::LeftButton);
        EXPECT_EQ(window->LB_OCRerkannt->text().count("\r\n"), 1) << window->LB_OCRerkannt->text().toStdString();
    }
    EXPECT_EQ(shown.count(QStringLiteral("liest nicht")), 1) << shown.toStdString();
}
