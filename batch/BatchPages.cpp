#include "BatchPages.h"

#include "AppError.h"
#include "reader/PageImage.h"

namespace BatchPages {

std::int32_t pageCount(const QString &file)
{
    PageImage::pageSize(file);
    return 1;
}

QSize pageSize(const QString &file, std::int32_t page)
{
    if (page != 1)
        throw AppError(QStringLiteral("Seite %1 von \"%2\" kann nicht gelesen werden.").arg(page).arg(file));
    return PageImage::pageSize(file);
}

QImage pageRegion(const QString &file, std::int32_t page, const QRect &region)
{
    if (page != 1)
        throw AppError(QStringLiteral("Seite %1 von \"%2\" kann nicht gelesen werden.").arg(page).arg(file));
    QSize size;
    return PageImage::loadFirstPage(file, region, &size);
}

void selectPage(AutomationObject &, std::int32_t)
{
}

} // namespace BatchPages
