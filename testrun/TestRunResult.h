#pragma once

#include "BatchEngine.h"
#include "BatchReport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One area's line of a test run: its counts and, after "Erneut prüfen", its
// read rate in the run before (matched by name, as the numbers shift when
// areas are added or deleted in between).
struct TestRunAreaLine
{
    BatchAreaSummary Summary;
    // Nothing on the first run, and for an area the run before did not have.
    std::optional<double> PreviousReadRate;
    // A run before exists but knew no area of this name.
    bool New = false;
};

// What a test run gave, as the result window shows it: the rows of the
// batch engine, the lines per area and the rows that need a look.
class TestRunResult
{
public:
    TestRunResult() = default;
    // previous: the run whose read rates the lines are compared with.
    TestRunResult(const BatchRunResult &run, const QStringList &paths, const TestRunResult *previous = nullptr);

    const BatchReport &report() const { return m_report; }
    // The folders and files the run was given, for "Erneut prüfen".
    const QStringList &paths() const { return m_paths; }
    bool interrupted() const { return m_interrupted; }
    std::int32_t pagesDone() const { return m_pagesDone; }
    std::int32_t pagesTotal() const { return m_pagesTotal; }
    double seconds() const { return m_seconds; }
    bool compared() const { return m_compared; }

    const QList<TestRunAreaLine> &areaLines() const { return m_lines; }
    // The misses, refusals and errors, in the order of the rows.
    const QList<BatchRow> &problems() const { return m_problems; }

    // "10 Seiten in 12,3 s (0,8 Seiten/s)" or, stopped,
    // "Abgebrochen nach 4 von 10 Seiten (12,3 s)".
    QString headline() const;

private:
    BatchReport m_report;
    QStringList m_paths;
    QList<TestRunAreaLine> m_lines;
    QList<BatchRow> m_problems;
    bool m_interrupted = false;
    bool m_compared = false;
    std::int32_t m_pagesDone = 0;
    std::int32_t m_pagesTotal = 0;
    double m_seconds = 0.0;
};

// The words of the result window.
namespace TestRunTexts {

// "gelesen", "kein Code", "abgelehnt", "Fehler"
QString status(BatchStatus status);
// "80,0 %"
QString rate(double readRate);
// The change of the read rate in percentage points: "+10,0 %", "-20,0 %",
// "±0,0 %"; "neu" for an area the run before did not have; empty without
// a run before.
QString difference(const TestRunAreaLine &line);
// What the list says about a row: "Kein Barcode im Bereich" for a miss,
// the refused value and the refusing settings, the error's text.
QString reason(const BatchRow &row);

} // namespace TestRunTexts
