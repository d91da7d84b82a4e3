#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>

// A folder of scans of one document type as a batch test meets it: the demo
// invoice rendered ten times with the differences real scans have, the demo's
// host database with areas drawn generously around each code (as an
// administrator would, so that shifted print still falls inside), and the
// platform folder of the simulated archive client.
//
//   pages/01-original.tif          300 dpi grey, as drawn
//   pages/02-verschoben.tif        print shifted 3 mm right and 2 mm down
//   pages/03-200dpi.tif            scanned at 200 dpi
//   pages/04-scan.JPG              JPEG at 300 dpi (upper-case extension)
//   pages/05-schief.tif            tilted 2 degrees
//   pages/06-ohne-archivnr.tif     the Archiv-Nr. code left out
//   pages/07-kurze-nummer.tif      an invoice number one digit short
//   pages/08-beschaedigt.tif       a TIFF cut off after a third
//   pages/fax/09-fax.tif           black and white, G4 compressed
//   pages/fax/10-blass.png         pale print
// and, written only by writeTwoPagePdf (the test run's window keeps to the ten):
//   pages/11-zwei-seiten.pdf       two pages: the invoice, then the invoice
//                                  without the Archiv-Nr. code
struct InvoiceBatchFolder
{
    static constexpr int DocumentType = 5;
    static inline const QString MaskName = QStringLiteral("Eingangsrechnung");
    // The shift of 02-verschoben.tif in pixels.
    static constexpr QPoint Shift{35, 24};

    // Writes everything into dir (created). Raises AppError.
    static void write(const QString &dir);
    // Adds the two-page PDF to a folder write() made. Raises AppError.
    static void writeTwoPagePdf(const QString &dir);

    static QString pagesDir(const QString &dir);
    static QString database(const QString &dir);
    static QString platformDir(const QString &dir);
};
