#include "IndexFieldAreaCombos.h"

#include "IndexFieldGrid.h"

void IndexFieldAreaCombos::addAreaNode(const QString &name)
{
    m_grid.AddAreaToCombos(name);
}

void IndexFieldAreaCombos::renameAreaNode(int index, const QString &name)
{
    m_grid.RenameAreaInCombos(index, name);
}

void IndexFieldAreaCombos::removeAreaNode(int index)
{
    m_grid.RemoveAreaFromCombos(index);
}
