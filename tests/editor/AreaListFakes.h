#pragma once

// The view and the combos as the area list talks to them, kept as plain data
// so that a test can see every box and every node.

#include "AreaCombos.h"
#include "AreaView.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <map>

// A page of 1000 x 1000 pixels that is never turned: a box's text is its
// corners, which are its thousandths.
class FakeView : public AreaView
{
public:
    struct Box
    {
        TAreaRect rect;
        QString caption;
        bool selected = false;
    };

    // What the view does when the user draws a box: the lowest free handle.
    int draw(const TAreaRect &rect)
    {
        int hobj = 0;
        while (boxes.count(hobj))
            ++hobj;
        boxes[hobj] = {rect, {}, true};
        return hobj;
    }

    QList<int> selectedBoxes() const
    {
        QList<int> handles;
        for (const auto &[hobj, box] : boxes)
            if (box.selected)
                handles.append(hobj);
        return handles;
    }

    QString areaText(int hobj) const override
    {
        const TAreaRect &r = boxes.at(hobj).rect;
        return QStringLiteral("%1,%2,%3,%4").arg(r.Left).arg(r.Top).arg(r.Left + r.Width).arg(r.Top + r.Height);
    }
    int addAreaBox(const TAreaRect &pageRect) override
    {
        const int hobj = draw(pageRect);
        boxes[hobj].selected = false;
        ++added;
        return hobj;
    }
    TAreaRect pageRect(int hobj) const override { return boxes.at(hobj).rect; }
    void placeBox(int hobj, const TAreaRect &pageRect) override { boxes.at(hobj).rect = pageRect; }
    void setBoxCaption(int hobj, const QString &caption) override { boxes.at(hobj).caption = caption; }
    void removeBox(int hobj) override { boxes.erase(hobj); }
    void selectBox(int hobj) override { boxes.at(hobj).selected = true; }
    void deselectBox(int hobj) override { boxes.at(hobj).selected = false; }
    void deselectAllBoxes() override
    {
        for (auto &[hobj, box] : boxes)
            box.selected = false;
    }
    void enterSelectionMode() override { selectionMode = true; }

    std::map<int, Box> boxes;
    bool selectionMode = false;
    int added = 0;
};

// One combo's nodes after the placeholder, and its choice (0: none), with the
// rules the index-field grid keeps.
class FakeCombos : public AreaCombos
{
public:
    void addAreaNode(const QString &name) override { nodes.append(name); }
    void insertAreaNode(int index, const QString &name) override
    {
        nodes.insert(index, name);
        if (choice >= index + 1)
            ++choice;
    }
    void renameAreaNode(int index, const QString &name) override { nodes[index] = name; }
    void removeAreaNode(int index) override
    {
        nodes.removeAt(index);
        if (choice == index + 1)
            choice = 0;
        else if (choice > index + 1)
            --choice;
    }

    QList<int> combosChoosing(int index) const override
    {
        return choice == index + 1 ? QList<int>{0} : QList<int>{};
    }
    void choose(int combo, int areaNumber) override
    {
        if (combo == 0)
            choice = areaNumber;
    }

    QStringList nodes;
    int choice = 0;
};
