/*
 * Runs scans through BarcodeReaderClient, which reads a page outside the calling process, in a
 * helper program or in a forked copy of the caller, and turns what comes back into results or an
 * AppError with a German message. The fixture writes a two-page G4 TIFF with two codes on its
 * first page. The tests scan it whole or by area, put fake crashing or hanging helpers in place,
 * and give the client forked-scan functions that return, throw, abort, get killed or hang.
 * Leftover processes are found through /proc: the helper by a marker in its environment, a forked
 * copy by the process id it notes in a file. Each test sets the helper, the time limit or the
 * forked scan before it calls scan.
 */
#include "QtPrinters.h"
#include "FakeReaderHelper.h"
#include "PdfFixtures.h"
#include "ReaderFixtures.h"
#include "BarcodeReaderClient.h"

#include "AppError.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {

// Each test gets a new temporary directory with a fresh page.tif; the directory and its files go
// when the fixture is destroyed.
struct ClientFixture : ::testing::Test
{
    QTemporaryDir dir;
    QString file;

    void SetUp() override
    {
        // The second code is drawn with module 3 in direction 2, and ScansTheWholePageAndAnArea
        // expects that direction back.
        QImage page = BarcodeRenderer::blankPage();
        placeCode(page, {2, "CLIENT-1"}, {300, 300});
        placeCode(page, {64, "4006381333931"}, {300, 1500}, 3, 2);
        file = dir.filePath("page.tif");
        // Two pages: the reader reads the first one only.
        PageFile::saveTiff(file, {page, BarcodeRenderer::blankPage()}, PageFile::TiffEncoding::BilevelG4);
    }

    // How many processes have entry in their environment (the helper and whatever it forked).
    static int processesWith(const QByteArray &entry)
    {
        // Counts readable /proc/<pid>/environ files that hold entry as one whole NUL-separated
        // item; the bool from contains adds 0 or 1. Names that are not numbers, such as "self",
        // give toInt() 0 and are skipped, as are processes whose environ cannot be opened.
        int n = 0;
        for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
            if (pid.toInt() > 0 && environ.open(QIODevice::ReadOnly))
                n += environ.readAll().split('\0').contains(entry);
        }
        return n;
    }

    // Gives the message of an AppError thrown by f, or an empty string when f returns; any other
    // exception reaches the test itself.
    static QString errorOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const AppError &e) {
            return e.message();
        }
        return {};
    }
};

} // namespace

TEST_F(ClientFixture, ScansTheWholePageAndAnArea)
{
    BarcodeReaderClient client;
    // Without an area the whole first page is read, and both codes come back.
    const auto page = client.scan(file, std::nullopt, ReaderSettings{});
    ASSERT_EQ(page.size(), 2);
    EXPECT_EQ(page[0].Data, "CLIENT-1");
    EXPECT_EQ(page[1].Data, "4006381333931");
    EXPECT_EQ(page[1].Direction, 2);

    // The area is in page coordinates, and so is the position of what is found in it, which must
    // lie within 4 pixels of the whole-page reading.
    const auto area = client.scan(file, page[0].Position.adjusted(-50, -50, 50, 50), ReaderSettings{});
    ASSERT_EQ(area.size(), 1);
    EXPECT_TRUE(page[0].Position.adjusted(-4, -4, 4, 4).contains(area[0].Position));

    // An area of zero width and an area beyond the page both give an empty list, not an error.
    EXPECT_TRUE(client.scan(file, QRect(10, 10, 0, 50), ReaderSettings{}).isEmpty());
    EXPECT_TRUE(client.scan(file, QRect(5000, 5000, 100, 100), ReaderSettings{}).isEmpty());
}

TEST_F(ClientFixture, CrashAndHangBecomeErrorsAndTheNextScanWorks)
{
    // Both fake helpers are made up front, so both programs exist for the whole test.
    const FakeReaderHelper crashing = FakeReaderHelper::crashing(), hanging = FakeReaderHelper::hanging();
    BarcodeReaderClient client;
    client.setHelperProgram(crashing.program());
    EXPECT_EQ(errorOf([&] { client.scan(file, std::nullopt, ReaderSettings{}); }),
              "Der Barcode-Leser wurde unerwartet beendet.");

    // A helper that never answers is ended at the limit, not left behind.
    const QByteArray marker = "BCE_TEST_RUN=" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    // "BCE_TEST_RUN=" is 13 characters long, so mid(13) is just the new UUID. The helper inherits
    // the variable, and processesWith can then find it and whatever it forked by the full entry.
    qputenv("BCE_TEST_RUN", marker.mid(13));
    client.setHelperProgram(hanging.program());
    client.setTimeoutMs(1000);
    EXPECT_EQ(errorOf([&] { client.scan(file, std::nullopt, ReaderSettings{}); }),
              "Der Barcode-Leser hat nicht innerhalb von 1 Sekunde geantwortet.");
    // Ending a process takes a moment, so /proc is polled every 20 ms for up to 3 s before the
    // count must be 0.
    const QDeadlineTimer deadline(3000);
    while (processesWith(marker) > 0 && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(processesWith(marker), 0);
    // Unset so that processes started later do not carry the marker.
    qunsetenv("BCE_TEST_RUN");

    // With an empty program and a long limit, the same client reads the page again: the crash and
    // the timeout left nothing that blocks a later scan.
    client.setHelperProgram({});
    client.setTimeoutMs(30000);
    EXPECT_EQ(client.scan(file, std::nullopt, ReaderSettings{}).size(), 2);
}

TEST_F(ClientFixture, UnreadableFilesGiveGermanErrors)
{
    BarcodeReaderClient client;
    EXPECT_EQ(errorOf([&] { client.scan(dir.filePath("missing.tif"), std::nullopt, ReaderSettings{}); }),
              QStringLiteral("Die Bilddatei \"%1\" wurde nicht gefunden.").arg(dir.filePath("missing.tif")));
    QFile junk(dir.filePath("junk.tif"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // The length is passed because the text holds a NUL after the little-endian TIFF signature;
    // without it the write would stop at that NUL.
    junk.write("II*\0garbage that is no TIFF", 27);
    junk.close();
    EXPECT_TRUE(errorOf([&] { client.scan(junk.fileName(), std::nullopt, ReaderSettings{}); })
                    .startsWith(QStringLiteral("Die Bilddatei \"%1\" ist beschädigt oder unvollständig (")
                                    .arg(junk.fileName())));
    // A page the file does not have, also in an empty area.
    const QString one = dir.filePath("one.tif");
    PageFile::saveTiff(one, {BarcodeRenderer::blankPage()});
    // The missing page is reported even for an empty area, which on an existing page gives an
    // empty list without error.
    for (const std::optional<QRect> &rect : {std::optional<QRect>(), std::optional<QRect>(QRect(5, 5, 0, 0))})
        EXPECT_EQ(errorOf([&] { client.scan(one, rect, ReaderSettings{}, 2); }),
                  QStringLiteral("Die Bilddatei \"%1\" hat keine Seite 2; sie hat nur eine Seite.").arg(one));
}

// Every type on one page, some turned: the whole-page settings report all but
// the patch code, each once with its type and data.
TEST_F(ClientFixture, WholePageSettingsReadEveryTypeButPatchCodes)
{
    QImage page = BarcodeRenderer::blankPage();
    QList<QPair<SampleCode, QRect>> placed;
    int i = 0;
    for (const SampleCode &code : sampleCodes()) {
        // Codes alternate between two columns 1200 px apart, with rows every 560 px; the fourth
        // code is turned to direction 4 and the seventh to direction 8.
        const int direction = i == 3 ? 4 : i == 6 ? 8 : 1;
        placed.append({code, placeCode(page, code, {150 + (i % 2) * 1200, 150 + (i / 2) * 560}, 3, direction)});
        ++i;
    }
    const QString all = dir.filePath("all.tif");
    PageFile::saveTiff(all, {page}, PageFile::TiffEncoding::BilevelG4);
    // 1919 is 2047 without 128, the type left out of the expected list below; Directions 15 is
    // 1|2|4|8, every direction drawn here.
    ReaderSettings whole; // what the whole page puts: 1919 and 15, the rest the reader's own
    whole.BarcodeTypes = 1919;
    whole.Directions = 15;
    const auto results = BarcodeReaderClient().scan(all, std::nullopt, whole);

    QStringList expected, got;
    for (const auto &[code, box] : placed)
        if (code.type != 128)
            expected << QString::number(code.type) + "=" + reportedData(code);
    for (const BarcodeResult &r : results) {
        got << QString::number(r.BarcodeType) + "=" + r.Data;
        // Each result is matched to the first placed code of its type, whose box widened by 6 px
        // must hold the reported position.
        const auto it = std::find_if(placed.begin(), placed.end(), [&](const auto &p) { return p.first.type == r.BarcodeType; });
        ASSERT_NE(it, placed.end());
        EXPECT_TRUE(it->second.adjusted(-6, -6, 6, 6).contains(r.Position)) << r.Data.toStdString();
    }
    // Sorting both lists lets the results come in any order, while a missing, extra or repeated
    // reading still makes them differ.
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
}

// The same pages written as a 300 dpi G4 TIFF and as a PDF (page images at
// 300 dpi, rendered back at 300 dpi) read alike: every code with its type and
// data, at the same place, on either page.
TEST_F(ClientFixture, PdfPagesReadAsWellAsTheSamePagesAsTiff)
{
    QList<QImage> pages{BarcodeRenderer::blankPage(), BarcodeRenderer::blankPage()};
    int i = 0;
    for (const SampleCode &code : sampleCodes()) {
        const int direction = i == 3 ? 4 : i == 6 ? 8 : 1;
        // i % 2 picks the page, i / 2 % 2 the column and i / 4 the row; for i = 5 that is page 2
        // at (150, 1150).
        placeCode(pages[i % 2], code, {150 + (i / 2 % 2) * 1200, 150 + (i / 4) * 1000}, 3, direction);
        ++i;
    }
    const QString tiff = dir.filePath("pages.tif");
    const QString pdf = dir.filePath("pages.pdf");
    PageFile::saveTiff(tiff, pages, PageFile::TiffEncoding::BilevelG4);
    ASSERT_TRUE(pdffixtures::writeImagePdf(pdf, pages, 300));
    ReaderSettings settings;
    // 2047 also holds 128, which 1919 left out, so every placed code counts here.
    settings.BarcodeTypes = 2047;
    const BarcodeReaderClient client;
    for (int page : {1, 2}) {
        SCOPED_TRACE(page);
        const auto fromTiff = client.scan(tiff, std::nullopt, settings, page);
        const auto fromPdf = client.scan(pdf, std::nullopt, settings, page);
        // Page 1 holds the codes with even i and page 2 those with odd i: with 11 codes that is
        // (11 + 1) / 2 = 6 and (11 + 0) / 2 = 5.
        EXPECT_EQ(fromTiff.size(), (sampleCodes().size() + 2 - page) / 2) << "every code of the page";
        ASSERT_EQ(fromPdf.size(), fromTiff.size());
        // Results are compared index by index, so both files must also give them in the same
        // order.
        for (qsizetype k = 0; k < fromTiff.size(); ++k) {
            EXPECT_EQ(fromPdf[k].BarcodeType, fromTiff[k].BarcodeType);
            EXPECT_EQ(fromPdf[k].Data, fromTiff[k].Data);
            const QRect a = fromTiff[k].Position, b = fromPdf[k].Position;
            // Corners and sizes may differ by up to 4 px in all, summed over x and y, for the
            // PDF's round trip through rendering.
            EXPECT_LE(std::abs(a.left() - b.left()) + std::abs(a.top() - b.top()), 4) << fromTiff[k].Data.toStdString();
            EXPECT_LE(std::abs(a.width() - b.width()) + std::abs(a.height() - b.height()), 4)
                << fromTiff[k].Data.toStdString();
        }
    }
}

// barcode-scan's way: the scan runs in a forked copy of the caller. Whatever
// the copy does, the caller gets the results or a German error, and no copy
// is left behind.
TEST_F(ClientFixture, AForkedCopyAnswersOrEndsAsTheHelperWould)
{
    BarcodeResult sample;
    sample.BarcodeType = 2;
    // A non-ASCII letter and a tab check that the data survives the way back from the copy
    // unchanged.
    sample.Data = QStringLiteral("KOPIE-ä\t1");
    sample.Position = QRect(12, 34, 560, 78);
    sample.Direction = 4;
    const QString pidFile = dir.filePath("copy.pid");
    // The copy notes its process id, so that the test can see it is gone.
    const auto notePid = [pidFile] {
        QFile f(pidFile);
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray::number(::getpid()));
    };
    struct Case
    {
        const char *name;
        int timeoutMs;
        std::function<QList<BarcodeResult>()> work;
        QString error; // empty: the sample comes back
        // The second try after a copy ended by a signal; empty: none.
        std::function<QList<BarcodeResult>()> careful = {};
    };
    // The careful try runs only after the copy ended by a signal, an abort or SIGKILL, and not
    // after an AppError. Both tries count against one limit: 700 ms plus 700 ms is more than the
    // 1000 ms allowed, though either would fit alone.
    const std::vector<Case> cases = {
        {"results pass intact", 30000, [&] { notePid(); return QList<BarcodeResult>{sample}; }, {}},
        {"the scan's error is the caller's", 30000,
         [&]() -> QList<BarcodeResult> { notePid(); throw AppError(QStringLiteral("Die Bilddatei ist kaputt.")); },
         QStringLiteral("Die Bilddatei ist kaputt.")},
        {"an abort ends the copy only", 30000,
         [&]() -> QList<BarcodeResult> { notePid(); std::abort(); },
         QStringLiteral("Der Barcode-Leser wurde unerwartet beendet.")},
        {"a copy that hangs is ended at the limit", 1000,
         [&]() -> QList<BarcodeResult> { notePid(); for (;;) ::pause(); },
         QStringLiteral("Der Barcode-Leser hat nicht innerhalb von 1 Sekunde geantwortet.")},
        {"an abort is scanned again by the careful try", 30000,
         [&]() -> QList<BarcodeResult> { std::abort(); },
         {},
         [&] { notePid(); return QList<BarcodeResult>{sample}; }},
        // SIGKILL as from the out-of-memory killer; a SIGSEGV would do in
        // the release build, but AddressSanitizer turns it into an exit code.
        {"a copy killed is scanned again too, and an abort there ends the scan", 30000,
         [&]() -> QList<BarcodeResult> { ::raise(SIGKILL); return {}; },
         QStringLiteral("Der Barcode-Leser wurde unerwartet beendet."),
         [&]() -> QList<BarcodeResult> { notePid(); std::abort(); }},
        {"the scan's own error is not tried again", 30000,
         [&]() -> QList<BarcodeResult> { notePid(); throw AppError(QStringLiteral("Seite 2 fehlt.")); },
         QStringLiteral("Seite 2 fehlt."),
         [&]() -> QList<BarcodeResult> { std::abort(); }},
        {"both tries share one time limit", 1000,
         [&]() -> QList<BarcodeResult> { ::usleep(700 * 1000); std::abort(); },
         QStringLiteral("Der Barcode-Leser hat nicht innerhalb von 1 Sekunde geantwortet."),
         [&]() -> QList<BarcodeResult> { notePid(); ::usleep(700 * 1000); return QList<BarcodeResult>{sample}; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removed first, so that a file left by the case before cannot pass for this one.
        QFile::remove(pidFile);
        BarcodeReaderClient client;
        client.setTimeoutMs(c.timeoutMs);
        QString seenFile;
        int seenPage = 0;
        // seenFile and seenPage are set in the copy's memory only, so they must still be empty in
        // the caller afterwards.
        client.setForkedScan([&](const QString &f, const std::optional<QRect> &, const ReaderSettings &, int page) {
            seenFile = f;
            seenPage = page;
            return c.work();
        }, c.careful ? BarcodeReaderClient::ScanFunction([&](const QString &, const std::optional<QRect> &,
                                                              const ReaderSettings &, int) { return c.careful(); })
                     : BarcodeReaderClient::ScanFunction());
        QList<BarcodeResult> got;
        // The forked functions ignore the file, so a name with no file behind it is enough here.
        const QString error = errorOf([&] { got = client.scan(QStringLiteral("page.tif"), std::nullopt, {}, 2); });
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(seenFile.isEmpty()) << "the scan ran in the caller, not in a copy";
        if (c.error.isEmpty()) {
            ASSERT_EQ(got.size(), 1);
            EXPECT_EQ(got[0].Data, sample.Data);
            EXPECT_EQ(got[0].Position, sample.Position);
            EXPECT_EQ(got[0].Direction, sample.Direction);
        }
        QFile noted(pidFile);
        // A missing file means neither try ran notePid.
        ASSERT_TRUE(noted.open(QIODevice::ReadOnly)) << "the copy never ran";
        const pid_t copy = noted.readAll().toInt();
        ASSERT_GT(copy, 0);
        EXPECT_NE(copy, ::getpid());
        // kill with signal 0 only asks whether the process exists. A copy that ended but was never
        // waited for still exists, so ESRCH means it was ended and also reaped.
        EXPECT_TRUE(::kill(copy, 0) != 0 && errno == ESRCH) << "the copy is still there";
    }

    // The copy is asked with the file's full path and the page.
    BarcodeReaderClient client;
    client.setForkedScan([](const QString &f, const std::optional<QRect> &, const ReaderSettings &, int page) {
        BarcodeResult r;
        r.Data = f + QLatin1Char('|') + QString::number(page);
        return QList<BarcodeResult>{r};
    });
    // A path relative to the current directory goes in, and the copy must receive the absolute
    // path with page 2.
    const QString relative = QDir::current().relativeFilePath(file);
    const auto echoed = client.scan(relative, std::nullopt, {}, 2);
    ASSERT_EQ(echoed.size(), 1);
    EXPECT_EQ(echoed[0].Data, QFileInfo(file).absoluteFilePath() + QStringLiteral("|2"));
}

// A stop ends a forked scan at once, as it ends the helper.
TEST_F(ClientFixture, AStopEndsTheForkedCopy)
{
    BarcodeReaderClient client;
    // The copy waits for signals forever, so only the stop can end this scan.
    client.setForkedScan([](const QString &, const std::optional<QRect> &, const ReaderSettings &, int) {
        for (;;)
            ::pause();
        // Never reached, but it gives the lambda a QList return type instead of void.
        return QList<BarcodeResult>{};
    });
    std::atomic<bool> stop = false;
    // The flag is set 300 ms into the scan, from another thread.
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = true;
    });
    QString error;
    {
        // The scope lives in its own block, so it has ended before the thread is joined.
        const BarcodeReaderClient::StopScope scope(&stop);
        error = errorOf([&] { client.scan(file, std::nullopt, {}); });
    }
    // Joined before the test ends; a joinable std::thread that is destroyed ends the program.
    stopper.join();
    EXPECT_EQ(error, BarcodeReaderClient::StoppedText);
}
