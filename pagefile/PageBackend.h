#pragma once

#include "PageFile.h"

#include <memory>

// What each kind of file does behind PageFile. Page numbers reaching a
// backend are checked already (1 to pageCount()).
class PageFile::Backend
{
public:
    Backend(const QString &path, Kind kind) : m_path(path), m_kind(kind) {}
    virtual ~Backend() = default;

    const QString &path() const { return m_path; }
    Kind kind() const { return m_kind; }

    virtual int pageCount() const = 0;
    virtual PageInfo info(int page) = 0;
    virtual QSize size(int page) { return info(page).size; }
    // region: clipped to the page and not empty.
    virtual QImage read(int page, Pixels pixels, const QRect &region) = 0;
    virtual QByteArray tiffTag(int, unsigned) { return {}; }

private:
    QString m_path;
    Kind m_kind;
};

std::unique_ptr<PageFile::Backend> openTiffPages(const QString &path);
std::unique_ptr<PageFile::Backend> openPdfPages(const QString &path, int dpi);
std::unique_ptr<PageFile::Backend> openImagePages(const QString &path);

// Pixel conversions shared by the backends, so that a page reads alike
// whatever its file kind.
namespace PagePixels {

// Transparent parts become white paper, not black.
QImage onWhite(const QImage &image);
// 8-bit grey with one weighting of red, green and blue for every kind.
QImage toGrey(const QImage &image);
// Grey pages as 8-bit grey, colour pages as RGB32.
QImage asStored(const QImage &image);
QImage convert(const QImage &image, PageFile::Pixels pixels);

inline int grey(int r, int g, int b)
{
    return (r * 77 + g * 150 + b * 29) >> 8;
}

} // namespace PagePixels
