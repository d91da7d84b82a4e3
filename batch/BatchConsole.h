#pragma once

#include "BatchEngine.h"

#include <QString>
#include <cstdio>

// The summary table that the program prints on standard output at the end,
// then the overall speed.
QString BatchSummaryText(const QList<BatchAreaSummary> &summary, std::int32_t pages, double seconds);

// "3,4": a number with a decimal comma.
QString BatchDecimalText(double value, int decimals);
// Pages per second so far (0 before the first second).
double BatchPagesPerSecond(const BatchProgress &progress);
// The time left at the speed so far, "0:26" or "1:02:05"; "-:--" before the
// first page is done.
QString BatchTimeLeftText(const BatchProgress &progress);

// "12/100 Seiten, 3,4 Seiten/s, noch 0:26"
QString BatchProgressText(const BatchProgress &progress);

// Shows the progress on standard error: a bar redrawn in place on a
// terminal, else a plain line at most once per interval (and the last one).
class BatchProgressPrinter
{
public:
    BatchProgressPrinter(std::FILE *stream, bool terminal, double lineIntervalSeconds = 5.0);
    void show(const BatchProgress &progress);
    // Ends the bar's line on a terminal.
    void finish();

private:
    std::FILE *m_stream;
    bool m_terminal;
    double m_interval;
    double m_lastLine = -1.0;
    std::int32_t m_lastDone = -1;
    bool m_drawn = false;
};
