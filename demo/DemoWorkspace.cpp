/*
 * Builds a demo workspace on disk: two sample pages as greyscale TIFFs, a two-sheet PDF of the
 * delivery note, a platform folder with a registry file and a JSON client description, and a host
 * SQLite database. write() drives the whole build, and each anonymous helper produces one piece.
 * hostRows() turns the invoice's codes into the database rows for masks, mask lines, stored areas
 * and field bindings. The mask numbers 12 and 14 and both field lists appear in the JSON masks as
 * well as in the Maske and MaskLines rows, so the two descriptions of the platform agree.
 */
#include "DemoWorkspace.h"

#include "AppError.h"
#include "AreaGeometry.h"
#include "DemoPage.h"
#include "HostDatabaseFile.h"
#include "SaveDefinitions.h"
#include "SqlText.h"
#include "PageFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Fields of the invoice mask, in line order; the areas that fill them.
const QStringList InvoiceFields{QStringLiteral("Rechnungsnummer"), QStringLiteral("Kundennummer"),
                                QStringLiteral("Rechnungsdatum"),  QStringLiteral("Bestellnummer"),
                                QStringLiteral("Betrag"),          QStringLiteral("Archivnummer")};
// The delivery note's fields; their MaskLines rows go under DocID 7, whose Maske row carries EloID
// 14.
const QStringList DeliveryFields{QStringLiteral("Lieferscheinnummer"), QStringLiteral("Kundennummer"),
                                 QStringLiteral("Bestellnummer"), QStringLiteral("Lieferdatum")};

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    // Truncates any earlier file; a failed open and a short write both end in AppError rather than
    // leaving a partial file reported as written.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        throw AppError(QStringLiteral("%1 kann nicht geschrieben werden").arg(path));
}

// A margin around each code, so that a slightly different scan still has the
// whole code inside its area.
QString areaTextAround(const QRect &box, const QImage &page)
{
    // Pixels on each side: a box at (100, 200) of 50 x 30 becomes (76, 176) of 98 x 78 before
    // clipping.
    const int margin = 24;
    // Clipping keeps the area on the page: a box at x = 10 starts at 0 instead of -14, and its
    // width grows by 34 instead of 48.
    const QRect r = box.adjusted(-margin, -margin, margin, margin).intersected(page.rect());
    return RectToAreaText(r.left(), r.top(), r.width(), r.height(), page.width(), page.height());
}

QStringList hostRows(const DemoPage &invoice)
{
    // Document type 5 as the text "5", the DocID of the invoice mask, its lines and its bindings.
    const QString d = QString::number(DemoWorkspace::DocumentType);
    QStringList sql{
        QStringLiteral("INSERT INTO BCDocuments (DocBCID, DocID, Name, AdrID) VALUES (1, %1, 'Eingangsrechnungen', 0)")
            .arg(d),
        QStringLiteral("INSERT INTO Maske (DocID, EloID, Name) VALUES (%1, 12, 'Eingangsrechnung'), "
                       "(7, 14, 'Lieferschein')")
            .arg(d),
    };
    // RowNo counts from 1 in InvoiceFields order, so Rechnungsnummer is row 1 and Archivnummer row
    // 6; the bindings below rely on these numbers. Names go through sqlQuoted because they are
    // spliced into the SQL text.
    for (int i = 0; i < InvoiceFields.size(); ++i)
        sql << QStringLiteral("INSERT INTO MaskLines (DocID, RowNo, Name) VALUES (%1, %2, %3)")
                   .arg(d)
                   .arg(i + 1)
                   .arg(sqlQuoted(InvoiceFields[i]));
    for (int i = 0; i < DeliveryFields.size(); ++i)
        sql << QStringLiteral("INSERT INTO MaskLines (DocID, RowNo, Name) VALUES (7, %1, %2)")
                   .arg(i + 1)
                   .arg(sqlQuoted(DeliveryFields[i]));

    // One stored area per code of the invoice, set to read exactly that code.
    int areaBCID = 0;
    // Areas are numbered 1, 2, … in the order of invoice.Codes; the BCArea values of the bindings
    // refer to these numbers.
    for (const DemoPage::Code &code : invoice.Codes) {
        ++areaBCID;
        TOCRField area(0);
        area.BCType = code.Type;
        // Both length limits are pinned to the sample's length: a 12-character sample gives MinLen
        // = MaxLen = 12.
        area.MinLen = area.MaxLen = std::int32_t(code.Data.size());
        area.Numeric = code.Type == 4 || code.Type == 64;
        area.ShowCheckDig = true;
        area.QuietZone = code.Type != 1024 ? 10 : 2;
        area.SkewTolerance = 1;
        if (code.Type == 2)
            area.Pattern = QStringLiteral("RE-####-######");
        // The 1 passed here is the same value as the DocBCID inserted above and the BarcodeID that
        // bind sets.
        sql << AreaInsertStatement(areaBCID, 1, code.Label, areaTextAround(code.Box, invoice.Image), area);
    }
    // Bound: Rechnungsnummer, Kundennummer and Archivnummer; the other fields
    // are left to the user.
    const auto bind = [&](int rowNo, int area) {
        // The UPDATE only touches a mask line already inserted above; a row number without a line
        // changes nothing.
        sql << QStringLiteral("UPDATE MaskLines SET BarcodeID = 1, BCArea = %1 WHERE DocID = %2 AND RowNo = %3")
                   .arg(area)
                   .arg(d)
                   .arg(rowNo);
    };
    bind(1, 1);
    bind(2, 2);
    // Row 6 (Archivnummer) takes area 5, the fifth invoice code; rows 1 and 2 take areas 1 and 2.
    bind(6, 5);
    return sql;
}

// Each page an image filling an A4 sheet at 300 dpi, as a scanner's PDF is.
void writePdf(const QString &path, const QList<QImage> &pages)
{
    QPdfWriter writer(path);
    // At 300 dpi one device unit is one image pixel, so an image drawn at its own size with zero
    // margins fills the sheet when it is 2480 x 3508 pixels.
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator(QStringLiteral("Barcode-Erweiterung"));
    QPainter painter;
    // begin() fails when the file cannot be opened; end() below reports a failure while finishing
    // it.
    if (!painter.begin(&writer))
        throw AppError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(path));
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // The writer starts with one page, so a new page is opened only before the second and
        // later images.
        if (i > 0)
            writer.newPage();
        painter.drawImage(QRect(QPoint(0, 0), pages[i].size()), pages[i]);
    }
    if (!painter.end())
        throw AppError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(path));
}

} // namespace

QString DemoWorkspace::platformFolder(const QString &dir)
{
    return QDir(dir).absoluteFilePath(QStringLiteral("platform"));
}

QStringList DemoWorkspace::arguments(const QString &dir)
{
    // Uses the same host.db path that write() creates, so the command line matches that database.
    return {QStringLiteral("/M") + MaskName,
            QStringLiteral("/C") + QDir(dir).absoluteFilePath(QStringLiteral("host.db")),
            QStringLiteral("/A") + QString::number(AddressNumber),
            QStringLiteral("/D") + QString::number(DocumentType)};
}

void DemoWorkspace::write(const QString &dirPath, const QString &schemaFile, bool selectPdf)
{
    QDir dir(dirPath);
    // mkpath also succeeds for folders that already exist, so an earlier workspace is overwritten
    // rather than refused.
    if (!dir.mkpath(QStringLiteral("platform")) || !dir.mkpath(QStringLiteral("pages")))
        throw AppError(QStringLiteral("%1 kann nicht angelegt werden").arg(dirPath));

    const DemoPage invoice = DemoPage::invoice();
    const DemoPage delivery = DemoPage::deliveryNote();
    QJsonArray postbox;
    for (const DemoPage *page : {&invoice, &delivery}) {
        const QString path = dir.absoluteFilePath(QStringLiteral("pages/") + page->FileName);
        PageFile::saveTiff(path, {page->Image}, PageFile::TiffEncoding::Grey, 300);
        // The invoice is selected unless selectPdf is set; the delivery TIFF is never selected.
        postbox.append(QJsonObject{{"file", path}, {"selected", page == &invoice && !selectPdf}});
    }
    // The delivery note as the supplier mails it: a PDF of two sheets.
    const DemoPage sheet2 = DemoPage::deliveryNoteSecondSheet();
    const QString pdf = dir.absoluteFilePath(QStringLiteral("pages/") + sheet2.FileName);
    // Sheet one reuses the delivery note image. The PDF is selected exactly when selectPdf is set,
    // so one postbox entry is selected in either case.
    writePdf(pdf, {delivery.Image, sheet2.Image});
    postbox.append(QJsonObject{{"file", pdf}, {"selected", selectPdf}});

    writeFile(dir.absoluteFilePath(QStringLiteral("platform/registry.reg")),
              QByteArrayLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                "[HKEY_CURRENT_USER\\Software\\ELO Digital\\Elo32.1\\Options]\r\n"
                                "\"ActiveUser\"=\"Anna Schmidt\"\r\n"));
    // Mask numbers and field lists match the Maske and MaskLines rows that hostRows writes.
    const QJsonArray masks{
        QJsonObject{{"name", MaskName}, {"number", 12}, {"fields", QJsonArray::fromStringList(InvoiceFields)}},
        QJsonObject{{"name", "Lieferschein"}, {"number", 14}, {"fields", QJsonArray::fromStringList(DeliveryFields)}},
    };
    writeFile(dir.absoluteFilePath(QStringLiteral("platform/elo-client.json")),
              QJsonDocument(QJsonObject{{"ready", true}, {"postbox", postbox}, {"masks", masks}}).toJson());

    const QString db = dir.absoluteFilePath(QStringLiteral("host.db"));
    // HostDatabaseFile::create refuses an existing file, so the old database goes first;
    // remove()'s result is not checked, so a missing file is no error.
    QFile::remove(db);
    HostDatabaseFile::create(db, schemaFile, hostRows(invoice));
}
