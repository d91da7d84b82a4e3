#pragma once

#include "AreaCombos.h"

class IndexFieldGrid;

// The area list's combos: those of the index-field grid.
class IndexFieldAreaCombos : public AreaCombos
{
public:
    explicit IndexFieldAreaCombos(IndexFieldGrid &grid) : m_grid(grid) {}

    void addAreaNode(const QString &name) override;
    void insertAreaNode(int index, const QString &name) override;
    void renameAreaNode(int index, const QString &name) override;
    void removeAreaNode(int index) override;
    QList<int> combosChoosing(int index) const override;
    void choose(int combo, int areaNumber) override;

private:
    IndexFieldGrid &m_grid;
};
