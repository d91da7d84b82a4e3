/*
 * Builds, writes, reads and joins the batch report. The rows are the data: summary() derives the
 * count per area, the read rate and the median time from them. toJson writes that summary next to
 * rows and areas, but fromJson reads back only areas and rows, so the summary is always derived
 * anew. toCsv writes rows only. merge joins parsed reports, sorts the rows by path bytes, page and
 * area, and refuses a repeated (file, page, area). Every parse fault goes through invalid, which
 * raises AppError naming the source and the place.
 */
#include "BatchReport.h"

#include "AppError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <algorithm>
#include <cmath>

namespace {

// Indexed by the BatchStatus value, so the order here must match the enum: Read, Missing,
// Rejected, Error.
const char *const StatusNames[] = {"read", "missing", "rejected", "error"};

QByteArray csvField(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    // Quotes only when needed: a field containing a comma, a quote or a line break is enclosed in
    // quotes, with each inner quote doubled, so a"b becomes "a""b".
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\r') || bytes.contains('\n')) {
        bytes.replace("\"", "\"\"");
        return '"' + bytes + '"';
    }
    return bytes;
}

// Takes the list by value because it sorts it. Example: {5, 1, 3} gives 3; {4, 1, 3, 2} gives (2 +
// 3) / 2 = 2.5; an empty list gives 0.
double median(QList<std::int64_t> values)
{
    if (values.isEmpty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    if (n % 2 == 1)
        return static_cast<double>(values[n / 2]);
    return (static_cast<double>(values[n / 2 - 1]) + static_cast<double>(values[n / 2])) / 2.0;
}

// Example: rounded(0.66666, 4) is round(6666.6) / 10000 = 0.6667.
double rounded(double value, int decimals)
{
    const double f = std::pow(10.0, decimals);
    return std::round(value * f) / f;
}

[[noreturn]] void invalid(const QString &source, const QString &what)
{
    throw AppError(QStringLiteral("%1: kein Bericht von barcode-batch (%2).").arg(source, what));
}

// With nullable set, a JSON null is let through. A missing key gives Undefined, which matches no
// requested type and so fails.
QJsonValue member(const QJsonObject &object, const char *key, QJsonValue::Type type, const QString &source,
                  const QString &where, bool nullable = false)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (nullable && value.isNull())
        return value;
    if (value.type() != type)
        invalid(source, QStringLiteral("%1: \"%2\" fehlt oder hat den falschen Typ").arg(where, QLatin1String(key)));
    return value;
}

std::int32_t intMember(const QJsonObject &object, const char *key, const QString &source, const QString &where)
{
    // JSON numbers arrive as doubles, so a whole value within int32 is required; 3.5 or -3e9 is
    // refused.
    const double d = member(object, key, QJsonValue::Double, source, where).toDouble();
    if (d != std::floor(d) || d < INT32_MIN || d > INT32_MAX)
        invalid(source, QStringLiteral("%1: \"%2\" ist keine ganze Zahl").arg(where, QLatin1String(key)));
    return static_cast<std::int32_t>(d);
}

QStringList stringList(const QJsonValue &value, const QString &source, const QString &where)
{
    QStringList list;
    // member has already checked that the value is an array, so toArray sees the real elements.
    for (const QJsonValue &v : value.toArray()) {
        if (!v.isString())
            invalid(source, QStringLiteral("%1: \"index_fields\" enthält etwas anderes als Text").arg(where));
        list << v.toString();
    }
    return list;
}

} // namespace

QString batchStatusName(BatchStatus status)
{
    // status must be one of the four enum values, because the cast indexes StatusNames directly.
    return QString::fromLatin1(StatusNames[static_cast<int>(status)]);
}

std::optional<BatchStatus> batchStatusFromName(const QString &name)
{
    // An exact, case-sensitive match: "Read" is not accepted.
    for (int i = 0; i < 4; ++i)
        if (name == QLatin1String(StatusNames[i]))
            return static_cast<BatchStatus>(i);
    return std::nullopt;
}

bool pathBytesLess(const QString &a, const QString &b)
{
    // Compares UTF-8 bytes independently of the locale; for example "Z" sorts before "a" because
    // 0x5A < 0x61.
    return a.toUtf8() < b.toUtf8();
}

QList<BatchAreaSummary> BatchReport::summary() const
{
    QList<BatchAreaSummary> lines;
    // Maps an area number to its index in lines, so each number gets one line, and a number
    // repeated in Areas keeps its first name.
    QMap<std::int32_t, qsizetype> lineOf;
    for (const BatchAreaInfo &area : Areas) {
        if (lineOf.contains(area.Area))
            continue;
        lineOf.insert(area.Area, lines.size());
        lines.append({area.Area, area.AreaName});
    }
    QMap<std::int32_t, QList<std::int64_t>> times;
    // Rows of an area that is not in Areas get a line after all listed areas, named after the
    // first such row.
    for (const BatchRow &row : Rows) {
        auto it = lineOf.find(row.Area);
        if (it == lineOf.end()) {
            it = lineOf.insert(row.Area, lines.size());
            lines.append({row.Area, row.AreaName});
        }
        BatchAreaSummary &line = lines[*it];
        ++line.Pages;
        switch (row.Status) {
        case BatchStatus::Read: ++line.Read; break;
        case BatchStatus::Missing: ++line.Missing; break;
        case BatchStatus::Rejected: ++line.Rejected; break;
        case BatchStatus::Error: ++line.Errors; break;
        }
        // Times are grouped by area number for the median, over every status, errors included.
        times[row.Area].append(row.Ms);
    }
    for (BatchAreaSummary &line : lines) {
        // Example: 8 read of 10 pages gives 0.8. An area listed in Areas with no rows has 0 pages
        // and a rate of 0.
        line.ReadRate = line.Pages == 0 ? 0.0 : static_cast<double>(line.Read) / line.Pages;
        line.MedianMs = median(times.value(line.Area));
    }
    return lines;
}

QByteArray BatchReport::toCsv() const
{
    QByteArray out = "file,page,area,area_name,index_fields,status,value,reason,ms,left,top,width,height\r\n";
    for (const BatchRow &row : Rows) {
        QList<QByteArray> fields{csvField(row.File),
                                 QByteArray::number(row.Page),
                                 QByteArray::number(row.Area),
                                 csvField(row.AreaName),
                                 csvField(row.IndexFields.join(QLatin1Char(';'))),
                                 batchStatusName(row.Status).toLatin1(),
                                 csvField(row.Value),
                                 csvField(row.Reason),
                                 QByteArray::number(static_cast<qlonglong>(row.Ms))};
        // Rows without a box get four empty fields, so every line has the 13 columns of the
        // header.
        if (row.Position)
            fields << QByteArray::number(row.Position->left()) << QByteArray::number(row.Position->top())
                   << QByteArray::number(row.Position->width()) << QByteArray::number(row.Position->height());
        else
            fields << QByteArray() << QByteArray() << QByteArray() << QByteArray();
        out += fields.join(',') + "\r\n";
    }
    return out;
}

QByteArray BatchReport::toJson() const
{
    QJsonArray rows;
    for (const BatchRow &row : Rows) {
        // Null for the four position keys marks "no box", which fromJson detects through a null
        // left.
        const QJsonValue none(QJsonValue::Null);
        rows.append(QJsonObject{
            {QStringLiteral("file"), row.File},
            {QStringLiteral("page"), row.Page},
            {QStringLiteral("area"), row.Area},
            {QStringLiteral("area_name"), row.AreaName},
            {QStringLiteral("index_fields"), QJsonArray::fromStringList(row.IndexFields)},
            {QStringLiteral("status"), batchStatusName(row.Status)},
            {QStringLiteral("value"), row.Value},
            {QStringLiteral("reason"), row.Reason},
            {QStringLiteral("ms"), static_cast<qint64>(row.Ms)},
            {QStringLiteral("left"), row.Position ? QJsonValue(row.Position->left()) : none},
            {QStringLiteral("top"), row.Position ? QJsonValue(row.Position->top()) : none},
            {QStringLiteral("width"), row.Position ? QJsonValue(row.Position->width()) : none},
            {QStringLiteral("height"), row.Position ? QJsonValue(row.Position->height()) : none},
        });
    }
    QJsonArray summaryLines;
    // The summary is computed here from the rows; fromJson does not read it back.
    for (const BatchAreaSummary &line : summary()) {
        summaryLines.append(QJsonObject{
            {QStringLiteral("area"), line.Area},
            {QStringLiteral("area_name"), line.AreaName},
            {QStringLiteral("pages"), line.Pages},
            {QStringLiteral("read"), line.Read},
            {QStringLiteral("missing"), line.Missing},
            {QStringLiteral("rejected"), line.Rejected},
            {QStringLiteral("errors"), line.Errors},
            {QStringLiteral("read_rate"), rounded(line.ReadRate, 4)},
            {QStringLiteral("median_ms"), rounded(line.MedianMs, 1)},
        });
    }
    QJsonArray areas;
    for (const BatchAreaInfo &area : Areas) {
        areas.append(QJsonObject{
            {QStringLiteral("area"), area.Area},
            {QStringLiteral("area_name"), area.AreaName},
            {QStringLiteral("area_text"), area.AreaText},
            {QStringLiteral("index_fields"), QJsonArray::fromStringList(area.IndexFields)},
        });
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("rows"), rows},
                                     {QStringLiteral("summary"), summaryLines},
                                     {QStringLiteral("areas"), areas}})
        .toJson(QJsonDocument::Indented);
}

BatchReport BatchReport::fromJson(const QByteArray &json, const QString &source)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Syntax errors report the byte offset that QJsonParseError gives.
    if (error.error != QJsonParseError::NoError)
        throw AppError(QStringLiteral("%1: kein gültiges JSON (%2 bei Byte %3).")
                           .arg(source, error.errorString())
                           .arg(error.offset));
    // Only rows is required at the top level; an absent areas gives an empty array from toArray
    // and so no areas.
    if (!document.isObject() || !document.object().value(QStringLiteral("rows")).isArray())
        invalid(source, QStringLiteral("\"rows\" fehlt"));

    BatchReport report;
    const QJsonObject root = document.object();
    const QJsonArray areas = root.value(QStringLiteral("areas")).toArray();
    for (qsizetype i = 0; i < areas.size(); ++i) {
        const QString where = QStringLiteral("Bereich %1").arg(i + 1);
        if (!areas[i].isObject())
            invalid(source, where + QStringLiteral(" ist kein Objekt"));
        const QJsonObject a = areas[i].toObject();
        BatchAreaInfo info;
        info.Area = intMember(a, "area", source, where);
        info.AreaName = member(a, "area_name", QJsonValue::String, source, where).toString();
        info.AreaText = member(a, "area_text", QJsonValue::String, source, where).toString();
        info.IndexFields =
            stringList(member(a, "index_fields", QJsonValue::Array, source, where), source, where);
        report.Areas.append(info);
    }

    const QJsonArray rows = root.value(QStringLiteral("rows")).toArray();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString where = QStringLiteral("Zeile %1").arg(i + 1);
        if (!rows[i].isObject())
            invalid(source, where + QStringLiteral(" ist kein Objekt"));
        const QJsonObject r = rows[i].toObject();
        BatchRow row;
        row.File = member(r, "file", QJsonValue::String, source, where).toString();
        row.Page = intMember(r, "page", source, where);
        row.Area = intMember(r, "area", source, where);
        row.AreaName = member(r, "area_name", QJsonValue::String, source, where).toString();
        row.IndexFields = stringList(member(r, "index_fields", QJsonValue::Array, source, where), source, where);
        const auto status = batchStatusFromName(member(r, "status", QJsonValue::String, source, where).toString());
        if (!status)
            invalid(source, where + QStringLiteral(": unbekannter Status"));
        row.Status = *status;
        row.Value = member(r, "value", QJsonValue::String, source, where).toString();
        row.Reason = member(r, "reason", QJsonValue::String, source, where).toString();
        row.Ms = static_cast<std::int64_t>(member(r, "ms", QJsonValue::Double, source, where).toDouble());
        // Only left decides whether a box exists. If left is missing, it is Undefined rather than
        // null, so intMember then fails. When left is present, all four of left, top, width and
        // height must be whole numbers.
        if (!r.value(QStringLiteral("left")).isNull()) {
            row.Position = QRect(intMember(r, "left", source, where), intMember(r, "top", source, where),
                                 intMember(r, "width", source, where), intMember(r, "height", source, where));
        }
        report.Rows.append(row);
    }
    return report;
}

BatchReport BatchReport::merge(const QList<BatchReport> &reports)
{
    BatchReport merged;
    // A QMap keyed by area number keeps the first report's entry and returns the areas in
    // ascending number order.
    QMap<std::int32_t, BatchAreaInfo> areas;
    for (const BatchReport &report : reports) {
        for (const BatchAreaInfo &area : report.Areas)
            if (!areas.contains(area.Area))
                areas.insert(area.Area, area);
        merged.Rows += report.Rows;
    }
    merged.Areas = areas.values();
    // After this sort, equal (file, page, area) keys sit next to each other, so the loop below
    // only compares neighbours.
    std::stable_sort(merged.Rows.begin(), merged.Rows.end(), [](const BatchRow &a, const BatchRow &b) {
        if (a.File != b.File)
            return pathBytesLess(a.File, b.File);
        if (a.Page != b.Page)
            return a.Page < b.Page;
        return a.Area < b.Area;
    });
    // The same shard given twice, or shards of overlapping runs, would count
    // their pages twice.
    for (qsizetype i = 1; i < merged.Rows.size(); ++i) {
        const BatchRow &a = merged.Rows[i - 1];
        const BatchRow &b = merged.Rows[i];
        if (a.File == b.File && a.Page == b.Page && a.Area == b.Area)
            throw AppError(QStringLiteral("Seite %1 von \"%2\" steht mit Bereich %3 in mehr als einem Bericht.")
                               .arg(b.Page)
                               .arg(b.File)
                               .arg(b.Area));
    }
    return merged;
}
