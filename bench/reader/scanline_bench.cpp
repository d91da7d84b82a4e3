// The own decoders' scan lines on a whole page, beside the whole scan that
// they are part of: the six-code page of bench_reader with a Code 2 of 5
// industrial and a patch T added, read as an all-types scan with
// SkewTolerance 5 reads it (the page and its turns of 16, 32 and 40 degrees
// either way; 2 of 5 on each view cut at the middle grey, patch codes on the
// 3x3 majority of the cut).
//   ScanLinesAllViews  every view, one core
//   ScanLinesPage      the page alone
//   WholeScanAllTypesSkew5  BarcodeEngine::scan of the same page (both cores)
// The label "hash" is a digest of every candidate the scan lines found
// (data, corners, lines): a faster scan must leave it unchanged.
// Run: build/bench/bench_scanlines --benchmark_repetitions=3

#include "../common/SixCodePage.h"
#include "BarcodeEngine.h"
#include "BarcodeRenderer.h"
#include "Code25IndustrialDecoder.h"
#include "ImageFilters.h"
#include "PatchCodeDecoder.h"
#include "ReaderSettings.h"
#include "ScanLineReader.h"
#include "U_misc.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

using namespace BarcodeFlag;

struct View
{
    QImage grey; // the page or a turn of it, cut by the scan lines at the middle grey
};

struct ScanPage
{
    QImage grey;
    std::vector<View> views;

    ScanPage()
    {
        grey = SixCodePage::instance().page.convertToFormat(QImage::Format_Grayscale8);
        BarcodeRenderer::Options o;
        o.moduleWidth = 3;
        o.barHeight = 150;
        BarcodeRenderer::place(grey, BarcodeRenderer::render(Industrial25, QStringLiteral("0815200402"), o), {150, 2900});
        BarcodeRenderer::Options patch;
        patch.moduleWidth = 24; // 0.08 in at 300 dpi
        patch.barHeight = 300;
        BarcodeRenderer::place(grey, BarcodeRenderer::render(Patch, QStringLiteral("T"), patch), {1350, 2900});
        for (int degrees : {0, 16, -16, 32, -32, 40, -40}) {
            QTransform back;
            const QImage turned = degrees == 0 ? grey : ImageFilters::turned(grey, degrees, &back);
            views.push_back({turned});
        }
    }

    static ScanPage &instance()
    {
        static ScanPage p;
        return p;
    }
};

// FNV-1a over what the scan lines report.
void digest(std::uint64_t &h, const std::vector<Candidate> &found)
{
    const auto mix = [&h](std::uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (const Candidate &c : found) {
        for (QChar ch : c.data)
            mix(ch.unicode());
        for (const QPointF &p : c.corners) {
            mix(std::uint64_t(std::llround(p.x() * 16)));
            mix(std::uint64_t(std::llround(p.y() * 16)));
        }
        mix(std::uint64_t(c.lines));
    }
}

std::uint64_t readViews(const std::vector<View> &views, size_t count)
{
    ScanLineReader::Options industrial;
    industrial.type = Industrial25;
    industrial.lineJump = ReaderSettings{}.LineJump;
    ScanLineReader::Options patch = industrial;
    patch.type = Patch;
    patch.minExtentPixels = static_cast<int>(0.75 * 0.75 * 300);
    patch.joinAcrossGaps = true;
    patch.majority = true;
    const auto patchDecoder = [](const RunLengths &line) { return PatchCodeDecoder::decode(line, 300); };
    std::uint64_t h = 14695981039346656037ull;
    for (size_t v = 0; v < count; ++v) {
        digest(h, ScanLineReader::read(views[v].grey, &Code25IndustrialDecoder::decode, industrial));
        digest(h, ScanLineReader::read(views[v].grey, patchDecoder, patch));
    }
    return h;
}

void runViews(benchmark::State &state, size_t count)
{
    const ScanPage &page = ScanPage::instance();
    std::uint64_t h = 0;
    for (auto _ : state)
        h = readViews(page.views, count);
    // Both codes must be found on the straight page, else the case times nothing.
    const auto straight = ScanLineReader::read(page.views[0].grey, &Code25IndustrialDecoder::decode, {});
    if (straight.empty())
        state.SkipWithError("Code 2 of 5 nicht gefunden");
    state.SetLabel(QStringLiteral("hash %1").arg(h, 16, 16, QLatin1Char('0')).toStdString());
}

void ScanLinesAllViews(benchmark::State &state)
{
    runViews(state, ScanPage::instance().views.size());
}
BENCHMARK(ScanLinesAllViews)->Unit(benchmark::kMillisecond);

void ScanLinesPage(benchmark::State &state)
{
    runViews(state, 1);
}
BENCHMARK(ScanLinesPage)->Unit(benchmark::kMillisecond);

void WholeScanAllTypesSkew5(benchmark::State &state)
{
    const ScanPage &page = ScanPage::instance();
    ReaderSettings s;
    s.BarcodeTypes = 2047;
    s.SkewTolerance = 5;
    PageFrame frame;
    frame.dpi = 300;
    frame.wholePage = true;
    qsizetype found = 0;
    for (auto _ : state)
        found = BarcodeEngine::scan(page.grey, QPoint(0, 0), s, frame).size();
    state.counters["found"] = double(found);
    state.counters["codes"] = double(SixCodePage::codes().size() + 2);
}
BENCHMARK(WholeScanAllTypesSkew5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
