#pragma once

// PDF documents the tests write themselves with Qt's PDF writer, and the
// protected variants qpdf makes of them.

#include <QImage>
#include <QList>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QString>
#include <functional>

namespace pdffixtures {

// One page per image, each image filling its page at dpi (the page is as
// large as the image is at that resolution).
inline bool writeImagePdf(const QString &path, const QList<QImage> &pages, int dpi = 300)
{
    QPdfWriter writer(path);
    writer.setResolution(dpi);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QImage &img = pages[i];
        const QPageSize size(QSizeF(img.width() * 72.0 / dpi, img.height() * 72.0 / dpi), QPageSize::Point,
                             QString(), QPageSize::ExactMatch);
        writer.setPageSize(size);
        if (i == 0) {
            if (!painter.begin(&writer))
                return false;
        } else if (!writer.newPage()) {
            return false;
        }
        painter.drawImage(QRect(0, 0, img.width(), img.height()), img);
    }
    return painter.end();
}

// Pages of a size in points, each drawn by draw in units of 1/dpi inch.
inline bool writeDrawnPdf(const QString &path, const QList<QSizeF> &pagePoints, int dpi,
                          const std::function<void(QPainter &, int page)> &draw)
{
    QPdfWriter writer(path);
    writer.setResolution(dpi);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    for (qsizetype i = 0; i < pagePoints.size(); ++i) {
        writer.setPageSize(QPageSize(pagePoints[i], QPageSize::Point, QString(), QPageSize::ExactMatch));
        if (i == 0) {
            if (!painter.begin(&writer))
                return false;
        } else if (!writer.newPage()) {
            return false;
        }
        draw(painter, int(i) + 1);
    }
    return painter.end();
}

// qpdf (a Debian package the test set-up installs) encrypts with AES-256;
// an empty user password leaves a document that opens without one.
inline bool encryptPdf(const QString &in, const QString &out, const QString &userPassword,
                       const QString &ownerPassword)
{
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), userPassword, ownerPassword,
                                        QStringLiteral("256"), QStringLiteral("--"), in, out});
    return qpdf.waitForFinished(30000) && qpdf.exitStatus() == QProcess::NormalExit && qpdf.exitCode() == 0;
}

} // namespace pdffixtures
