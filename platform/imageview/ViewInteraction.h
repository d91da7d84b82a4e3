#pragma once

#include "Grip.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSet>
#include <memory>

class QPainter;
class TImageEnVect;
struct VectorObject;

// What the left button does in the view from press to release: draw a box,
// move an object, resize it by a grip, select with a rubber band, or click.
// The view owns the one interaction under way and drops it when the page or
// the mouse mode changes, or when the object it works on is removed.
class ViewInteraction
{
public:
    virtual ~ViewInteraction();

    // The object it works on; -1 for none.
    virtual int object() const { return -1; }
    // On every mouse movement with the button down, and once more at release.
    void dragTo(const QPointF &viewPos);
    // The button is released at viewPos (dragTo has been called with it).
    virtual void release(const QPointF &viewPos) = 0;
    // Drawn over the page while the interaction is under way.
    virtual void paint(QPainter &) const {}

protected:
    ViewInteraction(TImageEnVect &view, const QPointF &pressView);

    // After the movement has passed the threshold.
    virtual void dragged() {}
    bool started() const { return m_started; }
    // Whole image pixels moved since the press, so that the same mouse path
    // gives the same rectangle at every zoom level.
    QPoint pixelOffset() const;
    QRect page() const;
    VectorObject *findObject(int hobj) const;
    // Reports a click on whatever object lies under the release point.
    void clickAt(const QPointF &viewPos) const;
    QRectF toView(const QRect &imageRect) const;
    int insertObject(VectorObject o) const;
    const QList<int> &drawingOrder() const;
    QSet<int> &selection() const;

    TImageEnVect &m_view;
    QPointF m_pressView;
    QPointF m_currentView;
    QPoint m_pressPixel;
    QPoint m_currentPixel;

private:
    bool m_started = false;
};

// A drag that shows a dashed band while it is under way.
class BandInteraction : public ViewInteraction
{
public:
    void paint(QPainter &p) const override;

protected:
    BandInteraction(TImageEnVect &view, const QPointF &pressView) : ViewInteraction(view, pressView) {}
    // The band in view coordinates.
    virtual QRectF band() const = 0;
};

// DrawBox mode: press, drag, release adds an object from the template.
class BoxCreationInteraction : public BandInteraction
{
public:
    BoxCreationInteraction(TImageEnVect &view, const QPointF &pressView) : BandInteraction(view, pressView) {}
    void release(const QPointF &viewPos) override;

private:
    // Whole image pixels, so the band shows the box the release will add.
    QRect box() const;
    QRectF band() const override;
};

// A press on an object: what it started from, and a click at release.
class ObjectInteraction : public ViewInteraction
{
public:
    int object() const override { return m_hobj; }
    void release(const QPointF &viewPos) override { clickAt(viewPos); }

protected:
    ObjectInteraction(TImageEnVect &view, const QPointF &pressView, int hobj);

    const int m_hobj;
    QRect m_startRect;
    QList<QPoint> m_startPoints;
};

// A press on an object in Select mode: a click, or a move when the object is
// movable. Lines move with their box.
class ObjectDragInteraction : public ObjectInteraction
{
public:
    ObjectDragInteraction(TImageEnVect &view, const QPointF &pressView, int hobj, bool movable)
        : ObjectInteraction(view, pressView, hobj), m_movable(movable)
    {
    }

protected:
    void dragged() override;

private:
    const bool m_movable;
};

// A press on a grip of a selected, resizable object.
class ObjectResizeInteraction : public ObjectInteraction
{
public:
    ObjectResizeInteraction(TImageEnVect &view, const QPointF &pressView, int hobj, Grip grip)
        : ObjectInteraction(view, pressView, hobj), m_grip(grip)
    {
    }

    // The box after dragging grip by offset pixels: an edge stops at the
    // opposite one and at the page's edge, or where it stood when that was
    // off the page already.
    static QRect resized(const QRect &start, Grip grip, QPoint offset, const QRect &page);

protected:
    void dragged() override;

private:
    const Grip m_grip;
};

// A drag over empty image in Select mode: selects every object the band
// touches.
class RubberBandInteraction : public BandInteraction
{
public:
    RubberBandInteraction(TImageEnVect &view, const QPointF &pressView) : BandInteraction(view, pressView) {}
    void release(const QPointF &viewPos) override;

private:
    QRectF band() const override { return QRectF(m_pressView, m_currentView).normalized(); }
};

// A press on empty image with the rubber band switched off: only the click.
class EmptyClickInteraction : public ViewInteraction
{
public:
    EmptyClickInteraction(TImageEnVect &view, const QPointF &pressView) : ViewInteraction(view, pressView) {}
    void release(const QPointF &viewPos) override { clickAt(viewPos); }
};
