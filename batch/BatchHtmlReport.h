#pragma once

#include "BatchReport.h"

#include <QByteArray>
#include <QImage>
#include <optional>

struct BatchHtmlOptions
{
    int MaxPictures = 200;
    int MaxPictureWidth = 400;
};

// The report for the administrator: one self-contained German HTML file
// (styles inline, pictures as data addresses, no scripts) with the summary
// and a bar per area, then every miss and refusal with a picture of the area
// cut from its page (the refused code boxed in red) and the reason, then the
// pages that could not be read. Pictures are cut from the files named in the
// rows, so a joined report shows them where the files can be reached.
QByteArray BatchHtmlReport(const BatchReport &report, const BatchHtmlOptions &options = {});

// The picture of one miss or refusal: the area of the page, at most maxWidth
// pixels wide, with the code's box drawn in. Raises AppError when the page or
// the area text cannot be read.
QImage BatchAreaPicture(const QString &file, std::int32_t page, const QString &areaText,
                        const std::optional<QRect> &codeBox, int maxWidth);
