#include "AreaGeometry.h"
#include "AppError.h"
#include "ReaderFixtures.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tiffio.h>

// A scan whose file is whole but whose compressed rows hold garbage in the
// lower half: the view refuses the page, so barcode-scan must refuse it too,
// for the whole page and for an area above the garbage that still decodes.
// It used to print the area's code (or nothing, for a blank page) and end
// with 0.
TEST(DamagedPageVerdict, BarcodeScanRefusesAPageWithGarbageInItsStripsWhereverTheArea)
{
    QTemporaryDir dir;
    QImage page = BarcodeRenderer::blankPage();
    const QRect top = placeCode(page, {2, QStringLiteral("OBEN-4711")}, {300, 300});
    placeCode(page, {2, QStringLiteral("UNTEN-0815")}, {300, page.height() - 600});
    const QRect around = top.adjusted(-60, -60, 60, 60);
    const QString area = RectToAreaText(around.x(), around.y(), around.width(), around.height(), page.width(),
                                        page.height());
    const auto scan = [](const QStringList &args, int *exitCode, QString *out, QString *err) {
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/barcode-scan"), args);
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
        *exitCode = p.exitCode();
        *out = QString::fromUtf8(p.readAllStandardOutput());
        *err = QString::fromUtf8(p.readAllStandardError());
    };

    for (const auto encoding : {PageFile::TiffEncoding::BilevelG4, PageFile::TiffEncoding::Grey}) {
        const QString file =
            dir.filePath(encoding == PageFile::TiffEncoding::BilevelG4 ? QStringLiteral("g4.tif") : QStringLiteral("lzw.tif"));
        SCOPED_TRACE(file.toStdString());
        PageFile::saveTiff(file, {page}, encoding);
        int exitCode = -1;
        QString out, err;
        scan({QStringLiteral("--area"), area, QStringLiteral("--"), file}, &exitCode, &out, &err);
        ASSERT_EQ(exitCode, 0) << err.toStdString();
        ASSERT_TRUE(out.contains(QStringLiteral("OBEN-4711"))) << "the undamaged page reads: " << out.toStdString();

        // The page is one strip: garbage over the second half of its bytes,
        // below the upper code's rows.
        {
            TIFF *t = TIFFOpen(QFile::encodeName(file).constData(), "r");
            ASSERT_TRUE(t);
            const qint64 at = qint64(TIFFGetStrileOffset(t, 0));
            const qint64 bytes = qint64(TIFFGetStrileByteCount(t, 0));
            TIFFClose(t);
            QByteArray garbage;
            uint32_t seed = 4711;
            for (qint64 i = bytes / 2; i < bytes; ++i) {
                seed = seed * 1103515245u + 12345u;
                garbage.append(char(seed >> 23));
            }
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek(at + bytes / 2));
            ASSERT_EQ(f.write(garbage), garbage.size());
        }
        // What the view reads: the whole page as stored.
        QString viewSays;
        try {
            PageFile(file).read(1, PageFile::Pixels::AsStored);
        } catch (const AppError &e) {
            viewSays = e.message();
        }
        EXPECT_TRUE(viewSays.contains(QStringLiteral("beschädigt"))) << viewSays.toStdString();

        for (const QStringList &args : {QStringList{file}, QStringList{QStringLiteral("--area"), area, QStringLiteral("--"), file}}) {
            SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
            scan(args, &exitCode, &out, &err);
            EXPECT_EQ(exitCode, 2) << out.toStdString();
            EXPECT_TRUE(out.isEmpty()) << out.toStdString();
            EXPECT_TRUE(err.contains(QStringLiteral("Seite 1 der Bilddatei \"%1\" ist beschädigt").arg(file)))
                << err.toStdString();
        }
    }
}
