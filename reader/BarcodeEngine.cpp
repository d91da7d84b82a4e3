#include "BarcodeEngine.h"

#include "Code25IndustrialDecoder.h"
#include "ImageFilters.h"
#include "IsolatedCall.h"
#include "PageFile.h"
#include "PageResolution.h"
#include "PatchCodeDecoder.h"
#include "ScanLineReader.h"
#include "U_misc.h"
#include "ZbarReader.h"
#include "ZxingReader.h"

#include <QTransform>

#include <algorithm>
#include <functional>
#include <map>

using namespace BarcodeFlag;

namespace BarcodeEngine {

QList<BarcodeResult> scan(const QImage &image, QPoint origin, const ReaderSettings &s, const PageFrame &frame)
{
    if (image.isNull())
        return {};
    // A strip a few pixels high (or wide) is stretched until the decoders
    // have lines enough to agree on; positions are taken back to its size.
    if (image.width() < 16 || image.height() < 16) {
        const int fx = image.width() < 16 ? (16 + image.width() - 1) / image.width() : 1;
        const int fy = image.height() < 16 ? (16 + image.height() - 1) / image.height() : 1;
        const QImage tall = image.scaled(image.width() * fx, image.height() * fy, Qt::IgnoreAspectRatio,
                                         Qt::FastTransformation);
        QList<BarcodeResult> results = scan(tall, QPoint(0, 0), s, frame);
        for (BarcodeResult &r : results) {
            const QRect p = r.Position;
            r.Position = QRect(QPoint(origin.x() + p.left() / fx, origin.y() + p.top() / fy),
                               QPoint(origin.x() + p.right() / fx, origin.y() + p.bottom() / fy));
        }
        return results;
    }
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // A page strewn with single-pixel specks (salt and pepper from a dirty
    // scanner or fax) gets one median pass even where nobody asked for it.
    const int passes = std::clamp(s.NoiseReduction, 0, 5) > 0      ? std::clamp(s.NoiseReduction, 0, 5)
                       : ImageFilters::speckleShare(grey) > 0.004 ? 1
                                                                  : 0;
    if (passes > 0)
        grey = ImageFilters::medianPasses(grey, passes);
    grey = ImageFilters::removeThinFeatures(grey, std::clamp(s.MinSpaceBarWidth, 1, 20));
    // ColorThreshold is the lightest grey that counts as ink. The image is
    // cut there or halfway between the page's ink and paper, whichever is
    // darker: on a blurred or photographed page the narrow spaces are grey,
    // and on a grey form the paper itself is darker than the threshold.
    int threshold = std::clamp(s.ColorThreshold, 1, 255);
    const ImageFilters::InkAndPaper levels = ImageFilters::inkAndPaper(grey);
    if (levels.paper - levels.ink >= 32)
        threshold = std::min(threshold, (levels.ink + levels.paper + 1) / 2);
    const QImage bw = ImageFilters::binarize(grey, threshold);
    const std::int32_t mask = s.BarcodeTypes;

    std::vector<Candidate> all;
    auto add = [&all](std::vector<Candidate> more) { all.insert(all.end(), more.begin(), more.end()); };
    // The zxing-cpp passes are independent: half of them run in a copy of
    // the process on the second core while this one does the rest, our own
    // decoders and ZBar.
    // Every image is made here: Qt's scaling and painting may use threads,
    // which a forked copy does not have.
    struct PassImage
    {
        QImage image;
        QTransform back;
    };
    std::vector<PassImage> passImages = {{grey, QTransform()}, {bw, QTransform()}};
    if (std::min(grey.width(), grey.height()) >= 160)
        passImages.push_back({ImageFilters::rescale(grey, 0.5), QTransform::fromScale(2, 2)});
    if (s.UseOverSampling && qint64(grey.width()) * grey.height() <= 12'000'000)
        passImages.push_back({ImageFilters::rescale(grey, 2.0), QTransform::fromScale(0.5, 0.5)});
    // Tilted codes, PDF417 included: passes turned in steps of the skew list,
    // each covering about four degrees either side.
    const int steps = std::clamp(s.SkewTolerance, 0, 5);
    const bool zxingTypes = ZxingReader::typesRead(mask) != 0;
    std::map<int, PassImage> turnedBy; // by angle
    for (int k = 1; k <= steps; ++k)
        for (int sign : {1, -1}) {
            QTransform back;
            const QImage turned = ImageFilters::turned(grey, sign * 8.0 * k, &back);
            turnedBy[sign * 8 * k] = {turned, back};
            if (zxingTypes)
                passImages.push_back({turned, back});
        }
    using Pass = std::function<std::vector<Candidate>()>;
    std::vector<Pass> zxingPasses;
    for (const PassImage &p : passImages)
        zxingPasses.push_back([&] { return ZxingReader::read(p.image, mask, s.ErrorCorrection ? 1 : 2, p.back); });
    std::vector<Pass> elsewhere, here;
    for (size_t i = 0; i < zxingPasses.size(); ++i)
        (i % 2 == 0 && zxingPasses.size() > 1 ? elsewhere : here).push_back(zxingPasses[i]);
    std::optional<IsolatedRun> second;
    if (!elsewhere.empty())
        second.emplace([&] {
            std::vector<Candidate> out;
            for (const Pass &pass : elsewhere)
                for (Candidate &c : pass())
                    out.push_back(std::move(c));
            return CandidateWire::pack(out);
        });
    for (const Pass &pass : here)
        add(pass());

    // Our own decoders read rows and columns, each of which holds a code
    // tilted by some degrees; tilted further they are read on the turned
    // images of 16, 32 and 40 degrees.
    const bool ownDecoders = mask & (Industrial25 | Patch);
    std::vector<std::pair<QImage, QTransform>> views;
    if (ownDecoders) {
        views.emplace_back(bw, QTransform());
        for (int k : {2, 4, 5})
            for (int sign : {1, -1})
                if (k <= steps) {
                    const PassImage &t = turnedBy[sign * 8 * k];
                    views.emplace_back(ImageFilters::binarize(t.image, threshold), t.back);
                }
    }
    const auto mapped = [](std::vector<Candidate> list, const QTransform &back) {
        for (Candidate &c : list)
            for (QPointF &p : c.corners)
                p = back.map(p);
        return list;
    };
    ScanLineReader::Options lineOptions;
    lineOptions.lineJump = std::clamp(s.LineJump, 1, 1000);
    lineOptions.minLines = s.ErrorCorrection ? 1 : 2;
    if (mask & Industrial25) {
        lineOptions.type = Industrial25;
        for (const auto &[view, back] : views)
            add(mapped(ScanLineReader::read(view, &Code25IndustrialDecoder::decode, lineOptions), back));
    }
    if (mask & Patch) {
        ScanLineReader::Options patchOptions = lineOptions;
        patchOptions.type = Patch;
        // Bars at least 0.75 in long, less a quarter for print and tilt.
        const int dpi = std::clamp(frame.dpi, 10, 4800);
        patchOptions.minExtentPixels = static_cast<int>(0.75 * 0.75 * dpi);
        patchOptions.joinAcrossGaps = true;
        const auto decoder = [dpi](const RunLengths &line) { return PatchCodeDecoder::decode(line, dpi); };
        // Patch bars are far wider than any speck: a median pass costs them nothing.
        // (NoiseReduction has already done it when set.)
        for (const auto &[view, back] : views) {
            const QImage clean = passes == 0 ? ImageFilters::majority3x3(view) : view;
            add(mapped(ScanLineReader::read(clean, decoder, patchOptions), back));
        }
    }
    add(ZbarReader::read(grey, mask, s.LineJump));
    if (second) {
        if (const auto theirs = second->result())
            add(CandidateWire::unpack(*theirs));
        else // the copy died as a whole: its passes isolate each call themselves, so read them here
            for (const Pass &pass : elsewhere)
                add(pass());
    }
    return CandidateJudge::judge(all, grey, origin, s, frame);
}

QList<BarcodeResult> scanFile(const QString &path, const std::optional<QRect> &rect,
                             const ReaderSettings &settings, int page)
{
    // Opening checks the file and the page even when the area is empty.
    const PageFile file(path);
    if (rect && (rect->width() <= 0 || rect->height() <= 0)) {
        file.info(page);
        return {};
    }
    const PageFile::Page part = file.read(page, PageFile::Pixels::Grey, rect ? *rect : QRect());
    if (part.image.isNull())
        return {};
    const QSize pageSize = part.size;
    // TIFF and PDF pages carry their resolution per page; Qt's readers give
    // one whether or not the file states it, so those headers are read here.
    const double stated = file.kind() == PageFile::Kind::Image ? PageResolution::statedDpi(path) : part.dpiX;
    PageFrame frame;
    frame.dpi = PageResolution::effectiveDpi(stated, pageSize);
    frame.wholePage = !rect;
    const QRect pageRect(QPoint(0, 0), pageSize);
    if (!rect || !(settings.BarcodeTypes & Patch))
        return scan(part.image, QPoint(0, 0) + (rect ? rect->intersected(pageRect).topLeft() : QPoint(0, 0)), settings, frame);

    // A patch code's white margin lies on the page, not within the area: read
    // patch codes on the area and half an inch around it, and keep those whose
    // middle is inside the area.
    const QRect inner = rect->intersected(pageRect);
    ReaderSettings others = settings;
    others.BarcodeTypes &= ~Patch;
    QList<BarcodeResult> results = others.BarcodeTypes ? scan(part.image, inner.topLeft(), others, frame) : QList<BarcodeResult>{};
    const int margin = frame.dpi / 2;
    const QRect outer = inner.adjusted(-margin, -margin, margin, margin).intersected(pageRect);
    ReaderSettings patchOnly = settings;
    patchOnly.BarcodeTypes = Patch;
    for (const BarcodeResult &r : scan(file.read(page, PageFile::Pixels::Grey, outer).image, outer.topLeft(), patchOnly, frame))
        if (inner.contains(r.Position.center()))
            results.push_back(r);
    CandidateJudge::sortInPageOrder(results);
    return results;
}

} // namespace BarcodeEngine
