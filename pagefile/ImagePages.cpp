// Every other format Qt's image readers take, as a document of one page.
#include "PageBackend.h"
#include "PageErrors.h"

#include <QImageReader>

namespace {

class ImagePages final : public PageFile::Backend
{
public:
    explicit ImagePages(const QString &path) : Backend(path, PageFile::Kind::Image)
    {
        QImageReader probe(path);
        probe.setDecideFormatFromContent(true);
        if (!probe.canRead())
            PageErrors::unsupported(path);
    }

    int pageCount() const override { return 1; }

    PageFile::PageInfo info(int page) override
    {
        const QImage &img = decoded(page);
        PageFile::PageInfo info;
        info.size = img.size();
        info.dpiX = img.dotsPerMeterX() * 0.0254;
        info.dpiY = img.dotsPerMeterY() * 0.0254;
        return info;
    }

    QImage read(int page, PageFile::Pixels pixels, const QRect &region) override
    {
        const QImage &img = decoded(page);
        const QImage out = PagePixels::convert(region == img.rect() ? img : img.copy(region), pixels);
        if (out.isNull())
            PageErrors::noMemory(path(), page, region.width(), region.height());
        return out;
    }

private:
    // Qt decodes whole images only; the one page is kept once decoded.
    const QImage &decoded(int page)
    {
        if (!m_image.isNull())
            return m_image;
        QImageReader reader(path());
        reader.setDecideFormatFromContent(true);
        reader.setAutoTransform(false);
        // Our own pixel limit replaces Qt's default 256 MB allocation limit,
        // which would refuse large colour scans.
        reader.setAllocationLimit(int(PageFile::MaxPixels * 4 / (1024 * 1024)) + 1);
        const QSize size = reader.size();
        if (size.isValid() && !PageFile::fitsLimits(size.width(), size.height()))
            PageErrors::tooLarge(path(), page, size.width(), size.height());
        QImage img;
        if (!reader.read(&img) || img.isNull())
            PageErrors::pageDamaged(path(), page, reader.errorString());
        if (!PageFile::fitsLimits(img.width(), img.height()))
            PageErrors::tooLarge(path(), page, img.width(), img.height());
        m_image = std::move(img);
        return m_image;
    }

    QImage m_image;
};

} // namespace

std::unique_ptr<PageFile::Backend> openImagePages(const QString &path)
{
    return std::make_unique<ImagePages>(path);
}
