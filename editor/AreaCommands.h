#pragma once

#include "AreaList.h"
#include "TAreaRect.h"
#include "U_Types.h"

#include <QUndoCommand>

// The edits of the area editor as steps of the window's undo stack. Each step
// changes the areas through AreaList only, so that entry, definition, box and
// combo nodes stay in step on undo as on do. Steps name entries by their
// index: the stack replays them in order, so an index means the same entry
// whenever a step runs.

// An area that is already there when the step is made: drawn by the user or
// taken over from outside. Undo takes it off everywhere; redo brings it back.
class AddAreaCommand : public QUndoCommand
{
public:
    AddAreaCommand(AreaList &areas, int index, const QString &text, QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;

private:
    AreaList &m_areas;
    int m_index;
    bool m_done = true;
    AreaList::RemovedArea m_removed;
};

// "Barcodebereich löschen".
class RemoveAreaCommand : public QUndoCommand
{
public:
    RemoveAreaCommand(AreaList &areas, int index);
    void undo() override;
    void redo() override;

private:
    AreaList &m_areas;
    int m_index;
    AreaList::RemovedArea m_removed;
};

// A box moved or resized: by a drag (already done when the step is made) or
// by arrow keys, whose presses in a row make one step.
class PlaceAreaCommand : public QUndoCommand
{
public:
    enum class By
    {
        Drag,
        Keys,
    };
    PlaceAreaCommand(AreaList &areas, int index, const TAreaRect &before, const TAreaRect &after, By by);
    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;
    // Ends the run of key presses: the next press makes a new step.
    void endRun() { m_runOpen = false; }

private:
    AreaList &m_areas;
    int m_index;
    TAreaRect m_before;
    TAreaRect m_after;
    By m_by;
    bool m_done;
    bool m_runOpen = true;
};

// A step that sets one thing of entry index: before on undo, after on redo.
// The entry becomes the selected one, so that the user sees what changed.
template <typename Value>
class EntryValueCommand : public QUndoCommand
{
public:
    void undo() override
    {
        apply(m_before);
        m_areas.selectEntry(m_index);
    }
    void redo() override
    {
        apply(m_after);
        m_areas.selectEntry(m_index);
    }

protected:
    EntryValueCommand(AreaList &areas, int index, const Value &before, const Value &after, const QString &text)
        : QUndoCommand(text), m_areas(areas), m_index(index), m_before(before), m_after(after)
    {
    }
    virtual void apply(const Value &value) = 0;

    AreaList &m_areas;
    int m_index;

private:
    Value m_before;
    Value m_after;
};

class RenameAreaCommand : public EntryValueCommand<QString>
{
public:
    RenameAreaCommand(AreaList &areas, int index, const QString &name);

private:
    void apply(const QString &name) override;
};

// A change in the area panel or one closed settings dialog.
class AreaSettingsCommand : public EntryValueCommand<TOCRField>
{
public:
    AreaSettingsCommand(AreaList &areas, int index, const TOCRField &settings, const QString &text);

private:
    void apply(const TOCRField &settings) override;
};

// An index field bound to another area (or to none) in its combo.
class BindingCommand : public QUndoCommand
{
public:
    BindingCommand(AreaList &areas, int combo, int before, int after);
    void undo() override;
    void redo() override;

private:
    AreaList &m_areas;
    int m_combo;
    int m_before;
    int m_after;
};
