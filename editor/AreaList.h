#pragma once

#include "TAreaRect.h"
#include "U_Types.h"

#include <QString>
#include <QStringList>
#include <QList>
#include <memory>

class AreaCombos;
class AreaListItem;
class AreaView;
class QTreeWidget;
class QTreeWidgetItem;

// The barcode areas of the document type. An area exists four times at once:
// as an entry of the area list, as the TOCRField that the entry owns, as a box
// in the image view and as a node in every index-field combo. This unit is the
// one place that adds, changes and removes areas, and it keeps the four in
// step: entry caption = Name, the entry's "OCR Bereich" = BCArea, the box
// ObjectHandle exists, entry k is node k + 1 of every combo. It never takes
// the list beyond 32 entries and never gives two entries the same caption.
//
// The list widget holds the entries (and with them the selection); the view
// and the combos are reached through small interfaces. Message boxes, the
// cursor and the enabled state of controls stay with the window.
class AreaList
{
public:
    static constexpr int MaxAreaCount = 32;
    static inline const QString TooManyAreasText =
        QStringLiteral("Es können maximal 32 Barcode-Bereiche definiert werden!");
    static inline const QString NameNotUniqueText = QStringLiteral("Bitte vergeben Sie nur eindeutigen Namen!");

    AreaList(QTreeWidget &list, AreaView &view, AreaCombos &combos);

    int count() const;
    bool isFull() const { return count() >= MaxAreaCount; }
    // The entry at index, or nullptr outside the list.
    AreaListItem *entry(int index) const;
    int indexOf(const QTreeWidgetItem *entry) const;
    // The entries whose definition owns box hobj, first to last.
    QList<int> entriesOfBox(int hobj) const;
    AreaListItem *selected() const;
    // -1 when no entry is selected.
    int selectedIndex() const;
    // The entries' captions, and the names held in their definitions.
    QStringList captions() const;
    QStringList names() const;
    bool nameExists(const QString &name) const;
    // Every area as a save stores it, in list order: its definition with the
    // entry's caption as Name and the entry's "OCR Bereich" as BCArea (the
    // entry is what the administrator sees). Throws AppError naming the area
    // (counted from 1) whose entry has no definition.
    QList<TOCRField> definitions() const;

    // The user has drawn box hobj: it becomes the last area, named with the
    // next free number, with default settings. At the limit nothing is made
    // and the box is taken off the view again (no entry could ever own it):
    // -1. Otherwise the new entry's index; the view is in selection mode.
    int addDrawnArea(int hobj);

    // The one way to add an area from outside the editor (an area taken over
    // from a found code, say): a new last area over pageRect (pixels of the
    // page as loaded, whatever the view's rotation) with the settings of
    // definition. Its Name is taken when renameRefusal would take it, else the
    // next free number names the area; ObjectHandle and BCArea are the
    // unit's. Neither the selection nor the view's mouse mode changes. -1,
    // and nothing added, when the list is full.
    int addArea(const TOCRField &definition, const TAreaRect &pageRect);

    // Loading builds the entry first and places its box later, row by row:
    // an entry at the end owning definition, then its three columns.
    TOCRField &appendEntry(std::unique_ptr<TOCRField> definition);
    void setEntryColumns(int index, const QString &name, const QString &areaText, const QString &pattern);

    // Box hobj was moved or resized: every entry owning it takes its new text.
    void followBox(int hobj);

    // Why name cannot be given to an area, as the box says it; empty when it can.
    QString renameRefusal(const QString &name) const;
    // Entry index takes name in the combos, its caption, its definition and
    // beside its box. The caller has asked renameRefusal.
    void rename(int index, const QString &name);

    // Entry index takes the reader settings of settings; its box, name and
    // coordinate text stay.
    void setSettings(int index, const TOCRField &settings);
    // Whether a and b hold the same reader settings, whatever their boxes,
    // names and texts.
    static bool sameSettings(const TOCRField &a, const TOCRField &b);

    // Removes the selected area everywhere ("Barcodebereich löschen"); the
    // first remaining entry becomes the selected one. Nothing selected:
    // nothing removed. An empty list leaves no box of the view selected.
    void removeSelected();

    // What brings a removed area back as it was: its definition, its
    // "Pattern" column, its box's place on the page (pixels of the page as
    // loaded) and the combos that had chosen it.
    struct RemovedArea
    {
        TOCRField definition{-1};
        QString pattern;
        TAreaRect pageRect;
        QList<int> choosingCombos;
    };
    // Removes entry index everywhere, as "Barcodebereich löschen" does with
    // the selected one: the first remaining entry becomes the selected one,
    // an empty list leaves no box selected.
    RemovedArea removeArea(int index);
    // Brings a removed area back at index, which it then had: a new box over
    // its place, its entry, its node in every combo, and the choice of every
    // combo that had chosen it. It becomes the selected area.
    void restoreArea(int index, const RemovedArea &area);
    // The part of the page that entry index's box covers, in pixels of the
    // page as loaded.
    TAreaRect pageRect(int index) const;
    // Entry index's box goes over pageRect; its text follows; it becomes the
    // selected area.
    void placeArea(int index, const TAreaRect &pageRect);
    // Index-field combo k chooses area number areaNumber (0: none).
    void bind(int combo, int areaNumber);

    // Selects entry index, as a click on it would; the list's own signals
    // tell the window.
    void selectEntry(int index);
    // The view shows the selected entry's box selected and no other area's;
    // other boxes keep their state. False when no entry is selected.
    bool showSelectionInView();

private:
    AreaListItem &appendArea(std::unique_ptr<TOCRField> definition, const QString &pattern);

    QTreeWidget &m_list;
    AreaView &m_view;
    AreaCombos &m_combos;
};
