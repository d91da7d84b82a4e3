#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// What one area gave on one page.
enum class BatchStatus { Read, Missing, Rejected, Error };

// "read", "missing", "rejected", "error": the words of the report files.
QString batchStatusName(BatchStatus status);
std::optional<BatchStatus> batchStatusFromName(const QString &name);

struct BatchRow
{
    QString File;               // full path
    std::int32_t Page = 1;      // from 1
    std::int32_t Area = 0;      // AreaBCID
    QString AreaName;
    QStringList IndexFields;
    BatchStatus Status = BatchStatus::Missing;
    QString Value;              // read: the value; rejected: the refused code's value
    QString Reason;             // rejected: the setting that refused it; error: the message
    std::int64_t Ms = 0;
    std::optional<QRect> Position; // the code's box in page pixels, when a code was found

    friend bool operator==(const BatchRow &, const BatchRow &) = default;
};

// The areas as the report names them, with the coordinate text that the
// HTML report cuts the pictures by.
struct BatchAreaInfo
{
    std::int32_t Area = 0;
    QString AreaName;
    QString AreaText;
    QStringList IndexFields;

    friend bool operator==(const BatchAreaInfo &, const BatchAreaInfo &) = default;
};

struct BatchAreaSummary
{
    std::int32_t Area = 0;
    QString AreaName;
    std::int32_t Pages = 0;
    std::int32_t Read = 0;
    std::int32_t Missing = 0;
    std::int32_t Rejected = 0;
    std::int32_t Errors = 0;
    double ReadRate = 0.0;  // read / pages, 0 without pages
    double MedianMs = 0.0;

    friend bool operator==(const BatchAreaSummary &, const BatchAreaSummary &) = default;
};

// The rows of a run (or of several runs joined) and what is said about them.
// The summary is always computed from the rows, so that a joined report
// cannot carry counts that its rows do not show.
struct BatchReport
{
    QList<BatchAreaInfo> Areas;
    QList<BatchRow> Rows;

    // One line per area of Areas (in their order), then one for each area
    // number that only rows name.
    QList<BatchAreaSummary> summary() const;

    // Header "file,page,area,area_name,index_fields,status,value,reason,ms,
    // left,top,width,height", RFC 4180 quoting, CR LF line ends, UTF-8.
    QByteArray toCsv() const;
    // {"rows": [...], "summary": [...], "areas": [...]}
    QByteArray toJson() const;
    // Reads what toJson wrote; raises AppError naming source and the fault.
    static BatchReport fromJson(const QByteArray &json, const QString &source);

    // The reports of several shards as one: areas by number (the first
    // report's name wins), rows ordered by the bytes of their file paths,
    // then page and area. Raises AppError when two reports hold the same
    // page and area.
    static BatchReport merge(const QList<BatchReport> &reports);
};

// The order in which files are listed and shared out: by the bytes of the
// full path in UTF-8.
bool pathBytesLess(const QString &a, const QString &b);
