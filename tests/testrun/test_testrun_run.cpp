// The test run in the background: the batch engine's rows for the window's
// definitions over a folder the test writes, a stop that ends the scans
// under way, and the runs that cannot start.
#include "AppError.h"
#include "FakeReaderHelper.h"
#include "ScanFolder.h"
#include "TestRun.h"
#include "BarcodeReaderClient.h"
#include "BarcodeReaderComponent.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <thread>

namespace {

class TestRunInBackground : public ::testing::Test
{
protected:
    void SetUp() override { registerBarcodeReaderComponent(); }

    // Waits for finished, processing events as the window would.
    static TestRunOutcome waitFor(TestRun &run, int ms = 120000)
    {
        QSignalSpy done(&run, &TestRun::finished);
        if (!done.wait(ms))
            ADD_FAILURE() << "the run did not end";
        return done.isEmpty() ? TestRunOutcome{} : done.first().first().value<TestRunOutcome>();
    }
};

TEST_F(TestRunInBackground, ReadsEveryPageAsTheBatchProgramDoes)
{
    QTemporaryDir dir;
    const BatchDefinitions definitions = ScanFolder::write(dir.path());
    TestRun run;
    QList<BatchProgress> seen;
    QObject::connect(&run, &TestRun::progress, [&](const BatchProgress &p) { seen << p; });
    ASSERT_TRUE(run.start(definitions, {dir.path()}, 2));
    EXPECT_TRUE(run.isRunning());
    // One run at a time.
    EXPECT_FALSE(run.start(definitions, {dir.path()}, 2));
    const TestRunOutcome outcome = waitFor(run);
    EXPECT_FALSE(run.isRunning());
    ASSERT_TRUE(outcome.Error.isEmpty()) << qPrintable(outcome.Error);
    EXPECT_FALSE(outcome.Run.Interrupted);
    EXPECT_EQ(outcome.Run.PagesTotal, 5);
    EXPECT_EQ(outcome.Run.PagesDone, 5);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last().PagesDone, 5);
    EXPECT_EQ(seen.last().PagesTotal, 5);

    // File by file in the order of their paths, area by area.
    struct Expected
    {
        const char *file;
        BatchStatus number, ean;
    };
    const Expected expected[] = {{"01-gut.tif", BatchStatus::Read, BatchStatus::Read},
                                 {"02-ohne-ean.tif", BatchStatus::Read, BatchStatus::Missing},
                                 {"03-kurz.tif", BatchStatus::Rejected, BatchStatus::Read},
                                 {"04-kaputt.tif", BatchStatus::Error, BatchStatus::Error},
                                 {"sub/05-gut.png", BatchStatus::Read, BatchStatus::Read}};
    const QList<BatchRow> &rows = outcome.Run.Report.Rows;
    ASSERT_EQ(rows.size(), 10);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].file);
        EXPECT_EQ(rows[2 * i].File, dir.filePath(QString::fromLatin1(expected[i].file)));
        EXPECT_EQ(rows[2 * i].AreaName, QStringLiteral("Belegnummer"));
        EXPECT_EQ(rows[2 * i].IndexFields, QStringList{QStringLiteral("Belegnr.")});
        EXPECT_EQ(rows[2 * i].Status, expected[i].number);
        EXPECT_EQ(rows[2 * i + 1].Status, expected[i].ean);
    }
    EXPECT_EQ(rows[0].Value, ScanFolder::Number);
    EXPECT_EQ(rows[1].Value, ScanFolder::Ean.left(12));
    EXPECT_EQ(rows[4].Value, QStringLiteral("BELEG1"));
    EXPECT_EQ(rows[4].Reason, QStringLiteral("Länge 6 nicht in 13..13"));
    ASSERT_TRUE(rows[4].Position.has_value());
    EXPECT_TRUE(rows[4].Position->intersects(ScanFolder::numberBox()));
}

TEST_F(TestRunInBackground, AStopEndsTheScansUnderWayAndKeepsTheRowsDone)
{
    QTemporaryDir dir;
    const BatchDefinitions definitions = ScanFolder::write(dir.path(), 40);
    TestRun run;
    QSignalSpy progress(&run, &TestRun::progress);
    ASSERT_TRUE(run.start(definitions, {dir.path()}, 2));
    // Stopped once the first page is done, well before the last.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60000
           && (progress.isEmpty() || progress.last().first().value<BatchProgress>().PagesDone < 1))
        QTest::qWait(20);
    run.cancel();
    const TestRunOutcome outcome = waitFor(run);
    EXPECT_TRUE(outcome.Error.isEmpty());
    EXPECT_TRUE(outcome.Run.Interrupted);
    EXPECT_EQ(outcome.Run.PagesTotal, 45);
    EXPECT_GE(outcome.Run.PagesDone, 1);
    EXPECT_LT(outcome.Run.PagesDone, 45);
    // A scan cut short by the stop leaves no row, so none blames a page.
    for (const BatchRow &row : outcome.Run.Report.Rows)
        EXPECT_NE(row.Status, BatchStatus::Error) << qPrintable(row.File + QLatin1Char(' ') + row.Reason);
}

TEST_F(TestRunInBackground, ARunThatCannotStartSaysWhy)
{
    QTemporaryDir dir;
    const BatchDefinitions definitions = ScanFolder::write(dir.path());
    QTemporaryDir empty;
    TestRun run;
    ASSERT_TRUE(run.start(definitions, {empty.path()}, 1));
    EXPECT_EQ(waitFor(run).Error,
              QStringLiteral("Es wurde keine Bilddatei gefunden (gesucht: .tif .tiff .pdf .png .jpg .jpeg .bmp)."));
    ASSERT_TRUE(run.start(definitions, {dir.filePath(QStringLiteral("fehlt"))}, 1));
    const TestRunOutcome gone = waitFor(run);
    EXPECT_FALSE(gone.Error.isEmpty());
    EXPECT_TRUE(gone.Error.contains(dir.filePath(QStringLiteral("fehlt")))) << qPrintable(gone.Error);
}

// The stop reaches the helper process itself: a scan that would hang until
// its time-out ends as stopped instead.
TEST(ReaderStop, AStopEndsAHangingScanAtOnce)
{
    QTemporaryDir dir;
    ScanFolder::write(dir.path());
    const FakeReaderHelper hanging = FakeReaderHelper::hanging();
    BarcodeReaderClient client;
    client.setHelperProgram(hanging.program());
    client.setTimeoutMs(120000);
    std::atomic<bool> stop{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = true;
    });
    QString error;
    {
        const BarcodeReaderClient::StopScope scope(&stop);
        try {
            client.scan(dir.filePath(QStringLiteral("01-gut.tif")), std::nullopt, ReaderSettings());
        } catch (const AppError &e) {
            error = e.message();
        }
    }
    stopper.join();
    EXPECT_EQ(error, BarcodeReaderClient::StoppedText);

    // Outside the scope the stop is no business of the scan.
    client.setHelperProgram({});
    EXPECT_NO_THROW(client.scan(dir.filePath(QStringLiteral("01-gut.tif")), std::nullopt, ReaderSettings()));
}

} // namespace
