#include "ImageViewAreas.h"

#include "AreaGeometry.h"
#include "ImageEnVect.h"

ImageViewAreas::ImageViewAreas(TImageEnVect &view) : m_view(view)
{
}

void ImageViewAreas::makeAreaBox(VectorObject &box)
{
    box.kind = ObjectKind::Box;
    box.highlight = true;
    box.brushColor = QColor(255, 255, 0);
    box.brushStyle = BrushStyle::Solid;
    box.caption.clear();
}

void ImageViewAreas::prepareAreaBox(TImageEnVect &view)
{
    view.setMouseMode(MouseMode::DrawBox);
    view.setRubberBandEnabled(false);
    makeAreaBox(view.objectTemplate());
}

QString ImageViewAreas::areaText(int hobj) const
{
    const TAreaRect r = pageRect(hobj);
    return RectToAreaText(r.Left, r.Top, r.Width, r.Height, m_view.documentWidth(), m_view.documentHeight(),
                          m_view.measureScaleX(), m_view.measureScaleY());
}

TAreaRect ImageViewAreas::pageRect(int hobj) const
{
    // After a turn of the view the box stands in the turned bitmap; the area
    // describes the same part of the page file that is scanned.
    return m_view.mapRectToDocument(m_view.objectRect(hobj));
}

void ImageViewAreas::placeBox(int hobj, const TAreaRect &pageRect)
{
    m_view.setObjectRect(hobj, m_view.mapRectFromDocument(pageRect));
}

int ImageViewAreas::addAreaBox(const TAreaRect &pageRect)
{
    // The template is what the user draws next; it stays as it was.
    const VectorObject drawNext = m_view.objectTemplate();
    VectorObject &box = m_view.objectTemplate();
    makeAreaBox(box);
    const TAreaRect shown = m_view.mapRectFromDocument(pageRect);
    box.rect = QRect(shown.Left, shown.Top, shown.Width, shown.Height);
    const int hobj = m_view.addObject();
    m_view.setObjectTemplate(drawNext);
    return hobj;
}

void ImageViewAreas::setBoxCaption(int hobj, const QString &caption)
{
    if (m_view.hasObject(hobj))
        m_view.setObjectCaption(hobj, caption);
}

void ImageViewAreas::removeBox(int hobj)
{
    m_view.removeObject(hobj);
}

void ImageViewAreas::selectBox(int hobj)
{
    m_view.selectObject(hobj);
}

void ImageViewAreas::deselectBox(int hobj)
{
    m_view.deselectObject(hobj);
}

void ImageViewAreas::deselectAllBoxes()
{
    m_view.deselectAllObjects();
}

void ImageViewAreas::enterSelectionMode()
{
    m_view.setMouseMode(MouseMode::Select);
    m_view.setRubberBandEnabled(false);
}
