/*
 * Keeps each barcode area consistent across its list entry, the TOCRField the entry owns, its box
 * in AreaView and its node in every combo. Additions go through appendArea, or appendEntry and
 * setEntryColumns while loading. removeArea returns what restoreArea needs to rebuild the area, so
 * undo steps can bring it back by index. Boxes are known by ObjectHandle and entries by list
 * index, and combo node k + 1 matches entry k. Failures show up as -1 results, silent returns on a
 * bad index, or AppError from definitions().
 */
#include "AreaList.h"

#include "AppError.h"
#include "AreaCombos.h"
#include "AreaListItem.h"
#include "AreaNaming.h"
#include "AreaSettingTable.h"
#include "AreaView.h"
#include "U_Types.h"

#include <QItemSelectionModel>
#include <QTreeWidget>
#include <algorithm>

AreaList::AreaList(QTreeWidget &list, AreaView &view, AreaCombos &combos)
    : m_list(list), m_view(view), m_combos(combos)
{
}

int AreaList::count() const
{
    return m_list.topLevelItemCount();
}

AreaListItem *AreaList::entry(int index) const
{
    return AreaListItem::of(m_list.topLevelItem(index));
}

int AreaList::indexOf(const QTreeWidgetItem *entry) const
{
    // Qt's call takes a non-const pointer, hence the cast; a null entry gives -1 like one not in
    // the list.
    return entry ? m_list.indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(entry)) : -1;
}

QList<int> AreaList::entriesOfBox(int hobj) const
{
    QList<int> owners;
    for (int i = 0; i < count(); ++i) {
        // Entries without a definition own no box and are skipped.
        if (const AreaListItem *e = entry(i); e && e->field() && e->field()->ObjectHandle == hobj)
            owners.append(i);
    }
    return owners;
}

AreaListItem *AreaList::selected() const
{
    const QList<QTreeWidgetItem *> items = m_list.selectedItems();
    return items.isEmpty() ? nullptr : AreaListItem::of(items.first());
}

int AreaList::selectedIndex() const
{
    return indexOf(selected());
}

QStringList AreaList::captions() const
{
    QStringList result;
    for (int i = 0; i < count(); ++i) {
        const AreaListItem *e = entry(i);
        result.append(e ? e->Caption() : QString());
    }
    return result;
}

QList<TOCRField> AreaList::definitions() const
{
    QList<TOCRField> result;
    for (int i = 0; i < count(); ++i) {
        const AreaListItem *e = entry(i);
        if (!e || !e->field())
            throw AppError(QStringLiteral("Der Barcode-Bereich %1 hat keine Definition.").arg(i + 1));
        // A copy, so the caption and area column replace Name and BCArea only in the result.
        TOCRField field = *e->field();
        field.Name = e->Caption();
        field.BCArea = e->text(AreaListItem::AreaColumn);
        result.append(field);
    }
    return result;
}

QStringList AreaList::names() const
{
    QStringList result;
    for (int i = 0; i < count(); ++i) {
        const AreaListItem *e = entry(i);
        result.append(e && e->field() ? e->field()->Name : QString());
    }
    return result;
}

bool AreaList::nameExists(const QString &name) const
{
    return areaNameTaken(captions(), name);
}

AreaListItem &AreaList::appendArea(std::unique_ptr<TOCRField> definition, const QString &pattern)
{
    // The reference stays valid after the move below, because moving the unique_ptr hands the same
    // object to the item.
    const TOCRField &field = *definition;
    auto *item = new AreaListItem;
    m_list.addTopLevelItem(item);
    item->setCaption(field.Name);
    item->setText(AreaListItem::AreaColumn, field.BCArea);
    item->setText(AreaListItem::PatternColumn, pattern);
    item->setField(std::move(definition));
    m_view.setBoxCaption(field.ObjectHandle, field.Name);
    // The node goes last, matching the new last entry, so entry k stays node k + 1.
    m_combos.addAreaNode(field.Name);
    return *item;
}

int AreaList::addDrawnArea(int hobj)
{
    // At 32 entries the drawn box is removed again, since no entry could own it.
    if (isFull()) {
        m_view.removeBox(hobj);
        return -1;
    }
    m_view.enterSelectionMode();
    auto field = std::make_unique<TOCRField>(hobj);
    field->Name = nextFreeAreaName(captions());
    field->BCArea = m_view.areaText(hobj);
    return indexOf(&appendArea(std::move(field), QString()));
}

int AreaList::addArea(const TOCRField &definition, const TAreaRect &pageRect)
{
    if (isFull())
        return -1;
    auto field = std::make_unique<TOCRField>(definition);
    // A name with a refused character or one already in use is replaced by the next free number.
    if (!renameRefusal(field->Name).isEmpty())
        field->Name = nextFreeAreaName(captions());
    // The definition's own handle is dropped; the view makes a new box and the text is read from
    // it.
    field->ObjectHandle = m_view.addAreaBox(pageRect);
    field->BCArea = m_view.areaText(field->ObjectHandle);
    return indexOf(&appendArea(std::move(field), QString()));
}

TOCRField &AreaList::appendEntry(std::unique_ptr<TOCRField> definition)
{
    // Valid after the move for the same reason as in appendArea.
    TOCRField &field = *definition;
    auto *item = new AreaListItem;
    item->setField(std::move(definition));
    m_list.addTopLevelItem(item);
    return field;
}

void AreaList::setEntryColumns(int index, const QString &name, const QString &areaText, const QString &pattern)
{
    AreaListItem *e = entry(index);
    if (!e)
        return;
    e->setCaption(name);
    e->setText(AreaListItem::AreaColumn, areaText);
    e->setText(AreaListItem::PatternColumn, pattern);
}

void AreaList::followBox(int hobj)
{
    const QList<int> owners = entriesOfBox(hobj);
    if (owners.isEmpty())
        return;
    const QString text = m_view.areaText(hobj);
    for (int i : owners) {
        AreaListItem *e = entry(i);
        e->setText(AreaListItem::AreaColumn, text);
        // entriesOfBox lists only entries with a definition, so field() is not null here.
        e->field()->BCArea = text;
    }
}

QString AreaList::renameRefusal(const QString &name) const
{
    // The character check comes first, so its message wins over the uniqueness one.
    if (QString refused = refusedCharacterInNameText(name); !refused.isEmpty())
        return refused;
    return isAcceptableAreaName(captions(), name) ? QString() : NameNotUniqueText;
}

void AreaList::rename(int index, const QString &name)
{
    AreaListItem *e = entry(index);
    if (!e)
        return;
    m_combos.renameAreaNode(index, name);
    e->setCaption(name);
    if (TOCRField *field = e->field()) {
        field->Name = name;
        m_view.setBoxCaption(field->ObjectHandle, name);
    }
}

void AreaList::setSettings(int index, const TOCRField &settings)
{
    AreaListItem *e = entry(index);
    if (!e || !e->field())
        return;
    // Copies every row of the table, not only the dialog's rows as AdvancedBarcodeSettings does.
    for (const AreaSetting &setting : AreaSettingTable)
        setting.copy(settings, *e->field());
}

bool AreaList::sameSettings(const TOCRField &a, const TOCRField &b)
{
    return std::all_of(AreaSettingTable.begin(), AreaSettingTable.end(),
                       [&](const AreaSetting &setting) { return setting.same(a, b); });
}

AreaList::RemovedArea AreaList::removeArea(int index)
{
    RemovedArea removed;
    AreaListItem *e = entry(index);
    if (!e)
        return removed;
    // Pattern, choosing combos and page place are read before anything is removed: removeAreaNode
    // sends choosing combos back to node 0, and removeBox drops the handle that pageRect needs.
    removed.pattern = e->text(AreaListItem::PatternColumn);
    removed.choosingCombos = m_combos.combosChoosing(index);
    if (const TOCRField *field = e->field()) {
        removed.definition = *field;
        removed.pageRect = m_view.pageRect(field->ObjectHandle);
        m_view.removeBox(field->ObjectHandle);
    }
    e->freeField();
    delete m_list.takeTopLevelItem(index);
    m_combos.removeAreaNode(index);
    // Entry 0 becomes selected whichever entry went; removing entry 3 of 5 selects the first.
    if (count() > 0)
        selectEntry(0);
    else
        m_view.deselectAllBoxes();
    return removed;
}

void AreaList::restoreArea(int index, const RemovedArea &area)
{
    // index may equal count(), which appends.
    if (index < 0 || index > count())
        return;
    auto field = std::make_unique<TOCRField>(area.definition);
    // The box gets a new handle; undo steps name areas by index, so the old handle is not needed.
    field->ObjectHandle = m_view.addAreaBox(area.pageRect);
    // The text as it was: converted back and forth it could move by one.
    const QString name = field->Name;
    const QString text = field->BCArea;
    auto *item = new AreaListItem;
    m_list.insertTopLevelItem(index, item);
    item->setCaption(name);
    item->setText(AreaListItem::AreaColumn, text);
    item->setText(AreaListItem::PatternColumn, area.pattern);
    m_view.setBoxCaption(field->ObjectHandle, name);
    item->setField(std::move(field));
    m_combos.insertAreaNode(index, name);
    for (int combo : area.choosingCombos)
        m_combos.choose(combo, index + 1);
    selectEntry(index);
}

TAreaRect AreaList::pageRect(int index) const
{
    const AreaListItem *e = entry(index);
    // An empty rectangle when the index has no entry or no definition.
    return e && e->field() ? m_view.pageRect(e->field()->ObjectHandle) : TAreaRect{};
}

void AreaList::placeArea(int index, const TAreaRect &pageRect)
{
    AreaListItem *e = entry(index);
    if (!e || !e->field())
        return;
    m_view.placeBox(e->field()->ObjectHandle, pageRect);
    // Every entry owning the box takes the new text, not only this one.
    followBox(e->field()->ObjectHandle);
    selectEntry(index);
}

void AreaList::bind(int combo, int areaNumber)
{
    m_combos.choose(combo, areaNumber);
}

void AreaList::removeSelected()
{
    if (const int index = selectedIndex(); index >= 0)
        removeArea(index);
    else if (count() == 0)
        m_view.deselectAllBoxes();
}

void AreaList::selectEntry(int index)
{
    if (AreaListItem *e = entry(index))
        m_list.setCurrentItem(e, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool AreaList::showSelectionInView()
{
    const AreaListItem *chosen = selected();
    if (!chosen || !chosen->field())
        return false;
    // Deselecting every area box first leaves the chosen one as the only selected area box.
    for (int i = 0; i < count(); ++i) {
        if (const AreaListItem *e = entry(i); e && e->field())
            m_view.deselectBox(e->field()->ObjectHandle);
    }
    m_view.selectBox(chosen->field()->ObjectHandle);
    return true;
}
