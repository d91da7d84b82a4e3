/*
 * Writes the HTML report of a batch run as one self-contained UTF-8 page: a summary table per area
 * with a coloured share bar, a gallery of the areas that were not read, and a table of errors.
 * Pictures come from BatchAreaPicture, which cuts the area out of the page, scales it down and
 * frames the found code. encoded embeds them as base64 data URLs, so the page needs no other files
 * beside it. Every text taken from the rows is HTML-escaped before it goes into the page. Figures
 * use a decimal comma, except in CSS widths.
 */
#include "BatchHtmlReport.h"

#include "AppError.h"
#include "AreaGeometry.h"
#include "BatchPages.h"
#include "RecognitionCommands.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QImageWriter>
#include <QMap>
#include <QSet>

namespace {

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

QString percent(double rate)
{
    // A rate of 0.934 gives "93,4 %".
    return QString::number(rate * 100.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" %");
}

QString decimal(double value, int decimals)
{
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

QByteArray encoded(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(80);
    // JPEG at quality 80 is tried first; if that writer fails, the buffer is cleared and rewound,
    // and the picture is saved as PNG instead.
    if (writer.write(picture))
        return QByteArrayLiteral("data:image/jpeg;base64,") + bytes.toBase64();
    bytes.clear();
    buffer.seek(0);
    picture.save(&buffer, "PNG");
    return QByteArrayLiteral("data:image/png;base64,") + bytes.toBase64();
}

// A frame drawn pixel by pixel: no font or paint device of a window system is
// needed, so the program runs without a display.
void drawBox(QImage &image, const QRect &box, QRgb colour, int thickness)
{
    // Clipping to the image first keeps every setPixel inside it; a box wholly outside the image
    // draws nothing.
    const QRect r = box.intersected(image.rect());
    if (r.isEmpty())
        return;
    // Each pass draws one ring further inward; the bounds checks stop opposite edges from crossing
    // when the box is thinner than twice the thickness.
    for (int t = 0; t < thickness; ++t) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (r.top() + t <= r.bottom())
                image.setPixel(x, r.top() + t, colour);
            if (r.bottom() - t >= r.top())
                image.setPixel(x, r.bottom() - t, colour);
        }
        for (int y = r.top(); y <= r.bottom(); ++y) {
            if (r.left() + t <= r.right())
                image.setPixel(r.left() + t, y, colour);
            if (r.right() - t >= r.left())
                image.setPixel(r.right() - t, y, colour);
        }
    }
}

const char *const Style = R"(
body{font-family:"DejaVu Sans",Arial,sans-serif;margin:24px;color:#222;font-size:14px}
h1{font-size:22px;margin:0 0 4px}h2{font-size:17px;margin:28px 0 8px}
table{border-collapse:collapse}th,td{border:1px solid #ccc;padding:4px 8px;text-align:left;vertical-align:top}
th{background:#f0f0f0}td.n{text-align:right}
.bar{display:flex;width:240px;height:14px;border:1px solid #999;background:#fff}
.bar span{display:block;height:100%}
.read{background:#3a9d3a}.rejected{background:#e69b00}.missing{background:#b0b0b0}.error{background:#c83232}
.legend span{display:inline-block;width:12px;height:12px;margin:0 4px 0 12px;vertical-align:middle}
.cases{display:flex;flex-wrap:wrap;gap:14px}
figure{margin:0;border:1px solid #ccc;padding:8px;max-width:400px;background:#fafafa}
figure img{display:block;max-width:400px;border:1px solid #ddd}
figcaption{font-size:12px;margin-top:6px;word-break:break-all}
.status{font-weight:bold}.why{color:#a04000}
)";

QString statusText(const BatchRow &row)
{
    switch (row.Status) {
    case BatchStatus::Read: return QStringLiteral("gelesen");
    case BatchStatus::Missing: return QStringLiteral("kein Code gefunden");
    case BatchStatus::Rejected: return QStringLiteral("abgelehnt");
    case BatchStatus::Error: return QStringLiteral("Fehler");
    }
    return {};
}

} // namespace

QImage BatchAreaPicture(const QString &file, std::int32_t page, const QString &areaText,
                        const std::optional<QRect> &codeBox, int maxWidth)
{
    const QSize size = BatchPages::pageSize(file, page);
    const TAreaRect a = AreaTextToRect(areaText, size.width(), size.height());
    // The area rectangle is clipped to the page so that the cut never reaches past its edges.
    const QRect area = QRect(a.Left, a.Top, a.Width, a.Height).intersected(QRect(QPoint(0, 0), size));
    QImage picture = BatchPages::pageRegion(file, page, area).convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    double scale = 1.0;
    // Wider cuts are scaled down to maxWidth, and the factor is kept for the code frame: a 1200 px
    // cut with maxWidth 400 gets scale 1/3.
    if (picture.width() > maxWidth) {
        scale = static_cast<double>(maxWidth) / picture.width();
        picture = picture.scaledToWidth(maxWidth, Qt::SmoothTransformation);
    }
    if (codeBox) {
        // The code box is in page pixels. It is moved to the area's origin and then scaled, so a
        // code at page x 600 in an area starting at 300 lands at 300 × 1/3 = 100; width and height
        // stay at least 1 pixel.
        const QRect inArea = codeBox->translated(-area.topLeft());
        const QRect scaled(qRound(inArea.left() * scale), qRound(inArea.top() * scale),
                           std::max(1, qRound(inArea.width() * scale)), std::max(1, qRound(inArea.height() * scale)));
        drawBox(picture, scaled, qRgb(220, 0, 0), 2);
    }
    return picture;
}

QByteArray BatchHtmlReport(const BatchReport &report, const BatchHtmlOptions &options)
{
    const QList<BatchAreaSummary> summary = report.summary();
    QMap<std::int32_t, BatchAreaInfo> areas;
    for (const BatchAreaInfo &area : report.Areas)
        areas.insert(area.Area, area);

    // Pages are counted as distinct pairs of file and page among the rows, files as distinct
    // names.
    QSet<QString> files;
    QSet<QPair<QString, std::int32_t>> pages;
    for (const BatchRow &row : report.Rows) {
        files.insert(row.File);
        pages.insert({row.File, row.Page});
    }

    QString h;
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
                        "<title>Testlauf der Barcode-Bereiche</title>\n<style>");
    h += QString::fromLatin1(Style);
    h += QStringLiteral("</style>\n</head>\n<body>\n<h1>Testlauf der Barcode-Bereiche</h1>\n");
    h += QStringLiteral("<p>%1 Seiten aus %2 Dateien, %3 Ergebnisse. Erstellt am %4.</p>\n")
             .arg(pages.size())
             .arg(files.size())
             .arg(report.Rows.size())
             .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")));

    h += QStringLiteral("<h2>Übersicht je Bereich</h2>\n<p class=\"legend\"><span class=\"read\"></span>gelesen"
                        "<span class=\"rejected\"></span>abgelehnt<span class=\"missing\"></span>kein Code"
                        "<span class=\"error\"></span>Fehler</p>\n<table>\n<tr><th>Bereich</th><th>Name</th>"
                        "<th>Indexfelder</th><th>Seiten</th><th>gelesen</th><th>kein Code</th><th>abgelehnt</th>"
                        "<th>Fehler</th><th>Lesequote</th><th></th><th>Median</th></tr>\n");
    for (const BatchAreaSummary &line : summary) {
        const auto share = [&](std::int32_t n) {
            // CSS widths need a decimal point, so the comma from decimal is turned back into one;
            // an area with no pages gives 0 instead of dividing by zero.
            return line.Pages == 0 ? QStringLiteral("0") : decimal(100.0 * n / line.Pages, 2).replace(u',', u'.');
        };
        h += QStringLiteral("<tr><td class=\"n\">%1</td><td>%2</td><td>%3</td><td class=\"n\">%4</td>"
                            "<td class=\"n\">%5</td><td class=\"n\">%6</td><td class=\"n\">%7</td>"
                            "<td class=\"n\">%8</td><td class=\"n\">%9</td>")
                 .arg(line.Area)
                 .arg(esc(line.AreaName), esc(areas.value(line.Area).IndexFields.join(QStringLiteral(", "))))
                 .arg(line.Pages)
                 .arg(line.Read)
                 .arg(line.Missing)
                 .arg(line.Rejected)
                 .arg(line.Errors)
                 .arg(percent(line.ReadRate));
        h += QStringLiteral("<td><div class=\"bar\" title=\"%1\"><span class=\"read\" style=\"width:%2%\"></span>"
                            "<span class=\"rejected\" style=\"width:%3%\"></span><span class=\"missing\" "
                            "style=\"width:%4%\"></span><span class=\"error\" style=\"width:%5%\"></span></div></td>")
                 .arg(percent(line.ReadRate), share(line.Read), share(line.Rejected), share(line.Missing),
                      share(line.Errors));
        h += QStringLiteral("<td class=\"n\">%1 ms</td></tr>\n").arg(decimal(line.MedianMs, 0));
    }
    h += QStringLiteral("</table>\n");

    // Pointers into report.Rows, which stays in place for this whole call; Read rows go into
    // neither list.
    QList<const BatchRow *> failures;
    QList<const BatchRow *> errors;
    for (const BatchRow &row : report.Rows) {
        if (row.Status == BatchStatus::Missing || row.Status == BatchStatus::Rejected)
            failures.append(&row);
        else if (row.Status == BatchStatus::Error)
            errors.append(&row);
    }

    h += QStringLiteral("<h2>Nicht gelesene Bereiche (%1)</h2>\n").arg(failures.size());
    if (failures.isEmpty())
        h += QStringLiteral("<p>Jeder Bereich wurde auf jeder lesbaren Seite gelesen.</p>\n");
    h += QStringLiteral("<div class=\"cases\">\n");
    // Only the first MaxPictures failures get a figure; the rest are counted in one sentence below
    // the gallery.
    const qsizetype pictured = std::min<qsizetype>(failures.size(), options.MaxPictures);
    for (qsizetype i = 0; i < pictured; ++i) {
        const BatchRow &row = *failures[i];
        h += QStringLiteral("<figure>");
        const auto area = areas.constFind(row.Area);
        // The img tag is appended only after the picture is built, so a failure leaves no half
        // tag, and its message is shown instead.
        const QString missingPicture = CaptureError([&] {
            if (area == areas.constEnd())
                throw AppError(QStringLiteral("Bereich %1 ist im Bericht nicht beschrieben.").arg(row.Area));
            const QImage picture =
                BatchAreaPicture(row.File, row.Page, area->AreaText, row.Position, options.MaxPictureWidth);
            h += QStringLiteral("<img alt=\"Bereich %1\" width=\"%2\" height=\"%3\" src=\"")
                     .arg(row.Area)
                     .arg(picture.width())
                     .arg(picture.height());
            h += QString::fromLatin1(encoded(picture));
            h += QStringLiteral("\">");
        }).value_or(QString());
        if (!missingPicture.isEmpty())
            h += QStringLiteral("<p>Kein Bild: %1</p>").arg(esc(missingPicture));
        h += QStringLiteral("<figcaption><span class=\"status\">Bereich %1 „%2“: %3</span>")
                 .arg(row.Area)
                 .arg(esc(row.AreaName), statusText(row));
        // Only rejected rows show a reason and a value; missing rows show just their status.
        if (row.Status == BatchStatus::Rejected)
            h += QStringLiteral("<br><span class=\"why\">%1</span><br>Wert: <code>%2</code>")
                     .arg(esc(row.Reason), esc(row.Value));
        h += QStringLiteral("<br>%1, Seite %2</figcaption></figure>\n").arg(esc(row.File)).arg(row.Page);
    }
    h += QStringLiteral("</div>\n");
    if (failures.size() > pictured)
        h += QStringLiteral("<p>%1 weitere nicht gelesene Bereiche ohne Bild (die Berichte als CSV oder JSON nennen "
                            "alle).</p>\n")
                 .arg(failures.size() - pictured);

    h += QStringLiteral("<h2>Fehler (%1)</h2>\n").arg(errors.size());
    if (errors.isEmpty()) {
        h += QStringLiteral("<p>Jede Seite konnte gelesen werden.</p>\n");
    } else {
        // A page that cannot be read fails in every area with the same
        // message: one line for it, naming the areas.
        h += QStringLiteral("<table>\n<tr><th>Datei</th><th>Seite</th><th>Bereiche</th><th>Meldung</th></tr>\n");
        // Consecutive errors are grouped while file, page and reason stay the same, so this relies
        // on a page's rows lying together in area order, as RunBatch emits them: three areas
        // failing with one message give one line, "1, 2, 3". j starts at i and always takes that
        // row, so the loop moves on.
        for (qsizetype i = 0; i < errors.size();) {
            const BatchRow *first = errors[i];
            QStringList areaNumbers;
            qsizetype j = i;
            for (; j < errors.size() && errors[j]->File == first->File && errors[j]->Page == first->Page &&
                   errors[j]->Reason == first->Reason;
                 ++j)
                areaNumbers << QString::number(errors[j]->Area);
            h += QStringLiteral("<tr><td>%1</td><td class=\"n\">%2</td><td>%3</td><td>%4</td></tr>\n")
                     .arg(esc(first->File))
                     .arg(first->Page)
                     .arg(areaNumbers.join(QStringLiteral(", ")), esc(first->Reason));
            i = j;
        }
        h += QStringLiteral("</table>\n");
    }
    h += QStringLiteral("</body>\n</html>\n");
    // The page is written as UTF-8, the charset its head names.
    return h.toUtf8();
}
