/*
 * Writes a demo workspace into a temporary folder, points BCE_PLATFORM_DIR at its platform folder
 * and starts the main window with a simulated client and the startup flow set to run on first
 * show. It waits for startup to settle. It then checks that the invoice page is loaded at full
 * size, that the stored areas match the demo page's codes in order, and that a reader scan of each
 * area's rectangle yields exactly that code's data. A scope guard puts the variable and both
 * global settings back however the test ends.
 */
#include "Application.h"
#include "AreaGeometry.h"
#include "AreaListItem.h"
#include "MessageBoxRecorder.h"
#include "QtPrinters.h"
#include "TreeComboBox.h"
#include "DemoPage.h"
#include "DemoWorkspace.h"
#include "elosim/SimulatedComponents.h"
#include "ImageEnVect.h"
#include "BarcodeReaderClient.h"
#include "umain.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The demo as scripts/demo starts it: the tool comes up ready on the invoice,
// and every stored area lies over a code the reader reads as the page meant.
TEST(DemoWorkspace, StartsReadyWithEveryStoredAreaOverItsCode)
{
    QTemporaryDir dir;
    // The schema path is fixed at compile time from the source folder; write() must produce the
    // five files checked next.
    DemoWorkspace::write(dir.path(), QStringLiteral(BCE_SOURCE_DIR "/storage/host-schema.sql"));
    for (const char *file : {"platform/registry.reg", "platform/elo-client.json", "host.db",
                             "pages/rechnung-2024-004711.tif", "pages/lieferschein-2024-08815.tif"})
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QString::fromLatin1(file)))) << file;

    const QByteArray previous = qgetenv("BCE_PLATFORM_DIR");
    // Put back even when an assertion below ends the test early, so that the
    // tests after it compose their windows as usual.
    const auto restore = qScopeGuard([previous] {
        Tfmain::setStartupFlowOnFirstShow(false);
        TApplication::instance()->setOnException({});
        qputenv("BCE_PLATFORM_DIR", previous);
    });
    // Points the platform folder at the one just written; the guard above restores the earlier
    // value afterwards.
    qputenv("BCE_PLATFORM_DIR", DemoWorkspace::platformFolder(dir.path()).toLocal8Bit());
    // Keeps the application running when the test window is destroyed at the end of the inner
    // scope.
    QApplication::setQuitOnLastWindowClosed(false);
    registerSimulatedEloClient();
    // Records every message box shown while the window starts; a clean start shows none.
    MessageBoxRecorder boxes;
    Tfmain::setStartupFlowOnFirstShow(true);
    {
        Tfmain w;
        w.setCommandLineArguments(DemoWorkspace::arguments(dir.path()));
        w.show();
        // Startup gets 20 seconds. The loop also stops at Stalled or Closing, so a failed start
        // ends the wait early, but only Ready passes the assertion below.
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && w.startupState() != Tfmain::StartupState::Ready
               && w.startupState() != Tfmain::StartupState::Stalled
               && w.startupState() != Tfmain::StartupState::Closing)
            QTest::qWait(10);
        // An assertion, not an expectation, because every check after it needs the loaded page.
        ASSERT_EQ(w.startupState(), Tfmain::StartupState::Ready);
        EXPECT_TRUE(boxes.shown().isEmpty());
        EXPECT_TRUE(w.LB_NameDatei->text().endsWith("rechnung-2024-004711.tif"));
        const DemoPage invoice = DemoPage::invoice();
        // A4 at 300 dpi.
        EXPECT_EQ(w.ImageEnVect1->bitmapWidth(), 2480);
        // 210 mm and 297 mm at 300 dpi give 2480 and 3508 pixels, rounded.
        EXPECT_EQ(w.ImageEnVect1->bitmapHeight(), 3508);
        const int pageW = w.ImageEnVect1->bitmapWidth();
        const int pageH = w.ImageEnVect1->bitmapHeight();
        // Areas and codes are paired by position: area i must hold code i.
        ASSERT_EQ(w.areaCount(), invoice.Codes.size());
        QSet<std::int32_t> types;
        for (int i = 0; i < w.areaCount(); ++i) {
            const TOCRField &f = *w.areaItem(i)->field();
            const DemoPage::Code &code = invoice.Codes[i];
            SCOPED_TRACE(code.Label.toStdString());
            EXPECT_EQ(f.Name, code.Label);
            EXPECT_EQ(f.BCType, code.Type);
            types.insert(f.BCType);
            // The stored area text becomes a pixel rectangle on this page. Only that rectangle is
            // scanned, limited to the field's own barcode type, so the single result expected
            // below has to be the code the area was made for.
            const TAreaRect r = AreaTextToRect(f.BCArea, pageW, pageH);
            ReaderSettings settings;
            settings.BarcodeTypes = f.BCType;
            const QList<BarcodeResult> found = BarcodeReaderClient().scan(
                w.LB_NameDatei->text(), QRect(r.Left, r.Top, r.Width, r.Height), settings);
            ASSERT_EQ(found.size(), 1);
            EXPECT_EQ(found[0].Data, code.Data);
        }
        // The demo page's areas must use at least five different barcode types between them.
        EXPECT_GE(types.size(), 5);

        // Fields 1, 2 and 6 of the mask are bound, the others are the user's to do.
        const QStringList bound{"Rechnungsnummer", "Kundennummer", "<kein Barcode-Feld>", "<kein Barcode-Feld>",
                                "<kein Barcode-Feld>", "Archivnummer"};
        // Combo k shows either the area bound to index field k or the placeholder text for an
        // unbound field.
        for (int k = 0; k < bound.size(); ++k)
            EXPECT_EQ(w.indexFieldCombo(k)->currentText(), bound[k]) << k;
    }
}

} // namespace
