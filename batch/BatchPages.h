#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>

class AutomationObject;

// The pages of an input file as the batch run sees them, through the
// page-file unit that the view and the reader use too.
namespace BatchPages {

// The number of pages; raises AppError when the file cannot be read.
std::int32_t pageCount(const QString &file);

// The size of page (from 1) in pixels, without decoding it. Raises AppError.
QSize pageSize(const QString &file, std::int32_t page);

// The part of page inside region (page pixels) as 8-bit grey. Raises AppError.
QImage pageRegion(const QString &file, std::int32_t page, const QRect &region);

// Points the reader's settings at page before the reader is created.
void selectPage(AutomationObject &settings, std::int32_t page);

} // namespace BatchPages
