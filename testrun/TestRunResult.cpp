/*
 * Builds from a batch run the figures the result window shows, and the words of its tables. The
 * constructor copies the report, makes one line per area summary, looks up each area's read rate
 * in the previous result by name, and collects every row that was not read as a problem.
 * TestRunTexts turns statuses, rates, changes and rows into display text.
 */
#include "TestRunResult.h"

#include "BatchConsole.h"

#include <QHash>
#include <cmath>

TestRunResult::TestRunResult(const BatchRunResult &run, const QStringList &paths, const TestRunResult *previous)
    : m_report(run.Report), m_paths(paths), m_interrupted(run.Interrupted), m_compared(previous != nullptr),
      m_pagesDone(run.PagesDone), m_pagesTotal(run.PagesTotal), m_seconds(run.Seconds)
{
    // Previous rates by area name. Without a previous run the hash stays empty, and no line gets a
    // rate or the New mark.
    QHash<QString, double> before;
    if (previous) {
        // Names are unique within a run; the first line wins all the same.
        for (const TestRunAreaLine &line : previous->areaLines())
            if (!before.contains(line.Summary.AreaName))
                before.insert(line.Summary.AreaName, line.Summary.ReadRate);
    }
    for (const BatchAreaSummary &summary : m_report.summary()) {
        TestRunAreaLine line;
        line.Summary = summary;
        if (previous) {
            const auto it = before.constFind(summary.AreaName);
            if (it != before.constEnd())
                line.PreviousReadRate = *it;
            else
                line.New = true;
        }
        m_lines.append(line);
    }
    // The problems keep the order of the report's rows.
    for (const BatchRow &row : m_report.Rows)
        if (row.Status != BatchStatus::Read)
            m_problems.append(row);
}

QString TestRunResult::headline() const
{
    if (m_interrupted)
        return QStringLiteral("Abgebrochen nach %1 von %2 Seiten (%3 s)")
            .arg(m_pagesDone)
            .arg(m_pagesTotal)
            .arg(BatchDecimalText(m_seconds, 1));
    // Zero seconds gives a rate of 0 rather than a division by zero.
    return QStringLiteral("%1 Seiten in %2 s (%3 Seiten/s)")
        .arg(m_pagesDone)
        .arg(BatchDecimalText(m_seconds, 1),
             BatchDecimalText(m_seconds > 0.0 ? m_pagesDone / m_seconds : 0.0, 1));
}

namespace TestRunTexts {

QString status(BatchStatus status)
{
    switch (status) {
    case BatchStatus::Read:
        return QStringLiteral("gelesen");
    case BatchStatus::Missing:
        return QStringLiteral("kein Code");
    case BatchStatus::Rejected:
        return QStringLiteral("abgelehnt");
    case BatchStatus::Error:
        return QStringLiteral("Fehler");
    }
    // Reached only for a value outside the four cases.
    return {};
}

QString rate(double readRate)
{
    return BatchDecimalText(readRate * 100.0, 1) + QStringLiteral(" %");
}

QString difference(const TestRunAreaLine &line)
{
    if (line.New)
        return QStringLiteral("neu");
    if (!line.PreviousReadRate)
        return {};
    // Rounded first, so that a change too small to show reads as none.
    const double points = std::round((line.Summary.ReadRate - *line.PreviousReadRate) * 1000.0) / 10.0;
    const QString number = BatchDecimalText(std::abs(points), 1) + QStringLiteral(" %");
    if (points > 0.0)
        return QLatin1Char('+') + number;
    // A fall uses the minus sign U+2212, not a hyphen.
    if (points < 0.0)
        return QChar(0x2212) + number;
    // No change gets the plus-minus sign.
    return QChar(0x00B1) + number;
}

QString reason(const BatchRow &row)
{
    switch (row.Status) {
    case BatchStatus::Missing:
        return QStringLiteral("Kein Barcode im Bereich");
    case BatchStatus::Rejected:
        // The row's refused value, followed by its reason.
        return QStringLiteral("%1 abgelehnt: %2").arg(row.Value, row.Reason);
    case BatchStatus::Error:
        return row.Reason;
    case BatchStatus::Read:
        return row.Value;
    }
    return {};
}

} // namespace TestRunTexts
