/*
 * Builds a folder of test pages for the batch program from the demo invoice. The folder holds a
 * fresh demo workspace with its host database, areas widened around each code, and pages that vary
 * the same invoice by shift, resolution, format, tilt, a missing or replaced code, truncation, fax
 * encoding and contrast. writeTwoPagePdf puts its file into the pages folder that write creates,
 * so write runs first. Any file that cannot be written or read raises AppError naming it.
 */
#include "InvoiceBatchFolder.h"

#include "AppError.h"
#include "AreaGeometry.h"
#include "DemoPage.h"
#include "DemoWorkspace.h"
#include "HostDatabaseFile.h"
#include "BarcodeRenderer.h"
#include "PageFile.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTransform>

namespace {

// The helpers paint in RGB32 and come back through this conversion, so the pages they return are
// 8-bit grey.
QImage grey(const QImage &image)
{
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// The page drawn onto white paper through transform, as a scanner would
// see it moved or turned.
QImage onPaper(const QImage &page, const QTransform &transform)
{
    // The paper is the same size as the page, so anything moved past an edge is cut off and any
    // uncovered part stays white.
    QImage paper(page.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter p(&paper);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(transform);
    p.drawImage(0, 0, page.convertToFormat(QImage::Format_RGB32));
    p.end();
    return grey(paper);
}

void whiteOut(QImage &page, const QRect &box)
{
    // The page is painted as an RGB32 copy and then replaced by its grey conversion.
    QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    QPainter p(&rgb);
    p.fillRect(box, Qt::white);
    p.end();
    page = grey(rgb);
}

void save(const QImage &image, const QString &path, const char *format, int quality = -1)
{
    // A quality of -1 leaves the format's default in place.
    if (!image.save(path, format, quality))
        throw AppError(QStringLiteral("%1 kann nicht geschrieben werden").arg(path));
}

} // namespace

QString InvoiceBatchFolder::pagesDir(const QString &dir)
{
    return QDir(dir).absoluteFilePath(QStringLiteral("pages"));
}

QString InvoiceBatchFolder::database(const QString &dir)
{
    return QDir(dir).absoluteFilePath(QStringLiteral("host.db"));
}

QString InvoiceBatchFolder::platformDir(const QString &dir)
{
    return DemoWorkspace::platformFolder(dir);
}

void InvoiceBatchFolder::write(const QString &dirPath)
{
    // The whole folder is cleared first, so every run starts from nothing.
    QDir(dirPath).removeRecursively();
    DemoWorkspace::write(dirPath, QStringLiteral(BCE_SOURCE_DIR "/storage/host-schema.sql"));
    QDir(pagesDir(dirPath)).removeRecursively();
    QDir().mkpath(pagesDir(dirPath) + QStringLiteral("/fax"));
    const QString pages = pagesDir(dirPath) + QLatin1Char('/');

    const DemoPage invoice = DemoPage::invoice();
    const QImage &page = invoice.Image;

    // Areas 8 mm around each code instead of the demo's tight 2 mm.
    QStringList widen;
    for (int i = 0; i < invoice.Codes.size(); ++i) {
        // Example: a box 300 wide and 100 high at (400,200) becomes 488 by 288 at (306,106). It is
        // then clipped to the page.
        const QRect r = invoice.Codes[i].Box.adjusted(-94, -94, 94, 94).intersected(page.rect());
        // Code i is written to area AreaBCID i+1, with its box turned into area text against the
        // page's width and height.
        widen << QStringLiteral("UPDATE BCAreas SET BCArea = '%1' WHERE AreaBCID = %2")
                     .arg(RectToAreaText(r.left(), r.top(), r.width(), r.height(), page.width(), page.height()))
                     .arg(i + 1);
    }
    HostDatabaseFile::execute(database(dirPath), widen);

    PageFile::saveTiff(pages + QStringLiteral("01-original.tif"), {page});
    PageFile::saveTiff(pages + QStringLiteral("02-verschoben.tif"),
                        {onPaper(page, QTransform::fromTranslate(Shift.x(), Shift.y()))});
    // The page is scaled to two thirds in each direction and stored as grey at 200 dpi, so the
    // same areas have to fit a smaller image.
    PageFile::saveTiff(pages + QStringLiteral("03-200dpi.tif"),
                        {page.scaled(page.width() * 2 / 3, page.height() * 2 / 3, Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation)},
                        PageFile::TiffEncoding::Grey, 200);
    // JPEG quality 70 adds compression artefacts, and the extension is upper case.
    save(page, pages + QStringLiteral("04-scan.JPG"), "JPEG", 70);
    QTransform tilt;
    // Moving to the centre, turning by 2 degrees and moving back makes the page turn about its
    // centre rather than its corner.
    tilt.translate(page.width() / 2.0, page.height() / 2.0).rotate(2.0).translate(-page.width() / 2.0,
                                                                                  -page.height() / 2.0);
    PageFile::saveTiff(pages + QStringLiteral("05-schief.tif"), {onPaper(page, tilt)});

    QImage withoutArchive = page;
    // The fifth code is painted white, so this page lacks it.
    whiteOut(withoutArchive, invoice.Codes[4].Box);
    PageFile::saveTiff(pages + QStringLiteral("06-ohne-archivnr.tif"), {withoutArchive});

    QImage shortNumber = page;
    // The first code is painted out, and a code of type 2 with other content is drawn at the same
    // top-left corner.
    whiteOut(shortNumber, invoice.Codes[0].Box);
    BarcodeRenderer::Options o;
    o.moduleWidth = 3;
    o.barHeight = 110;
    BarcodeRenderer::place(shortNumber, BarcodeRenderer::render(2, QStringLiteral("RE-2024-04711"), o),
                           invoice.Codes[0].Box.topLeft());
    PageFile::saveTiff(pages + QStringLiteral("07-kurze-nummer.tif"), {shortNumber});

    QFile whole(pages + QStringLiteral("01-original.tif"));
    if (!whole.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("01-original.tif kann nicht gelesen werden"));
    const QByteArray bytes = whole.readAll();
    QFile damaged(pages + QStringLiteral("08-beschaedigt.tif"));
    // Only the first third of the bytes is written, for example 30000 of 90000. A short write also
    // raises AppError.
    if (!damaged.open(QIODevice::WriteOnly) || damaged.write(bytes.left(bytes.size() / 3)) != bytes.size() / 3)
        throw AppError(QStringLiteral("08-beschaedigt.tif kann nicht geschrieben werden"));

    // The fax page is saved with bilevel G4 encoding in the fax subfolder.
    PageFile::saveTiff(pages + QStringLiteral("fax/09-fax.tif"), {page}, PageFile::TiffEncoding::BilevelG4);

    QImage pale = page;
    for (int y = 0; y < pale.height(); ++y) {
        uchar *line = pale.scanLine(y);
        for (int x = 0; x < pale.width(); ++x)
            line[x] = static_cast<uchar>(110 + line[x] * 145 / 255);
    }
    save(pale, pages + QStringLiteral("fax/10-blass.png"), "PNG");
}

void InvoiceBatchFolder::writeTwoPagePdf(const QString &dirPath)
{
    const DemoPage invoice = DemoPage::invoice();
    QImage withoutArchive = invoice.Image;
    whiteOut(withoutArchive, invoice.Codes[4].Box);
    // Two A4 pages at 300 dpi, as a scanner's PDF mode writes them.
    const QString file = pagesDir(dirPath) + QStringLiteral("/11-zwei-seiten.pdf");
    QPdfWriter pdf(file);
    // At 300 dpi with zero margins, one image pixel takes one device unit and the image starts at
    // the page's corner.
    pdf.setResolution(300);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&pdf);
    painter.drawImage(QRect(QPoint(0, 0), invoice.Image.size()), invoice.Image);
    // The same painter goes on drawing after newPage, this time onto the second page.
    pdf.newPage();
    painter.drawImage(QRect(QPoint(0, 0), withoutArchive.size()), withoutArchive);
    // end() returns false when the PDF could not be written.
    if (!painter.end())
        throw AppError(QStringLiteral("11-zwei-seiten.pdf kann nicht geschrieben werden"));
}
