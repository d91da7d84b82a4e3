/*
 * Implements the left-button interactions of the vector view. Each one keeps the press point in
 * view and image pixels. dragTo updates the current point, marks the interaction started once the
 * mouse has moved far enough, repaints, and then calls the subclass's dragged. Moves and resizes
 * rebuild the object from the rectangle and points saved at the press, so each step replaces the
 * last one instead of adding to it. At release, a box drawing adds an object from the view's
 * template, a rubber band adds the objects it touches to the selection, and object or empty
 * presses report a click.
 */
#include "ViewInteraction.h"

#include "ImageEnVect.h"
#include "QuarterTurn.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr double DragThreshold = 2.0; // screen pixels before a press becomes a drag
}

ViewInteraction::ViewInteraction(TImageEnVect &view, const QPointF &pressView)
    : m_view(view), m_pressView(pressView), m_currentView(pressView), m_pressPixel(view.imagePixelAt(pressView)),
      m_currentPixel(m_pressPixel)
{
}

ViewInteraction::~ViewInteraction() = default;

void ViewInteraction::dragTo(const QPointF &viewPos)
{
    m_currentView = viewPos;
    m_currentPixel = m_view.imagePixelAt(viewPos);
    // The threshold applies on either axis, and once passed it stays passed. Pressing at (10,10),
    // a move to (11.5,10) does nothing; a move to (12,10) starts the drag, even if the mouse later
    // returns.
    if (!m_started && (std::abs(viewPos.x() - m_pressView.x()) >= DragThreshold
                       || std::abs(viewPos.y() - m_pressView.y()) >= DragThreshold))
        m_started = true;
    if (!m_started)
        return;
    m_view.viewport()->update();
    // Last: a handler of what it reports may end this interaction.
    dragged();
}

QPoint ViewInteraction::pixelOffset() const
{
    // Uses the total view distance since the press rather than summing per-step offsets, so
    // rounding never drifts. At scale 2, 5 view pixels give 2.5, which lround makes 3.
    return {int(std::lround((m_currentView.x() - m_pressView.x()) / m_view.scale())),
            int(std::lround((m_currentView.y() - m_pressView.y()) / m_view.scale()))};
}

QRect ViewInteraction::page() const
{
    // QRect(QPoint, QSize) gives right = width - 1, the same inclusive corners as object
    // rectangles.
    return {QPoint(0, 0), m_view.m_image.size()};
}

VectorObject *ViewInteraction::findObject(int hobj) const
{
    const auto it = m_view.m_objects.find(hobj);
    // Null when the handle is not in the view, for example when the object was removed during the
    // drag.
    return it == m_view.m_objects.end() ? nullptr : &it.value();
}

void ViewInteraction::clickAt(const QPointF &viewPos) const
{
    // A negative result means no object lies there, and then no click is reported.
    const int hit = m_view.objectAt(viewPos);
    if (hit >= 0)
        emit m_view.objectClick(hit);
}

void BandInteraction::paint(QPainter &p) const
{
    if (!started())
        return;
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // Shrinking by one pixel keeps the one-pixel outline inside the band's area.
    p.drawRect(band().adjusted(0, 0, -1, -1));
}

QRectF ViewInteraction::toView(const QRect &imageRect) const
{
    return m_view.imageToView(imageRect);
}

int ViewInteraction::insertObject(VectorObject o) const
{
    return m_view.insertObject(std::move(o));
}

const QList<int> &ViewInteraction::drawingOrder() const
{
    return m_view.m_order;
}

QSet<int> &ViewInteraction::selection() const
{
    return m_view.m_selected;
}

// --- drawing a box -------------------------------------------------------------

void BoxCreationInteraction::release(const QPointF &)
{
    if (!started())
        return;
    // A box drawn wholly off the page clips to empty, and nothing is added.
    const QRect r = box().intersected(page());
    if (r.isEmpty())
        return;
    VectorObject o = m_view.objectTemplate();
    o.rect = r;
    // The points keep the drag's direction from press to release, while rect is the normalized box
    // around them.
    if (o.kind == ObjectKind::Line || o.kind == ObjectKind::Polyline)
        o.points = {m_pressPixel, m_currentPixel};
    const int h = insertObject(std::move(o));
    emit m_view.newObject(h);
    // The handler may have removed it again.
    if (m_view.hasObject(h)) {
        // The new object becomes the only selected one.
        selection().clear();
        m_view.selectObject(h);
    }
}

QRect BoxCreationInteraction::box() const
{
    return QuarterTurn::spanning(m_pressPixel, m_currentPixel);
}

QRectF BoxCreationInteraction::band() const
{
    return toView(box());
}

// --- moving an object -------------------------------------------------------------

ObjectInteraction::ObjectInteraction(TImageEnVect &view, const QPointF &pressView, int hobj)
    : ViewInteraction(view, pressView), m_hobj(hobj)
{
    // If the object is already gone, the start rectangle stays empty and dragged finds nothing to
    // change.
    if (const VectorObject *o = findObject(hobj)) {
        m_startRect = o->rect;
        m_startPoints = o->points;
    }
}

void ObjectDragInteraction::dragged()
{
    VectorObject *o = m_movable ? findObject(m_hobj) : nullptr;
    if (!o)
        return;
    const QRect pageRect = page();
    QRect r = m_startRect;
    int mx = pixelOffset().x(), my = pixelOffset().y();
    // Keep the object on the page when it fits there.
    if (r.width() <= pageRect.width())
        mx = qBound(pageRect.left() - r.left(), mx, pageRect.right() - r.right());
    if (r.height() <= pageRect.height())
        my = qBound(pageRect.top() - r.top(), my, pageRect.bottom() - r.bottom());
    r.translate(mx, my);
    o->rect = r;
    o->points = m_startPoints;
    for (QPoint &p : o->points)
        p += QPoint(mx, my);
    // Grip -1 reports a move, with the offsets as clamped above.
    emit m_view.objectMoveResize(m_hobj, -1, mx, my);
}

// --- resizing by a grip ------------------------------------------------------------

QRect ObjectResizeInteraction::resized(const QRect &s, Grip g, QPoint d, const QRect &page)
{
    QRect r = s;
    if (gripMovesLeft(g))
        r.setLeft(qBound(qMin(0, s.left()), s.left() + d.x(), s.right()));
    if (gripMovesRight(g))
        r.setRight(qBound(s.left(), s.right() + d.x(), qMax(page.right(), s.right())));
    if (gripMovesTop(g))
        r.setTop(qBound(qMin(0, s.top()), s.top() + d.y(), s.bottom()));
    if (gripMovesBottom(g))
        r.setBottom(qBound(s.top(), s.bottom() + d.y(), qMax(page.bottom(), s.bottom())));
    return r;
}

void ObjectResizeInteraction::dragged()
{
    VectorObject *o = findObject(m_hobj);
    if (!o)
        return;
    const QPoint d = pixelOffset();
    const QRect r = resized(m_startRect, m_grip, d, page());
    o->rect = r;
    // Lines keep their shape, stretched into the new box.
    const QRect &s0 = m_startRect;
    o->points = m_startPoints;
    for (QPoint &p : o->points) {
        // Each point keeps its fraction of the start box. Start left 10, width 11, x = 15 gives fx
        // 0.5; new left 100, width 21 puts it at 110. A one-pixel start box puts every point on
        // the new left or top edge.
        const double fx = s0.width() > 1 ? double(p.x() - s0.left()) / (s0.width() - 1) : 0.0;
        const double fy = s0.height() > 1 ? double(p.y() - s0.top()) / (s0.height() - 1) : 0.0;
        p = QPoint(r.left() + int(std::lround(fx * (r.width() - 1))), r.top() + int(std::lround(fy * (r.height() - 1))));
    }
    // Reports the grip and the raw offset, not the clamped one.
    emit m_view.objectMoveResize(m_hobj, int(m_grip), d.x(), d.y());
}

// --- rubber band -----------------------------------------------------------------------

void RubberBandInteraction::release(const QPointF &)
{
    if (!started())
        return;
    // Band and objects are compared in view coordinates. Objects already selected stay selected;
    // only visible, selectable ones are added.
    const QRectF touched = band();
    for (int h : drawingOrder()) {
        const VectorObject *o = findObject(h);
        if (o->visible && o->selectable && touched.intersects(toView(o->rect)))
            selection().insert(h);
    }
}
