// "Prüflauf" in the real window on the demo workspace, driven with the mouse:
// the scans of the batch tests give each area its expected read rate; a miss
// shows its page with its area; an area moved off its code and "Erneut
// prüfen" change that area's rate; the report is written; the database is
// never touched.
#include "Application.h"
#include "AreaListItem.h"
#include "InvoiceBatchFolder.h"
#include "MessageBoxRecorder.h"
#include "TestRunAreaModel.h"
#include "TestRunController.h"
#include "TestRunProblemModel.h"
#include "TestRunProgressWindow.h"
#include "TestRunResultWindow.h"
#include "DemoWorkspace.h"
#include "elosim/SimulatedComponents.h"
#include "ImageEnVect.h"
#include "BarcodeReaderComponent.h"
#include "umain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <cstdio>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The rate column's text per area name, and the change column's.
QMap<QString, QString> column(const TestRunResultWindow &result, int col)
{
    QMap<QString, QString> cells;
    const QAbstractItemModel *m = result.TV_Bereiche->model();
    for (int r = 0; r < m->rowCount(); ++r)
        cells.insert(m->index(r, TestRunAreaModel::AreaColumn).data().toString(), m->index(r, col).data().toString());
    return cells;
}

// Clicks the entry of the list whose file and area are given.
bool clickProblem(TestRunResultWindow &result, const QString &fileName, const QString &area)
{
    QTableView *list = result.TV_Fehlstellen;
    const QAbstractItemModel *m = list->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->index(r, TestRunProblemModel::FileColumn).data().toString() == fileName
            && m->index(r, TestRunProblemModel::AreaColumn).data().toString() == area) {
            const QModelIndex cell = m->index(r, TestRunProblemModel::ReasonColumn);
            list->scrollTo(cell);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(cell).center());
            return true;
        }
    }
    return false;
}

class PrueflaufWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // For a look at the window by hand: the scans stay where the test
        // says, to be opened in the real tool.
        if (qEnvironmentVariableIsSet("BCE_KEEP_TEST_SCANS")) {
            scans.setAutoRemove(false);
            std::fprintf(stderr, "Scans in %s\n", qPrintable(InvoiceBatchFolder::pagesDir(scans.path())));
        }
        InvoiceBatchFolder::write(scans.path());
        DemoWorkspace::write(demo.path(), QStringLiteral(BCE_SOURCE_DIR "/storage/host-schema.sql"));
        previousPlatform = qgetenv("BCE_PLATFORM_DIR");
        qputenv("BCE_PLATFORM_DIR", DemoWorkspace::platformFolder(demo.path()).toLocal8Bit());
        QApplication::setQuitOnLastWindowClosed(false);
        registerSimulatedEloClient();
        registerBarcodeReaderComponent();
        Tfmain::setStartupFlowOnFirstShow(true);
    }

    void TearDown() override
    {
        window.reset();
        Tfmain::setStartupFlowOnFirstShow(false);
        TApplication::instance()->setOnException({});
        qputenv("BCE_PLATFORM_DIR", previousPlatform);
    }

    // The demo's sample invoice, with the areas the batch tests store (8 mm
    // around each code) from their database.
    Tfmain &start()
    {
        QStringList arguments = DemoWorkspace::arguments(demo.path());
        arguments[1] = QStringLiteral("/C") + InvoiceBatchFolder::database(scans.path());
        window = std::make_unique<Tfmain>();
        window->setCommandLineArguments(arguments);
        window->resize(1280, 900);
        window->show();
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && window->startupState() != Tfmain::StartupState::Ready
               && window->startupState() != Tfmain::StartupState::Stalled)
            QTest::qWait(10);
        EXPECT_EQ(window->startupState(), Tfmain::StartupState::Ready);
        return *window;
    }

    // "Prüflauf", then "Ordner prüfen …" in its menu, both with the mouse.
    void clickPrueflaufFolder()
    {
        bool clicked = false;
        QTimer::singleShot(100, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction *action : menu->actions())
                if (action->text() == QStringLiteral("Ordner prüfen …")) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                    clicked = true;
                }
        });
        QTest::mouseClick(window->SB_Prueflauf, Qt::LeftButton);
        EXPECT_TRUE(clicked);
    }

    bool waitForRun(QSignalSpy &ended, qsizetype count)
    {
        const QDeadlineTimer deadline(180000);
        while (!deadline.hasExpired() && ended.size() < count)
            QTest::qWait(20);
        return ended.size() >= count;
    }

    // The point of the view over a pixel of the page as shown (the page
    // fitted into the view).
    QPoint onView(const QPoint &pixel) const
    {
        const TImageEnVect &v = *window->ImageEnVect1;
        const double s = v.zoom() / 100.0;
        const QSize content(qRound(v.bitmapWidth() * s), qRound(v.bitmapHeight() * s));
        const QSize vp = v.viewport()->size();
        const int x0 = content.width() < vp.width() ? (vp.width() - content.width()) / 2 : 0;
        const int y0 = content.height() < vp.height() ? (vp.height() - content.height()) / 2 : 0;
        return QPoint(x0 + int((pixel.x() + 0.5) * s), y0 + int((pixel.y() + 0.5) * s));
    }

    QTemporaryDir scans;
    QTemporaryDir demo;
    QByteArray previousPlatform;
    MessageBoxRecorder boxes;
    std::unique_ptr<Tfmain> window;
};

TEST_F(PrueflaufWindow, RatesPerAreaThePageOfAMissAndARunAgainAfterMovingAnArea)
{
    Tfmain &w = start();
    ASSERT_EQ(w.areaCount(), 5);
    const QString sample = w.LB_NameDatei->text();
    const QByteArray databaseBefore = bytesOf(InvoiceBatchFolder::database(scans.path()));
    TestRunController &run = w.testRun();
    QString offeredFolder;
    run.setInputChooser([&](TestRunController::InputKind kind, const QString &startFolder) {
        EXPECT_EQ(kind, TestRunController::InputKind::Folder);
        offeredFolder = startFolder;
        return QStringList{InvoiceBatchFolder::pagesDir(scans.path())};
    });
    QSignalSpy ended(&run, &TestRunController::runEnded);
    bool modalWhileRunning = false;
    QObject::connect(&run.progressWindow(), &TestRunProgressWindow::cancelRequested, [] {});
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (run.isRunning() && QApplication::activeModalWidget() == &run.progressWindow())
            modalWhileRunning = true;
    });
    watch.start(10);

    clickPrueflaufFolder();
    ASSERT_TRUE(waitForRun(ended, 1));
    watch.stop();
    EXPECT_TRUE(modalWhileRunning);
    EXPECT_EQ(offeredFolder, QFileInfo(sample).absolutePath());
    EXPECT_FALSE(run.progressWindow().isVisible());
    TestRunResultWindow &result = run.resultWindow();
    ASSERT_TRUE(result.isVisible());
    EXPECT_TRUE(boxes.shown().isEmpty()) << qPrintable(boxes.texts().join(QLatin1Char('\n')));

    // The batch tests' summary: 8, 9, 9, 9 and 8 of the ten scans read.
    const QMap<QString, QString> rates{{"Rechnungsnummer", "80,0 %"}, {"Kundennummer", "90,0 %"},
                                       {"Artikel-EAN", "90,0 %"},     {"Zahlungsdaten", "90,0 %"},
                                       {"Archivnummer", "80,0 %"}};
    EXPECT_EQ(column(result, TestRunAreaModel::RateColumn), rates);
    EXPECT_TRUE(result.TV_Bereiche->isColumnHidden(TestRunAreaModel::ChangeColumn));
    // One miss, one refusal, the damaged file's five errors.
    EXPECT_EQ(result.TV_Fehlstellen->model()->rowCount(), 7);

    // The miss: its page in the main view, its area selected, the label names it.
    ASSERT_TRUE(clickProblem(result, QStringLiteral("06-ohne-archivnr.tif"), QStringLiteral("Archivnummer")));
    const QString missPage = InvoiceBatchFolder::pagesDir(scans.path()) + QStringLiteral("/06-ohne-archivnr.tif");
    EXPECT_EQ(w.LB_NameDatei->text(), missPage);
    EXPECT_FALSE(w.samplePageShown());
    EXPECT_TRUE(w.LB_Pruefseite->isVisible());
    // A long name gives way in its middle, the page below it; the tip has it whole.
    EXPECT_TRUE(w.LB_Pruefseite->text().startsWith(QStringLiteral("06-")) &&
                w.LB_Pruefseite->text().endsWith(QStringLiteral(".tif\nSeite 1")))
        << qPrintable(w.LB_Pruefseite->text());
    // It covers the version only: every button of the bar stays whole to see and click.
    for (const QWidget *control : w.LB_Pruefseite->parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (control != w.LB_Pruefseite && control->isVisible() && control != w.LB_Version)
            EXPECT_FALSE(control->geometry().intersects(w.LB_Pruefseite->geometry()))
                << qPrintable(control->objectName());
    EXPECT_TRUE(w.LB_Pruefseite->toolTip().contains(missPage + QStringLiteral(", Seite 1")));
    ASSERT_EQ(w.ListView1->selectedItems().size(), 1);
    EXPECT_EQ(w.ListView1->selectedItems().first()->text(0), QStringLiteral("Archivnummer"));
    EXPECT_EQ(w.windowTitle(), Tfmain::Caption);
    // The area, low on the page, is in sight: the result window, which stood
    // over the page's lower half, has stepped aside from it.
    {
        const auto *archive = static_cast<AreaListItem *>(w.ListView1->selectedItems().first());
        const QRect onView = w.ImageEnVect1->objectViewRect(archive->field()->ObjectHandle);
        EXPECT_TRUE(w.ImageEnVect1->viewport()->rect().contains(onView));
        const QRect onScreen(w.ImageEnVect1->viewport()->mapToGlobal(onView.topLeft()), onView.size());
        EXPECT_FALSE(result.frameGeometry().intersects(onScreen))
            << "result " << result.frameGeometry().top() << ".." << result.frameGeometry().bottom() << ", area "
            << onScreen.top() << ".." << onScreen.bottom();
    }

    // The refusal: its code marked on its page, beside the five areas.
    ASSERT_TRUE(clickProblem(result, QStringLiteral("07-kurze-nummer.tif"), QStringLiteral("Rechnungsnummer")));
    EXPECT_TRUE(w.LB_NameDatei->text().endsWith(QStringLiteral("07-kurze-nummer.tif")));
    EXPECT_EQ(w.ListView1->selectedItems().first()->text(0), QStringLiteral("Rechnungsnummer"));
    EXPECT_EQ(w.ImageEnVect1->objectCount(), 6);
    // "Detection" reads the page shown, with the area as it stands.
    QTest::mouseClick(w.Bt_OCRStarten, Qt::LeftButton);
    EXPECT_TRUE(w.LB_OCRerkannt->text().contains(QStringLiteral("Länge 13 nicht in 14..14")))
        << qPrintable(w.LB_OCRerkannt->text());

    // "Musterseite": the sample again, the label gone.
    QTest::mouseClick(result.Bt_Musterseite, Qt::LeftButton);
    EXPECT_EQ(w.LB_NameDatei->text(), sample);
    EXPECT_TRUE(w.samplePageShown());
    EXPECT_FALSE(w.LB_Pruefseite->isVisible());
    EXPECT_EQ(w.ImageEnVect1->objectCount(), 5);
    EXPECT_EQ(w.LB_OCRerkannt->text(), QString()) << "the reason belonged to the run's page";

    // Kundennummer's box dragged off its code, down into the item table.
    AreaListItem *customer = w.areaItem(1);
    ASSERT_EQ(customer->Caption(), QStringLiteral("Kundennummer"));
    const QString textBefore = customer->text(AreaListItem::AreaColumn);
    QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, {}, w.ListView1->visualItemRect(customer).center());
    const TAreaRect box = w.ImageEnVect1->objectRect(customer->field()->ObjectHandle);
    const QPoint from = onView(QPoint(box.Left + box.Width / 2, box.Top + box.Height / 2));
    const QPoint to = onView(QPoint(box.Left + box.Width / 2, box.Top + box.Height / 2 + 700));
    QWidget *vp = w.ImageEnVect1->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(vp, from + (to - from) * i / 4);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    ASSERT_NE(customer->text(AreaListItem::AreaColumn), textBefore);

    // "Erneut prüfen": the same folder with the moved area, unsaved.
    QTest::mouseClick(result.Bt_ErneutPruefen, Qt::LeftButton);
    ASSERT_TRUE(waitForRun(ended, 2));
    EXPECT_FALSE(result.TV_Bereiche->isColumnHidden(TestRunAreaModel::ChangeColumn));
    const QMap<QString, QString> after = column(result, TestRunAreaModel::RateColumn);
    EXPECT_EQ(after.value(QStringLiteral("Kundennummer")), QStringLiteral("0,0 %"));
    const QMap<QString, QString> change = column(result, TestRunAreaModel::ChangeColumn);
    EXPECT_EQ(change.value(QStringLiteral("Kundennummer")), QStringLiteral("−90,0 %"));
    for (const QString &other : QStringList{"Rechnungsnummer", "Artikel-EAN", "Zahlungsdaten", "Archivnummer"}) {
        EXPECT_EQ(after.value(other), rates.value(other)) << qPrintable(other);
        EXPECT_EQ(change.value(other), QStringLiteral("±0,0 %")) << qPrintable(other);
    }

    // "Bericht speichern": barcode-batch's HTML report of this run.
    const QString reportFile = scans.filePath(QStringLiteral("bericht.html"));
    run.setReportFileChooser([&](const QString &) { return reportFile; });
    QSignalSpy reported(&run, &TestRunController::reportEnded);
    QTest::mouseClick(result.Bt_BerichtSpeichern, Qt::LeftButton);
    ASSERT_TRUE(reported.wait(120000));
    const QByteArray html = bytesOf(reportFile);
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>")) << html.left(40).constData();
    EXPECT_TRUE(html.contains("Kundennummer"));
    EXPECT_TRUE(html.contains("src=\"data:image/"));

    // Nothing of it reached the database; closing the result brings the
    // sample back.
    ASSERT_TRUE(clickProblem(result, QStringLiteral("06-ohne-archivnr.tif"), QStringLiteral("Archivnummer")));
    EXPECT_FALSE(w.samplePageShown());
    QTest::mouseClick(result.Bt_Schliessen, Qt::LeftButton);
    EXPECT_TRUE(w.samplePageShown());
    EXPECT_EQ(w.LB_NameDatei->text(), sample);
    EXPECT_EQ(bytesOf(InvoiceBatchFolder::database(scans.path())), databaseBefore);
    EXPECT_TRUE(boxes.shown().isEmpty()) << qPrintable(boxes.texts().join(QLatin1Char('\n')));
}

TEST_F(PrueflaufWindow, AbbrechenStopsTheRunAndShowsThePagesDone)
{
    Tfmain &w = start();
    TestRunController &run = w.testRun();
    run.setJobs(1);
    run.setInputChooser([&](TestRunController::InputKind, const QString &) {
        return QStringList{InvoiceBatchFolder::pagesDir(scans.path())};
    });
    QSignalSpy ended(&run, &TestRunController::runEnded);
    // "Abbrechen" once the first page is done.
    bool clicked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TestRunProgressWindow &p = run.progressWindow();
        if (!clicked && p.isVisible() && p.PB_Fortschritt->value() >= 1) {
            QTest::mouseClick(p.Bt_Abbrechen, Qt::LeftButton);
            clicked = true;
        }
    });
    poll.start(10);
    clickPrueflaufFolder();
    ASSERT_TRUE(waitForRun(ended, 1));
    poll.stop();
    ASSERT_TRUE(clicked);
    const TestRunResult *last = run.lastResult();
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->interrupted());
    EXPECT_LT(last->pagesDone(), 10);
    EXPECT_TRUE(run.resultWindow().LB_Ueberschrift->text().startsWith(QStringLiteral("Abgebrochen nach ")))
        << qPrintable(run.resultWindow().LB_Ueberschrift->text());
    // The window takes edits again.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(PrueflaufWindow, WithoutAreasTheRunSaysWhatIsMissing)
{
    Tfmain &w = start();
    while (w.areaCount() > 0) {
        w.ListView1->setCurrentItem(w.ListView1->topLevelItem(0));
        QTest::mouseClick(w.SpeedButton13, Qt::LeftButton);
    }
    TestRunController &run = w.testRun();
    bool asked = false;
    run.setInputChooser([&](TestRunController::InputKind, const QString &) {
        asked = true;
        return QStringList{InvoiceBatchFolder::pagesDir(scans.path())};
    });
    // Said before any folder is chosen, and no menu comes up.
    QTest::mouseClick(w.SB_Prueflauf, Qt::LeftButton);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(run.isRunning());
    EXPECT_EQ(boxes.texts(), QStringList{TestRunController::NoAreasText});
}

} // namespace
