// barcode-scan [--pages all|N|N-M] [--area x1,y1,x2,y2] [--set NAME=VALUE]... FILE...
// Scans pages of each file with the reader the tool uses and prints one line
// per barcode: file, type name, data, the area text of its position, its
// left,top,width,height and the page (from 1), tab-separated; the page comes
// last so that readers of the first five fields keep working. Exit code 2
// when a file or page could not be scanned (a page the file does not have
// included), 1 for a wrong command line, 0 otherwise (also with no barcode).

#include "AppError.h"
#include "AreaGeometry.h"
#include "BceVersion.h"
#include "BarcodeEngine.h"
#include "BarcodeReaderClient.h"
#include "IsolatedCall.h"
#include "PageFile.h"
#include "U_misc.h"

#include "StrictInt.h"

#include <QTextStream>

#include <cstdio>

namespace {

QString escaped(const QString &data)
{
    QString out;
    for (QChar c : data) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

// The pages asked for: first to last (last 0: to the file's end).
struct PageRange
{
    int first = 1;
    int last = 1;
};

PageRange parsePages(const QString &value)
{
    if (value == QLatin1String("all"))
        return {1, 0};
    const qsizetype dash = value.indexOf(QLatin1Char('-'));
    const auto first = parseStrictInt32(dash < 0 ? value : value.left(dash));
    const auto last = dash < 0 ? first : parseStrictInt32(value.mid(dash + 1));
    if (!first || !last || *first < 1 || *last < *first)
        throw AppError(QStringLiteral("--pages expects all, N or N-M (from 1), not \"%1\".").arg(value));
    return {*first, *last};
}

const char *const Usage =
    "usage: barcode-scan [--pages all|N|N-M] [--area x1,y1,x2,y2] [--set NAME=VALUE]... FILE...\n"
    "  --pages    which pages of each file to scan (default 1)\n"
    "  --area     scan only this area (thousandths of the page width and height)\n"
    "  --set      one reader setting, e.g. --set BarcodeTypes=2 --set ShowCheckDigit=false\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "See barcode-scan(1) for the settings and the output.\n";

} // namespace

int main(int argc, char **argv)
{
    // No application object: nothing here needs one, and its start and end
    // are paid on every page scanned from a script.
    QTextStream out(stdout);
    QTextStream err(stderr);

    // The whole-page settings of "Barcodes erkennen": every type but patch
    // codes, every direction, the rest the reader's defaults.
    ReaderSettings settings;
    settings.BarcodeTypes = 1919;
    settings.Directions = 15;
    QString area;
    PageRange pages;
    QStringList files;
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    try {
        bool options = true;
        for (qsizetype i = 0; i < args.size(); ++i) {
            const QString &a = args[i];
            if (options && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
                out << Usage;
                return 0;
            }
            if (options && a == QLatin1String("--version")) {
                out << "barcode-scan " BCE_VERSION "\n";
                return 0;
            }
            if (!options || !a.startsWith(QLatin1String("--"))) {
                files << a;
                continue;
            }
            if (a == QLatin1String("--")) {
                options = false; // what follows are files, also when they start with "--"
                continue;
            }
            if (a == QLatin1String("--area") || a == QLatin1String("--set") || a == QLatin1String("--pages")) {
                if (i + 1 >= args.size())
                    throw AppError(QStringLiteral("%1 needs a value.").arg(a));
                const QString value = args[++i];
                if (a == QLatin1String("--pages")) {
                    pages = parsePages(value);
                } else if (a == QLatin1String("--area")) {
                    AreaTextToRect(value, 1000, 1000); // refuses a malformed text before any scan
                    area = value;
                } else {
                    const qsizetype eq = value.indexOf(QLatin1Char('='));
                    if (eq <= 0)
                        throw AppError(QStringLiteral("--set expects NAME=VALUE, not \"%1\".").arg(value));
                    settings.set(value.left(eq), value.mid(eq + 1));
                }
            } else {
                throw AppError(QStringLiteral("Unknown option %1.").arg(a));
            }
        }
        if (files.isEmpty())
            throw AppError(QStringLiteral("No file given."));
    } catch (const AppError &e) {
        err << "barcode-scan: " << e.message() << "\n" << Usage;
        return 1;
    }

    int exitCode = 0;
    // One thread only: each scan runs in a forked copy of this process, which
    // isolates the decoders as the helper program does, without its start.
    // The copy first decodes without a further copy per library call (most of
    // a small page's time went into those forks); should the library abort,
    // the page is scanned again with every call isolated, as the helper would.
    BarcodeReaderClient reader;
    reader.setForkedScan(
        [](const QString &path, const std::optional<QRect> &rect, const ReaderSettings &s, int page) {
            setIsolatedCallsInPlace(true);
            return BarcodeEngine::scanFile(path, rect, s, page);
        },
        &BarcodeEngine::scanFile);
    for (const QString &file : files) {
        const auto fail = [&](const AppError &e) {
            out.flush();
            err << "barcode-scan: " << file << ": " << e.message() << "\n";
            err.flush();
            exitCode = 2;
        };
        try {
            const PageFile document(file);
            const int last = pages.last == 0 ? document.pageCount() : pages.last;
            for (int page = pages.first; page <= last; ++page) {
                try {
                    // Raises for a page the file does not have. The size
                    // alone: a PNG's pixels are the copy's to decode.
                    const QSize size = document.size(page);
                    std::optional<QRect> rect;
                    if (!area.isEmpty()) {
                        const TAreaRect r = AreaTextToRect(area, size.width(), size.height());
                        rect = QRect(r.Left, r.Top, r.Width, r.Height);
                    }
                    for (const BarcodeResult &b : reader.scan(file, rect, settings, page)) {
                        const QRect &p = b.Position;
                        out << file << '\t' << BarcodeTypeName(b.BarcodeType) << '\t' << escaped(b.Data) << '\t'
                            << RectToAreaText(p.left(), p.top(), p.width(), p.height(), size.width(), size.height())
                            << '\t' << p.left() << ',' << p.top() << ',' << p.width() << ',' << p.height() << '\t'
                            << page << '\n';
                    }
                    out.flush();
                } catch (const AppError &e) {
                    fail(e);
                    // The pages after a missing one are missing too.
                    if (page > document.pageCount())
                        break;
                }
            }
        } catch (const AppError &e) {
            fail(e);
        }
    }
    return exitCode;
}
