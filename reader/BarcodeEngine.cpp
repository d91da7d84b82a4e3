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

#include <QDataStream>
#include <QIODevice>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>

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
    // A page that is black and white already (a fax, a G4 scan) is its own
    // cut: the library reads the same pixels once, and its reading stands
    // for both passes.
    const bool alreadyCut = ImageFilters::isBinarized(grey, threshold);
    const QImage bw = alreadyCut ? grey : ImageFilters::binarize(grey, threshold);
    const std::int32_t mask = s.BarcodeTypes;
    const int minLines = s.ErrorCorrection ? 1 : 2;
    const bool zxingTypes = ZxingReader::typesRead(mask) != 0;
    const int steps = std::clamp(s.SkewTolerance, 0, 5);

    ScanLineReader::Options lineOptions;
    lineOptions.lineJump = std::clamp(s.LineJump, 1, 1000);
    lineOptions.minLines = minLines;
    lineOptions.type = Industrial25;
    // The own decoders cut a grey view themselves, on one bit a pixel.
    lineOptions.threshold = threshold;
    ScanLineReader::Options patchOptions = lineOptions;
    patchOptions.type = Patch;
    // Bars at least 0.75 in long, less a quarter for print and tilt.
    const int dpi = std::clamp(frame.dpi, 10, 4800);
    patchOptions.minExtentPixels = static_cast<int>(0.75 * 0.75 * dpi);
    patchOptions.joinAcrossGaps = true;
    // Patch bars are far wider than any speck: a majority pass costs them
    // nothing. (NoiseReduction has already done it when set.)
    patchOptions.majority = passes == 0;
    const auto patchDecoder = [dpi](const RunLengths &line) { return PatchCodeDecoder::decode(line, dpi); };
    const auto mapped = [](std::vector<Candidate> list, const QTransform &back) {
        for (Candidate &c : list)
            for (QPointF &p : c.corners)
                p = back.map(p);
        return list;
    };

    // What is read, as slots in the order the judge sees them: the library's
    // passes (every second one first), our own decoders' views, ZBar, the
    // library's other passes. The order stays the same however the work is
    // shared out, so that the judgement does not depend on it.
    struct Slots
    {
        std::vector<std::vector<Candidate>> found;
        int add()
        {
            found.emplace_back();
            return static_cast<int>(found.size()) - 1;
        }
    } reads;
    // The library's passes: the page, its cut, half and double size, and the
    // turns of the skew list, each about four degrees either side.
    std::vector<int> zxingOrder; // pass number -> position among the library's passes
    const bool half = std::min(grey.width(), grey.height()) >= 160;
    const bool twice = s.UseOverSampling && qint64(grey.width()) * grey.height() <= 12'000'000;
    std::vector<int> turns; // degrees, in the order of the passes
    for (int k = 1; k <= steps; ++k)
        for (int sign : {1, -1})
            turns.push_back(sign * 8 * k);
    const int zxingCount = 2 + int(half) + int(twice) + (zxingTypes ? int(turns.size()) : 0);
    // Our own decoders read rows and columns, each of which holds a code
    // tilted by some degrees; tilted further they are read on the turns of
    // 16, 32 and 40 degrees.
    const bool ownDecoders = mask & (Industrial25 | Patch);
    std::vector<int> ownTurns;
    if (ownDecoders)
        for (int k : {2, 4, 5})
            for (int sign : {1, -1})
                if (k <= steps)
                    ownTurns.push_back(sign * 8 * k);
    std::vector<int> zxingSlot(static_cast<size_t>(zxingCount));
    for (int i = 1; i < zxingCount; i += 2)
        zxingSlot[size_t(i)] = reads.add();
    const int views = ownDecoders ? 1 + int(ownTurns.size()) : 0;
    std::vector<int> industrialSlot(size_t(views), -1), patchSlot(size_t(views), -1);
    for (int v = 0; v < views && (mask & Industrial25); ++v)
        industrialSlot[size_t(v)] = reads.add();
    for (int v = 0; v < views && (mask & Patch); ++v)
        patchSlot[size_t(v)] = reads.add();
    const int zbarSlot = reads.add();
    for (int i = 0; i < zxingCount; i += 2)
        zxingSlot[size_t(i)] = reads.add();

    using Found = std::vector<std::pair<int, std::vector<Candidate>>>;
    const auto ownReads = [&](const QImage &view, const QTransform &back, int v, Found &out) {
        if (industrialSlot[size_t(v)] >= 0)
            out.emplace_back(industrialSlot[size_t(v)],
                             mapped(ScanLineReader::read(view, &Code25IndustrialDecoder::decode, lineOptions), back));
        if (patchSlot[size_t(v)] >= 0)
            out.emplace_back(patchSlot[size_t(v)], mapped(ScanLineReader::read(view, patchDecoder, patchOptions), back));
    };
    const auto zxing = [&](const QImage &img, const QTransform &back, bool blackAndWhite = false) {
        return ZxingReader::read(img, mask, minLines, back, blackAndWhite);
    };

    // The jobs, each making the images it reads itself: a turned page is
    // made, read and dropped in the process that reads it.
    const auto packed = [](const Found &found) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        for (const auto &[slot, candidates] : found)
            out << qint32(slot) << CandidateWire::pack(candidates);
        return bytes;
    };
    // With their costs, so that the costliest go first and the two cores
    // finish together: nanoseconds per pixel read as measured on an A4 page
    // (the library 6.0 with its own thresholds, 4.6 on black and white, and
    // 3.5 per pixel of the page at half size; ZBar 7.2; turning 2.7; each of
    // our own decoders 0.3, reading packed bits).
    std::vector<std::pair<double, SharedJob>> costed;
    const double area = double(grey.width()) * grey.height();
    const int ownTypes = int((mask & Industrial25) != 0) + int((mask & Patch) != 0);
    // A turn reads only the parts of the page that hold ink, each with a
    // white margin as wide as a code's quiet zone: a code cannot lie on bare
    // paper, and a page's margins and gaps cost a turn as much as its codes.
    const QList<QRect> inked =
        turns.empty() ? QList<QRect>{} : ImageFilters::inkRegions(grey, threshold, dpi / 6, dpi / 4);
    std::vector<int> byTilt(turns.size());
    for (size_t t = 0; t < turns.size(); ++t)
        byTilt[t] = int(t);
    std::stable_sort(byTilt.begin(), byTilt.end(),
                     [&](int a, int b) { return std::abs(turns[size_t(a)]) > std::abs(turns[size_t(b)]); });
    double inkedArea = 0;
    for (const QRect &box : inked)
        inkedArea += double(box.width()) * box.height();
    for (int t : byTilt) {
        const int degrees = turns[size_t(t)];
        const auto own = std::find(ownTurns.begin(), ownTurns.end(), degrees);
        const int view = own == ownTurns.end() ? -1 : 1 + int(own - ownTurns.begin());
        if (!zxingTypes && view < 0)
            continue;
        const double radians = degrees * M_PI / 180;
        const double canvas = inkedArea * std::pow(std::abs(std::cos(radians)) + std::abs(std::sin(radians)), 2);
        costed.push_back({canvas * (2.7 + (zxingTypes ? 6.0 : 0) + (view >= 0 ? 0.3 * ownTypes : 0)), {[&, t, degrees, view] {
            Found out;
            for (const QRect &box : inked) {
                QTransform back;
                const QImage turnedGrey = ImageFilters::turnedPart(grey, degrees, box, lineOptions.lineJump, &back);
                if (turnedGrey.isNull())
                    continue;
                if (zxingTypes)
                    out.emplace_back(zxingSlot[size_t(2 + int(half) + int(twice) + t)], zxing(turnedGrey, back));
                if (view >= 0)
                    ownReads(turnedGrey, back, view, out);
            }
            return packed(out);
        }}});
    }
    costed.push_back({area * (alreadyCut ? 4.6 : 6.0),
                      {[&] { return packed({{zxingSlot[0], zxing(grey, QTransform(), alreadyCut)}}); }}});
    costed.push_back({area * 7.2, {[&] { return packed({{zbarSlot, ZbarReader::read(grey, mask, s.LineJump)}}); }}});
    if (!alreadyCut)
        costed.push_back({area * 4.6, {[&] { return packed({{zxingSlot[1], zxing(bw, QTransform(), true)}}); }}});
    if (views > 0)
        costed.push_back({area * 0.3 * ownTypes, {[&] {
                              Found out;
                              ownReads(bw, QTransform(), 0, out);
                              return packed(out);
                          }}});
    if (twice)
        costed.push_back({area * 4 * 6.0, {[&] {
                              return packed({{zxingSlot[size_t(2 + int(half))],
                                              zxing(ImageFilters::rescale(grey, 2.0), QTransform::fromScale(0.5, 0.5))}});
                          }}});
    if (half)
        costed.push_back({area * 3.5, {[&] {
                              return packed({{zxingSlot[2], zxing(ImageFilters::rescale(grey, 0.5), QTransform::fromScale(2, 2))}});
                          }}});
    std::stable_sort(costed.begin(), costed.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    std::vector<SharedJob> jobs;
    for (auto &[cost, job] : costed)
        jobs.push_back(std::move(job));

    for (const QByteArray &bytes : runShared(jobs)) {
        QDataStream in(bytes);
        while (!in.atEnd()) {
            qint32 slot = -1;
            QByteArray candidates;
            in >> slot >> candidates;
            if (in.status() != QDataStream::Ok || slot < 0 || size_t(slot) >= reads.found.size())
                break;
            std::vector<Candidate> unpacked = CandidateWire::unpack(candidates);
            std::vector<Candidate> &into = reads.found[size_t(slot)];
            into.insert(into.end(), std::make_move_iterator(unpacked.begin()), std::make_move_iterator(unpacked.end()));
        }
    }
    if (alreadyCut)
        reads.found[size_t(zxingSlot[1])] = reads.found[size_t(zxingSlot[0])];
    std::vector<Candidate> all;
    for (std::vector<Candidate> &found : reads.found)
        all.insert(all.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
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
