// The black-box tier: every page of RenderedPageSet (one code per page, every
// type and damage), written to files and read by the reader, by zxing-cpp
// called directly and by ZBar's zbarimg, all on the same files in one run.
// Prints per type and damage: pages read, missed, wrong (a page counts as
// wrong when anything reported on it is not its code), and the time per page.
//
// Run: build/bench/bench_reader_tier [--pages N] [--types MASK] [--damage NAME,...]
//                                     [--no-peers] [--keep DIR] [--show-wrong] [--show-missed] [--set NAME=VALUE]...
// The reader reads each page with the whole-page settings and every type
// (BarcodeTypes 2047), tilted pages with the SkewTolerance step above their tilt.

#define ZX_USE_UTF8
#include "U_misc.h"
#include "BarcodeEngine.h"
#include "IsolatedCall.h"
#include "PageFile.h"
#include "RenderedPageSet.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <ZXing/ReadBarcode.h>

#include <cstdio>
#include <map>

using namespace RenderedPageSet;

namespace {

// Renders the pages of RenderedPageSet to files and has up to three readers read each one: the own
// engine, zxing-cpp inside runIsolated, and zbarimg as a separate process. judgePage scores each
// reader's findings on a page into a Tally, and each Tally row is then added into per-type,
// per-damage and overall totals, all printed by printRow. Column 0 of every Tally array is the own
// reader; columns 1 and 2 are filled only when peers are on. g_sets is filled from --set before
// any page is read and is applied to every own-reader call.
struct Tally
{
    // read plus missed always equals pages, but wrong overlaps them: a page that has its own code
    // and also a foreign one counts as read and as wrong.
    int pages = 0, read = 0, missed = 0, wrong = 0;
    // Summed milliseconds over all pages; printRow divides by pages to show the time per page.
    double ms = 0;
    void add(const Tally &o)
    {
        pages += o.pages; read += o.read; missed += o.missed; wrong += o.wrong; ms += o.ms;
    }
};

struct Found
{
    QString type; // the reader: its type name; the peers: their own
    QString data;
};

// The peers' own ways of writing some codes, so that only real differences count.
bool peerMatches(const Page &page, const Found &f)
{
    // Codabar start and stop characters are stripped only when both ends are among the listed
    // letters, e.g. "A1234B" becomes "1234".
    QString d = f.data;
    if (page.type == BarcodeFlag::Codabar && d.size() >= 2 && QStringLiteral("ABCDTN*E").contains(d.front().toUpper())
        && QStringLiteral("ABCDTN*E").contains(d.back().toUpper()))
        d = d.mid(1, d.size() - 2);
    if (d == page.data)
        return true;
    // UPC-A as the EAN-13 it is, with a leading zero; UPC-E written out so.
    if (page.type == BarcodeFlag::UpcA)
        return d == QLatin1Char('0') + page.data;
    // Expands the six middle digits of page.data into a 10-digit body chosen by the last of them.
    // For example, page.data "01234505" gives e "123450" and body "1200000345", so the expected
    // result is "0012000003455", which has 13 characters.
    if (page.type == BarcodeFlag::UpcE && d.size() == 13) {
        const QString e = page.data.mid(1, 6);
        QString body;
        switch (e[5].unicode()) {
        case '0': case '1': case '2': body = e.left(2) + e[5] + QStringLiteral("0000") + e.mid(2, 3); break;
        case '3': body = e.left(3) + QStringLiteral("00000") + e.mid(3, 2); break;
        case '4': body = e.left(4) + QStringLiteral("00000") + e[4]; break;
        default: body = e.left(5) + QStringLiteral("0000") + e[5]; break;
        }
        return d == QStringLiteral("0") + page.data.left(1) + body + page.data.right(1);
    }
    return false;
}

// An entry is ok for the own reader only if both its type name and its data match. For the peers,
// only peerMatches counts, because their format names differ. An empty list makes the page missed
// but not wrong. A null wrongs or misses pointer means nothing is listed.
void judgePage(const Page &page, const QList<Found> &found, bool ownReader, Tally &t, QStringList *wrongs,
               const QString &file, QStringList *misses = nullptr)
{
    ++t.pages;
    bool hit = false, bad = false;
    for (const Found &f : found) {
        const bool ok = ownReader ? (f.type == BarcodeTypeName(page.type) && f.data == page.data) : peerMatches(page, f);
        hit = hit || ok;
        if (!ok) {
            bad = true;
            if (wrongs)
                *wrongs << QStringLiteral("%1: expected %2 \"%3\", got %4 \"%5\"")
                               .arg(file, BarcodeTypeName(page.type), page.data, f.type, f.data);
        }
    }
    if (hit)
        ++t.read;
    else
        ++t.missed;
    if (!hit && misses)
        *misses << QStringLiteral("%1: expected %2 \"%3\"").arg(file, BarcodeTypeName(page.type), page.data);
    if (bad)
        ++t.wrong;
}

// Raw NAME=VALUE strings; readerRead splits each at its first '=', so a value may itself contain
// '='.
QStringList g_sets;

QList<Found> readerRead(const QString &file, const Page &page, double *ms)
{
    ReaderSettings s;
    for (const QString &set : g_sets)
        s.set(set.section(QLatin1Char('='), 0, 0), set.section(QLatin1Char('='), 1));
    // These are set after the --set values, so --set cannot change BarcodeTypes, nor SkewTolerance
    // on tilted pages.
    s.BarcodeTypes = 2047;
    if (skewStepFor(page.damage) > 0)
        s.SkewTolerance = skewStepFor(page.damage);
    // The time covers scanFile as a whole, loading the file included.
    QElapsedTimer timer;
    timer.start();
    QList<Found> out;
    for (const BarcodeResult &r : BarcodeEngine::scanFile(file, std::nullopt, s))
        out.append({BarcodeTypeName(r.BarcodeType), r.Data});
    *ms = double(timer.nsecsElapsed()) / 1e6;
    return out;
}

// zxing-cpp as an application would call it: try harder and rotated, the
// product's formats; in a forked copy, because Debian's build can abort.
QList<Found> zxingRead(const QString &file, double *ms)
{
    // Results come back as bytes: the time first, then a flat list of format/text pairs. An empty
    // optional means the copy ended abnormally. The time is taken inside the closure, so it leaves
    // out the cost of runIsolated itself.
    const auto bytes = runIsolated([&] {
        QElapsedTimer timer;
        timer.start();
        const QImage img = PageFile(file).read(1).image;
        ZXing::DecodeHints hints;
        hints.setTryHarder(true).setTryRotate(true).setTryDownscale(false).setReturnCodabarStartEnd(false);
        hints.setFormats(ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::ITF
                         | ZXing::BarcodeFormat::Codabar | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::EAN13
                         | ZXing::BarcodeFormat::UPCA | ZXing::BarcodeFormat::UPCE | ZXing::BarcodeFormat::PDF417);
        const auto results = ZXing::ReadBarcodes(
            ZXing::ImageView(img.constBits(), img.width(), img.height(), ZXing::ImageFormat::Lum,
                             int(img.bytesPerLine())),
            hints);
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        // The write order (double, then list) must match the read at the other end.
        s << double(timer.nsecsElapsed()) / 1e6;
        QStringList list;
        for (const auto &r : results)
            if (r.isValid())
                list << QString::fromStdString(ZXing::ToString(r.format())) << QString::fromStdString(r.text());
        s << list;
        return out;
    });
    QList<Found> out;
    *ms = 0;
    if (!bytes)
        return out; // the library ended the process: nothing read
    QDataStream s(*bytes);
    QStringList list;
    s >> *ms >> list;
    // Reads the flat list two entries at a time; a trailing odd entry is ignored.
    for (qsizetype i = 0; i + 1 < list.size(); i += 2)
        out.append({list[i], list[i + 1]});
    return out;
}

// The time includes starting zbarimg, and each run waits at most 60 seconds for it to finish.
QList<Found> zbarimgRead(const QString &file, double *ms)
{
    QElapsedTimer timer;
    timer.start();
    QProcess p;
    p.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), file});
    p.waitForFinished(60000);
    *ms = double(timer.nsecsElapsed()) / 1e6;
    QList<Found> out;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Splits at the first colon. For a line without one, indexOf gives -1, so type and data
        // both become the whole line.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        out.append({line.left(colon), line.mid(colon + 1)});
    }
    return out;
}

// t points to columns consecutive tallies; a tally with no pages shows 0 ms instead of dividing by
// zero.
void printRow(const QString &label, const Tally *t, int columns)
{
    std::printf("%-28s", qPrintable(label));
    for (int i = 0; i < columns; ++i)
        std::printf(" | %4d %4d %4d %7.0f", t[i].read, t[i].missed, t[i].wrong, t[i].pages ? t[i].ms / t[i].pages : 0.0);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int pages = 10;
    std::int32_t typeMask = 2047;
    QStringList damageFilter;
    bool peers = true, showWrong = false, showMissed = false;
    QString keep;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        // Options that take a value consume the next argument even when it is missing; an empty
        // next then gives, for instance, --pages 0.
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--pages")) { pages = next.toInt(); ++i; }
        else if (a == QLatin1String("--types")) { typeMask = next.toInt(); ++i; }
        else if (a == QLatin1String("--damage")) { damageFilter = next.split(QLatin1Char(',')); ++i; }
        else if (a == QLatin1String("--no-peers")) peers = false;
        else if (a == QLatin1String("--show-wrong")) showWrong = true;
        else if (a == QLatin1String("--show-missed")) showMissed = true;
        else if (a == QLatin1String("--keep")) { keep = next; ++i; }
        else if (a == QLatin1String("--set")) { g_sets << next; ++i; }
        else if (a == QLatin1String("--help")) {
            std::printf("Usage: bench_reader_tier [--pages N] [--types MASK] [--damage NAME,...] [--no-peers]\n"
                        "                         [--keep DIR] [--show-wrong] [--show-missed] [--set NAME=VALUE]...\n"
                        "Reads N pages (default 10) of every type and damage of the check set with the reader,\n"
                        "zxing-cpp called directly and zbarimg, and prints read / missed / wrong / ms per page.\n"
                        "Damages:");
            for (Damage d : damages())
                std::printf(" %s", qPrintable(damageName(d)));
            std::printf("\n");
            return 0;
        }
        else {
            std::fprintf(stderr, "unknown argument %s\n", qPrintable(a));
            return 1;
        }
    }
    // zbarimg is required only when peers are on; zxing-cpp is linked in.
    if (peers && QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
        std::fprintf(stderr, "zbarimg not found (Debian package zbar-tools)\n");
        return 1;
    }
    QTemporaryDir temp;
    // With --keep the page files stay in that folder; otherwise they go away with temp.
    const QString folder = keep.isEmpty() ? temp.path() : keep;
    const int columns = peers ? 3 : 1;

    std::printf("%-28s | %-24s", "type / damage (pages)", "reader: read miss wrong ms");
    if (peers)
        std::printf(" | %-24s | %-24s", "zxing-cpp direct", "zbarimg");
    std::printf("\n");
    // Keyed by damage name, but printed later in the order of damages(), not in map order.
    std::map<QString, std::array<Tally, 3>> byDamage;
    std::array<Tally, 3> total{};
    QStringList wrongs[3], misses;
    for (std::int32_t type : types()) {
        if (!(typeMask & type))
            continue;
        std::array<Tally, 3> typeTotal{};
        for (Damage d : damages()) {
            // Skips damages excluded by --damage and those that do not apply to this type, so a
            // type may print no rows.
            if ((!damageFilter.isEmpty() && !damageFilter.contains(damageName(d))) || !appliesTo(type, d))
                continue;
            std::array<Tally, 3> row{};
            for (int i = 0; i < pages; ++i) {
                const Page page = RenderedPageSet::page(type, d, i);
                const QString file = write(page, folder, QStringLiteral("%1-%2-%3").arg(BarcodeTypeName(type), damageName(d)).arg(i));
                // ms is reused: each reader overwrites it before it is added to its own column.
                double ms = 0;
                const auto own = readerRead(file, page, &ms);
                // Only the own reader gets the misses list; peer misses are counted but never
                // listed.
                judgePage(page, own, true, row[0], showWrong ? &wrongs[0] : nullptr, file, showMissed ? &misses : nullptr);
                row[0].ms += ms;
                if (peers) {
                    const auto zx = zxingRead(file, &ms);
                    judgePage(page, zx, false, row[1], showWrong ? &wrongs[1] : nullptr, file);
                    row[1].ms += ms;
                    const auto zb = zbarimgRead(file, &ms);
                    judgePage(page, zb, false, row[2], showWrong ? &wrongs[2] : nullptr, file);
                    row[2].ms += ms;
                }
            }
            printRow(QStringLiteral("%1 %2 (%3)").arg(BarcodeTypeName(type), damageName(d)).arg(pages), row.data(), columns);
            // All three columns are summed even without peers, where columns 1 and 2 stay zero and
            // are not printed.
            for (int c = 0; c < 3; ++c) {
                typeTotal[static_cast<size_t>(c)].add(row[static_cast<size_t>(c)]);
                byDamage[damageName(d)][static_cast<size_t>(c)].add(row[static_cast<size_t>(c)]);
                total[static_cast<size_t>(c)].add(row[static_cast<size_t>(c)]);
            }
        }
        // A type whose damages were all filtered out gets no total line.
        if (typeTotal[0].pages > 0)
            printRow(QStringLiteral("= %1 (%2)").arg(BarcodeTypeName(type)).arg(typeTotal[0].pages), typeTotal.data(), columns);
    }
    for (Damage d : damages())
        if (byDamage.count(damageName(d)))
            printRow(QStringLiteral("= %1 (%2)").arg(damageName(d)).arg(byDamage[damageName(d)][0].pages),
                     byDamage[damageName(d)].data(), columns);
    printRow(QStringLiteral("= all (%1)").arg(total[0].pages), total.data(), columns);
    if (showWrong) {
        const char *names[] = {"reader", "zxing-cpp", "zbarimg"};
        // Limited to columns, so peer wrongs are never printed when peers are off.
        for (int c = 0; c < columns; ++c)
            for (const QString &w : wrongs[c])
                std::printf("wrong %s: %s\n", names[c], qPrintable(w));
    }
    for (const QString &m : misses)
        std::printf("missed reader: %s\n", qPrintable(m));
    return 0;
}
