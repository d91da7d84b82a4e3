// The area editor of the main window: drawing, selecting, moving, resizing,
// deleting and naming areas, and the area panel's and the settings dialog's
// edits of the selected area.

#include "umain.h"

#include "AdvancedBarcodeSettings.h"
#include "AreaColumnLock.h"
#include "AreaGeometry.h"
#include "AreaListItem.h"
#include "AreaList.h"
#include "ImageViewAreas.h"
#include "IndexFieldAreaCombos.h"
#include "AreaNaming.h"
#include "BearbeiteName.h"
#include "ExitNotifier.h"
#include "MessageBoxes.h"
#include "ScreenCursor.h"
#include "TSpinEdit.h"
#include "U_Assistent.h"
#include "U_Types.h"
#include "U_misc.h"
#include "ImageEnVect.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

namespace {

constexpr int LockedAreaColumns = 2;

} // namespace

void Tfmain::wireAreaEditor()
{
    m_areaView = std::make_unique<ImageViewAreas>(*ImageEnVect1);
    m_areaCombos = std::make_unique<IndexFieldAreaCombos>(*m_indexFields);
    m_areas = std::make_unique<AreaList>(*ListView1, *m_areaView, *m_areaCombos);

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

    connect(ListView1, &QTreeWidget::itemClicked, this, [this] { ListView1Click(); });
    // Only the entry that became selected matters; losing the selection does
    // nothing, and the entry may already be on its way out of the list then.
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &) {
                for (const QModelIndex &index : selected.indexes()) {
                    if (index.column() == AreaListItem::NameColumn && !index.parent().isValid())
                        ListView1SelectItem(ListView1->topLevelItem(index.row()), true);
                }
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
    // An edit still held by the area panel belongs to the area selected
    // until now; the new area is selected below.
    StorePendingAreaPanelEdit();
    const int index = m_areas->addDrawnArea(hobj);
    if (index < 0) {
        MessageBoxes::showMessage(AreaList::TooManyAreasText);
        ScreenCursor::setArrow();
        return;
    }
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

    if (Form1->exec() != QDialog::Accepted)
        return;
    const QString name = Form1->Edit1->text();
    if (const QString refusal = m_areas->renameRefusal(name); !refusal.isEmpty()) {
        MessageBoxes::showMessage(refusal);
        return;
    }
    m_areas->rename(m_areas->indexOf(item), name);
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
    m_areas->setSettings(m_areas->indexOf(item), settings);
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
    const std::int32_t value = SE_BCMinWidth->repairText(2);
    changeSelectedSettings([value](TOCRField &f) { f.MinLen = value; });
}

void Tfmain::SE_BCMaxWidthExit()
{
    const std::int32_t value = SE_BCMaxWidth->repairText(999);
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
