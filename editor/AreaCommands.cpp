/*
 * Implements the area editor's undo steps; each one changes areas only through AreaList. Steps
 * whose change has already happened when pushed, an added area or a dragged box, skip the redo
 * that pushing runs by means of a done flag. Arrow-key moves merge into one step through a shared
 * command id while their run is open.
 */
#include "AreaCommands.h"

#include "AreaListItem.h"

AddAreaCommand::AddAreaCommand(AreaList &areas, int index, const QString &text, QUndoCommand *parent)
    : QUndoCommand(text, parent), m_areas(areas), m_index(index)
{
}

void AddAreaCommand::undo()
{
    // The removed area is kept so that redo can rebuild it at the same index.
    m_removed = m_areas.removeArea(m_index);
    m_done = false;
}

void AddAreaCommand::redo()
{
    // The first do happened before the step was made.
    if (m_done)
        return;
    m_areas.restoreArea(m_index, m_removed);
    m_done = true;
}

RemoveAreaCommand::RemoveAreaCommand(AreaList &areas, int index)
    : QUndoCommand(QStringLiteral("Bereich löschen")), m_areas(areas), m_index(index)
{
}

void RemoveAreaCommand::undo()
{
    m_areas.restoreArea(m_index, m_removed);
}

void RemoveAreaCommand::redo()
{
    m_removed = m_areas.removeArea(m_index);
}

namespace {

QString placeText(const TAreaRect &before, const TAreaRect &after)
{
    return before.Width == after.Width && before.Height == after.Height ? QStringLiteral("Bereich verschieben")
                                                                          : QStringLiteral("Bereichsgröße ändern");
}

} // namespace

PlaceAreaCommand::PlaceAreaCommand(AreaList &areas, int index, const TAreaRect &before, const TAreaRect &after, By by)
    : QUndoCommand(placeText(before, after)), m_areas(areas), m_index(index), m_before(before), m_after(after),
      m_by(by), m_done(by == By::Drag)
{
}

void PlaceAreaCommand::undo()
{
    m_areas.placeArea(m_index, m_before);
    // After an undo, a further key press must not extend this step.
    m_runOpen = false;
}

void PlaceAreaCommand::redo()
{
    // A drag's box is already at m_after, so the push's redo is skipped once; a redo after an undo
    // places it again.
    if (m_done) {
        m_done = false;
        return;
    }
    m_areas.placeArea(m_index, m_after);
}

int PlaceAreaCommand::id() const
{
    // QUndoStack merges only commands sharing an id other than -1, so only key moves merge.
    return m_by == By::Keys ? 1 : -1;
}

bool PlaceAreaCommand::mergeWith(const QUndoCommand *other)
{
    // The cast holds because only Keys commands return id 1.
    const auto *next = static_cast<const PlaceAreaCommand *>(other);
    if (!m_runOpen || next->m_index != m_index)
        return false;
    // m_before keeps the place before the first press, so one undo reverses the whole run.
    m_after = next->m_after;
    return true;
}

namespace {

QString captionOf(const AreaList &areas, int index)
{
    const AreaListItem *entry = areas.entry(index);
    return entry ? entry->Caption() : QString();
}

TOCRField settingsOf(const AreaList &areas, int index, const TOCRField &otherwise)
{
    const AreaListItem *entry = areas.entry(index);
    // Without a definition the before value equals the new settings, so undo changes nothing.
    return entry && entry->field() ? *entry->field() : otherwise;
}

} // namespace

RenameAreaCommand::RenameAreaCommand(AreaList &areas, int index, const QString &name)
    : EntryValueCommand(areas, index, captionOf(areas, index), name, QStringLiteral("Bereich umbenennen"))
{
}

void RenameAreaCommand::apply(const QString &name)
{
    m_areas.rename(m_index, name);
}

AreaSettingsCommand::AreaSettingsCommand(AreaList &areas, int index, const TOCRField &settings, const QString &text)
    : EntryValueCommand(areas, index, settingsOf(areas, index, settings), settings, text)
{
}

void AreaSettingsCommand::apply(const TOCRField &settings)
{
    m_areas.setSettings(m_index, settings);
}

BindingCommand::BindingCommand(AreaList &areas, int combo, int before, int after)
    : QUndoCommand(QStringLiteral("Indexfeld zuordnen")), m_areas(areas), m_combo(combo), m_before(before),
      m_after(after)
{
}

void BindingCommand::undo()
{
    // Unlike the entry value steps, binding leaves the selection alone.
    m_areas.bind(m_combo, m_before);
}

void BindingCommand::redo()
{
    m_areas.bind(m_combo, m_after);
}
