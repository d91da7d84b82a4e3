// The pieces of barcode-batch that need no reader: choosing and sharing out
// files, the report formats, joining shards, the refusal reasons, progress.
#include "BatchConsole.h"
#include "BatchInput.h"
#include "BatchReport.h"
#include "AppError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

BatchRow row(const QString &file, int page, int area, BatchStatus status, std::int64_t ms = 10)
{
    BatchRow r;
    r.File = file;
    r.Page = page;
    r.Area = area;
    r.AreaName = QStringLiteral("Bereich %1").arg(area);
    r.Status = status;
    r.Ms = ms;
    return r;
}

TEST(BatchShard, ParsesOnlyKOfNWithKFromOneToN)
{
    const struct
    {
        const char *text;
        bool valid;
    } cases[] = {{"1/1", true}, {"2/3", true}, {"3/3", true}, {"0/3", false}, {"4/3", false}, {"1/0", false},
                 {"-1/3", false}, {"a/3", false}, {"3", false}, {"", false}, {"1/3/5", false}, {" 1/3", false}};
    for (const auto &c : cases)
        EXPECT_EQ(BatchShard::parse(QString::fromLatin1(c.text)).has_value(), c.valid) << c.text;
}

TEST(BatchShard, TakesEveryNthFileFromKMinusOne)
{
    const QStringList files{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                            QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
    EXPECT_EQ((BatchShard{1, 3}.select(files)), (QStringList{QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("6")}));
    EXPECT_EQ((BatchShard{3, 3}.select(files)), (QStringList{QStringLiteral("2"), QStringLiteral("5")}));
    EXPECT_EQ((BatchShard{1, 1}.select(files)), files);
    EXPECT_TRUE((BatchShard{5, 9}.select(QStringList{QStringLiteral("0")})).isEmpty());
}

TEST(BatchInput, FoldersAreSearchedByExtensionInAnyCaseAndSortedByPathBytes)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    QDir().mkpath(d + QStringLiteral("/unter/tiefer"));
    const QStringList names{QStringLiteral("b.TIF"),        QStringLiteral("a.tiff"),     QStringLiteral("Z.jpeg"),
                            QStringLiteral("unter/c.Pdf"),  QStringLiteral("ä.png"),      QStringLiteral("unter/tiefer/d.BMP"),
                            QStringLiteral("e.jpg"),        QStringLiteral("notiz.txt"),  QStringLiteral("ohne"),
                            QStringLiteral("f.tif.bak")};
    for (const QString &n : names) {
        QFile f(d + QLatin1Char('/') + n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QStringList found = CollectInputFiles({d, d + QStringLiteral("/a.tiff"), d + QStringLiteral("/notiz.txt")});
    QStringList expected;
    // Upper case before lower case, umlauts (two UTF-8 bytes from 0xC3) after both.
    for (const char *n : {"Z.jpeg", "a.tiff", "b.TIF", "e.jpg", "notiz.txt", "unter/c.Pdf", "unter/tiefer/d.BMP"})
        expected << d + QLatin1Char('/') + QString::fromUtf8(n);
    expected << d + QStringLiteral("/ä.png");
    EXPECT_EQ(found, expected);
    EXPECT_THROW(CollectInputFiles({d + QStringLiteral("/fehlt")}), AppError);
}

TEST(BatchReport, CsvQuotesWhatNeedsQuotingAndLeavesThePositionEmptyWithoutACode)
{
    BatchReport report;
    BatchRow read = row(QStringLiteral("/scans/a,b.tif"), 2, 1, BatchStatus::Read, 17);
    read.AreaName = QStringLiteral("Nr. \"1\"");
    read.IndexFields = {QStringLiteral("Rechnungsnummer"), QStringLiteral("Beleg")};
    read.Value = QStringLiteral("A;B,C\nD");
    read.Position = QRect(10, 20, 30, 40);
    BatchRow missing = row(QStringLiteral("/scans/ü.tif"), 1, 3, BatchStatus::Missing, 5);
    report.Rows = {read, missing};
    EXPECT_EQ(report.toCsv(),
              QByteArray("file,page,area,area_name,index_fields,status,value,reason,ms,left,top,width,height\r\n"
                         "\"/scans/a,b.tif\",2,1,\"Nr. \"\"1\"\"\",Rechnungsnummer;Beleg,read,\"A;B,C\nD\",,17,10,20,30,40\r\n") +
                  QStringLiteral("/scans/ü.tif,1,3,Bereich 3,,missing,,,5,,,,\r\n").toUtf8());
}

TEST(BatchReport, JsonReadsBackWhatItWrote)
{
    BatchReport report;
    report.Areas = {{1, QStringLiteral("Rechnungsnummer"), QStringLiteral("10,20,300,80"), {QStringLiteral("Rechnungsnummer")}},
                    {2, QStringLiteral("Kunde"), QStringLiteral("0,0,1000,1000"), {}}};
    BatchRow rejected = row(QStringLiteral("/s/1.tif"), 1, 1, BatchStatus::Rejected, 31);
    rejected.Value = QStringLiteral("RE-1");
    rejected.Reason = QStringLiteral("Länge 4 nicht in 14..14");
    rejected.Position = QRect(5, 6, 7, 8);
    rejected.IndexFields = {QStringLiteral("Rechnungsnummer")};
    BatchRow error = row(QStringLiteral("/s/2.tif"), 3, 2, BatchStatus::Error, 0);
    error.Reason = QStringLiteral("Die Bilddatei \"/s/2.tif\" kann nicht gelesen werden.");
    report.Rows = {rejected, error, row(QStringLiteral("/s/2.tif"), 3, 1, BatchStatus::Missing)};
    const BatchReport back = BatchReport::fromJson(report.toJson(), QStringLiteral("t.json"));
    EXPECT_EQ(back.Rows, report.Rows);
    EXPECT_EQ(back.Areas, report.Areas);
    EXPECT_EQ(back.summary(), report.summary());
}

TEST(BatchReport, SummaryCountsEachStatusWithRateAndMedian)
{
    BatchReport report;
    report.Areas = {{1, QStringLiteral("A"), {}, {}}, {2, QStringLiteral("B"), {}, {}}};
    report.Rows = {row(QStringLiteral("f"), 1, 1, BatchStatus::Read, 40), row(QStringLiteral("f"), 2, 1, BatchStatus::Read, 10),
                   row(QStringLiteral("f"), 3, 1, BatchStatus::Missing, 30), row(QStringLiteral("f"), 4, 1, BatchStatus::Error, 20),
                   row(QStringLiteral("f"), 1, 7, BatchStatus::Rejected, 9)};
    const QList<BatchAreaSummary> s = report.summary();
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0], (BatchAreaSummary{1, QStringLiteral("A"), 4, 2, 1, 0, 1, 0.5, 25.0}));
    // An area without rows still has its line; one only rows name comes last.
    EXPECT_EQ(s[1], (BatchAreaSummary{2, QStringLiteral("B"), 0, 0, 0, 0, 0, 0.0, 0.0}));
    EXPECT_EQ(s[2], (BatchAreaSummary{7, QStringLiteral("Bereich 7"), 1, 0, 0, 1, 0, 0.0, 9.0}));
}

TEST(BatchReport, ForeignJsonIsRefusedWithItsSourceNamed)
{
    const char *cases[] = {
        "[]",
        "{\"summary\": []}",
        "{\"rows\": [1]}",
        "{\"rows\": [{\"file\": \"a\", \"page\": \"1\", \"area\": 1, \"area_name\": \"\", \"index_fields\": [], "
        "\"status\": \"read\", \"value\": \"\", \"reason\": \"\", \"ms\": 1, \"left\": null}]}",
        "{\"rows\": [{\"file\": \"a\", \"page\": 1, \"area\": 1, \"area_name\": \"\", \"index_fields\": [], "
        "\"status\": \"gelesen\", \"value\": \"\", \"reason\": \"\", \"ms\": 1, \"left\": null}]}",
        "{\"rows\": [{\"file\": \"a\", \"page\": 1.5, \"area\": 1, \"area_name\": \"\", \"index_fields\": [], "
        "\"status\": \"read\", \"value\": \"\", \"reason\": \"\", \"ms\": 1, \"left\": null}]}",
        "{\"rows\": [{\"file\": \"a\", \"page\": 1, \"area\": 1, \"area_name\": \"\", \"index_fields\": [], "
        "\"status\": \"read\", \"value\": \"\", \"reason\": \"\", \"ms\": 1, \"left\": 3}]}",
        "{\"rows\": [], \"areas\": [{\"area\": 1}]}",
        "{\"rows\": [",
    };
    for (const char *json : cases) {
        try {
            BatchReport::fromJson(QByteArray(json), QStringLiteral("teil-2.json"));
            ADD_FAILURE() << "taken: " << json;
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("teil-2.json: "))) << qPrintable(e.message());
        }
    }
}

TEST(BatchReport, MergeOrdersRowsByPathBytesThenPageAndArea)
{
    BatchReport one;
    one.Areas = {{2, QStringLiteral("Zwei"), QStringLiteral("1,1,2,2"), {}}};
    one.Rows = {row(QStringLiteral("/b.tif"), 1, 2, BatchStatus::Read), row(QStringLiteral("/b.tif"), 1, 1, BatchStatus::Read)};
    BatchReport two;
    two.Areas = {{1, QStringLiteral("Eins"), QStringLiteral("0,0,5,5"), {}}, {2, QStringLiteral("anders"), QString(), {}}};
    two.Rows = {row(QStringLiteral("/a.tif"), 2, 1, BatchStatus::Missing), row(QStringLiteral("/a.tif"), 1, 1, BatchStatus::Read),
                row(QStringLiteral("/B.tif"), 1, 1, BatchStatus::Read)};
    const BatchReport merged = BatchReport::merge({one, two});
    QStringList order;
    for (const BatchRow &r : merged.Rows)
        order << QStringLiteral("%1:%2:%3").arg(r.File).arg(r.Page).arg(r.Area);
    EXPECT_EQ(order, (QStringList{QStringLiteral("/B.tif:1:1"), QStringLiteral("/a.tif:1:1"), QStringLiteral("/a.tif:2:1"),
                                  QStringLiteral("/b.tif:1:1"), QStringLiteral("/b.tif:1:2")}));
    ASSERT_EQ(merged.Areas.size(), 2);
    EXPECT_EQ(merged.Areas[0].AreaName, QStringLiteral("Eins"));
    EXPECT_EQ(merged.Areas[1].AreaName, QStringLiteral("Zwei"));

    // One shard given twice would count its pages twice.
    try {
        BatchReport::merge({one, two, one});
        ADD_FAILURE() << "merged a report twice";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Seite 1 von \"/b.tif\" steht mit Bereich 1 in mehr als einem Bericht."));
    }
}

TEST(BatchConsole, ProgressSaysPagesSpeedAndTimeLeft)
{
    EXPECT_EQ(BatchProgressText({0, 10, 0.0}), QStringLiteral("0/10 Seiten, 0,0 Seiten/s, noch -:--"));
    EXPECT_EQ(BatchProgressText({5, 10, 10.0}), QStringLiteral("5/10 Seiten, 0,5 Seiten/s, noch 0:10"));
    EXPECT_EQ(BatchProgressText({1, 7201, 1.0}), QStringLiteral("1/7201 Seiten, 1,0 Seiten/s, noch 2:00:00"));
}

} // namespace
