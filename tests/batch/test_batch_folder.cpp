// barcode-batch run as a program over the folder of invoice scans that
// InvoiceBatchFolder writes: rows, summary, reports, exit codes, a reader
// that crashes on one file, an interrupted run, and shards joined again.
#include "BatchHtmlReport.h"
#include "BatchProcess.h"
#include "BatchReport.h"
#include "InvoiceBatchFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

const QString Invoice = QStringLiteral("RE-2024-004711");
const QString Customer = QStringLiteral("KD-10442");
const QString Ean = QStringLiteral("4006381333931");
const QString Payment = QStringLiteral("RE-2024-004711;KD-10442;EUR 2379,76;DE44500105175407324931");
const QString Archive = QStringLiteral("0024004711");
const QStringList Values{Invoice, Customer, Ean, Payment, Archive};
const QStringList Names{QStringLiteral("Rechnungsnummer"), QStringLiteral("Kundennummer"),
                        QStringLiteral("Artikel-EAN"), QStringLiteral("Zahlungsdaten"),
                        QStringLiteral("Archivnummer")};
const QList<QStringList> BoundFields{{QStringLiteral("Rechnungsnummer")}, {QStringLiteral("Kundennummer")}, {}, {},
                                     {QStringLiteral("Archivnummer")}};

const QStringList AllFiles{QStringLiteral("01-original.tif"),     QStringLiteral("02-verschoben.tif"),
                           QStringLiteral("03-200dpi.tif"),       QStringLiteral("04-scan.JPG"),
                           QStringLiteral("05-schief.tif"),       QStringLiteral("06-ohne-archivnr.tif"),
                           QStringLiteral("07-kurze-nummer.tif"), QStringLiteral("08-beschaedigt.tif"),
                           QStringLiteral("11-zwei-seiten.pdf"),  QStringLiteral("fax/09-fax.tif"),
                           QStringLiteral("fax/10-blass.png")};

// Pages per file: the PDF has two.
int pagesOf(const QString &file)
{
    return file.endsWith(u".pdf") ? 2 : 1;
}

class BatchFolder : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        InvoiceBatchFolder::write(s_dir->path());
        InvoiceBatchFolder::writeTwoPagePdf(s_dir->path());
        s_databaseBefore = new QByteArray(read(InvoiceBatchFolder::database(s_dir->path())));
        // The one full run that several tests look at.
        s_full = new BatchProcessResult(
            run({QStringLiteral("--jobs"), QStringLiteral("2"), QStringLiteral("--csv"), path(QStringLiteral("full.csv")),
                 QStringLiteral("--json"), path(QStringLiteral("full.json")), QStringLiteral("--html"),
                 path(QStringLiteral("full.html")), InvoiceBatchFolder::pagesDir(s_dir->path())}));
    }
    static void TearDownTestSuite()
    {
        delete s_full;
        delete s_databaseBefore;
        delete s_dir;
    }
    static QString dir() { return s_dir->path(); }
    static QString path(const QString &name) { return QDir(s_dir->path()).absoluteFilePath(name); }
    static QString page(const QString &name) { return InvoiceBatchFolder::pagesDir(dir()) + QLatin1Char('/') + name; }
    static QStringList definitionArgs(bool withMask = true)
    {
        QStringList args{QStringLiteral("/C") + InvoiceBatchFolder::database(dir()),
                         QStringLiteral("/D%1").arg(InvoiceBatchFolder::DocumentType)};
        if (withMask)
            args << QStringLiteral("/M") + InvoiceBatchFolder::MaskName;
        return args;
    }
    static BatchProcessResult run(const QStringList &more, bool withMask = true)
    {
        return runBatch(definitionArgs(withMask) + more, InvoiceBatchFolder::platformDir(dir()));
    }
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static BatchReport report(const QString &jsonFile)
    {
        return BatchReport::fromJson(read(jsonFile), jsonFile);
    }
    static const BatchRow *rowOf(const BatchReport &r, const QString &file, int area)
    {
        for (const BatchRow &row : r.Rows)
            if (row.File == page(file) && row.Area == area)
                return &row;
        return nullptr;
    }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline BatchProcessResult *s_full = nullptr;
    static inline QByteArray *s_databaseBefore = nullptr;
};

// What each scan gives per area: read with the code's value unless listed.
struct Expected
{
    BatchStatus Status;
    QString Value;
    QString Reason;
};

Expected expectedFor(const QString &file, int area, int pageNumber = 1)
{
    if ((file == u"06-ohne-archivnr.tif" || (file == u"11-zwei-seiten.pdf" && pageNumber == 2)) && area == 5)
        return {BatchStatus::Missing, {}, {}};
    if (file == u"07-kurze-nummer.tif" && area == 1)
        return {BatchStatus::Rejected, QStringLiteral("RE-2024-04711"),
                QStringLiteral("Länge 13 nicht in 14..14; passt nicht zum Muster \"RE-####-######\"")};
    if (file == u"08-beschaedigt.tif")
        return {BatchStatus::Error, {}, QStringLiteral("Die Bilddatei \"%1\" ist beschädigt oder unvollständig (")};
    return {BatchStatus::Read, Values[area - 1], {}};
}

TEST_F(BatchFolder, EveryPageAndAreaGivesTheExpectedRowInFileOrder)
{
    ASSERT_EQ(s_full->ExitCode, 0) << qPrintable(s_full->Err);
    const BatchReport r = report(path(QStringLiteral("full.json")));
    ASSERT_EQ(r.Rows.size(), 12 * 5);
    qsizetype i = 0;
    for (const QString &file : AllFiles) {
        for (int p = 1; p <= pagesOf(file); ++p) {
            for (int area = 1; area <= 5; ++area, ++i) {
                SCOPED_TRACE(qPrintable(QStringLiteral("%1 page %2 area %3").arg(file).arg(p).arg(area)));
                const BatchRow &row = r.Rows[i];
                const Expected e = expectedFor(file, area, p);
                EXPECT_EQ(row.File, page(file));
                EXPECT_EQ(row.Page, p);
                EXPECT_EQ(row.Area, area);
                EXPECT_EQ(row.AreaName, Names[area - 1]);
                EXPECT_EQ(row.IndexFields, BoundFields[area - 1]);
                EXPECT_EQ(row.Status, e.Status);
                EXPECT_EQ(row.Value, e.Value);
                // A damaged file's reason ends in libtiff's own words.
                const QString reason = e.Reason.contains(u"%1") ? e.Reason.arg(page(file)) : e.Reason;
                if (e.Status == BatchStatus::Error)
                    EXPECT_TRUE(row.Reason.startsWith(reason)) << row.Reason.toStdString();
                else
                    EXPECT_EQ(row.Reason, reason);
                // A position exactly where a code was found.
                EXPECT_EQ(row.Position.has_value(), e.Status == BatchStatus::Read || e.Status == BatchStatus::Rejected);
            }
        }
    }
}

TEST_F(BatchFolder, TheDatabaseIsOnlyRead)
{
    ASSERT_FALSE(s_databaseBefore->isEmpty());
    EXPECT_EQ(read(InvoiceBatchFolder::database(dir())), *s_databaseBefore);
}

TEST_F(BatchFolder, PositionsFollowThePrintOnThePage)
{
    const BatchReport r = report(path(QStringLiteral("full.json")));
    for (int area = 1; area <= 5; ++area) {
        SCOPED_TRACE(area);
        const BatchRow *original = rowOf(r, QStringLiteral("01-original.tif"), area);
        const BatchRow *shifted = rowOf(r, QStringLiteral("02-verschoben.tif"), area);
        const BatchRow *small = rowOf(r, QStringLiteral("03-200dpi.tif"), area);
        const BatchRow *fax = rowOf(r, QStringLiteral("fax/09-fax.tif"), area);
        const BatchRow *pdf = rowOf(r, QStringLiteral("11-zwei-seiten.pdf"), area);
        ASSERT_TRUE(original && shifted && small && fax && pdf);
        ASSERT_TRUE(original->Position && shifted->Position && small->Position && fax->Position && pdf->Position);
        EXPECT_NEAR(pdf->Position->left(), original->Position->left(), 3);
        EXPECT_NEAR(pdf->Position->top(), original->Position->top(), 3);
        EXPECT_EQ(shifted->Position->topLeft(), original->Position->topLeft() + InvoiceBatchFolder::Shift);
        EXPECT_EQ(shifted->Position->size(), original->Position->size());
        EXPECT_NEAR(small->Position->left(), original->Position->left() * 2 / 3, 3);
        EXPECT_NEAR(small->Position->top(), original->Position->top() * 2 / 3, 3);
        EXPECT_EQ(fax->Position, original->Position);
    }
}

TEST_F(BatchFolder, SummaryOnStandardOutputAndInTheJson)
{
    struct Line
    {
        int read, missing, rejected, errors;
    };
    const Line lines[] = {{10, 0, 1, 1}, {11, 0, 0, 1}, {11, 0, 0, 1}, {11, 0, 0, 1}, {9, 2, 0, 1}};
    const QList<BatchAreaSummary> summary = report(path(QStringLiteral("full.json"))).summary();
    ASSERT_EQ(summary.size(), 5);
    for (int a = 0; a < 5; ++a) {
        SCOPED_TRACE(a + 1);
        const Line &l = lines[a];
        EXPECT_EQ(summary[a].Area, a + 1);
        EXPECT_EQ(summary[a].Pages, 12);
        EXPECT_EQ(summary[a].Read, l.read);
        EXPECT_EQ(summary[a].Missing, l.missing);
        EXPECT_EQ(summary[a].Rejected, l.rejected);
        EXPECT_EQ(summary[a].Errors, l.errors);
        EXPECT_DOUBLE_EQ(summary[a].ReadRate, l.read / 12.0);
        const QRegularExpression printed(
            QStringLiteral("^ +%1  %2 +12 +%3 +%4 +%5 +%6 +%7 % +\\d+ ms$")
                .arg(a + 1)
                .arg(QRegularExpression::escape(Names[a]))
                .arg(l.read)
                .arg(l.missing)
                .arg(l.rejected)
                .arg(l.errors)
                .arg(QString::number(l.read * 100.0 / 12, 'f', 1).replace(u'.', u',')),
            QRegularExpression::MultilineOption);
        EXPECT_TRUE(printed.match(s_full->Out).hasMatch()) << qPrintable(s_full->Out);
    }
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^12 Seiten in \\d+,\\d s: \\d+,\\d\\d Seiten/s$"),
                                   QRegularExpression::MultilineOption)
                    .match(s_full->Out)
                    .hasMatch());
    // Standard error is no terminal here: plain progress lines, the last one complete.
    EXPECT_TRUE(s_full->Err.contains(QStringLiteral("12/12 Seiten, "))) << qPrintable(s_full->Err);
    EXPECT_FALSE(s_full->Err.contains(QLatin1Char('\r')));

    // The JSON's own summary says the same as the one computed from its rows.
    const QJsonObject json = QJsonDocument::fromJson(read(path(QStringLiteral("full.json")))).object();
    const QJsonObject first = json.value(QStringLiteral("summary")).toArray().at(0).toObject();
    EXPECT_EQ(first.value(QStringLiteral("area_name")).toString(), Names[0]);
    EXPECT_EQ(first.value(QStringLiteral("pages")).toInt(), 12);
    EXPECT_EQ(first.value(QStringLiteral("rejected")).toInt(), 1);
    EXPECT_DOUBLE_EQ(first.value(QStringLiteral("read_rate")).toDouble(), 0.8333);
    EXPECT_TRUE(first.value(QStringLiteral("median_ms")).isDouble());
}

TEST_F(BatchFolder, CsvHoldsTheSameRowsQuotedAsRfc4180)
{
    const QList<QByteArray> lines = read(path(QStringLiteral("full.csv"))).split('\n');
    ASSERT_GE(lines.size(), 62);
    EXPECT_EQ(lines[0], "file,page,area,area_name,index_fields,status,value,reason,ms,left,top,width,height\r");
    // The payment data holds commas, the damaged file's message quotes.
    const QByteArray payment = lines[4];
    EXPECT_TRUE(payment.contains(",Zahlungsdaten,,read,\"" + Payment.toUtf8() + "\",,")) << payment.constData();
    const QByteArray missing = lines[30];
    EXPECT_TRUE(missing.endsWith(",Archivnummer,Archivnummer,missing,,," + missing.split(',')[8] + ",,,,\r"))
        << missing.constData();
    const QByteArray damaged = lines[36];
    EXPECT_TRUE(damaged.contains(",error,,\"Die Bilddatei \"\"" + page(QStringLiteral("08-beschaedigt.tif")).toUtf8() +
                                 "\"\" ist beschädigt oder unvollständig ("))
        << damaged.constData();
    EXPECT_TRUE(lines[31].contains("Rechnungsnummer,Rechnungsnummer,rejected,RE-2024-04711,\"Länge 13 nicht in 14..14; "
                                   "passt nicht zum Muster \"\"RE-####-######\"\"\","))
        << lines[31].constData();
    EXPECT_EQ(lines[61], "");
}

TEST_F(BatchFolder, HtmlIsOneGermanFileWithAPicturePerMissAndRefusal)
{
    const QString html = QString::fromUtf8(read(path(QStringLiteral("full.html"))));
    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<html lang=\"de\">")));
    // Self-contained: no scripts, no addresses but the pictures' data.
    EXPECT_FALSE(html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));
    EXPECT_FALSE(html.contains(QStringLiteral("http"), Qt::CaseInsensitive));
    const QRegularExpression source(QStringLiteral("src=\"([^\"]*)\""));
    int pictures = 0;
    for (auto it = source.globalMatch(html); it.hasNext(); ++pictures)
        EXPECT_TRUE(it.next().captured(1).startsWith(QStringLiteral("data:image/")));
    EXPECT_EQ(pictures, 3);
    const QRegularExpression width(QStringLiteral("<img [^>]*width=\"(\\d+)\""));
    for (auto it = width.globalMatch(html); it.hasNext();)
        EXPECT_LE(it.next().captured(1).toInt(), 400);
    EXPECT_TRUE(html.contains(QStringLiteral("Länge 13 nicht in 14..14")));
    EXPECT_TRUE(html.contains(QStringLiteral("kein Code gefunden")));
    EXPECT_TRUE(html.contains(QStringLiteral("08-beschaedigt.tif")));
    EXPECT_EQ(html.count(QStringLiteral("<div class=\"bar\"")), 5);
    // The damaged file's five error rows are one line.
    EXPECT_TRUE(html.contains(QStringLiteral("08-beschaedigt.tif</td><td class=\"n\">1</td><td>1, 2, 3, 4, 5</td>")));
}

TEST_F(BatchFolder, HtmlPicturesAreCappedInNumberAndWidth)
{
    const QString html = QString::fromUtf8(BatchHtmlReport(report(path(QStringLiteral("full.json"))), {1, 120}));
    EXPECT_EQ(html.count(QStringLiteral("src=\"data:image/")), 1);
    EXPECT_TRUE(html.contains(QStringLiteral("2 weitere nicht gelesene Bereiche ohne Bild")));
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("<img [^>]*width=\"(\\d+)\" height=\"(\\d+)\"")).match(html);
    ASSERT_TRUE(size.hasMatch());
    EXPECT_EQ(size.captured(1).toInt(), 120);
    EXPECT_GT(size.captured(2).toInt(), 10);
}

TEST_F(BatchFolder, WithoutAFilingMaskTheFieldsAreNamedByTheirRow)
{
    const BatchProcessResult r =
        run({QStringLiteral("--json"), path(QStringLiteral("nomask.json")), page(QStringLiteral("01-original.tif"))},
            false);
    ASSERT_EQ(r.ExitCode, 0) << qPrintable(r.Err);
    const BatchReport rep = report(path(QStringLiteral("nomask.json")));
    ASSERT_EQ(rep.Rows.size(), 5);
    const QList<QStringList> expected{{QStringLiteral("Feld 1")}, {QStringLiteral("Feld 2")}, {}, {},
                                      {QStringLiteral("Feld 6")}};
    for (int a = 0; a < 5; ++a)
        EXPECT_EQ(rep.Rows[a].IndexFields, expected[a]);
}

TEST_F(BatchFolder, ProgramsThatCannotStartSayWhyAndEndWithTwo)
{
    QDir().mkpath(path(QStringLiteral("leer")));
    QFile::copy(page(QStringLiteral("01-original.tif")), path(QStringLiteral("leer/liesmich.txt")));
    const QString pages = InvoiceBatchFolder::pagesDir(dir());
    const QString db = QStringLiteral("/C") + InvoiceBatchFolder::database(dir());
    struct Case
    {
        QStringList args;
        QString message;
    };
    const Case cases[] = {
        {{db, QStringLiteral("/D99"), pages}, QStringLiteral("Für die Dokumentart 99 sind keine Barcode-Bereiche")},
        {{QStringLiteral("/C") + path(QStringLiteral("fehlt.db")), QStringLiteral("/D5"), pages},
         QStringLiteral("Die Datenbank konnte nicht geöffnet werden!")},
        {{QStringLiteral("/Cpostgresql://batch:geheim@127.0.0.1:1/tessalon"), QStringLiteral("/D5"), pages},
         QStringLiteral("Die Datenbank konnte nicht geöffnet werden! ")},
        {{db, QStringLiteral("/D5"), path(QStringLiteral("leer"))}, QStringLiteral("Es wurde keine Bilddatei gefunden")},
        {{db, QStringLiteral("/D5"), path(QStringLiteral("gibt-es-nicht"))}, QStringLiteral("existiert nicht")},
        {{db, QStringLiteral("/D5"), QStringLiteral("--shard"), QStringLiteral("4/3"), pages},
         QStringLiteral("--shard braucht K/N")},
        {{db, QStringLiteral("/D5"), QStringLiteral("--jobs"), QStringLiteral("0"), pages},
         QStringLiteral("--jobs braucht")},
        {{db, QStringLiteral("/Dfünf"), pages}, QStringLiteral("keine ganze Zahl")},
        {{QStringLiteral("/D5"), pages}, QStringLiteral("Die Datenquelle fehlt")},
        {{db, QStringLiteral("/D5"), QStringLiteral("--csv"), path(QStringLiteral("gibt-es-nicht/x.csv")), pages},
         QStringLiteral("kann nicht geschrieben werden")},
        {{QStringLiteral("--merge"), path(QStringLiteral("m.json")), path(QStringLiteral("fehlt.json"))},
         QStringLiteral("kann nicht gelesen werden")},
        {{QStringLiteral("--merge"), path(QStringLiteral("m.json")), page(QStringLiteral("01-original.tif"))},
         QStringLiteral("kein gültiges JSON")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.args.join(QLatin1Char(' '))));
        const BatchProcessResult r = runBatch(c.args, InvoiceBatchFolder::platformDir(dir()));
        EXPECT_EQ(r.ExitCode, 2);
        EXPECT_TRUE(r.Err.startsWith(QStringLiteral("barcode-batch: ")) && r.Err.contains(c.message))
            << qPrintable(r.Err);
        EXPECT_TRUE(r.Out.isEmpty());
        EXPECT_FALSE(r.Err.contains(QStringLiteral("geheim")));
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("m.json"))));
}

TEST_F(BatchFolder, AReaderThatCrashesOnOnePageCostsThatPageOnly)
{
    // A stand-in for the helper that dies on the tilted scan and hands
    // everything else to the real one.
    const QString wrapper = path(QStringLiteral("crashing-reader"));
    QFile script(wrapper);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nrequest=$(cat)\ncase \"$request\" in *05-schief*) kill -SEGV $$ ;; esac\n"
                 "printf '%s' \"$request\" | exec '" BCE_BIN_DIR "/barcode-reader-server'\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcess p;
    QProcessEnvironment env = batchEnvironment(InvoiceBatchFolder::platformDir(dir()));
    env.insert(QStringLiteral("BCE_READER_SERVER"), wrapper);
    p.setProcessEnvironment(env);
    p.start(batchProgram(), definitionArgs() + QStringList{QStringLiteral("--json"), path(QStringLiteral("crash.json")),
                                                            page(QStringLiteral("04-scan.JPG")),
                                                            page(QStringLiteral("05-schief.tif")),
                                                            page(QStringLiteral("06-ohne-archivnr.tif"))});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const BatchReport r = report(path(QStringLiteral("crash.json")));
    ASSERT_EQ(r.Rows.size(), 15);
    for (const BatchRow &row : r.Rows) {
        SCOPED_TRACE(qPrintable(row.File));
        if (row.File.endsWith(QStringLiteral("05-schief.tif"))) {
            EXPECT_EQ(row.Status, BatchStatus::Error);
            EXPECT_TRUE(row.Reason.endsWith(QStringLiteral("Der Barcode-Leser wurde unerwartet beendet.")))
                << qPrintable(row.Reason);
        } else {
            EXPECT_EQ(row.Status, expectedFor(QFileInfo(row.File).fileName(), row.Area).Status);
        }
    }
}

TEST_F(BatchFolder, CtrlCStopsAndStillWritesTheRowsDoneAndTheSummary)
{
    const QString many = path(QStringLiteral("viele"));
    QDir().mkpath(many);
    for (int i = 0; i < 40; ++i)
        QFile::copy(page(QStringLiteral("fax/09-fax.tif")), many + QStringLiteral("/seite-%1.tif").arg(i, 2, 10, QLatin1Char('0')));

    QProcess p;
    p.setProcessEnvironment(batchEnvironment(InvoiceBatchFolder::platformDir(dir())));
    p.start(batchProgram(), definitionArgs() + QStringList{QStringLiteral("--jobs"), QStringLiteral("1"),
                                                            QStringLiteral("--json"), path(QStringLiteral("stop.json")),
                                                            QStringLiteral("--csv"), path(QStringLiteral("stop.csv")), many});
    ASSERT_TRUE(p.waitForStarted());
    p.setReadChannel(QProcess::StandardError);
    // The first progress line comes once the definitions are loaded. Which
    // count it shows depends on the machine's speed (plain lines are written
    // now and then, not per page), so any count will do.
    QByteArray err;
    while (!err.contains("/40 Seiten") && p.waitForReadyRead(30000))
        err += p.readAllStandardError();
    ASSERT_TRUE(err.contains("/40 Seiten")) << err.constData();
    ASSERT_FALSE(err.contains("40/40 Seiten")) << "the run ended before it could be interrupted";
    {
        // The definitions are loaded: the run holds no lock on the database.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("batch-lock-probe"));
        db.setDatabaseName(InvoiceBatchFolder::database(dir()));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE"))) << qPrintable(q.lastError().text());
        EXPECT_TRUE(q.exec(QStringLiteral("COMMIT")));
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("batch-lock-probe"));
    QThread::msleep(300);
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    // A guard against a run that does not stop, not a measure of speed.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    err += p.readAllStandardError();
    EXPECT_TRUE(err.contains("Abgebrochen: ")) << err.constData();
    p.setReadChannel(QProcess::StandardOutput);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_TRUE(out.startsWith(QStringLiteral("Bereich  Name"))) << qPrintable(out);

    // Every row done is kept, each of them read: the reader processes got
    // the Ctrl-C too, but a scan it broke leaves no error row. Pages come in
    // order, and only the page under way may lack its last areas.
    const BatchReport r = report(path(QStringLiteral("stop.json")));
    EXPECT_LT(r.Rows.size(), 200);
    QMap<QString, QList<int>> areasOf;
    for (const BatchRow &row : r.Rows) {
        EXPECT_EQ(row.Status, BatchStatus::Read) << qPrintable(row.Reason);
        areasOf[row.File].append(row.Area);
    }
    int whole = 0;
    int partial = 0;
    for (const QList<int> &areas : areasOf) {
        for (int i = 0; i < areas.size(); ++i)
            EXPECT_EQ(areas[i], i + 1);
        (areas.size() == 5 ? whole : partial)++;
    }
    EXPECT_LE(partial, 1);
    EXPECT_TRUE(out.contains(QStringLiteral("\n%1 Seiten in ").arg(whole))) << qPrintable(out);
    EXPECT_EQ(read(path(QStringLiteral("stop.csv"))).count('\n'), r.Rows.size() + 1);
}

TEST_F(BatchFolder, ShardsRunByGnuParallelJoinToTheWholeRun)
{
    const QString parallel = QStandardPaths::findExecutable(QStringLiteral("parallel"));
    ASSERT_FALSE(parallel.isEmpty()) << "GNU parallel (Debian package parallel) is missing";
    // Each shard as a job of GNU parallel, the way N machines would share
    // the folder; {} is the shard's number.
    QStringList command{QStringLiteral("--will-cite"), QStringLiteral("--halt"), QStringLiteral("never"),
                        batchProgram()};
    command += definitionArgs();
    command += {QStringLiteral("--jobs"), QStringLiteral("1"), QStringLiteral("--shard"), QStringLiteral("{}/3"),
                QStringLiteral("--json"), path(QStringLiteral("shard-{}.json")), InvoiceBatchFolder::pagesDir(dir()),
                QStringLiteral(":::"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    QProcess p;
    p.setProcessEnvironment(batchEnvironment(InvoiceBatchFolder::platformDir(dir())));
    p.start(parallel, command);
    ASSERT_TRUE(p.waitForFinished(300000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();

    // Files 1, 4, 7, 10 / 2, 5, 8, 11 / 3, 6, 9 (the PDF of two pages) of
    // the sorted list.
    const int pagesPerShard[] = {4, 4, 4};
    QSet<QString> seen;
    for (int k = 1; k <= 3; ++k) {
        const BatchReport shard = report(path(QStringLiteral("shard-%1.json").arg(k)));
        EXPECT_EQ(shard.Rows.size(), pagesPerShard[k - 1] * 5);
        for (const BatchRow &row : shard.Rows) {
            const qsizetype index = AllFiles.indexOf(row.File.mid(InvoiceBatchFolder::pagesDir(dir()).size() + 1));
            EXPECT_EQ(index % 3, k - 1) << qPrintable(row.File);
            seen.insert(row.File);
        }
    }
    EXPECT_EQ(seen.size(), AllFiles.size());

    const BatchProcessResult merged =
        runBatch({QStringLiteral("--merge"), path(QStringLiteral("merged.json")), path(QStringLiteral("shard-3.json")),
                  path(QStringLiteral("shard-1.json")), path(QStringLiteral("shard-2.json")), QStringLiteral("--csv"),
                  path(QStringLiteral("merged.csv")), QStringLiteral("--html"), path(QStringLiteral("merged.html"))},
                 InvoiceBatchFolder::platformDir(dir()));
    ASSERT_EQ(merged.ExitCode, 0) << qPrintable(merged.Err);
    BatchReport joined = report(path(QStringLiteral("merged.json")));
    BatchReport whole = report(path(QStringLiteral("full.json")));
    for (BatchReport *r : {&joined, &whole})
        for (BatchRow &row : r->Rows)
            row.Ms = 0;
    EXPECT_EQ(joined.Rows, whole.Rows);
    EXPECT_EQ(joined.Areas, whole.Areas);
    EXPECT_EQ(joined.summary().size(), 5);
    EXPECT_TRUE(merged.Out.contains(QRegularExpression(QStringLiteral("^ +1  Rechnungsnummer +12 +10 +0 +1 +1 "),
                                                       QRegularExpression::MultilineOption)))
        << qPrintable(merged.Out);
    EXPECT_EQ(read(path(QStringLiteral("merged.csv"))).count('\n'), 61);
    EXPECT_EQ(QString::fromUtf8(read(path(QStringLiteral("merged.html")))).count(QStringLiteral("src=\"data:image/")), 3);
}

} // namespace
