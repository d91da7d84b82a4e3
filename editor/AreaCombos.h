#pragma once

#include <QList>
#include <QString>

// The index-field combos as the area list sees them: in every combo, node
// k + 1 stands for list entry k (node 0 is "<kein Barcode-Feld>").
class AreaCombos
{
public:
    virtual ~AreaCombos() = default;

    // A last node with the name in every combo; no choice changes.
    virtual void addAreaNode(const QString &name) = 0;
    // A node with the name for entry index in every combo; the nodes from
    // there on move down one place and stay chosen where they were.
    virtual void insertAreaNode(int index, const QString &name) = 0;
    virtual void renameAreaNode(int index, const QString &name) = 0;
    // Entry index's node goes; a combo that had chosen it falls back to node
    // 0, and combos bound to later areas stay bound to them.
    virtual void removeAreaNode(int index) = 0;
    // The combos (by field index k) whose choice is entry index.
    virtual QList<int> combosChoosing(int index) const = 0;
    // Combo k chooses node areaNumber (0: "<kein Barcode-Feld>").
    virtual void choose(int combo, int areaNumber) = 0;
};
