/*
 * Starts the main window against a demo workspace written into a temporary folder, waits for its
 * startup flow to settle, runs whole-page recognition and then Detection on the first area, checks
 * the outcome and saves a picture of the window. State that lives beyond the window is set before
 * it exists and put back afterwards: the platform folder variable, the startup-flow flag, the
 * registered reader component and the application's exception handler. The window sits in an inner
 * block, so it and its progress window are destroyed before that state is restored.
 */
#include "Application.h"
#include "AreaListItem.h"
#include "MessageBoxRecorder.h"
#include "OCRErkennung.h"
#include "QtPrinters.h"
#include "DemoWorkspace.h"
#include "elosim/SimulatedComponents.h"
#include "ImageEnVect.h"
#include "BarcodeReaderComponent.h"
#include "umain.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

// The picture of the README: the demo invoice as scripts/demo starts it, after
// "Barcodes erkennen", the area "Rechnungsnummer" read with "Detection".
// Written as screenshot-recognition.png to BCE_SCREENSHOT_DIR if set, else to
// the temporary folder.
TEST(RecognitionScreenshot, WholePageWithMarks)
{
    QTemporaryDir dir;
    DemoWorkspace::write(dir.path(), QStringLiteral(BCE_SOURCE_DIR "/storage/host-schema.sql"));
    // The earlier value is kept so that the variable can be set back to it at the end.
    const QByteArray previous = qgetenv("BCE_PLATFORM_DIR");
    qputenv("BCE_PLATFORM_DIR", DemoWorkspace::platformFolder(dir.path()).toLocal8Bit());
    QApplication::setQuitOnLastWindowClosed(false);
    registerSimulatedEloClient();
    registerBarcodeReaderComponent();
    MessageBoxRecorder boxes;
    // With this flag on, showing the window runs the startup flow, which loads the demo workspace
    // given by the command line arguments.
    Tfmain::setStartupFlowOnFirstShow(true);
    {
        Tfmain window;
        TFR_OCRerkennung progress(&window);
        window.FR_OCRerkennung = &progress;
        window.setCommandLineArguments(DemoWorkspace::arguments(dir.path()));
        window.resize(1280, 960);
        window.show();
        // The loop ends on Ready, Stalled, Closing or after 20 seconds; the assertion below
        // accepts only Ready, so a stall or a timeout fails the test rather than grabbing an
        // unfinished window.
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && window.startupState() != Tfmain::StartupState::Ready
               && window.startupState() != Tfmain::StartupState::Stalled
               && window.startupState() != Tfmain::StartupState::Closing)
            QTest::qWait(10);
        ASSERT_EQ(window.startupState(), Tfmain::StartupState::Ready);
        // The number of areas is kept because the object count check below expects one mark for
        // every area.
        const int areas = window.areaCount();
        ASSERT_GE(areas, 5);

        QTreeWidget *list = window.ListView1;
        // Clicking the first entry selects an area, which Detection needs; without a selection it
        // only shows an information box.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        QTest::mouseClick(window.SB_DetectAll, Qt::LeftButton);
        QTest::mouseClick(window.Bt_OCRStarten, Qt::LeftButton);
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
        // Every code of the invoice marked beside the areas.
        EXPECT_EQ(window.ImageEnVect1->objectCount(), areas + areas);
        EXPECT_TRUE(window.LB_OCRerkannt->text().startsWith(QStringLiteral("RE-2024-004711 (")))
            << window.LB_OCRerkannt->text().toStdString();

        // Converted to a fixed 32-bit format so the saved picture does not depend on the window's
        // native pixel format.
        const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString out = qEnvironmentVariableIsSet("BCE_SCREENSHOT_DIR") ? qEnvironmentVariable("BCE_SCREENSHOT_DIR")
                                                                            : QDir::tempPath();
        ASSERT_TRUE(shot.save(QDir(out).filePath(QStringLiteral("screenshot-recognition.png"))));
    }
    // Each of these steps undoes one set up before the window existed, so that later tests run
    // without the demo's flow, handler, component or platform folder.
    Tfmain::setStartupFlowOnFirstShow(false);
    TApplication::instance()->setOnException({});
    unregisterBarcodeReaderComponent();
    qputenv("BCE_PLATFORM_DIR", previous);
}
