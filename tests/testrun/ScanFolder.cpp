/*
 * Writes a small folder of test scans and returns the two area definitions that read them. The
 * page helper renders a Code 128 number at one fixed point and, optionally, an EAN-13 at another,
 * and reports where each code landed. numberBox and eanBox render a page only to learn those
 * boxes, so the areas built in write line up with the pixels on the saved pages.
 */
#include "ScanFolder.h"

#include "AppError.h"
#include "AreaGeometry.h"
#include "PageFile.h"
#include "BarcodeRenderer.h"

#include <QDir>
#include <QFile>

namespace {

// Anchor points passed to place. The boxes and the written pages both come from these, so changing
// one moves codes and areas together.
const QPoint NumberAt(300, 400);
const QPoint EanAt(1400, 2500);

QImage page(const QString &number, bool withEan, QRect *numberBox = nullptr, QRect *eanBox = nullptr)
{
    QImage image = BarcodeRenderer::blankPage();
    const QRect n = BarcodeRenderer::place(image, BarcodeRenderer::render(2, number), NumberAt);
    if (numberBox)
        *numberBox = n;
    if (withEan) {
        const QRect e = BarcodeRenderer::place(image, BarcodeRenderer::render(64, ScanFolder::Ean), EanAt);
        if (eanBox)
            *eanBox = e;
    }
    return image;
}

TOCRField area(const QString &name, std::int32_t type, const QRect &box, int minLen, int maxLen)
{
    // Generous, as an administrator draws them.
    const QRect r = box.adjusted(-80, -80, 80, 80);
    TOCRField field(0);
    field.Name = name;
    field.BCType = type;
    field.MinLen = minLen;
    field.MaxLen = maxLen;
    const QSize size = ScanFolder::pageSize();
    // The area is stored as text relative to the blank page's size, not as raw pixels.
    field.BCArea = RectToAreaText(r.x(), r.y(), r.width(), r.height(), size.width(), size.height());
    return field;
}

} // namespace

QRect ScanFolder::numberBox()
{
    QRect box;
    page(Number, false, &box);
    return box;
}

QRect ScanFolder::eanBox()
{
    QRect box;
    page(Number, true, nullptr, &box);
    return box;
}

QSize ScanFolder::pageSize()
{
    return BarcodeRenderer::blankPage().size();
}

BatchDefinitions ScanFolder::write(const QString &dir, int copiesOfGood)
{
    QDir().mkpath(dir + QStringLiteral("/sub"));
    const QString base = dir + QLatin1Char('/');
    const QImage good = page(Number, true);
    PageFile::saveTiff(base + QStringLiteral("01-gut.tif"), {good}, PageFile::TiffEncoding::BilevelG4);
    PageFile::saveTiff(base + QStringLiteral("02-ohne-ean.tif"), {page(Number, false)},
                       PageFile::TiffEncoding::BilevelG4);
    PageFile::saveTiff(base + QStringLiteral("03-kurz.tif"), {page(QStringLiteral("BELEG1"), true)},
                       PageFile::TiffEncoding::BilevelG4);
    QFile broken(base + QStringLiteral("04-kaputt.tif"));
    // Only nine bytes are written, so the file is cut short and fails to load as a page.
    if (!broken.open(QIODevice::WriteOnly) || broken.write("II*\0\x08\0\0\0\x10", 9) != 9)
        throw AppError(QStringLiteral("04-kaputt.tif kann nicht geschrieben werden"));
    broken.close();
    if (!good.save(base + QStringLiteral("sub/05-gut.png")))
        throw AppError(QStringLiteral("05-gut.png kann nicht geschrieben werden"));
    // Copies are named with three zero-padded digits, e.g. kopie-000.tif, kopie-001.tif.
    for (int i = 0; i < copiesOfGood; ++i)
        QFile::copy(base + QStringLiteral("01-gut.tif"),
                    base + QStringLiteral("sub/kopie-%1.tif").arg(i, 3, 10, QLatin1Char('0')));

    // Min and max length 13 match Number's 13 characters, so the 6-character "BELEG1" in
    // 03-kurz.tif is refused.
    QList<TOCRField> areas{area(QStringLiteral("Belegnummer"), 2, numberBox(), 13, 13),
                           area(QStringLiteral("EAN"), 64, eanBox(), 2, 999)};
    return DefinitionsFromWindow(areas, {{QStringLiteral("Belegnr."), 1}});
}
