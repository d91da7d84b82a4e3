/*
 * Wraps PageFile for the batch run: each function opens the file anew for the count, the size or a
 * grey region, and selectPage sets the PageNumber property on the settings.
 */
#include "BatchPages.h"

#include "PageFile.h"
#include "AutomationObject.h"

namespace BatchPages {

std::int32_t pageCount(const QString &file)
{
    return PageFile(file).pageCount();
}

QSize pageSize(const QString &file, std::int32_t page)
{
    return PageFile(file).info(page).size;
}

QImage pageRegion(const QString &file, std::int32_t page, const QRect &region)
{
    return PageFile(file).read(page, PageFile::Pixels::Grey, region).image;
}

void selectPage(AutomationObject &settings, std::int32_t page)
{
    settings.setProperty(QStringLiteral("PageNumber"), page);
}

} // namespace BatchPages
