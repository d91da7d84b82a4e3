/*
 * Turns batch results and progress into the German console texts: a fixed-width summary table for
 * standard output and progress lines for standard error. BatchProgressText builds its line from
 * BatchPagesPerSecond and BatchTimeLeftText, and BatchProgressPrinter::show is fed the running
 * counts. On a terminal it redraws one line in place; otherwise it limits plain lines through
 * m_lastLine and m_lastDone. finish is meant to follow the last show, to end the bar's line.
 * Numbers use a decimal comma through BatchDecimalText.
 */
#include "BatchConsole.h"

#include <QStringList>
#include <cmath>

namespace {

QString decimal(double value, int decimals)
{
    return BatchDecimalText(value, decimals);
}

// Rounds to whole seconds, then shows m:ss below an hour and h:mm:ss from 3600 s on: 26.4 gives
// "0:26" and 3725 gives "1:02:05".
QString duration(double seconds)
{
    const qint64 s = static_cast<qint64>(std::llround(seconds));
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString BatchSummaryText(const QList<BatchAreaSummary> &summary, std::int32_t pages, double seconds)
{
    // Starts at 4, the length of the heading "Name", so the column is never narrower than its
    // heading.
    qsizetype nameWidth = 4;
    for (const BatchAreaSummary &line : summary)
        nameWidth = std::max(nameWidth, line.AreaName.size());
    const QStringList headings{QStringLiteral("Seiten"),    QStringLiteral("gelesen"), QStringLiteral("kein Code"),
                               QStringLiteral("abgelehnt"), QStringLiteral("Fehler"),  QStringLiteral("Lesequote"),
                               QStringLiteral("Median")};
    QString text = QStringLiteral("Bereich  ") + QStringLiteral("Name").leftJustified(nameWidth);
    for (const QString &h : headings)
        text += QStringLiteral("  ") + h;
    text += QLatin1Char('\n');
    for (const BatchAreaSummary &line : summary) {
        const QStringList cells{QString::number(line.Pages),
                                QString::number(line.Read),
                                QString::number(line.Missing),
                                QString::number(line.Rejected),
                                QString::number(line.Errors),
                                decimal(line.ReadRate * 100.0, 1) + QStringLiteral(" %"),
                                decimal(line.MedianMs, 0) + QStringLiteral(" ms")};
        // The area number is padded to 7, the length of "Bereich", and each cell to its heading's
        // width; rightJustified does not cut longer values, so these push the later columns to the
        // right.
        text += QString::number(line.Area).rightJustified(7) + QStringLiteral("  ") +
                line.AreaName.leftJustified(nameWidth);
        for (qsizetype i = 0; i < cells.size(); ++i)
            text += QStringLiteral("  ") + cells[i].rightJustified(headings[i].size());
        text += QLatin1Char('\n');
    }
    // No division when no time has passed: a zero-second run reports 0 pages per second.
    const double rate = seconds > 0.0 ? pages / seconds : 0.0;
    text += QStringLiteral("%1 Seiten in %2 s: %3 Seiten/s\n")
                .arg(pages)
                .arg(decimal(seconds, 1), decimal(rate, 2));
    return text;
}

QString BatchDecimalText(double value, int decimals)
{
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

double BatchPagesPerSecond(const BatchProgress &progress)
{
    return progress.Seconds > 0.0 ? progress.PagesDone / progress.Seconds : 0.0;
}

QString BatchTimeLeftText(const BatchProgress &progress)
{
    const double rate = BatchPagesPerSecond(progress);
    // Pages left divided by the speed so far: 12 of 100 pages at 3.4 pages/s leaves 88 / 3.4 ≈
    // 25.9 s, shown as "0:26".
    return progress.PagesDone > 0 && rate > 0.0 ? duration((progress.PagesTotal - progress.PagesDone) / rate)
                                                : QStringLiteral("-:--");
}

QString BatchProgressText(const BatchProgress &progress)
{
    return QStringLiteral("%1/%2 Seiten, %3 Seiten/s, noch %4")
        .arg(progress.PagesDone)
        .arg(progress.PagesTotal)
        .arg(decimal(BatchPagesPerSecond(progress), 1), BatchTimeLeftText(progress));
}

BatchProgressPrinter::BatchProgressPrinter(std::FILE *stream, bool terminal, double lineIntervalSeconds)
    : m_stream(stream), m_terminal(terminal), m_interval(lineIntervalSeconds)
{
}

void BatchProgressPrinter::show(const BatchProgress &progress)
{
    if (m_terminal) {
        const int width = 30;
        // Integer share of the 30 columns: 12 of 100 pages gives 360 / 100 = 3 marks; with no
        // pages in total the bar is drawn full.
        const int filled = progress.PagesTotal > 0 ? width * progress.PagesDone / progress.PagesTotal : width;
        const QString bar = QString(filled, QLatin1Char('#')) + QString(width - filled, QLatin1Char('-'));
        const QString line = QStringLiteral("\r[%1] %2 ").arg(bar, BatchProgressText(progress));
        std::fputs(line.toLocal8Bit().constData(), m_stream);
        // Erases whatever a longer earlier text left on the line, since the carriage return only
        // moves back to the line's start.
        std::fputs("\x1b[K", m_stream);
        std::fflush(m_stream);
        m_drawn = true;
        return;
    }
    const bool last = progress.PagesDone == progress.PagesTotal;
    // Plain output skips repeats of the same count and otherwise waits the interval since the last
    // printed line. The final count always prints, and so does the first line, because m_lastLine
    // starts negative.
    if (progress.PagesDone == m_lastDone)
        return;
    if (!last && m_lastLine >= 0.0 && progress.Seconds - m_lastLine < m_interval)
        return;
    m_lastLine = progress.Seconds;
    m_lastDone = progress.PagesDone;
    std::fputs((BatchProgressText(progress) + QLatin1Char('\n')).toLocal8Bit().constData(), m_stream);
    std::fflush(m_stream);
}

void BatchProgressPrinter::finish()
{
    // Only a drawn bar leaves the cursor on an unfinished line; the newline keeps later output
    // from starting after it.
    if (m_terminal && m_drawn)
        std::fputs("\n", m_stream);
    std::fflush(m_stream);
}
