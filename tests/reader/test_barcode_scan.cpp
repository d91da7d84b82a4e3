/*
 * Runs the barcode-scan tool and the barcode-reader-server helper as child processes against pages
 * built with placed codes, and checks what they print and how they exit. A fixture writes a TIFF
 * with two codes and a blank TIFF; most tests feed these to barcode-scan and split each output
 * line into its six tab-separated fields. The tests cover escaped data, narrowing by settings,
 * area and pages, and exit code 1 for a wrong command line against 2 for a file that fails. Other
 * tests cover loading the PDF module only when a PDF is read, and helper processes ending once
 * their caller is gone.
 */
#include "QtPrinters.h"
#include "ReaderFixtures.h"

#include "AreaGeometry.h"
#include "PdfFixtures.h"
#include "ReaderProtocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Result of one barcode-scan run; exitCode stays -1 when the process did not finish within the
// wait or did not exit normally, so such a run fails every exit-code check.
struct ScanRun
{
    int exitCode = -1;
    QStringList lines; // standard output, one per barcode
    QString errors;
};

// barcode-scan is built beside the test programs.
ScanRun barcodeScan(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    // A fresh environment per run lets a test add variables such as LD_DEBUG or a marker without
    // touching the test process itself.
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/barcode-scan"), args);
    ScanRun r;
    // On timeout or crash the output is not read at all, so lines stays empty as well.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = p.exitCode();
    // SkipEmptyParts drops the empty piece after the final newline, so lines.size() equals the
    // number of barcodes printed.
    r.lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.errors = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A page with a Code 128 whose data holds the four escaped characters, and
// an EAN-13 lower down; a second file without any code.
struct ScanFiles : ::testing::Test
{
    // Holds a tab, a backslash, a newline and a carriage return; the tool must write each as a
    // backslash escape so that tab stays the field separator and each barcode stays on one line.
    static inline const QString Awkward = QStringLiteral("A\tB\\C\nD\rE");
    QTemporaryDir dir;
    QString codes, blank;
    QRect awkwardBox, eanBox;
    QSize size;

    void SetUp() override
    {
        QImage page = BarcodeRenderer::blankPage();
        // Page size is kept because the area text in every output line is relative to it.
        size = page.size();
        // The two codes sit at y 300 and y 1800, so page order puts the Code 128 line before the
        // EAN-13 line.
        awkwardBox = placeCode(page, {2, Awkward}, {300, 300});
        // Type 64 is the EAN-13 sample from sampleCodes.
        eanBox = placeCode(page, {64, QStringLiteral("4006381333931")}, {300, 1800});
        codes = dir.filePath(QStringLiteral("codes.tif"));
        blank = dir.filePath(QStringLiteral("blank.tif"));
        PageFile::saveTiff(codes, {page}, PageFile::TiffEncoding::BilevelG4);
        PageFile::saveTiff(blank, {BarcodeRenderer::blankPage()}, PageFile::TiffEncoding::BilevelG4);
    }

    // Checks one output line: file, type name, data as written, the area text
    // of the pixel rectangle, the rectangle over the code's box, the page.
    void expectLine(const QString &line, const QString &type, const QString &data, const QRect &box,
                    const QString &file = {}, int page = 1) const
    {
        // Fields in order: file, type name, data, area text, pixel rectangle as x,y,w,h, page
        // number.
        const QStringList f = line.split(QLatin1Char('\t'));
        ASSERT_EQ(f.size(), 6) << line.toStdString();
        // An empty file argument means the fixture's codes.tif.
        EXPECT_EQ(f[0], file.isEmpty() ? codes : file);
        EXPECT_EQ(f[5], QString::number(page));
        EXPECT_EQ(f[1], type);
        EXPECT_EQ(f[2], data);
        const QStringList n = f[4].split(QLatin1Char(','));
        ASSERT_EQ(n.size(), 4) << line.toStdString();
        const QRect r(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
        // The reported rectangle may stick out of the placed box by at most 4 pixels on each side;
        // a box at x 300 allows a left edge down to 296.
        EXPECT_TRUE(box.adjusted(-4, -4, 4, 4).contains(r)) << line.toStdString();
        // The area text must be exactly what RectToAreaText makes of the reported rectangle and
        // the page size, so the two position fields always agree.
        EXPECT_EQ(f[3], RectToAreaText(r.x(), r.y(), r.width(), r.height(), size.width(), size.height()));
    }
};

} // namespace

TEST_F(ScanFiles, PrintsOneEscapedLinePerBarcodeAndNothingForAPageWithout)
{
    // The blank file adds no line and no error, so the run still exits 0.
    const ScanRun r = barcodeScan({codes, blank});
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    ASSERT_EQ(r.lines.size(), 2) << r.lines.join(QLatin1Char('|')).toStdString();
    // Each control character comes back as a two-character escape and the backslash as two
    // backslashes.
    expectLine(r.lines[0], QStringLiteral("Code128"), QStringLiteral("A\\tB\\\\C\\nD\\rE"), awkwardBox);
    expectLine(r.lines[1], QStringLiteral("EAN13"), QStringLiteral("4006381333931"), eanBox);
}

TEST_F(ScanFiles, SettingsAndAreaNarrowTheScan)
{
    // BarcodeTypes=64 leaves only EAN-13; ShowCheckDigit=false drops its last digit, turning
    // 4006381333931 into 400638133393.
    const ScanRun types = barcodeScan({QStringLiteral("--set"), QStringLiteral("BarcodeTypes=64"), QStringLiteral("--set"),
                                   QStringLiteral("ShowCheckDigit=false"), codes});
    EXPECT_EQ(types.exitCode, 0) << types.errors.toStdString();
    ASSERT_EQ(types.lines.size(), 1);
    expectLine(types.lines[0], QStringLiteral("EAN13"), QStringLiteral("400638133393"), eanBox);

    // A 50-pixel margin around the Code 128 keeps the EAN-13 at y 1800 well outside the area.
    const QRect around = awkwardBox.adjusted(-50, -50, 50, 50);
    const QString area =
        RectToAreaText(around.x(), around.y(), around.width(), around.height(), size.width(), size.height());
    // "--" ends the options, so codes is taken as a file even though it follows option arguments.
    const ScanRun inArea = barcodeScan({QStringLiteral("--area"), area, QStringLiteral("--"), codes});
    EXPECT_EQ(inArea.exitCode, 0) << inArea.errors.toStdString();
    ASSERT_EQ(inArea.lines.size(), 1);
    expectLine(inArea.lines[0], QStringLiteral("Code128"), QStringLiteral("A\\tB\\\\C\\nD\\rE"), awkwardBox);
}

TEST_F(ScanFiles, AFileThatCannotBeScannedGivesTwoAndTheOthersAreStillScanned)
{
    const QString missing = dir.filePath(QStringLiteral("missing.tif"));
    // The missing file comes first, so scanning must go on after the failure to print both lines
    // of codes.tif.
    const ScanRun r = barcodeScan({missing, codes});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.lines.size(), 2);
    EXPECT_TRUE(r.errors.contains(missing)) << r.errors.toStdString();
}

// --pages picks pages of each file; each line ends with its page. A page the
// file does not have is an error (exit code 2); the pages it has are scanned.
TEST_F(ScanFiles, PagesChooseWhatIsScannedAndEachLineNamesItsPage)
{
    // Page 1 of three.tif stays blank, page 2 gets a Code 128 and page 3 an EAN-13.
    QImage second = BarcodeRenderer::blankPage();
    const QRect secondBox = placeCode(second, {2, QStringLiteral("SEITE-ZWEI")}, {300, 300});
    QImage third = BarcodeRenderer::blankPage();
    const QRect thirdBox = placeCode(third, {64, QStringLiteral("4006381333931")}, {300, 1800});
    const QString three = dir.filePath(QStringLiteral("three.tif"));
    PageFile::saveTiff(three, {BarcodeRenderer::blankPage(), second, third}, PageFile::TiffEncoding::BilevelG4);

    const ScanRun all = barcodeScan({QStringLiteral("--pages"), QStringLiteral("all"), three});
    EXPECT_EQ(all.exitCode, 0) << all.errors.toStdString();
    ASSERT_EQ(all.lines.size(), 2) << all.lines.join(QLatin1Char('|')).toStdString();
    expectLine(all.lines[0], QStringLiteral("Code128"), QStringLiteral("SEITE-ZWEI"), secondBox, three, 2);
    expectLine(all.lines[1], QStringLiteral("EAN13"), QStringLiteral("4006381333931"), thirdBox, three, 3);

    // The page choice applies to every file: three.tif has page 2, codes.tif does not, so one line
    // is printed and the exit code is 2.
    const ScanRun one = barcodeScan({QStringLiteral("--pages"), QStringLiteral("2"), three, codes});
    EXPECT_EQ(one.exitCode, 2) << "codes.tif has no page 2";
    ASSERT_EQ(one.lines.size(), 1);
    expectLine(one.lines[0], QStringLiteral("Code128"), QStringLiteral("SEITE-ZWEI"), secondBox, three, 2);
    EXPECT_TRUE(one.errors.contains(QStringLiteral("Die Bilddatei \"%1\" hat keine Seite 2; sie hat nur eine Seite.")
                                        .arg(codes)))
        << one.errors.toStdString();

    // Pages 4 and 5 are missing, yet the count of "hat keine Seite" is 1: one message per file,
    // not per missing page.
    const ScanRun beyond = barcodeScan({QStringLiteral("--pages"), QStringLiteral("3-5"), three});
    EXPECT_EQ(beyond.exitCode, 2);
    ASSERT_EQ(beyond.lines.size(), 1);
    expectLine(beyond.lines[0], QStringLiteral("EAN13"), QStringLiteral("4006381333931"), thirdBox, three, 3);
    EXPECT_EQ(beyond.errors.count(QStringLiteral("hat keine Seite")), 1) << beyond.errors.toStdString();

    // Without --pages, the first page only: nothing on this one.
    const ScanRun first = barcodeScan({three});
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_TRUE(first.lines.isEmpty());
}

// Qt's PDF module and the dozen libraries it brings are loaded with the first
// PDF only, not at every start; a PDF page still reads as its TIFF does.
TEST_F(ScanFiles, QtsPdfModuleLoadsOnlyForAPdf)
{
    // The EAN-13 goes to the same place as in SetUp, so the fixture's eanBox holds for the PNG and
    // PDF copies too.
    QImage page = BarcodeRenderer::blankPage();
    placeCode(page, {64, QStringLiteral("4006381333931")}, {300, 1800});
    const QString png = dir.filePath(QStringLiteral("codes.png"));
    const QString pdf = dir.filePath(QStringLiteral("codes.pdf"));
    ASSERT_TRUE(page.save(png));
    ASSERT_TRUE(pdffixtures::writeImagePdf(pdf, {page}, 300));
    for (const QString &file : {png, pdf, codes}) {
        SCOPED_TRACE(file.toStdString());
        // The loader's own account of every library it opens, one file per
        // process started.
        const QString log = dir.filePath(QStringLiteral("loaded-") + QFileInfo(file).suffix());
        // LD_DEBUG=files makes the glibc loader log each library it opens; LD_DEBUG_OUTPUT sends
        // that log to a file named after the given path plus the process ID.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        env.insert(QStringLiteral("LD_DEBUG_OUTPUT"), log);
        // Limiting the scan to EAN-13 keeps the Code 128 in codes.tif out of the single expected
        // line.
        const ScanRun r = barcodeScan({QStringLiteral("--set"), QStringLiteral("BarcodeTypes=64"), file}, env);
        EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
        ASSERT_EQ(r.lines.size(), 1) << r.errors.toStdString();
        expectLine(r.lines[0], QStringLiteral("EAN13"), QStringLiteral("4006381333931"), eanBox, file);
        QByteArray loaded;
        // The log is gathered through the ".*" pattern because the loader appends the process ID;
        // the suffix in the name keeps the three runs' logs apart.
        for (const QFileInfo &f : QDir(dir.path()).entryInfoList({QFileInfo(log).fileName() + QStringLiteral(".*")})) {
            QFile in(f.filePath());
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            loaded += in.readAll();
        }
        // libQt6Gui always appears in a log that was written, which proves that the check below
        // did not pass on an empty log.
        ASSERT_TRUE(loaded.contains("libQt6Gui")) << "the loader wrote no account";
        EXPECT_EQ(loaded.contains("libQt6Pdf"), file == pdf);
    }
}

TEST(BarcodeScan, AWrongCommandLineGivesOne)
{
    // Each list is a wrong command line: no file, unknown or empty setting name, bad setting
    // value, area with three numbers or none, page 0, a reversed range, a word, an open range, an
    // unknown option, only "--".
    const QList<QStringList> wrong = {
        {},
        {QStringLiteral("--set"), QStringLiteral("Foo=1"), QStringLiteral("x.tif")},
        {QStringLiteral("--set"), QStringLiteral("ErrorCorrection=yes"), QStringLiteral("x.tif")},
        {QStringLiteral("--set"), QStringLiteral("=1"), QStringLiteral("x.tif")},
        {QStringLiteral("--area"), QStringLiteral("1,2,3"), QStringLiteral("x.tif")},
        {QStringLiteral("--area")},
        {QStringLiteral("--pages"), QStringLiteral("0"), QStringLiteral("x.tif")},
        {QStringLiteral("--pages"), QStringLiteral("3-2"), QStringLiteral("x.tif")},
        {QStringLiteral("--pages"), QStringLiteral("zwei"), QStringLiteral("x.tif")},
        {QStringLiteral("--pages"), QStringLiteral("1-"), QStringLiteral("x.tif")},
        {QStringLiteral("--colour"), QStringLiteral("x.tif")},
        {QStringLiteral("--")},
    };
    for (const QStringList &args : wrong) {
        const ScanRun r = barcodeScan(args);
        // Exit code 1 marks a usage error, distinct from 2 for a file that fails.
        EXPECT_EQ(r.exitCode, 1) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.lines.isEmpty()) << args.join(QLatin1Char(' ')).toStdString();
        // Every complaint starts with the tool's name and a colon.
        EXPECT_TRUE(r.errors.startsWith(QStringLiteral("barcode-scan: "))) << r.errors.toStdString();
    }
}

// A tool killed in the middle of a scan takes what scans for it with it
// instead of leaving it to run on: barcode-scan its forked copy (and the
// copy's decoding copies), a caller of the helper program the helper.
TEST(BarcodeScanProcess, TheHelperEndsWithAKilledCaller)
{
    QTemporaryDir dir;
    QImage page = BarcodeRenderer::blankPage();
    // Four Code 128 codes 700 pixels apart, stored as grey rather than bilevel, together with the
    // settings below, keep a scan running long enough to kill its caller mid-scan.
    for (int i = 0; i < 4; ++i)
        placeCode(page, {2, QStringLiteral("SLOW-%1").arg(i)}, {300, 300 + 700 * i});
    const QString file = dir.filePath(QStringLiteral("slow.tif"));
    PageFile::saveTiff(file, {page}, PageFile::TiffEncoding::Grey);
    // Settings that keep a scan busy for many seconds.
    const QStringList slow = {"BarcodeTypes=2047", "SkewTolerance=5", "UseOverSampling=true", "NoiseReduction=5"};
    ReaderSettings slowSettings;
    // Each "Name=Value" entry is split at its first '='; the helper's request gets the same
    // settings that barcode-scan gets through --set.
    for (const QString &s : slow)
        slowSettings.set(s.section(QLatin1Char('='), 0, 0), s.section(QLatin1Char('='), 1));
    const QString request = dir.filePath(QStringLiteral("request.json"));
    {
        QFile f(request);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The request names page 1 with no area; it goes to a file so the shell can feed it to the
        // helper's standard input.
        f.write(ReaderProtocol::encodeRequest({file, 1, std::nullopt, slowSettings}));
    }
    QStringList scanArgs;
    for (const QString &s : slow)
        scanArgs << QStringLiteral("--set") << s;
    scanArgs << file;
    const QString bin = QCoreApplication::applicationDirPath();

    struct Caller
    {
        const char *name;
        QString program;
        QStringList args;
    };
    // The shell names itself as the helper's caller, as the client does.
    const QList<Caller> callers = {
        {"barcode-scan and its forked copy", bin + QStringLiteral("/barcode-scan"), scanArgs},
        {"a caller of the helper program", QStringLiteral("/bin/sh"),
         {QStringLiteral("-c"), QStringLiteral("BCE_READER_PARENT_PID=$$ \"$0\" < \"$1\"; true"),
          bin + QStringLiteral("/barcode-reader-server"), request}},
    };
    for (const Caller &caller : callers) {
        SCOPED_TRACE(caller.name);
        // The marker is unique to this test process and caller, and every process started below
        // inherits it through its environment.
        const QByteArray mark = "BCE_TEST_CALLER=" + QByteArray::number(QCoreApplication::applicationPid()) + "-"
                                + QByteArray(caller.name).replace(' ', '_');
        // Counts processes whose environment has the marker as an exact entry; non-numeric /proc
        // entries give 0 from toInt and are skipped, and so are environments that cannot be
        // opened.
        const auto marked = [&mark] {
            int n = 0;
            for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
                if (pid.toInt() > 0 && environ.open(QIODevice::ReadOnly))
                    n += environ.readAll().split('\0').contains(mark);
            }
            return n;
        };

        QProcess scan;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(mark.left(mark.indexOf('='))), QString::fromLatin1(mark.mid(mark.indexOf('=') + 1)));
        scan.setProcessEnvironment(env);
        scan.start(caller.program, caller.args);
        ASSERT_TRUE(scan.waitForStarted());
        // Counted once: a process in the middle of its exec shows no
        // environment for a moment, and a second count could miss it.
        QDeadlineTimer started(20000);
        int seen = 0;
        // Two marked processes means the caller and at least one process scanning for it exist;
        // the wait ends early if the caller finishes first.
        while ((seen = marked()) < 2 && !started.hasExpired() && scan.state() == QProcess::Running)
            QThread::msleep(20);
        ASSERT_GE(seen, 2) << "nothing ever scanned beside the caller";

        ::kill(static_cast<pid_t>(scan.processId()), SIGKILL);
        // The caller has just been sent SIGKILL; collecting it here leaves only the processes
        // started for it able to carry the marker.
        scan.waitForFinished();
        QDeadlineTimer gone(10000);
        // Up to ten seconds for every marked process to disappear from /proc.
        while (marked() > 0 && !gone.hasExpired())
            QThread::msleep(20);
        EXPECT_EQ(marked(), 0) << "the scan runs on after its caller was killed";
    }
}

// A caller killed while the helper was still starting is often not yet
// collected by its parent: the helper must take such a caller for gone too,
// not scan for many seconds for nobody.
TEST(BarcodeScanProcess, TheHelperDoesNotScanForACallerThatHasEnded)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.tif"));
    QImage page = BarcodeRenderer::blankPage();
    placeCode(page, {2, QStringLiteral("NIEMAND")}, {300, 300});
    PageFile::saveTiff(file, {page}, PageFile::TiffEncoding::BilevelG4);

    // The child exits at once and is not waited for, so it stays a zombie with a process ID that
    // still exists.
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        ::_exit(0);
    // Not collected yet: a zombie, as a killed caller is until its parent waits.
    QDeadlineTimer zombie(10000);
    // The state letter is the first character after the last ')' in /proc/<pid>/stat; this gives
    // "Z" for a zombie and an empty array once the process is gone.
    const auto state = [ended] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(ended));
        return stat.open(QIODevice::ReadOnly) ? stat.readAll().split(')').last().trimmed().left(1) : QByteArray();
    };
    while (state() != "Z" && !zombie.hasExpired())
        QThread::msleep(5);
    EXPECT_EQ(state(), "Z");

    const struct
    {
        const char *name;
        pid_t caller;
        int exitCode;
    } cases[] = {{"a caller that has ended", ended, 4}, {"a caller that lives", ::getpid(), 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess helper;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BCE_READER_PARENT_PID"), QString::number(c.caller));
        helper.setProcessEnvironment(env);
        helper.start(QCoreApplication::applicationDirPath() + QStringLiteral("/barcode-reader-server"), {});
        ASSERT_TRUE(helper.waitForStarted());
        // Closing the write channel after the request marks the end of the helper's input.
        helper.write(ReaderProtocol::encodeRequest({file, 1, std::nullopt, ReaderSettings{}}));
        helper.closeWriteChannel();
        ASSERT_TRUE(helper.waitForFinished(60000));
        EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(helper.exitCode(), c.exitCode);
        const QByteArray answer = helper.readAllStandardOutput();
        EXPECT_EQ(answer.contains("NIEMAND"), c.exitCode == 0) << answer.toStdString();
    }
    // The zombie is collected at the end so it does not outlive the test.
    int status = 0;
    ::waitpid(ended, &status, 0);
}
