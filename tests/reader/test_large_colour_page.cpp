#include "AreaGeometry.h"
#include "ReaderFixtures.h"

#include <QCoreApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// An A3 colour scan at 600 dpi is inside the page limit but, held as Qt
// holds colour (four bytes a pixel), beyond Qt's default allocation limit:
// the view showed it while barcode-scan, "Detection" and "Barcodes erkennen"
// said the file could not be read. barcode-scan reads the code in an area;
// the whole page comes from the same page unit (PageFileTest's test of this
// page reads it whole), and scanning all of it is bench/reader's (10 s).
TEST(LargeColourPage, BarcodeScanReadsAnAreaOfAnA3ColourJpegAt600Dpi)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a3.jpg"));
    const QSize a3(7016, 9921);
    QRect box;
    {
        QImage scan(a3, QImage::Format_RGB888);
        scan.fill(QColor(250, 248, 240)); // paper
        QPainter(&scan).fillRect(QRect(0, 0, a3.width(), 600), QColor(20, 60, 140)); // letterhead
        box = placeCode(scan, {2, QStringLiteral("A3-FARBE-600")}, {4000, 1200}, 6, 1, 0.0, 300);
        scan.setDotsPerMeterX(qRound(600 / 0.0254));
        scan.setDotsPerMeterY(qRound(600 / 0.0254));
        ASSERT_TRUE(scan.save(file, "JPEG", 85));
    }
    const QRect around = box.adjusted(-200, -200, 200, 200);
    const QString area =
        RectToAreaText(around.x(), around.y(), around.width(), around.height(), a3.width(), a3.height());
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/barcode-scan"),
            {QStringLiteral("--area"), area, QStringLiteral("--"), file});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(file + QStringLiteral("\tCode128\tA3-FARBE-600\t"))) << out.toStdString();
}
