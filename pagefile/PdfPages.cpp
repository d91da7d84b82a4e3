// PDF pages through Qt's PDF module (PDFium), which stands up to hostile
// files: a damaged or protected document gives an error, not a crash. Built
// as a module of its own that the page-file unit loads with the first PDF
// (PdfOnDemand.cpp).
#include "PageBackend.h"
#include "PageErrors.h"

#include <QPainter>
#include <QPdfDocument>
#include <QSet>
#include <cmath>
#include <cstdio>

namespace {

class PdfPages final : public PageFile::Backend
{
public:
    PdfPages(const QString &path, int dpi) : Backend(path, PageFile::Kind::Pdf), m_dpi(dpi)
    {
        switch (m_document.load(path)) {
        case QPdfDocument::Error::None:
            break;
        case QPdfDocument::Error::FileNotFound:
            PageErrors::notFound(path);
        case QPdfDocument::Error::IncorrectPassword:
            PageErrors::passwordProtected(path);
        case QPdfDocument::Error::UnsupportedSecurityScheme:
            PageErrors::damaged(path, QStringLiteral("unbekannte Verschlüsselung"));
        default:
            PageErrors::damaged(path, QStringLiteral("kein lesbares PDF"));
        }
        m_count = m_document.pageCount();
        if (m_count <= 0)
            PageErrors::damaged(path, QStringLiteral("keine Seite"));
    }

    int pageCount() const override { return m_count; }

    PageFile::PageInfo info(int page) override
    {
        const QSizeF points = m_document.pagePointSize(page - 1);
        if (!(points.width() > 0 && points.height() > 0) || !std::isfinite(points.width())
            || !std::isfinite(points.height()))
            PageErrors::pageDamaged(path(), page, QStringLiteral("Seitengröße unbekannt"));
        double dpi = m_dpi;
        const double longest = qMax(points.width(), points.height());
        const auto pixels = [&](double pt) { return qBound(1.0, std::floor(pt * dpi / 72.0 + 0.5), 1e9); };
        const auto fits = [&] { return PageFile::fitsLimits(qint64(pixels(points.width())), qint64(pixels(points.height()))); };
        if (!fits()) {
            // Shown smaller rather than refused: a poster-sized page still
            // opens, and the reader reads it at the same resolution.
            const double bySide = PageFile::MaxSide * 72.0 / longest;
            const double byArea = std::sqrt(double(PageFile::MaxPixels) / (points.width() * points.height())) * 72.0;
            dpi = std::floor(qMin(bySide, byArea) * 1000.0) / 1000.0;
            while (!fits() && dpi > 0.002)
                dpi -= 0.001;
            if (!m_warned.contains(page)) {
                m_warned.insert(page);
                std::fprintf(stderr, "%s\n",
                             QStringLiteral("Seite %1 der PDF-Datei \"%2\" wäre bei %3 dpi größer als %4 Millionen Pixel "
                                            "oder %5 Pixel je Kante; sie wird mit %6 dpi gelesen.")
                                 .arg(page)
                                 .arg(path())
                                 .arg(m_dpi)
                                 .arg(PageFile::MaxPixels / 1'000'000)
                                 .arg(PageFile::MaxSide)
                                 .arg(dpi, 0, 'f', 1)
                                 .toLocal8Bit()
                                 .constData());
            }
        }
        PageFile::PageInfo info;
        info.size = QSize(int(pixels(points.width())), int(pixels(points.height())));
        info.dpiX = info.dpiY = dpi;
        return info;
    }

    QImage read(int page, PageFile::Pixels pixels, const QRect &region) override
    {
        const PageFile::PageInfo pageInfo = info(page);
        // Always the whole page, then cut: PDFium rounds edges differently
        // when it renders a clip, and an area must be the very pixels the
        // view shows.
        QImage rendered = m_document.render(page - 1, pageInfo.size);
        if (rendered.isNull())
            PageErrors::noMemory(path(), page, pageInfo.size.width(), pageInfo.size.height());
        if (region != rendered.rect())
            rendered = rendered.copy(region);
        // PDFium paints on a transparent ground; the paper is white.
        QImage paper(region.size(), QImage::Format_RGB32);
        if (paper.isNull())
            PageErrors::noMemory(path(), page, region.width(), region.height());
        paper.fill(Qt::white);
        {
            QPainter p(&paper);
            p.drawImage(0, 0, rendered);
        }
        const QImage out = PagePixels::convert(paper, pixels);
        if (out.isNull())
            PageErrors::noMemory(path(), page, region.width(), region.height());
        return out;
    }

private:
    QPdfDocument m_document;
    int m_dpi;
    int m_count = 0;
    QSet<int> m_warned;
};

} // namespace

// The module's one entry, which PdfOnDemand.cpp looks up by this name.
extern "C" __attribute__((visibility("default"))) PageFile::Backend *bce_open_pdf_pages(const QString &path, int dpi)
{
    return new PdfPages(path, dpi);
}
