/*
 * Opens a document by looking at its first bytes, picks the TIFF, PDF or Qt-image backend, and
 * forwards every page request to it. Each public page call first checks the page number here, so
 * backends only ever see pages from 1 to pageCount(). read also clips the requested region to the
 * page before the backend is asked.
 */
#include "PageFile.h"

#include "PageBackend.h"
#include "PageErrors.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Existence, file type, readability and emptiness are checked in that order, so each failure gets
// its own message.
PageFile::Kind sniff(const QString &path)
{
    QFileInfo info(path);
    if (!info.exists())
        PageErrors::notFound(path);
    // A folder or a pipe given for a page is there: "not found" would send
    // the user looking for the wrong fault.
    if (!info.isFile())
        PageErrors::notAFile(path, info.isDir());
    QFile f(path);
    // A readable file that still fails to open reports the system's reason, and a missing read
    // permission gets its own text.
    if (!f.open(QIODevice::ReadOnly))
        PageErrors::cannotOpen(path, info.isReadable() ? f.errorString() : QStringLiteral("keine Leseberechtigung"));
    // A PDF may carry a few bytes of junk before its header; readers look
    // for it within the first kilobyte.
    const QByteArray head = f.read(1024);
    if (head.isEmpty())
        PageErrors::empty(path);
    const QByteArray magic = head.left(4);
    // Classic TIFF and BigTIFF signatures, in little-endian ("II") and big-endian ("MM") byte
    // order.
    if (magic == QByteArray("II*\0", 4) || magic == QByteArray("MM\0*", 4) || magic == QByteArray("II+\0", 4)
        || magic == QByteArray("MM\0+", 4))
        return PageFile::Kind::Tiff;
    if (head.contains("%PDF-"))
        return PageFile::Kind::Pdf;
    // Everything else goes to Qt's image readers, which refuse unknown formats with "unsupported"
    // when the backend is built.
    return PageFile::Kind::Image;
}

} // namespace

PageFile::PageFile(const QString &path, int pdfDpi)
{
    switch (sniff(path)) {
    case Kind::Tiff:
        m_backend = openTiffPages(path);
        break;
    case Kind::Pdf:
        // A resolution of 0 or below falls back to DefaultPdfDpi (300).
        m_backend = openPdfPages(path, pdfDpi > 0 ? pdfDpi : DefaultPdfDpi);
        break;
    case Kind::Image:
        m_backend = openImagePages(path);
        break;
    }
}

PageFile::~PageFile() = default;
PageFile::PageFile(PageFile &&) noexcept = default;
PageFile &PageFile::operator=(PageFile &&) noexcept = default;

const QString &PageFile::path() const
{
    return m_backend->path();
}

PageFile::Kind PageFile::kind() const
{
    return m_backend->kind();
}

int PageFile::pageCount() const
{
    return m_backend->pageCount();
}

void PageFile::checkPage(int page) const
{
    if (page < 1 || page > pageCount())
        PageErrors::noSuchPage(path(), page, pageCount());
}

PageFile::PageInfo PageFile::info(int page) const
{
    checkPage(page);
    return m_backend->info(page);
}

QSize PageFile::size(int page) const
{
    checkPage(page);
    return m_backend->size(page);
}

PageFile::Page PageFile::read(int page, Pixels pixels, const QRect &region) const
{
    checkPage(page);
    Page result;
    // The page's size and resolution fill the PageInfo part of the result, even when no pixels are
    // read.
    static_cast<PageInfo &>(result) = m_backend->info(page);
    const QRect whole(QPoint(0, 0), result.size);
    // e.g. region (900,0,200,100) on a 1000x800 page becomes (900,0,100,100); a region wholly off
    // the page is empty, and the image then stays null.
    const QRect part = region.isNull() ? whole : region.intersected(whole);
    if (!part.isEmpty())
        result.image = m_backend->read(page, pixels, part);
    return result;
}

QByteArray PageFile::tiffTag(int page, unsigned tag) const
{
    checkPage(page);
    return m_backend->tiffTag(page, tag);
}
