// Peak memory of one page, measured per process as /usr/bin/time -v does
// (the child's maximum resident set from wait4): each case runs in a fresh
// copy of this program, so that nothing earlier counts.
//   - the view: load, fit and paint the page (colour stays colour);
//   - the reader: the whole page in grey, and one area of it;
//   - a refused file: a small LZW TIFF declaring 30000 x 30000 pixels.
// Targets: any accepted A4 or A3 page at 600 dpi under 1 GB (1024 MB) in the
// view and the reader; the refused file next to nothing (under 64 MB, what
// the program itself takes).
// Run: build/bench/bench_page_memory [--pages DIR]   (writes its pages into a
// temporary folder, or into DIR and keeps them)

#include "AppError.h"
#include "ImageEnVect.h"
#include "PageFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

namespace {

constexpr long TargetMb = 1024;
constexpr long RefusedTargetMb = 64;

// A page of print: text-like bars, a coloured letterhead and a photo-like
// gradient, so that JPEG and LZW have work to do.
QImage colourPage(int width, int height)
{
    QImage page(width, height, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.fillRect(0, 0, width, height / 12, QColor(20, 60, 140));
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, QColor(230, 120, 40));
    g.setColorAt(1, QColor(40, 160, 90));
    p.fillRect(width / 10, height / 6, width / 3, height / 6, g);
    for (int y = height / 3; y < height * 9 / 10; y += height / 120)
        for (int x = width / 10; x < width * 9 / 10; x += width / 40)
            p.fillRect(x, y, width / 60, height / 300, Qt::black);
    return page;
}

bool writeTiff(const QString &path, const QImage &page, bool colour)
{
    TIFF *t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!t)
        return false;
    const auto w = uint32_t(page.width()), h = uint32_t(page.height());
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, colour ? 3 : 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, colour ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 64);
    TIFFSetField(t, TIFFTAG_XRESOLUTION, 600.0f);
    TIFFSetField(t, TIFFTAG_YRESOLUTION, 600.0f);
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    std::vector<uint8_t> line(size_t(w) * (colour ? 3 : 1));
    bool ok = true;
    for (uint32_t y = 0; y < h && ok; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(page.constScanLine(int(y)));
        for (uint32_t x = 0; x < w; ++x) {
            if (colour) {
                line[3 * x] = uint8_t(qRed(in[x]));
                line[3 * x + 1] = uint8_t(qGreen(in[x]));
                line[3 * x + 2] = uint8_t(qBlue(in[x]));
            } else {
                line[x] = uint8_t(qGray(in[x]));
            }
        }
        ok = TIFFWriteScanline(t, line.data(), y, 0) >= 0;
    }
    TIFFClose(t);
    return ok;
}

// 30000 x 30000 white RGB in LZW: about 2 MB on disk, 3.6 GB as pixels.
bool writeHugeTiff(const QString &path)
{
    TIFF *t = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!t)
        return false;
    const uint32_t side = 30000;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, side);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, side);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 256);
    std::vector<uint8_t> line(size_t(side) * 3, 255);
    bool ok = true;
    for (uint32_t y = 0; y < side && ok; ++y)
        ok = TIFFWriteScanline(t, line.data(), y, 0) >= 0;
    TIFFClose(t);
    return ok;
}

// One measurement in this process; prints what it did on standard error.
int child(const QString &mode, const QString &path)
{
    try {
        if (mode == u"view") {
            TImageEnVect view;
            view.resize(1600, 1000);
            view.loadFromFile(path);
            view.fit();
            const QImage shown = view.grab().toImage();
            return shown.isNull() ? 3 : 0;
        }
        const PageFile file(path);
        const QSize size = file.info(1).size;
        if (mode == u"reader-page")
            return file.read(1, PageFile::Pixels::Grey).image.isNull() ? 3 : 0;
        // An area of a few centimetres near the top, as "Detection" reads one.
        const QRect area(size.width() / 10, size.height() / 10, size.width() / 4, size.height() / 20);
        return file.read(1, PageFile::Pixels::Grey, area).image.size() == area.size() ? 0 : 3;
    } catch (const AppError &e) {
        std::fprintf(stderr, "  (%s)\n", qPrintable(e.message()));
        return 2;
    }
}

struct Run
{
    int exitCode = -1;
    long peakMb = 0;
    double seconds = 0;
};

Run measure(const QString &mode, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
        execl(self.constData(), self.constData(), "--child", mode.toUtf8().constData(),
              QFile::encodeName(path).constData(), static_cast<char *>(nullptr));
        _exit(127);
    }
    Run r;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.peakMb = usage.ru_maxrss / 1024;
    }
    r.seconds = timer.elapsed() / 1000.0;
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && QByteArray(argv[1]) == "--child") {
        qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
        QApplication app(argc, argv);
        return child(QString::fromUtf8(argv[2]), QFile::decodeName(argv[3]));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // --pages DIR keeps the pages there, e.g. to time barcode-scan on them.
    QTemporaryDir temporary;
    const QDir dir(argc == 3 && QByteArray(argv[1]) == "--pages" ? QFile::decodeName(argv[2]) : temporary.path());
    QDir().mkpath(dir.path());
    const auto at = [&](const char *name) { return dir.filePath(QString::fromLatin1(name)); };

    std::fprintf(stderr, "Writing the pages ...\n");
    struct Page
    {
        const char *name;
        bool refused;
    };
    const QList<Page> pages{{"a4-600-colour.jpg", false}, {"a3-600-colour.jpg", false}, {"a3-600-colour-lzw.tif", false},
                            {"a3-600-grey-lzw.tif", false}, {"30000x30000-lzw.tif", true}};
    {
        const QImage a4 = colourPage(4961, 7016);
        if (!a4.save(at("a4-600-colour.jpg"), "JPEG", 85))
            return 1;
    }
    {
        const QImage a3 = colourPage(7016, 9921);
        if (!a3.save(at("a3-600-colour.jpg"), "JPEG", 85) || !writeTiff(at("a3-600-colour-lzw.tif"), a3, true)
            || !writeTiff(at("a3-600-grey-lzw.tif"), a3, false))
            return 1;
    }
    if (!writeHugeTiff(at("30000x30000-lzw.tif")))
        return 1;

    std::printf("%-24s %10s %-12s %9s %8s  %s\n", "page", "file", "use", "peak", "time", "target");
    bool allMet = true;
    for (const Page &p : pages) {
        const qint64 bytes = QFileInfo(at(p.name)).size();
        for (const char *mode : {"view", "reader-page", "reader-area"}) {
            const Run r = measure(QString::fromLatin1(mode), at(p.name));
            const long target = p.refused ? RefusedTargetMb : TargetMb;
            const bool verdictRight = p.refused ? r.exitCode == 2 : r.exitCode == 0;
            const bool met = verdictRight && r.peakMb < target;
            allMet = allMet && met;
            std::printf("%-24s %7.1f MB %-12s %6ld MB %6.2f s  %s %ld MB%s\n", p.name, bytes / 1e6, mode, r.peakMb,
                        r.seconds, met ? "met, under" : "NOT MET, under", target,
                        verdictRight ? "" : p.refused ? " (was not refused)" : " (could not be read)");
        }
    }
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    return allMet ? 0 : 1;
}
