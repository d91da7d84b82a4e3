/*
 * Shows a single page image, possibly taken from a multi-page file, at a zoom percentage, with
 * scroll bars it decides itself and quarter turns. Over the page it keeps vector objects (boxes,
 * memo boxes, lines, polylines) in image coordinates under integer handles. Painting draws the
 * page, then the objects in insertion order, then captions placed clear of boxes and of each
 * other, then the active mouse interaction. A left press builds one ViewInteraction from the mouse
 * mode, grips, hit objects and modifiers, and later moves and the release go to it. Replacing the
 * image clears objects, selection, rotation and zoom; switching to another page of the same file
 * keeps them.
 */
#include "ImageEnVect.h"

#include "AnnotationObjects.h"
#include "AppError.h"
#include "PageFile.h"
#include "PageScaler.h"
#include "QuarterTurn.h"
#include "ViewInteraction.h"
#include "WangAnnotations.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

const QColor Silver(192, 192, 192);
// Grips stay this size on screen at any zoom, because gripRect builds them in view coordinates.
constexpr double GripSize = 7.0;     // screen pixels
constexpr double LineHitSlack = 4.0;  // screen pixels around a line that still hit it

// None, and any value the switch does not list, gives no brush.
Qt::BrushStyle qtBrushStyle(BrushStyle s)
{
    switch (s) {
    case BrushStyle::Solid:
        return Qt::SolidPattern;
    case BrushStyle::DiagCross:
        return Qt::DiagCrossPattern;
    case BrushStyle::None:
        break;
    }
    return Qt::NoBrush;
}

// Projects p onto segment ab and clamps the parameter to 0..1, so beyond either end the distance
// is to that end. Example: a (0,0), b (10,0), p (15,3) gives t = 1.5, clamped to 1, and a distance
// of about 5.83. A zero-length segment measures to a.
double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double len2 = QPointF::dotProduct(d, d);
    const double t = len2 > 0 ? qBound(0.0, QPointF::dotProduct(p - a, d) / len2, 1.0) : 0.0;
    const QPointF q = a + t * d;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

constexpr unsigned WangAnnotationTag = 32932;

} // namespace

TImageEnVect::TImageEnVect(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Paint fills the whole viewport itself, so Qt need neither fill nor clear it first.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is held, which is all the interactions
    // use.
    viewport()->setMouseTracking(false);
    updateCursor();
}

TImageEnVect::~TImageEnVect() = default;

// --- the image ---------------------------------------------------------------

void TImageEnVect::loadFromFile(const QString &path, int page)
{
    if (path.isEmpty())
        return;
    // The page is read into locals first; the page numbers and m_file change only after
    // replaceImage.
    auto file = std::make_unique<PageFile>(path);
    QImage image = file->read(page, PageFile::Pixels::AsStored).image;
    // replaceImage resets objects, rotation and zoom, so the page numbers are set after it.
    replaceImage(std::move(image));
    m_pageCount = file->pageCount();
    m_pageNumber = page;
    m_file = std::move(file);
}

void TImageEnVect::showPage(int page)
{
    // Without a file, as after setImage, this does nothing, and asking for the current page does
    // not read it again.
    if (!m_file || page == m_pageNumber)
        return;
    QImage image = m_file->read(page, PageFile::Pixels::AsStored).image;
    m_pageNumber = page;
    // Unlike replaceImage, adoptPage keeps objects, selection, zoom and rotation.
    adoptPage(std::move(image));
}

void TImageEnVect::showDocumentPage(const QString &path, int page)
{
    auto file = std::make_unique<PageFile>(path);
    QImage image = file->read(page, PageFile::Pixels::AsStored).image;
    m_pageCount = file->pageCount();
    m_pageNumber = page;
    m_file = std::move(file);
    adoptPage(std::move(image));
}

void TImageEnVect::adoptPage(QImage image)
{
    m_interaction.reset();
    // The new page takes the current rotation, so objects kept in shown coordinates stay over the
    // same place; a negative angle turns it the same way rotate does.
    if (m_rotation != 0)
        image = image.transformed(QTransform().rotate(-double(m_rotation)));
    m_image = std::move(image);
    m_scaled = QImage();
    m_scaledZoom = 0;
    if (m_fitted)
        fit();
    else
        updateScrollBars();
    viewport()->update();
}

void TImageEnVect::setImage(const QImage &image)
{
    // The limits are checked before any conversion, and a page that exceeds them throws without
    // touching the view.
    if (!PageFile::fitsLimits(image.width(), image.height()))
        throw AppError(QStringLiteral("Das Bild ist mit %1 x %2 Pixeln zu groß (höchstens %3 Millionen Pixel und %4 "
                                      "Pixel je Kante).")
                           .arg(image.width())
                           .arg(image.height())
                           .arg(PageFile::MaxPixels / 1'000'000)
                           .arg(PageFile::MaxSide));
    QImage copy = image;
    // Other formats are converted: all-grey images to 8-bit grey and everything else to RGB32.
    if (copy.format() != QImage::Format_Grayscale8 && copy.format() != QImage::Format_RGB32)
        copy.convertTo(copy.allGray() ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    replaceImage(std::move(copy));
    m_file.reset();
    // An image without a file counts as one page numbered 1; a null image gives 0 pages and page
    // 0.
    m_pageCount = hasImage() ? 1 : 0;
    m_pageNumber = m_pageCount;
}

void TImageEnVect::replaceImage(QImage image)
{
    m_interaction.reset();
    m_image = std::move(image);
    m_scaled = QImage();
    m_scaledZoom = 0;
    m_objects.clear();
    m_order.clear();
    m_freeHandles.clear();
    // Handles start again from 0 for the new image.
    m_nextHandle = 0;
    m_selected.clear();
    m_rotation = 0;
    m_zoom = 100.0;
    m_fitted = false;
    updateScrollBars();
    viewport()->update();
}

bool TImageEnVect::hasImage() const
{
    return !m_image.isNull();
}

int TImageEnVect::bitmapWidth() const
{
    return m_image.width();
}

int TImageEnVect::bitmapHeight() const
{
    return m_image.height();
}

int TImageEnVect::documentWidth() const
{
    // m_image holds the page as shown, already turned. The document size comes from mapping that
    // size by m_rotation / 90 quarter turns.
    return QuarterTurn::mapSize(m_image.size(), m_rotation / 90).width();
}

int TImageEnVect::documentHeight() const
{
    return QuarterTurn::mapSize(m_image.size(), m_rotation / 90).height();
}

// --- zoom and scrolling -------------------------------------------------------

double TImageEnVect::fitZoom(int clientWidth, int clientHeight, int imageWidth, int imageHeight)
{
    // Returns 0 for an empty client area or image, and fit treats 0 as nothing to do.
    if (clientWidth <= 0 || clientHeight <= 0 || imageWidth <= 0 || imageHeight <= 0)
        return 0;
    // The smaller ratio makes the whole page fit. Example: client 800x600 and image 1600x2400 give
    // 50 and 25, so the zoom is 25.
    return qMin(double(clientWidth) / imageWidth * 100.0, double(clientHeight) / imageHeight * 100.0);
}

void TImageEnVect::setZoom(double percent)
{
    // Keep the image point under the middle of the view where it is.
    zoomAround(percent, QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
}

void TImageEnVect::zoomAround(double percent, const QPointF &viewPos)
{
    // Written as !(percent > 0) so that NaN is rejected too.
    if (!(percent > 0) || percent == m_zoom)
        return;
    // Compared again after clamping: a request beyond MaxZoom while already at MaxZoom changes
    // nothing.
    const double z = qBound(MinZoom, percent, MaxZoom);
    if (z == m_zoom)
        return;
    m_fitted = false;
    // The anchor is taken at the old zoom. With the new scale s, each bar value becomes anchor·s −
    // viewPos, which brings the anchor back under viewPos unless the bar's range clamps the value.
    const QPointF anchor = viewToImage(viewPos);
    m_zoom = z;
    // Must come before the values are set, or the old ranges would clamp them.
    updateScrollBars();
    horizontalScrollBar()->setValue(int(std::lround(anchor.x() * scale() - viewPos.x())));
    verticalScrollBar()->setValue(int(std::lround(anchor.y() * scale() - viewPos.y())));
    viewport()->update();
}

void TImageEnVect::fit()
{
    if (!hasImage())
        return;
    // Measured without scroll bars: at the fitting zoom none are needed.
    const QRect client = contentsRect();
    const double z = fitZoom(client.width(), client.height(), m_image.width(), m_image.height());
    if (z <= 0)
        return;
    // m_fitted makes adoptPage re-fit each new page; any later zoom change clears it.
    m_zoom = qBound(MinZoom, z, MaxZoom);
    m_fitted = true;
    updateScrollBars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

QSize TImageEnVect::scaledSize() const
{
    if (!hasImage())
        return {0, 0};
    // At least one pixel each way, so a tiny zoom never gives an empty page.
    return {qMax(1, int(std::lround(m_image.width() * scale()))),
            qMax(1, int(std::lround(m_image.height() * scale())))};
}

void TImageEnVect::updateScrollBars()
{
    const QSize content = scaledSize();
    // Decide the bars from the whole client area first, so that a page that
    // fits is never given bars only because the other bar took space.
    const QSize full = contentsRect().size();
    // Example: client 500x400, bars 17 wide, content 490x420. needV is true, and then needH is
    // too, since 490 > 483. Content 490x390 gets no bars at all.
    bool needH = content.width() > full.width();
    bool needV = content.height() > full.height();
    const int barW = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (needH && !needV)
        needV = content.height() > full.height() - barW;
    if (needV && !needH)
        needH = content.width() > full.width() - barW;
    // Fixed on or off rather than as-needed, so Qt's later layout cannot decide differently, and
    // the Shown getters simply read these policies.
    setHorizontalScrollBarPolicy(needH ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(needV ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The viewport is computed from the client area minus the chosen bars, so it does not depend
    // on when Qt applies the new policies.
    const QSize vp(full.width() - (needV ? barW : 0), full.height() - (needH ? barW : 0));
    horizontalScrollBar()->setRange(0, qMax(0, content.width() - vp.width()));
    horizontalScrollBar()->setPageStep(qMax(1, vp.width()));
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, qMax(0, content.height() - vp.height()));
    verticalScrollBar()->setPageStep(qMax(1, vp.height()));
    verticalScrollBar()->setSingleStep(20);
}

bool TImageEnVect::horizontalScrollBarShown() const
{
    // Reads the policy rather than visibility, so the answer is right even before the window is
    // shown.
    return horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

bool TImageEnVect::verticalScrollBarShown() const
{
    return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

void TImageEnVect::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TImageEnVect::scrollContentsBy(int, int)
{
    // imageOrigin reads the bar values at paint time, so scrolling only needs a repaint.
    viewport()->update();
}

QPointF TImageEnVect::imageOrigin() const
{
    const QSize content = scaledSize();
    const QSize vp = viewport()->size();
    // A page smaller than the view sits in its middle.
    const double x = content.width() < vp.width() ? std::floor((vp.width() - content.width()) / 2.0)
                                                   : -double(horizontalScrollBar()->value());
    const double y = content.height() < vp.height() ? std::floor((vp.height() - content.height()) / 2.0)
                                                     : -double(verticalScrollBar()->value());
    return {x, y};
}

QPointF TImageEnVect::viewToImage(const QPointF &p) const
{
    return (p - imageOrigin()) / scale();
}

QPoint TImageEnVect::imagePixelAt(const QPointF &viewPos) const
{
    const QPointF ip = viewToImage(viewPos);
    // Bounded to ±1e7 before conversion, so a point far off the page cannot overflow int.
    return {int(std::floor(qBound(-1e7, ip.x(), 1e7))), int(std::floor(qBound(-1e7, ip.y(), 1e7)))};
}

QRectF TImageEnVect::imageToView(const QRect &r) const
{
    const QPointF o = imageOrigin();
    const double s = scale();
    // Scales and offsets without rounding; objectViewRect aligns the result to whole pixels.
    return {o.x() + r.left() * s, o.y() + r.top() * s, r.width() * s, r.height() * s};
}

// --- rotation -----------------------------------------------------------------

void TImageEnVect::rotate(int degreesCcw)
{
    const int q = QuarterTurn::fromDegrees(degreesCcw);
    // Nothing happens when fromDegrees gives no positive quarter count, or when there is no image.
    if (q <= 0 || !hasImage())
        return;
    // Objects are mapped over the size before turning, because their coordinates refer to the
    // unturned image.
    const QSize before = m_image.size();
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
        it->rect = QuarterTurn::mapRect(it->rect, before, q);
        for (QPoint &p : it->points)
            p = QuarterTurn::mapPoint(p, before, q);
    }
    // QTransform turns clockwise for positive angles on a y-down image.
    m_image = m_image.transformed(QTransform().rotate(-90.0 * q));
    m_scaled = QImage();
    m_scaledZoom = 0;
    // Keeps m_rotation at 0, 90, 180 or 270.
    m_rotation = (m_rotation + 90 * q) % 360;
    updateScrollBars();
    viewport()->update();
}

TAreaRect TImageEnVect::mapRectToDocument(const TAreaRect &shown) const
{
    const int q = m_rotation / 90;
    // (4 − q) % 4 turns back the other way over the shown size: with q = 1, three more quarters
    // return a rectangle to document coordinates, and q = 0 maps with 0 quarters.
    return QuarterTurn::toAreaRect(QuarterTurn::mapRect(QuarterTurn::toQRect(shown), m_image.size(), (4 - q) % 4));
}

TAreaRect TImageEnVect::mapRectFromDocument(const TAreaRect &document) const
{
    const int q = m_rotation / 90;
    const QSize docSize = QuarterTurn::mapSize(m_image.size(), q);
    // The forward direction maps by q quarters over the document size, the reverse of
    // mapRectToDocument.
    return QuarterTurn::toAreaRect(QuarterTurn::mapRect(QuarterTurn::toQRect(document), docSize, q));
}

// --- objects --------------------------------------------------------------------

int TImageEnVect::insertObject(VectorObject o)
{
    int h = m_nextHandle;
    // A freed handle is used before a new number; otherwise m_nextHandle is taken and advanced.
    // Appending to m_order makes the newest object paint on top and be hit first.
    if (m_freeHandles.empty()) {
        ++m_nextHandle;
    } else {
        h = *m_freeHandles.begin();
        m_freeHandles.erase(m_freeHandles.begin());
    }
    m_objects.insert(h, std::move(o));
    m_order.append(h);
    viewport()->update();
    return h;
}

int TImageEnVect::addObject()
{
    // Each added object is a copy of m_template.
    return insertObject(m_template);
}

bool TImageEnVect::hasObject(int hobj) const
{
    return m_objects.contains(hobj);
}

const VectorObject &TImageEnVect::object(int hobj) const
{
    const auto it = m_objects.constFind(hobj);
    if (it == m_objects.cend())
        throw AppError(QStringLiteral("Das Bildobjekt %1 gibt es nicht.").arg(hobj));
    return *it;
}

TAreaRect TImageEnVect::objectRect(int hobj) const
{
    return QuarterTurn::toAreaRect(object(hobj).rect);
}

QRect TImageEnVect::objectViewRect(int hobj) const
{
    return imageToView(object(hobj).rect).toAlignedRect();
}

void TImageEnVect::ensureObjectVisible(int hobj)
{
    if (!hasObject(hobj))
        return;
    const QRect box = objectViewRect(hobj);
    const QRect vp = viewport()->rect();
    // When the far edge sticks out, scroll by the overflow, but never past the near edge, so a box
    // larger than the view shows its top or left. Example: a box at 50..450 in a view 0..300
    // scrolls by min(150, 50) = 50. A box at −30..20 scrolls by −30.
    const auto shift = [](int low, int high, int viewLow, int viewHigh) {
        if (high > viewHigh)
            return std::min(high - viewHigh, low - viewLow);
        return low < viewLow ? low - viewLow : 0;
    };
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + shift(box.left(), box.right(), vp.left(), vp.right()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() + shift(box.top(), box.bottom(), vp.top(), vp.bottom()));
}

void TImageEnVect::setObjectRect(int hobj, const TAreaRect &rect)
{
    const auto it = m_objects.find(hobj);
    if (it == m_objects.end())
        throw AppError(QStringLiteral("Das Bildobjekt %1 gibt es nicht.").arg(hobj));
    it->rect = QuarterTurn::toQRect(rect);
    viewport()->update();
}

QList<int> TImageEnVect::objectHandles() const
{
    return m_objects.keys();
}

void TImageEnVect::selectObject(int hobj)
{
    const auto it = m_objects.constFind(hobj);
    // Unknown, unselectable and already selected objects are ignored without a repaint.
    if (it == m_objects.cend() || !it->selectable || m_selected.contains(hobj))
        return;
    m_selected.insert(hobj);
    viewport()->update();
}

void TImageEnVect::deselectObject(int hobj)
{
    if (m_selected.remove(hobj))
        viewport()->update();
}

void TImageEnVect::deselectAllObjects()
{
    if (m_selected.isEmpty())
        return;
    m_selected.clear();
    viewport()->update();
}

void TImageEnVect::removeObject(int hobj)
{
    if (!m_objects.remove(hobj))
        return;
    // The handle goes back for reuse by insertObject.
    m_freeHandles.insert(hobj);
    m_order.removeAll(hobj);
    m_selected.remove(hobj);
    // An interaction on the removed object is dropped, so no stale handle stays in use.
    if (m_interaction && m_interaction->object() == hobj)
        m_interaction.reset();
    viewport()->update();
}

void TImageEnVect::removeAllObjects()
{
    m_objects.clear();
    m_order.clear();
    m_freeHandles.clear();
    m_nextHandle = 0;
    m_selected.clear();
    // Only an interaction whose object() is not negative is dropped; any other one stays.
    if (m_interaction && m_interaction->object() >= 0)
        m_interaction.reset();
    viewport()->update();
}

bool TImageEnVect::isSelected(int hobj) const
{
    return m_selected.contains(hobj);
}

QList<int> TImageEnVect::selectedObjects() const
{
    QList<int> list = m_selected.values();
    // Sorted, so callers get ascending handles whatever the set's order.
    std::sort(list.begin(), list.end());
    return list;
}

// --- annotations ------------------------------------------------------------------

AnnotationImportResult TImageEnVect::copyAnnotationsFrom(const QString &path, int page)
{
    AnnotationImportResult result;
    if (path.isEmpty())
        return result;
    QByteArray bytes;
    double yDpi = 0;
    try {
        // The open document when it is the one asked for: no second parse.
        std::unique_ptr<PageFile> other;
        // The open file is reused when its path matches; otherwise a temporary PageFile is held in
        // other, which lives until the end of the try block, as long as file is used.
        const PageFile *file = m_file && m_file->path() == path ? m_file.get() : (other = std::make_unique<PageFile>(path)).get();
        // A file that is not a TIFF yields an empty result without an error.
        if (file->kind() != PageFile::Kind::Tiff)
            return result;
        bytes = file->tiffTag(page, WangAnnotationTag);
        if (!bytes.isEmpty())
            yDpi = file->info(page).dpiY;
    } catch (const AppError &e) {
        // Only AppError is caught here; the result then carries its message, and no objects are
        // added.
        result.error = e.message();
        return result;
    }
    if (bytes.isEmpty())
        return result;
    const WangAnnotationBlock block = parseWangAnnotations(bytes);
    // Marks come in document coordinates and are mapped forward by q quarter turns over the
    // document size, as in mapRectFromDocument.
    const int q = m_rotation / 90;
    const QSize docSize = QuarterTurn::mapSize(m_image.size(), q);
    qsizetype points = 0;
    int dropped = 0;
    for (const WangMark &mark : block.marks) {
        std::optional<VectorObject> o = annotationObject(mark, yDpi);
        if (!o) {
            // Marks that annotationObject cannot turn into an object are only counted.
            ++result.skipped;
            continue;
        }
        // Each repaint strokes every point: beyond this budget a page of
        // freehand scribbles would freeze the window at every zoom step.
        if (points + o->points.size() > MaxAnnotationPointsPerPage) {
            ++dropped;
            continue;
        }
        points += o->points.size();
        o->rect = QuarterTurn::mapRect(o->rect, docSize, q);
        for (QPoint &p : o->points)
            p = QuarterTurn::mapPoint(p, docSize, q);
        result.handles.append(insertObject(std::move(*o)));
    }
    if (dropped > 0) {
        result.dropped = dropped;
        std::fprintf(stderr, "%s\n",
                     qUtf8Printable(QStringLiteral("Die Anmerkungen der Bilddatei \"%1\": %2 Linien nicht übernommen, "
                                                   "die Seite hätte mehr als %3 Linienpunkte.")
                                        .arg(path)
                                        .arg(dropped)
                                        .arg(MaxAnnotationPointsPerPage)));
    }
    // A parse error still keeps every mark added before it.
    if (!block.error.isEmpty())
        result.error = QStringLiteral("Die Anmerkungen der Bilddatei \"%1\" sind beschädigt: %2").arg(path, block.error);
    return result;
}

// --- painting ------------------------------------------------------------------------

const QImage &TImageEnVect::scaledPage()
{
    // The downscaled copy is rebuilt only when it was cleared (new page, turn) or the zoom changed
    // since it was made.
    if (m_scaled.isNull() || m_scaledZoom != m_zoom) {
        m_scaled = PageScaler::downscale(m_image, scaledSize());
        m_scaledZoom = m_zoom;
    }
    return m_scaled;
}

void TImageEnVect::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const QRect vp = viewport()->rect();
    p.fillRect(vp, Silver);
    if (!hasImage())
        return;

    const QPointF origin = imageOrigin();
    const QSize content = scaledSize();
    const QRect pageOnView = QRect(origin.toPoint(), content).intersected(vp);
    if (!pageOnView.isEmpty()) {
        // Three paths: below 100% the cached downscale, at 100% a direct copy, above 100% only the
        // visible source part stretched.
        if (m_zoom < 100.0) {
            const QImage &page = scaledPage();
            // The source rectangle is pageOnView shifted into the scaled page's own pixels.
            p.drawImage(pageOnView.topLeft(), page, pageOnView.translated(-origin.toPoint()));
        } else if (m_zoom == 100.0) {
            p.drawImage(pageOnView.topLeft(), m_image, pageOnView.translated(-origin.toPoint()));
        } else {
            // Enlarged: whole image pixels as blocks, only the visible part.
            const double s = scale();
            // Example: scale 4, origin x −400 and pageOnView left 0 give a source left of 100.
            const QRectF src((pageOnView.left() - origin.x()) / s, (pageOnView.top() - origin.y()) / s,
                             pageOnView.width() / s, pageOnView.height() / s);
            p.drawImage(QRectF(pageOnView), m_image, src);
        }
    }

    // Objects are clipped to the visible page; the clip is lifted before the captions.
    p.setClipRect(pageOnView);
    for (int h : std::as_const(m_order)) {
        // value() on constFind relies on m_order and m_objects holding the same handles, which
        // insertObject, removeObject and removeAllObjects keep in step.
        const VectorObject &o = m_objects.constFind(h).value();
        if (o.visible)
            paintObject(p, o, m_selected.contains(h));
    }
    p.setClipping(false);
    // Captions last, over every box, and not cut at the page's edge.
    const QHash<int, QRect> captions = captionRects();
    for (int h : std::as_const(m_order)) {
        if (const auto it = captions.constFind(h); it != captions.cend())
            paintCaption(p, m_objects.constFind(h).value(), it.value());
    }

    if (m_interaction)
        m_interaction->paint(p);
}

void TImageEnVect::paintObject(QPainter &p, const VectorObject &o, bool selected) const
{
    const double s = scale();
    const QRectF vr = imageToView(o.rect);
    p.save();
    switch (o.kind) {
    case ObjectKind::Box:
    case ObjectKind::MemoBox: {
        if (o.highlight) {
            // Marker pen: page AND colour, so black text stays black.
            p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            p.fillRect(vr.toAlignedRect(), o.brushColor);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        } else if (o.brushStyle != BrushStyle::None) {
            QBrush brush(o.brushColor, qtBrushStyle(o.brushStyle));
            // The hatch grows with the zoom but never shrinks below its unzoomed size.
            if (o.brushStyle == BrushStyle::DiagCross)
                brush.setTransform(QTransform::fromScale(qMax(1.0, s), qMax(1.0, s)));
            p.fillRect(vr, brush);
        }
        if (o.penWidth > 0 && !o.highlight) {
            // At least one pixel wide; the rectangle is inset by half the width, so the stroke
            // stays inside the box.
            const double w = qMax(1.0, o.penWidth * s);
            QPen pen(o.penColor, w);
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(vr.adjusted(w / 2, w / 2, -w / 2, -w / 2));
        }
        if (o.kind == ObjectKind::MemoBox && !o.text.isEmpty()) {
            QFont font(o.fontName);
            font.setBold(o.fontBold);
            // Negative: character height; positive: cell height, about a
            // fifth more than the characters.
            const double px = (o.fontHeight < 0 ? -o.fontHeight : o.fontHeight * 0.8) * s;
            font.setPixelSize(qBound(1, int(std::lround(px)), 20000));
            p.setFont(font);
            p.setPen(o.textColor);
            QString text = o.text;
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            // Intersects the box with the existing page clip, so text stays inside both.
            p.setClipRect(vr, Qt::IntersectClip);
            p.drawText(vr.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        }
        break;
    }
    case ObjectKind::Line:
    case ObjectKind::Polyline: {
        if (o.points.size() < 2)
            break;
        const QPointF origin = imageOrigin();
        const double width = qMax(1.0, o.penWidth * s);
        // Only what the screen can show: a line far outside the part being
        // repainted is not stroked, nor are the pieces of one that lie
        // outside it, and a point within half a pen width (at least a pixel)
        // of the last one kept adds nothing visible.
        const QRectF reach = p.clipBoundingRect().adjusted(-width, -width, width, width);
        const bool clipped = !reach.isEmpty();
        if (clipped && !reach.intersects(imageToView(o.rect).adjusted(-width, -width, width, width)))
            break;
        // Example: a pen 6 wide skips points less than 3 pixels from the last kept point on both
        // axes.
        const double tolerance = qMax(1.0, width / 2);
        QPen pen(o.penColor, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        // Cosmetic: the width stays in screen pixels whatever transform the painter has.
        pen.setCosmetic(true);
        if (o.highlight)
            p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        p.setPen(pen);
        QPolygonF run;
        QPointF previous;
        for (qsizetype i = 0; i < o.points.size(); ++i) {
            // The +0.5 puts a point at its pixel's centre: image point (10,4) at scale 2 lands at
            // origin + (21,9).
            const QPointF v = origin + QPointF((o.points[i].x() + 0.5) * s, (o.points[i].y() + 0.5) * s);
            const bool last = i + 1 == o.points.size();
            if (i > 0) {
                const bool visible =
                    !clipped || reach.intersects(QRectF(previous, v).normalized().adjusted(-0.5, -0.5, 0.5, 0.5));
                if (!visible) {
                    // A segment outside the reach ends the current run, which is drawn now; the
                    // next visible segment starts again from its own first point.
                    if (run.size() > 1)
                        p.drawPolyline(run);
                    run.clear();
                } else {
                    if (run.isEmpty())
                        run << previous;
                    // The last point is always kept, so the line ends where it should.
                    if (last || std::abs(v.x() - run.last().x()) >= tolerance
                        || std::abs(v.y() - run.last().y()) >= tolerance)
                        run << v;
                    else
                        continue; // previous stays the last point kept
                }
            }
            previous = v;
        }
        if (run.size() > 1)
            p.drawPolyline(run);
        break;
    }
    }
    p.restore();

    // Drawn after restore, so the selection frame and grips ignore the object's composition mode
    // and memo clip.
    if (selected) {
        p.save();
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(vr.adjusted(0, 0, -1, -1));
        if (o.resizable) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::white);
            for (Grip g : AllGrips)
                p.drawRect(gripRect(o, g).adjusted(0, 0, -1, -1));
        }
        p.restore();
    }
}

namespace {
QFont captionFont()
{
    QFont font;
    font.setPixelSize(TImageEnVect::CaptionPixelSize);
    return font;
}
constexpr int CaptionPadX = 3, CaptionPadY = 1;
} // namespace

QStringList TImageEnVect::captionLines(const VectorObject &o) const
{
    QString text = o.caption;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.size() > CaptionMaxChars)
            line = line.left(CaptionMaxChars - 1) + QChar(0x2026);
    return lines;
}

QRect TImageEnVect::captionRectFor(const VectorObject &o, const QList<QRect> &placed,
                                    const QList<QRect> &labelledBoxes) const
{
    if (o.caption.isEmpty() || !hasImage())
        return {};
    const QRect vp = viewport()->rect();
    const QRect box = imageToView(o.rect).toAlignedRect();
    // Captions appear only for objects whose box is at least partly in view.
    if (!box.intersects(vp))
        return {};
    const QFontMetrics fm(captionFont());
    int width = 0;
    const QStringList lines = captionLines(o);
    for (const QString &line : lines)
        width = std::max(width, fm.horizontalAdvance(line));
    // The widest line plus padding on both sides, plus 2 for the frame; the height is the line
    // count times the line height.
    const QSize size(width + 2 * CaptionPadX + 2, int(lines.size()) * fm.height() + 2 * CaptionPadY + 2);
    const auto intoView = [&vp](QRect r) {
        // intoView moves only sideways, so the rectangle stays within the view's width; one wider
        // than the view starts at the view's left edge.
        r.moveLeft(std::clamp(r.left(), vp.left(), std::max(vp.left(), vp.right() + 1 - r.width())));
        return r;
    };
    // Outside the box: above it, else below, right or left of it; then the
    // same rows one and two captions further out, and, for a crowd of codes,
    // further still. A mark inside an area would otherwise sit on the area's
    // name, and a long PDF417 text under its code on the next code's name.
    const int step = size.height() + 1;
    QList<QRect> near;
    // The order sets priority: left-aligned above, left-aligned below, right of the top, left of
    // the top, then the same rows aligned to the right edge, then beside the bottom.
    near << intoView(QRect(QPoint(box.left(), box.top() - size.height() - 1), size))
         << intoView(QRect(QPoint(box.left(), box.bottom() + 2), size))
         << QRect(QPoint(box.right() + 2, box.top()), size) << QRect(QPoint(box.left() - size.width() - 2, box.top()), size)
         << intoView(QRect(QPoint(box.right() + 1 - size.width(), box.top() - size.height() - 1), size))
         << intoView(QRect(QPoint(box.right() + 1 - size.width(), box.bottom() + 2), size))
         << QRect(QPoint(box.right() + 2, box.bottom() + 1 - size.height()), size)
         << QRect(QPoint(box.left() - size.width() - 2, box.bottom() + 1 - size.height()), size);
    // For each k from 1 to rows, shifts near[0] and near[4] up and near[1] and near[5] down by k
    // steps, four rectangles per k.
    const auto outward = [&](int rows) {
        QList<QRect> out;
        for (int k = 1; k <= rows; ++k)
            for (int i = 0; i < 2; ++i) {
                out << near[i].translated(0, i == 0 ? -k * step : k * step);
                out << near[i + 4].translated(0, i == 0 ? -k * step : k * step);
            }
        return out;
    };
    const QList<QRect> close = near + outward(2);
    // close holds 8 near plus 8 from two rows; far drops the first 8 of outward(6), which repeat
    // rows 1 and 2, and adds rows 3 to 6.
    const QList<QRect> far = close + outward(6).mid(8);

    // Boxes of other labelled objects (areas, marks) that this one does not
    // overlap: covering the code of a neighbour hides what it marks, while an
    // area around a mark is the mark's own place.
    QList<QRect> others;
    for (const QRect &b : labelledBoxes)
        if (!b.intersects(box))
            others << b;
    const auto clearOfBox = [&](const QRect &r) { return vp.contains(r) && !r.intersects(box); };
    const auto clearOfCaptions = [&](const QRect &r) {
        return clearOfBox(r)
               && std::none_of(placed.begin(), placed.end(), [&r](const QRect &p) { return p.intersects(r); });
    };
    const auto clearOfAll = [&](const QRect &r) {
        return clearOfCaptions(r)
               && std::none_of(others.begin(), others.end(), [&r](const QRect &b) { return b.intersects(r); });
    };
    // Three ever weaker passes: close places clear of everything, then far places clear of the box
    // and captions, then near places clear of the box only.
    for (const QRect &r : close)
        if (clearOfAll(r))
            return r;
    for (const QRect &r : far)
        if (clearOfCaptions(r))
            return r;
    for (const QRect &r : near)
        if (clearOfBox(r))
            return r;
    // The last resort sits at the box's top-left, inside the view, and may overlap anything.
    QRect r = intoView(QRect(QPoint(box.left(), std::max(vp.top(), box.top())), size));
    if (r.bottom() > vp.bottom())
        r.moveBottom(vp.bottom());
    return r;
}

QHash<int, QRect> TImageEnVect::captionRects() const
{
    QList<QRect> labelledBoxes;
    // All labelled boxes are collected before placing, so early captions avoid the boxes of later
    // objects too.
    for (int h : m_order) {
        const VectorObject &o = m_objects.constFind(h).value();
        if (o.visible && !o.caption.isEmpty())
            labelledBoxes << imageToView(o.rect).toAlignedRect();
    }
    QHash<int, QRect> rects;
    QList<QRect> placed;
    // Placement follows m_order: earlier objects choose first, and later ones avoid what is
    // already placed.
    for (int h : m_order) {
        const VectorObject &o = m_objects.constFind(h).value();
        if (!o.visible)
            continue;
        const QRect r = captionRectFor(o, placed, labelledBoxes);
        if (r.isEmpty())
            continue;
        rects.insert(h, r);
        placed << r;
    }
    return rects;
}

QRect TImageEnVect::captionRect(int hobj) const
{
    // Recomputes every placement, since each caption depends on those placed before it.
    return captionRects().value(hobj);
}

void TImageEnVect::setObjectCaption(int hobj, const QString &caption)
{
    const auto it = m_objects.find(hobj);
    if (it == m_objects.end())
        return;
    it.value().caption = caption;
    viewport()->update();
}

void TImageEnVect::paintCaption(QPainter &p, const VectorObject &o, const QRect &r) const
{
    p.save();
    p.setPen(QPen(o.captionColor.darker(300), 1));
    p.setBrush(o.captionColor);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setFont(captionFont());
    p.setPen(Qt::black);
    const QFontMetrics fm(p.font());
    // Baseline: top, plus one pixel of frame, plus padding, plus the font ascent.
    int y = r.top() + 1 + CaptionPadY + fm.ascent();
    for (const QString &line : captionLines(o)) {
        p.drawText(r.left() + 1 + CaptionPadX, y, line);
        y += fm.height();
    }
    p.restore();
}

QRectF TImageEnVect::gripRect(const VectorObject &o, Grip grip) const
{
    const QPointF c = gripCentre(imageToView(o.rect), grip);
    const double h = GripSize / 2;
    return {c.x() - h, c.y() - h, GripSize, GripSize};
}

// --- mouse ---------------------------------------------------------------------------

QCursor TImageEnVect::crosshairCursor()
{
    // Drawn once: the window puts the view into drawing mode for every area it
    // loads, and a fresh pixmap each time made loading many areas crawl.
    static const QCursor cursor = [] {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(Qt::black);
        p.drawLine(16, 0, 16, 31);
        p.drawLine(0, 16, 31, 16);
        p.setBrush(Qt::NoBrush);
        p.drawRect(14, 14, 4, 4);
        p.end();
        // A 32x32 transparent pixmap with a cross and a small square, its hotspot in the middle.
        return QCursor(pm, 16, 16);
    }();
    return cursor;
}

void TImageEnVect::setMouseMode(MouseMode mode)
{
    m_mouseMode = mode;
    m_interaction.reset();
    updateCursor();
    viewport()->update();
}

void TImageEnVect::updateCursor()
{
    // Only DrawBox shows the crosshair; every other mode shows the arrow.
    viewport()->setCursor(m_mouseMode == MouseMode::DrawBox ? crosshairCursor() : QCursor(Qt::ArrowCursor));
}

bool TImageEnVect::objectHit(const VectorObject &o, const QPointF &viewPos) const
{
    if (!o.visible)
        return false;
    if (o.kind == ObjectKind::Line || o.kind == ObjectKind::Polyline) {
        const double s = scale();
        const QPointF origin = imageOrigin();
        // At least LineHitSlack screen pixels, or half the zoomed pen width when that is wider.
        const double slack = qMax(LineHitSlack, o.penWidth * s / 2);
        for (int i = 1; i < o.points.size(); ++i) {
            const QPointF a = origin + QPointF((o.points[i - 1].x() + 0.5) * s, (o.points[i - 1].y() + 0.5) * s);
            const QPointF b = origin + QPointF((o.points[i].x() + 0.5) * s, (o.points[i].y() + 0.5) * s);
            if (distanceToSegment(viewPos, a, b) <= slack)
                return true;
        }
        return false;
    }
    // Boxes are hit anywhere inside their rectangle; hidden objects were rejected above.
    return imageToView(o.rect).contains(viewPos);
}

int TImageEnVect::objectAt(const QPointF &viewPos) const
{
    // From the end of m_order, so the topmost, most recently inserted object wins.
    for (auto it = m_order.crbegin(); it != m_order.crend(); ++it)
        if (objectHit(m_objects.constFind(*it).value(), viewPos))
            return *it;
    return -1;
}

QList<int> TImageEnVect::objectsAt(const QPoint &viewportPos) const
{
    QList<int> hits;
    for (auto it = m_order.crbegin(); it != m_order.crend(); ++it)
        if (objectHit(m_objects.constFind(*it).value(), QPointF(viewportPos)))
            hits << *it;
    return hits;
}

std::optional<Grip> TImageEnVect::gripAt(int hobj, const QPointF &viewPos) const
{
    // The caller must pass an existing handle; an unknown one is not checked here.
    const VectorObject &o = m_objects.constFind(hobj).value();
    for (Grip g : AllGrips)
        if (gripRect(o, g).contains(viewPos))
            return g;
    return std::nullopt;
}

std::unique_ptr<ViewInteraction> TImageEnVect::interactionAt(QMouseEvent *event)
{
    const QPointF pos = event->position();
    // In DrawBox mode every press starts a new box, whatever lies under it.
    if (m_mouseMode == MouseMode::DrawBox)
        return std::make_unique<BoxCreationInteraction>(*this, pos);

    // Grips of selected objects come first: they stick out of the object.
    for (auto it = m_order.crbegin(); it != m_order.crend(); ++it) {
        const VectorObject &o = m_objects.constFind(*it).value();
        if (m_selected.contains(*it) && o.visible && o.resizable) {
            if (const std::optional<Grip> grip = gripAt(*it, pos))
                return std::make_unique<ObjectResizeInteraction>(*this, pos, *it, *grip);
        }
    }

    // Shift or Ctrl adds to the selection instead of replacing it.
    const bool adding = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    const int hit = objectAt(pos);
    if (hit >= 0) {
        const VectorObject &o = m_objects.constFind(hit).value();
        if (o.selectable) {
            // Pressing an object that is already selected keeps the rest of the selection.
            if (!m_selected.contains(hit) && !adding)
                m_selected.clear();
            m_selected.insert(hit);
            viewport()->update();
        }
        // Unselectable objects still get a drag interaction, with movable passed as false.
        return std::make_unique<ObjectDragInteraction>(*this, pos, hit, o.selectable && o.movable);
    }

    if (!adding)
        deselectAllObjects();
    if (m_rubberBand)
        return std::make_unique<RubberBandInteraction>(*this, pos);
    // Without a rubber band, a press on empty page still yields an interaction.
    return std::make_unique<EmptyClickInteraction>(*this, pos);
}

void TImageEnVect::mousePressEvent(QMouseEvent *event)
{
    // Other buttons, an empty view or mode None go to the base class.
    if (event->button() != Qt::LeftButton || !hasImage() || m_mouseMode == MouseMode::None) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_interaction.reset();
    m_interaction = interactionAt(event);
}

void TImageEnVect::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_interaction) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    m_interaction->dragTo(event->position());
}

void TImageEnVect::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_interaction || event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    // The release position goes through dragTo first, so the last movement is applied before
    // release.
    m_interaction->dragTo(event->position());
    // A handler of the last movement may have removed the object.
    if (!m_interaction)
        return;
    // Taken out first: the handlers of the signals it raises may press anew
    // or clear the page.
    const std::unique_ptr<ViewInteraction> done = std::move(m_interaction);
    // Once moved out of m_interaction the interaction is no longer painted, so the view repaints
    // without it.
    viewport()->update();
    done->release(event->position());
}
