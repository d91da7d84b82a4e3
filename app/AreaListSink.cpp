#include "AreaListSink.h"

#include "AreaList.h"
#include "AreaListItem.h"
#include "ImageEnVect.h"
#include "ImageViewAreas.h"

AreaListSink::AreaListSink(AreaList &areas, TImageEnVect &view) : m_areas(areas), m_view(view)
{
}

TOCRField &AreaListSink::addAreaEntry(std::unique_ptr<TOCRField> definition)
{
    TOCRField &field = m_areas.appendEntry(std::move(definition));
    m_entry = m_areas.count() - 1;
    return field;
}

void AreaListSink::showAreaEntry(const QString &name, const QString &areaText, const QString &pattern)
{
    m_areas.setEntryColumns(m_entry, name, areaText, pattern);
}

void AreaListSink::prepareAreaObject()
{
    ImageViewAreas::prepareAreaBox(m_view);
}

QSize AreaListSink::imageSize() const
{
    if (!m_view.hasImage())
        return {};
    return {m_view.bitmapWidth(), m_view.bitmapHeight()};
}

std::int32_t AreaListSink::addAreaObject(const TAreaRect &rect)
{
    VectorObject &t = m_view.objectTemplate();
    t.rect = QRect(rect.Left, rect.Top, rect.Width, rect.Height);
    const int handle = m_view.addObject();
    // The name beside the box, so that boxes and list entries match at a glance.
    if (const AreaListItem *entry = m_areas.entry(m_entry))
        m_view.setObjectCaption(handle, entry->Caption());
    return handle;
}
