#include "IndexFieldAreaCombos.h"

#include "IndexFieldGrid.h"
#include "TreeComboBox.h"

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

void IndexFieldAreaCombos::insertAreaNode(int index, const QString &name)
{
    m_grid.InsertAreaIntoCombos(index, name);
}

QList<int> IndexFieldAreaCombos::combosChoosing(int index) const
{
    QList<int> choosing;
    const QList<TAdvTreeComboBox *> combos = m_grid.combos();
    for (int k = 0; k < combos.size(); ++k)
        if (IndexFieldGrid::AreaNumberOf(combos[k]) == index + 1)
            choosing.append(k);
    return choosing;
}

void IndexFieldAreaCombos::choose(int combo, int areaNumber)
{
    TAdvTreeComboBox *c = m_grid.comboOf(combo);
    if (c && areaNumber >= 0 && areaNumber < c->nodeCount())
        c->setSelection(areaNumber);
}
