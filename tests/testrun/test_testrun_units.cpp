// The test run's units without a window: the definitions as the window holds
// them, the result per area with the change against the run before, the
// rows that need a look, and the two tables' models with their sort order.
#include "BatchDefinitions.h"
#include "TestRunAreaModel.h"
#include "TestRunProblemModel.h"
#include "TestRunResult.h"

#include <QSortFilterProxyModel>
#include <gtest/gtest.h>

namespace {

// Builds a row with only the fields the tables and summaries read; value and reason default to
// empty, and every other field keeps what a default BatchRow holds.
BatchRow row(const QString &file, int page, int area, const QString &name, BatchStatus status,
             const QString &value = {}, const QString &reason = {})
{
    BatchRow r;
    r.File = file;
    r.Page = page;
    r.Area = area;
    r.AreaName = name;
    r.Status = status;
    r.Value = value;
    r.Reason = reason;
    return r;
}

// Two areas over four pages: "Nummer" reads 3 of 4 (one refused), "EAN"
// reads 2 (one missing, one error).
BatchRunResult fourPages(const QString &second = QStringLiteral("EAN"), BatchStatus secondOnPage4 = BatchStatus::Missing)
{
    BatchRunResult run;
    // The second area's name comes from the caller, so a later run can use it under a name of its
    // own.
    run.Report.Areas = {{1, QStringLiteral("Nummer"), QStringLiteral("1,1,2,2"), {}},
                        {2, second, QStringLiteral("3,3,4,4"), {}}};
    for (int p = 1; p <= 4; ++p) {
        const QString file = QStringLiteral("/scans/%1.tif").arg(p);
        run.Report.Rows << row(file, 1, 1, QStringLiteral("Nummer"),
                               p == 2 ? BatchStatus::Rejected : BatchStatus::Read, QStringLiteral("N-%1").arg(p),
                               p == 2 ? QStringLiteral("Länge 3 nicht in 5..5") : QString());
        // Page 3 is always an error and page 4 takes the caller's status: with the default Missing
        // the second area reads 2 of 4, and with Read it reads 3 of 4, which gives the +25 % in
        // the comparison test.
        const BatchStatus s = p == 3 ? BatchStatus::Error : p == 4 ? secondOnPage4 : BatchStatus::Read;
        // Only read rows carry a value and only error rows a reason, so the text for page 4's miss
        // must come from TestRunTexts rather than from the row.
        run.Report.Rows << row(file, 1, 2, second, s, s == BatchStatus::Read ? QStringLiteral("400") : QString(),
                               s == BatchStatus::Error ? QStringLiteral("Die Bilddatei ist beschädigt") : QString());
    }
    // 4 pages in 8.0 s give the 0,5 pages per second that the headline test expects.
    run.PagesDone = 4;
    run.PagesTotal = 4;
    run.Seconds = 8.0;
    return run;
}

TEST(TestRunDefinitions, WindowAreasAreNumberedInListOrderWithTheirBoundFields)
{
    // Areas are numbered by their place in the list, so d.Areas[0] is number 1 and not the 7 given
    // to its field.
    TOCRField a(7), b(9), c(11);
    a.Name = QStringLiteral("A");
    b.Name = QStringLiteral("B");
    c.Name = QStringLiteral("C");
    // A setting on the field must reach the area unchanged, so the whole field travels with it.
    b.MinLen = 14;
    // Field order decides the order of the names; 0 and numbers past the
    // list (a binding to an area deleted since) bind nothing.
    const BatchDefinitions d = DefinitionsFromWindow(
        {a, b, c}, {{QStringLiteral("Rechnung"), 2}, {QStringLiteral("Datum"), 0}, {QStringLiteral("Kunde"), 2},
                    {QStringLiteral("Alt"), 4}, {QStringLiteral("Archiv"), 1}});
    ASSERT_EQ(d.Areas.size(), 3);
    EXPECT_EQ(d.Areas[0].Number, 1);
    EXPECT_EQ(d.Areas[2].Number, 3);
    EXPECT_EQ(d.Areas[1].Field.Name, QStringLiteral("B"));
    EXPECT_EQ(d.Areas[1].Field.MinLen, 14);
    EXPECT_EQ(d.Areas[0].IndexFields, QStringList{QStringLiteral("Archiv")});
    // Both bindings to 2 land on the second area in binding order; Datum (0) and Alt (4, past
    // three fields) are dropped, and Archiv goes to area 1.
    EXPECT_EQ(d.Areas[1].IndexFields, (QStringList{QStringLiteral("Rechnung"), QStringLiteral("Kunde")}));
    EXPECT_TRUE(d.Areas[2].IndexFields.isEmpty());
}

TEST(TestRunResultModel, LinesPerAreaAndTheRowsThatNeedALook)
{
    const TestRunResult r(fourPages(), {QStringLiteral("/scans")});
    ASSERT_EQ(r.areaLines().size(), 2);
    const BatchAreaSummary &n = r.areaLines()[0].Summary;
    EXPECT_EQ(n.AreaName, QStringLiteral("Nummer"));
    EXPECT_EQ(n.Read, 3);
    EXPECT_EQ(n.Rejected, 1);
    // Nummer has 3 of 4 pages read, so the rate is 0.75; the rejected page counts against the
    // rate.
    EXPECT_DOUBLE_EQ(n.ReadRate, 0.75);
    const BatchAreaSummary &e = r.areaLines()[1].Summary;
    EXPECT_EQ(e.Read, 2);
    EXPECT_EQ(e.Missing, 1);
    EXPECT_EQ(e.Errors, 1);
    // No run before was passed, so nothing is compared and the difference text stays empty.
    EXPECT_FALSE(r.compared());
    EXPECT_EQ(TestRunTexts::difference(r.areaLines()[0]), QString());

    // In row order: page 2's refusal, page 3's error, page 4's miss.
    ASSERT_EQ(r.problems().size(), 3);
    EXPECT_EQ(r.problems()[0].Status, BatchStatus::Rejected);
    // A refusal is shown as the rejected value, the word abgelehnt and the row's own reason.
    EXPECT_EQ(TestRunTexts::reason(r.problems()[0]), QStringLiteral("N-2 abgelehnt: Länge 3 nicht in 5..5"));
    EXPECT_EQ(TestRunTexts::reason(r.problems()[1]), QStringLiteral("Die Bilddatei ist beschädigt"));
    // The missing row has no reason of its own, so the text is supplied by TestRunTexts.
    EXPECT_EQ(TestRunTexts::reason(r.problems()[2]), QStringLiteral("Kein Barcode im Bereich"));
    // The figures use a decimal comma and one decimal: 4 pages / 8.0 s = 0,5 pages per second.
    EXPECT_EQ(r.headline(), QStringLiteral("4 Seiten in 8,0 s (0,5 Seiten/s)"));
}

TEST(TestRunResultModel, ARunAgainComparesEachAreaByName)
{
    const TestRunResult first(fourPages(), {QStringLiteral("/scans")});
    // The second area renamed and reading one page more; a third area new.
    BatchRunResult again = fourPages(QStringLiteral("EAN"), BatchStatus::Read);
    // The new area takes number 1 and every row's area moves up by one, so numbers no longer match
    // the first run and only names can pair the areas.
    again.Report.Areas.prepend({1, QStringLiteral("Neu"), QStringLiteral("5,5,6,6"), {}});
    for (BatchRow &r : again.Report.Rows)
        r.Area += 1;
    again.Report.Areas[1].Area = 2;
    again.Report.Areas[2].Area = 3;
    again.Report.Rows << row(QStringLiteral("/scans/1.tif"), 1, 1, QStringLiteral("Neu"), BatchStatus::Missing);
    const TestRunResult second(again, {QStringLiteral("/scans")}, &first);
    ASSERT_TRUE(second.compared());
    ASSERT_EQ(second.areaLines().size(), 3);
    // Matched by name although the numbers moved.
    EXPECT_EQ(second.areaLines()[0].Summary.AreaName, QStringLiteral("Neu"));
    EXPECT_TRUE(second.areaLines()[0].New);
    EXPECT_EQ(TestRunTexts::difference(second.areaLines()[0]), QStringLiteral("neu"));
    // Nummer stays at 75 % (±0,0 %); EAN goes from 50 % to 75 %, which is +25,0 %.
    EXPECT_EQ(TestRunTexts::difference(second.areaLines()[1]), QStringLiteral("±0,0 %"));
    EXPECT_EQ(TestRunTexts::difference(second.areaLines()[2]), QStringLiteral("+25,0 %"));
    const TestRunResult third(fourPages(), {QStringLiteral("/scans")}, &second);
    // The third run is compared with the second, not the first, so EAN falls from 75 % back to 50
    // %: −25,0 %, written with a minus sign rather than a hyphen.
    EXPECT_EQ(TestRunTexts::difference(third.areaLines()[1]), QStringLiteral("−25,0 %"));
}

TEST(TestRunResultModel, AStoppedRunSaysHowFarItCame)
{
    BatchRunResult run = fourPages();
    run.Interrupted = true;
    run.PagesDone = 1;
    run.PagesTotal = 40;
    // An interrupted run's headline gives pages done of the total, and 2.26 s is rounded to 2,3.
    run.Seconds = 2.26;
    EXPECT_EQ(TestRunResult(run, {}).headline(), QStringLiteral("Abgebrochen nach 1 von 40 Seiten (2,3 s)"));
}

TEST(TestRunTables, AreasSortByTheNumberBehindEachColumn)
{
    TestRunAreaModel model;
    BatchRunResult run = fourPages();
    // A third area that reads everything; its name sorts first.
    run.Report.Areas.append({3, QStringLiteral("Archiv"), QStringLiteral("7,7,8,8"), {}});
    for (int p = 1; p <= 4; ++p)
        run.Report.Rows << row(QStringLiteral("/scans/%1.tif").arg(p), 1, 3, QStringLiteral("Archiv"),
                               BatchStatus::Read, QStringLiteral("A"));
    model.setResult(TestRunResult(run, {}));
    QSortFilterProxyModel order;
    order.setSourceModel(&model);
    // The proxy sorts by the numbers under SortRole rather than the shown text such as "50,0 %".
    order.setSortRole(TestRunAreaModel::SortRole);
    const auto namesIn = [&] {
        QStringList names;
        for (int r = 0; r < order.rowCount(); ++r)
            names << order.index(r, TestRunAreaModel::AreaColumn).data().toString();
        return names;
    };
    // Before any sort the rows keep the order of Report.Areas.
    EXPECT_EQ(namesIn(), (QStringList{"Nummer", "EAN", "Archiv"}));
    order.sort(TestRunAreaModel::RateColumn, Qt::AscendingOrder);
    // Read rates ascending: EAN 0.5, Nummer 0.75, Archiv 1.0.
    EXPECT_EQ(namesIn(), (QStringList{"EAN", "Nummer", "Archiv"}));
    order.sort(TestRunAreaModel::AreaColumn, Qt::AscendingOrder);
    EXPECT_EQ(namesIn(), (QStringList{"Archiv", "EAN", "Nummer"}));
    order.sort(TestRunAreaModel::ErrorsColumn, Qt::DescendingOrder);
    // EAN is the only area with an error row (page 3), so it leads when sorted by errors, highest
    // first.
    EXPECT_EQ(namesIn().first(), QStringLiteral("EAN"));

    // The bar's shares: read, rejected, missing, errors.
    const QModelIndex rate = model.index(1, TestRunAreaModel::RateColumn);
    EXPECT_EQ(rate.data().toString(), QStringLiteral("50,0 %"));
    const QVariantList shares = rate.data(TestRunAreaModel::SharesRole).toList();
    ASSERT_EQ(shares.size(), 4);
    EXPECT_DOUBLE_EQ(shares[0].toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(shares[1].toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(shares[2].toDouble(), 0.25);
    // EAN's four pages: 2 read (0.5), none rejected, 1 missing (0.25), 1 error (0.25); the four
    // shares add up to 1.
    EXPECT_DOUBLE_EQ(shares[3].toDouble(), 0.25);
}

TEST(TestRunTables, ProblemsListFilePageAreaResultAndReason)
{
    TestRunProblemModel model;
    model.setResult(TestRunResult(fourPages(), {}));
    // Read rows are left out, which leaves page 2's refusal, page 3's error and page 4's miss.
    ASSERT_EQ(model.rowCount(), 3);
    const auto cell = [&](int r, int c) { return model.index(r, c).data().toString(); };
    // The cell shows only the file name; the tooltip holds the full path.
    EXPECT_EQ(cell(0, TestRunProblemModel::FileColumn), QStringLiteral("2.tif"));
    EXPECT_EQ(model.index(0, TestRunProblemModel::FileColumn).data(Qt::ToolTipRole).toString(),
              QStringLiteral("/scans/2.tif"));
    EXPECT_EQ(cell(0, TestRunProblemModel::PageColumn), QStringLiteral("1"));
    EXPECT_EQ(cell(0, TestRunProblemModel::AreaColumn), QStringLiteral("Nummer"));
    EXPECT_EQ(cell(0, TestRunProblemModel::StatusColumn), QStringLiteral("abgelehnt"));
    EXPECT_EQ(cell(1, TestRunProblemModel::StatusColumn), QStringLiteral("Fehler"));
    EXPECT_EQ(cell(2, TestRunProblemModel::StatusColumn), QStringLiteral("kein Code"));
    EXPECT_EQ(model.problem(2).File, QStringLiteral("/scans/4.tif"));

    // The file column sorts as the run lists its files: by the bytes of the
    // path, then page and area ("B" before "a", "/2" before "/10").
    BatchRunResult run;
    for (const QString &file : {QStringLiteral("/s/a.tif"), QStringLiteral("/s/B.tif"), QStringLiteral("/s/B.tif")})
        run.Report.Rows << row(file, file.contains(u'a') ? 1 : run.Report.Rows.size() == 1 ? 10 : 2, 1,
                               QStringLiteral("X"), BatchStatus::Missing);
    model.setResult(TestRunResult(run, {}));
    QSortFilterProxyModel order;
    order.setSourceModel(&model);
    order.setSortRole(TestRunProblemModel::SortRole);
    order.sort(TestRunProblemModel::FileColumn, Qt::AscendingOrder);
    QStringList seen;
    for (int r = 0; r < order.rowCount(); ++r)
        seen << order.index(r, 0).data().toString() + QLatin1Char(':') + order.index(r, 1).data().toString();
    // "B" (0x42) sorts before "a" (0x61) by bytes, and within B.tif pages compare as numbers, so 2
    // comes before 10.
    EXPECT_EQ(seen, (QStringList{"B.tif:2", "B.tif:10", "a.tif:1"}));
}

} // namespace
