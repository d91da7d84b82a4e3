// The area editor of the main window: drawing, selecting, moving, resizing,
// deleting and naming areas, and the area panel's and the settings dialog's
// edits of the selected area.

#include "umain.h"

#include "AdvancedBarcodeSettings.h"
#include "AreaColumnLock.h"
#include "AreaCommands.h"
#include "AreaGeometry.h"
#include "AreaList.h"
#include "AreaListItem.h"
#include "AreaNaming.h"
#include "AreaSettingTable.h"
#include "BearbeiteName.h"
#include "ExitNotifier.h"
#include "ImageEnVect.h"
#include "ImageViewAreas.h"
#include "IndexFieldAreaCombos.h"
#include "MessageBoxes.h"
#include "ScreenCursor.h"
#include "TreeComboBox.h"
#include "TSpinEdit.h"
#include "U_Assistent.h"
#include "U_misc.h"
#include "U_Types.h"

#include <memory>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QWheelEvent>

namespace {

constexpr int LockedAreaColumns = 2;

} // namespace

void Tfmain::wireAreaEditor()
{
    m_areaView = std::make_unique<ImageViewAreas>(*ImageEnVect1);
    m_areaCombos = std::make_unique<IndexFieldAreaCombos>(*m_indexFields);
    m_areas = std::make_unique<AreaList>(*ListView1, *m_areaView, *m_areaCombos);
    m_undoStack = new QUndoStack(this);
    m_undoStack->setUndoLimit(UndoLimit);
    connect(m_undoStack, &QUndoStack::indexChanged, this, &Tfmain::followUndoStack);
    connect(m_undoStack, &QUndoStack::cleanChanged, this, &Tfmain::followUndoStack);
    connect(SB_Rueckgaengig, &QToolButton::clicked, this, &Tfmain::SB_RueckgaengigClick);
    connect(SB_Wiederholen, &QToolButton::clicked, this, &Tfmain::SB_WiederholenClick);
    wireEditingKeys();
    followUndoStack();

    const std::pair<QAbstractButton *, void (Tfmain::*)()> clicks[] = {
        {SpeedButton7, &Tfmain::SpeedButton7Click},
        {SpeedButton13, &Tfmain::SpeedButton13Click},
        {SB_Bearbeite, &Tfmain::SB_BearbeiteClick},
        {Bt_OCRAssistent, &Tfmain::Bt_OCRAssistentClick},
    };
    for (const auto &[button, handler] : clicks)
        connect(button, &QAbstractButton::clicked, this, handler);

    connect(ImageEnVect1, &TImageEnVect::newObject, this, &Tfmain::ImageEnVect1NewObject);
    connect(ImageEnVect1, &TImageEnVect::objectClick, this, &Tfmain::ImageEnVect1ObjectClick);
    connect(ImageEnVect1, &TImageEnVect::objectMoveResize, this, &Tfmain::ImageEnVect1ObjectMoveResize);

    connect(ListView1, &QTreeWidget::itemClicked, this, [this] {
        ListView1Click();
        bringSelectedAreaIntoSight();
    });
    // Only the entry that became selected matters; losing the selection does
    // nothing, and the entry may already be on its way out of the list then.
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &) {
                for (const QModelIndex &index : selected.indexes()) {
                    if (index.column() == AreaListItem::NameColumn && !index.parent().isValid())
                        ListView1SelectItem(ListView1->topLevelItem(index.row()), true);
                }
                bringSelectedAreaIntoSight();
            });

    ExitNotifier::watch(CB_BCType, [this] { CB_BCTypeExit(); });
    ExitNotifier::watch(CB_BCDirection, [this] { CB_BCDirectionExit(); });
    connect(SE_BCMinWidth, &TSpinEdit::exited, this, &Tfmain::SE_BCMinWidthExit);
    connect(SE_BCMaxWidth, &TSpinEdit::exited, this, &Tfmain::SE_BCMaxWidthExit);

    AreaColumnLock::install(ListView1->header(), LockedAreaColumns);
}

// --- the list and the view ---------------------------------------------------------

AreaListItem *Tfmain::selectedArea() const
{
    return m_areas->selected();
}

bool Tfmain::AreaNameExists(const QString &Name) const
{
    return m_areas->nameExists(Name);
}

QString Tfmain::RectToAreaText(int Left, int Top, int Width, int Height, int ImageWidth, int ImageHeight) const
{
    return ::RectToAreaText(Left, Top, Width, Height, ImageWidth, ImageHeight, ImageEnVect1->measureScaleX(),
                            ImageEnVect1->measureScaleY());
}

TAreaRect Tfmain::AreaTextToRect(const QString &AreaText) const
{
    // Texts describe the page as loaded; a rotation of the view must not
    // stretch them over the turned bitmap.
    return ::AreaTextToRect(AreaText, ImageEnVect1->documentWidth(), ImageEnVect1->documentHeight());
}

void Tfmain::SpeedButton7Click()
{
    ScreenCursor::set(TImageEnVect::crosshairCursor());
    ImageViewAreas::prepareAreaBox(*ImageEnVect1);
}

void Tfmain::ImageEnVect1NewObject(int hobj)
{
    // A drawing cancelled with Escape leaves nothing behind.
    if (m_cancellingDrag) {
        ImageEnVect1->removeObject(hobj);
        return;
    }
    // An edit still held by the area panel belongs to the area selected
    // until now; the new area is selected below.
    StorePendingAreaPanelEdit();
    const int index = m_areas->addDrawnArea(hobj);
    if (index < 0) {
        MessageBoxes::showMessage(AreaList::TooManyAreasText);
        ScreenCursor::setArrow();
        return;
    }
    m_undoStack->push(new AddAreaCommand(*m_areas, index, QStringLiteral("Bereich zeichnen")));
    ScreenCursor::setArrow();
    SetAreaControlsEnabled(true);
    // The new area is the one the user works on next: the list, the view and
    // the area panel follow it, so that a type chosen now lands in it.
    m_areas->selectEntry(index);
}

void Tfmain::ImageEnVect1ObjectClick(int hobj)
{
    for (int index : m_areas->entriesOfBox(hobj)) {
        // Taking the focus first ends an edit in the area panel, which is
        // stored into the area selected until now.
        ListView1->setFocus(Qt::MouseFocusReason);
        m_areas->selectEntry(index);
    }
    const QList<int> handles = ImageEnVect1->objectHandles();
    for (int h : handles) {
        if (h != hobj)
            ImageEnVect1->deselectObject(h);
    }
    // The page was clicked: its keys (arrows, Delete) act on the area now.
    if (!m_areas->entriesOfBox(hobj).isEmpty())
        ImageEnVect1->setFocus(Qt::MouseFocusReason);
}

void Tfmain::bringSelectedAreaIntoSight()
{
    // On a zoomed page an area chosen in the list may lie out of sight, and
    // the page's keys (arrows, Delete) would then change a box nobody sees.
    // A box of which any part shows is left where it is: the page does not
    // jump under a click on it.
    const AreaListItem *item = selectedArea();
    if (!item || !item->field() || !ImageEnVect1->hasObject(item->field()->ObjectHandle))
        return;
    const int box = item->field()->ObjectHandle;
    if (!ImageEnVect1->objectViewRect(box).intersects(ImageEnVect1->viewport()->rect()))
        ImageEnVect1->ensureObjectVisible(box);
}

void Tfmain::ImageEnVect1ObjectMoveResize(int hobj, int, int, int)
{
    m_areas->followBox(hobj);
}

void Tfmain::ListView1SelectItem(QTreeWidgetItem *, bool Selected)
{
    if (!Selected)
        return;
    // What "Detection" read belongs to the area it was run on.
    showRecognisedText(QString());
    ListView1Click();
}

void Tfmain::ListView1Click()
{
    if (m_areas->showSelectionInView())
        ShowAreaSettings(*selectedArea()->field());
}

void Tfmain::ShowAreaSettings(const TOCRField &Field)
{
    CB_BCType->setCurrentIndex(ConvertBarcodeType(Field.BCType, false));
    CB_BCDirection->setCurrentIndex(ConvertDirection(Field.BCDirection, false));
    // The fields show values outside their range as the nearer bound.
    SE_BCMinWidth->setValue(Field.MinLen);
    SE_BCMaxWidth->setValue(Field.MaxLen);
}

void Tfmain::SpeedButton13Click()
{
    if (const int index = m_areas->selectedIndex(); index >= 0)
        m_undoStack->push(new RemoveAreaCommand(*m_areas, index));
    else
        m_areas->removeSelected();
    if (m_areas->count() == 0)
        SetAreaControlsEnabled(false);
}

void Tfmain::SetAreaControlsEnabled(bool Enabled)
{
    QWidget *const controls[] = {SB_Bearbeite, SpeedButton13, L_BCType,       L_BCDirection, L_BCLength,
                                 L_BCLenSplitter, CB_BCType, CB_BCDirection, SE_BCMinWidth, SE_BCMaxWidth};
    for (QWidget *w : controls)
        w->setEnabled(Enabled);
}

// --- naming ------------------------------------------------------------------------

void Tfmain::SB_BearbeiteClick()
{
    AreaListItem *item = selectedArea();
    if (!item) {
        MessageBoxes::showMessage(NoObjectSelectedText);
        return;
    }
    if (!Form1)
        return;
    Form1->Edit1->setText(item->Caption());

    // A disabled list hands its focus on; keep it from landing in the area
    // panel, whose exit handlers would later store what the panel shows.
    const bool listHadFocus = focusWidget() == ListView1;
    if (listHadFocus)
        ListView1->clearFocus();
    ListView1->setEnabled(false);
    const auto enableList = qScopeGuard([this, listHadFocus] {
        ListView1->setEnabled(true);
        if (listHadFocus)
            ListView1->setFocus(Qt::OtherFocusReason);
    });

    QString name;
    for (;;) {
        if (Form1->exec() != QDialog::Accepted)
            return;
        name = Form1->Edit1->text();
        const QString refusal = m_areas->renameRefusal(name);
        if (refusal.isEmpty())
            break;
        MessageBoxes::showMessage(refusal);
        // The refused name changes nothing. What was typed is offered again,
        // all of it selected, so that a long name is mended, not typed anew;
        // the area's own name confirmed unchanged has nothing to mend.
        if (name == item->Caption())
            return;
    }
    m_undoStack->push(new RenameAreaCommand(*m_areas, m_areas->indexOf(item), name));
    Form1->Edit1->clear();
}

// --- the area panel and the settings dialog ------------------------------------------

void Tfmain::changeSelectedSettings(const std::function<void(TOCRField &)> &change)
{
    const AreaListItem *item = selectedArea();
    if (!item || !item->field())
        return;
    TOCRField settings = *item->field();
    change(settings);
    // Leaving a control unchanged is no step.
    if (AreaList::sameSettings(settings, *item->field()))
        return;
    m_undoStack->push(new AreaSettingsCommand(*m_areas, m_areas->indexOf(item), settings,
                                              QStringLiteral("Einstellungen ändern")));
}

void Tfmain::CB_BCTypeExit()
{
    const std::int32_t type = ConvertBarcodeType(CB_BCType->currentIndex(), true);
    changeSelectedSettings([type](TOCRField &f) { f.BCType = type; });
}

void Tfmain::CB_BCDirectionExit()
{
    const std::int32_t direction = ConvertDirection(CB_BCDirection->currentIndex(), true);
    changeSelectedSettings([direction](TOCRField &f) { f.BCDirection = direction; });
}

void Tfmain::SE_BCMinWidthExit()
{
    const std::int32_t value = SE_BCMinWidth->repairText(areaSetting(AreaSettingId::MinLen).AreaDefault);
    changeSelectedSettings([value](TOCRField &f) { f.MinLen = value; });
}

void Tfmain::SE_BCMaxWidthExit()
{
    const std::int32_t value = SE_BCMaxWidth->repairText(areaSetting(AreaSettingId::MaxLen).AreaDefault);
    changeSelectedSettings([value](TOCRField &f) { f.MaxLen = value; });
}

void Tfmain::StorePendingAreaPanelEdit()
{
    QWidget *focused = focusWidget();
    if (!focused)
        return;
    const auto holds = [focused](QWidget *control) { return focused == control || control->isAncestorOf(focused); };
    if (holds(CB_BCType))
        CB_BCTypeExit();
    else if (holds(CB_BCDirection))
        CB_BCDirectionExit();
    else if (holds(SE_BCMinWidth))
        SE_BCMinWidthExit();
    else if (holds(SE_BCMaxWidth))
        SE_BCMaxWidthExit();
}

void Tfmain::Bt_OCRAssistentClick()
{
    AreaListItem *item = selectedArea();
    if (!item || !item->field()) {
        MessageBoxes::showMessage(NoAreaSelectedForSettingsText);
        return;
    }
    if (!F_BarcodeSettings)
        return;
    F_BarcodeSettings->showSettings(AdvancedBarcodeSettings::of(*item->field()));
    if (F_BarcodeSettings->exec() == QDialog::Accepted)
        changeSelectedSettings([this](TOCRField &f) { F_BarcodeSettings->acceptedSettings().writeTo(f); });
}

// --- undo, redo, keys, mouse and the area menu ---------------------------------------

void Tfmain::SB_RueckgaengigClick()
{
    // A speed button takes no focus: an edit still held by the area panel
    // becomes its step first, and is the one undone.
    StorePendingAreaPanelEdit();
    m_undoStack->undo();
}

void Tfmain::SB_WiederholenClick()
{
    m_undoStack->redo();
}

void Tfmain::followUndoStack()
{
    SB_Rueckgaengig->setEnabled(m_undoStack->canUndo());
    SB_Wiederholen->setEnabled(m_undoStack->canRedo());
    SB_Rueckgaengig->setToolTip(m_undoStack->canUndo()
                                    ? QStringLiteral("Rückgängig: %1 (Strg+Z)").arg(m_undoStack->undoText())
                                    : QStringLiteral("Rückgängig (Strg+Z)"));
    SB_Wiederholen->setToolTip(m_undoStack->canRedo()
                                   ? QStringLiteral("Wiederholen: %1 (Strg+Y, Strg+Umschalt+Z)").arg(m_undoStack->redoText())
                                   : QStringLiteral("Wiederholen (Strg+Y, Strg+Umschalt+Z)"));
    // Steps that add the first area or take the last follow the buttons' rule;
    // the controls are otherwise the start-up's and the handlers' business.
    if (const int count = m_areas->count(); count != m_areasAfterLastStep) {
        m_areasAfterLastStep = count;
        SetAreaControlsEnabled(count > 0);
    }
    noteBindings();
    // A step may have changed the selected area's settings under the panel.
    if (const AreaListItem *item = selectedArea(); item && item->field())
        ShowAreaSettings(*item->field());
}

void Tfmain::moveSelectedArea(int dx, int dy)
{
    const int index = m_areas->selectedIndex();
    if (index < 0 || !ImageEnVect1->hasImage())
        return;
    const TAreaRect before = m_areas->pageRect(index);
    // One screen pixel at the view's zoom, moved in the turned view as the
    // user sees it, then kept on the page.
    const double step = std::max(1.0, 100.0 / ImageEnVect1->zoom());
    TAreaRect shown = ImageEnVect1->mapRectFromDocument(before);
    shown.Left = std::clamp(shown.Left + int(std::lround(dx * step)), 0,
                            std::max(0, ImageEnVect1->bitmapWidth() - shown.Width));
    shown.Top = std::clamp(shown.Top + int(std::lround(dy * step)), 0,
                           std::max(0, ImageEnVect1->bitmapHeight() - shown.Height));
    const TAreaRect after = ImageEnVect1->mapRectToDocument(shown);
    if (after == before)
        return;
    m_undoStack->push(new PlaceAreaCommand(*m_areas, index, before, after, PlaceAreaCommand::By::Keys));
}

void Tfmain::wireEditingKeys()
{
    const auto shortcut = [this](const QKeySequence &keys, QWidget *where, auto handler) {
        auto *s = new QShortcut(keys, where);
        s->setContext(where == this ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, handler);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this, &Tfmain::SB_RueckgaengigClick);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), this, &Tfmain::SB_WiederholenClick);
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), this, &Tfmain::SB_WiederholenClick);
    // Each key does what its button does, and only when the button could be pressed.
    const auto asButton = [this, shortcut](const QKeySequence &keys, QWidget *where, QToolButton *button) {
        shortcut(keys, where, [button] {
            if (button->isEnabled())
                button->click();
        });
    };
    asButton(QKeySequence(Qt::CTRL | Qt::Key_S), this, SpeedButton15);
    asButton(QKeySequence(Qt::CTRL | Qt::Key_N), this, SpeedButton7);
    asButton(QKeySequence(Qt::Key_F2), this, SB_Bearbeite);
    asButton(QKeySequence(Qt::CTRL | Qt::Key_0), this, SpeedButton4);
    // A text field that takes the sign keeps it: it overrides window shortcuts.
    asButton(QKeySequence(Qt::Key_Plus), this, SpeedButton1);
    asButton(QKeySequence(Qt::Key_Minus), this, SpeedButton2);
    asButton(QKeySequence(Qt::Key_Delete), ImageEnVect1, SpeedButton13);
    asButton(QKeySequence(Qt::Key_Delete), ListView1, SpeedButton13);
    const struct
    {
        int key;
        int dx;
        int dy;
    } arrows[] = {{Qt::Key_Left, -1, 0}, {Qt::Key_Right, 1, 0}, {Qt::Key_Up, 0, -1}, {Qt::Key_Down, 0, 1}};
    for (const auto &a : arrows) {
        shortcut(QKeySequence(a.key), ImageEnVect1, [this, a] { moveSelectedArea(a.dx, a.dy); });
        shortcut(QKeySequence(Qt::SHIFT | a.key), ImageEnVect1,
                 [this, a] { moveSelectedArea(10 * a.dx, 10 * a.dy); });
    }
    shortcut(QKeySequence(Qt::Key_Escape), ImageEnVect1, &Tfmain::cancelPageDrag);
    // The page takes the keys once it is clicked.
    ImageEnVect1->setFocusPolicy(Qt::ClickFocus);
    ImageEnVect1->viewport()->installEventFilter(this);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (const int index = m_areas->indexOf(ListView1->itemAt(pos)); index >= 0)
            showAreaMenu(index, ListView1->viewport()->mapToGlobal(pos));
    });

    // The index-field bindings: a choice the user makes is a step.
    connect(this, &Tfmain::startupStateChanged, this, [this](StartupState state) {
        if (state == StartupState::Ready)
            m_undoStack->clear();
    });
}

void Tfmain::noteBindings()
{
    m_bindings.clear();
    if (!m_indexFields)
        return;
    for (TAdvTreeComboBox *combo : m_indexFields->combos())
        m_bindings.append(combo->Selection());
}

void Tfmain::showAreaMenu(int index, const QPoint &globalPos, std::optional<QPoint> onPage)
{
    m_areas->selectEntry(index);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("AreaMenu"));
    const auto item = [&menu](const QString &text, auto handler) {
        QAction *a = menu.addAction(text);
        QObject::connect(a, &QAction::triggered, handler);
    };
    item(QStringLiteral("Umbenennen"), [this] { SB_BearbeiteClick(); });
    item(QStringLiteral("Einstellungen"), [this] { Bt_OCRAssistentClick(); });
    item(QStringLiteral("Detection"), [this] { Bt_OCRStartenClick(); });
    item(QStringLiteral("Löschen"), [this] { SpeedButton13Click(); });
    const bool marksShown =
        std::any_of(m_marks.begin(), m_marks.end(), [](const PageMark &mark) { return mark.adoptable; });
    if (onPage && marksShown) {
        menu.addSeparator();
        addAdoptionEntries(menu, *onPage);
    }
    menu.exec(globalPos);
}

bool Tfmain::pageEvent(QEvent *event)
{
    QScrollBar *across = ImageEnVect1->horizontalScrollBar();
    QScrollBar *down = ImageEnVect1->verticalScrollBar();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        return pageButton(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove: {
        const auto *move = static_cast<QMouseEvent *>(event);
        m_lastMousePos = move->position();
        if (!m_panning)
            return false;
        const QPointF moved = move->position() - m_panFrom;
        across->setValue(m_panScroll.x() - int(std::lround(moved.x())));
        down->setValue(m_panScroll.y() - int(std::lround(moved.y())));
        return true;
    }
    case QEvent::Wheel: {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const int notches = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
        if (notches == 0)
            return true;
        if (wheel->modifiers() & Qt::ControlModifier) {
            // About a quarter per notch, around the point under the cursor.
            ImageEnVect1->zoomAround(ImageEnVect1->zoom() * (notches > 0 ? 1.25 : 0.8), wheel->position());
            return true;
        }
        QScrollBar *bar = (wheel->modifiers() & Qt::ShiftModifier) || wheel->angleDelta().y() == 0 ? across : down;
        const int line = std::max(bar->singleStep(), 20);
        bar->setValue(bar->value() - notches * QApplication::wheelScrollLines() * line / 120);
        return true;
    }
    case QEvent::ContextMenu: {
        const auto *menu = static_cast<QContextMenuEvent *>(event);
        // The topmost area box under the pointer, whatever mark lies over it.
        for (int hobj : ImageEnVect1->objectsAt(menu->pos())) {
            const QList<int> owners = m_areas->entriesOfBox(hobj);
            if (!owners.isEmpty()) {
                showAreaMenu(owners.first(), menu->globalPos(), menu->pos());
                return true;
            }
        }
        return false;
    }
    default:
        return false;
    }
}

bool Tfmain::pageButton(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        m_panning = event->type() == QEvent::MouseButtonPress;
        m_panFrom = event->position();
        m_panScroll = {ImageEnVect1->horizontalScrollBar()->value(), ImageEnVect1->verticalScrollBar()->value()};
        return true;
    }
    // A window without a page or a stalled one takes no edits. The view then
    // ignores the release too, and handing it the same event again from here
    // would make Qt propagate it twice over (and leak the copy it makes).
    if (event->button() != Qt::LeftButton || m_deliveringRelease || ImageEnVect1->mouseMode() == MouseMode::None)
        return false;
    m_lastMousePos = event->position();
    if (event->type() == QEvent::MouseButtonPress) {
        m_leftDown = true;
        m_boxesAtPress.clear();
        for (int i = 0; i < m_areas->count(); ++i)
            m_boxesAtPress.append(m_areas->pageRect(i));
        return false;
    }
    m_leftDown = false;
    // The view places the box at the release; the step is made after that.
    m_deliveringRelease = true;
    QCoreApplication::sendEvent(ImageEnVect1->viewport(), event);
    m_deliveringRelease = false;
    const QList<TAreaRect> before = std::exchange(m_boxesAtPress, {});
    if (before.size() != m_areas->count())
        return true;
    for (int i = 0; i < before.size(); ++i) {
        const TAreaRect after = m_areas->pageRect(i);
        if (after == before[i])
            continue;
        if (m_cancellingDrag)
            m_areas->placeArea(i, before[i]);
        else
            m_undoStack->push(new PlaceAreaCommand(*m_areas, i, before[i], after, PlaceAreaCommand::By::Drag));
    }
    return true;
}

void Tfmain::cancelPageDrag()
{
    if (!m_leftDown)
        return;
    // The view ends the drag as on a release; what it did is put back.
    m_cancellingDrag = true;
    QMouseEvent release(QEvent::MouseButtonRelease, m_lastMousePos,
                        ImageEnVect1->viewport()->mapToGlobal(m_lastMousePos), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(ImageEnVect1->viewport(), &release);
    m_cancellingDrag = false;
}
