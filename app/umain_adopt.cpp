// Areas from the codes "Barcodes erkennen" found: a double-click on a mark, or
// the page's context menu, makes a working area of it, checked at once with
// "Detection"; Ctrl+Z takes the last adoption back. What the area is (its
// rectangle, settings and name) comes from recognition/AreaFromCode; these
// handlers add it to the list and the page and run the check.
#include "umain.h"

#include "AppError.h"
#include "AreaFromCode.h"
#include "AreaGeometry.h"
#include "AreaListItem.h"
#include "AreaListSink.h"
#include "MessageBoxes.h"
#include "PageFile.h"
#include "ReaderSession.h"
#include "RecognitionCommands.h"
#include "RecognitionProgress.h"
#include "ScreenCursor.h"
#include "ImageEnVect.h"
#include "QuarterTurn.h"
#include "PageResolution.h"

#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoCommand>
#include <QUndoStack>
#include <functional>

namespace {

// Marks the entries an adoption made, so that undoing it finds exactly those
// even after other entries came and went (handles are given out again).
constexpr int AdoptionTagRole = Qt::UserRole + 17;

// One adoption command on the window's undo stack. The first redo is the
// adoption itself, done before the push; later ones put the areas back.
class AdoptionCommand : public QUndoCommand
{
public:
    AdoptionCommand(const QString &text, std::function<void()> undo, std::function<void()> redo)
        : QUndoCommand(text), m_undo(std::move(undo)), m_redo(std::move(redo))
    {
    }

    void undo() override { m_undo(); }
    void redo() override
    {
        if (m_done)
            m_redo();
        m_done = true;
    }

private:
    std::function<void()> m_undo;
    std::function<void()> m_redo;
    bool m_done = false;
};

// A double-click on the page reaches the window before the view takes it as
// a second press.
class DoubleClickFilter : public QObject
{
public:
    DoubleClickFilter(QObject *parent, std::function<bool(const QPoint &)> onDoubleClick)
        : QObject(parent), m_onDoubleClick(std::move(onDoubleClick))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && m_onDoubleClick(mouse->position().toPoint()))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(const QPoint &)> m_onDoubleClick;
};

quint64 nextAdoptionTag()
{
    static quint64 tag = 0;
    return ++tag;
}

} // namespace

void Tfmain::wireAdoption()
{
    m_undoStack = new QUndoStack(this);
    m_undoStack->setUndoLimit(UndoLimit);
    const auto shortcut = [this](const QKeySequence &keys, void (QUndoStack::*step)()) {
        auto *s = new QShortcut(keys, this);
        connect(s, &QShortcut::activated, m_undoStack, step);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), &QUndoStack::undo);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), &QUndoStack::redo);
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &QUndoStack::redo);
    // What the start loaded is where undoing stops.
    connect(this, &Tfmain::startupStateChanged, this, [this](StartupState state) {
        if (state == StartupState::Ready)
            m_undoStack->clear();
    });

    ImageEnVect1->viewport()->installEventFilter(new DoubleClickFilter(this, [this](const QPoint &at) {
        const int mark = markAt(at);
        if (mark < 0)
            return false;
        ImageEnVect1MarkDblClick(mark);
        return true;
    }));
    ImageEnVect1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ImageEnVect1, &QWidget::customContextMenuRequested, this, &Tfmain::ImageEnVect1ContextPopup);
}

int Tfmain::markAt(const QPoint &viewportPos) const
{
    for (int hobj : ImageEnVect1->objectsAt(viewportPos))
        for (const PageMark &mark : m_marks)
            if (mark.handle == hobj && mark.adoptable)
                return hobj;
    return -1;
}

QList<FoundBarcode> Tfmain::marksOutsideAreas() const
{
    QList<TAreaRect> areas;
    for (int i = 0; i < areaCount(); ++i) {
        if (const AreaListItem *item = areaItem(i)) {
            try {
                areas << AreaTextToRect(item->text(AreaListItem::AreaColumn));
            } catch (const AppError &) {
                // A text that names no rectangle holds no code.
            }
        }
    }
    QList<FoundBarcode> codes;
    for (const PageMark &mark : m_marks) {
        if (!mark.adoptable)
            continue;
        const bool defined = std::any_of(areas.begin(), areas.end(), [&](const TAreaRect &area) {
            return AreaFromCode::codeInsideArea(mark.code.Position, area);
        });
        if (!defined)
            codes << mark.code;
    }
    return codes;
}

void Tfmain::ImageEnVect1MarkDblClick(int markHandle)
{
    AdoptMark(markHandle);
}

void Tfmain::ImageEnVect1ContextPopup(const QPoint &viewportPos)
{
    const int mark = markAt(viewportPos);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PM_Seite"));
    QAction *one = menu.addAction(AdoptMarkText);
    one->setEnabled(mark >= 0 && SpeedButton7->isEnabled());
    QAction *all = menu.addAction(AdoptAllMarksText);
    all->setEnabled(!marksOutsideAreas().isEmpty() && SpeedButton7->isEnabled());
    QAction *chosen = menu.exec(ImageEnVect1->viewport()->mapToGlobal(viewportPos));
    if (chosen == one)
        AdoptMark(mark);
    else if (chosen == all)
        AdoptAllMarks();
}

void Tfmain::AdoptMark(int markHandle)
{
    // Areas are made only where they could be drawn: not before the start
    // has shown the page, nor in a stalled window.
    if (!SpeedButton7->isEnabled())
        return;
    for (const PageMark &mark : std::as_const(m_marks))
        if (mark.handle == markHandle && mark.adoptable) {
            adoptCodes({mark.code}, AdoptMarkText);
            return;
        }
}

void Tfmain::AdoptAllMarks()
{
    if (!SpeedButton7->isEnabled())
        return;
    const QList<FoundBarcode> codes = marksOutsideAreas();
    if (!codes.isEmpty())
        adoptCodes(codes, AdoptAllMarksText);
}

AreaListItem *Tfmain::addAreaFromDefinition(const TOCRField &definition, const TAreaRect &viewRect)
{
    // The box is made as a drawn one is, from the yellow template, and the
    // view leaves box drawing as after a drawn area.
    AreaListSink::prepareAreaBox(*ImageEnVect1);
    ImageEnVect1->objectTemplate().rect = QuarterTurn::toQRect(viewRect);
    const int hobj = ImageEnVect1->addObject();
    ImageEnVect1->setMouseMode(MouseMode::Select);
    ImageEnVect1->setRubberBandEnabled(false);
    ScreenCursor::setArrow();

    auto *item = new AreaListItem;
    ListView1->addTopLevelItem(item);
    auto field = std::make_unique<TOCRField>(definition);
    field->ObjectHandle = hobj;
    item->setField(std::move(field));
    item->setCaption(definition.Name);
    const QString areaText = documentAreaText(hobj);
    item->setText(AreaListItem::AreaColumn, areaText);
    item->field()->BCArea = areaText;
    item->setText(AreaListItem::PatternColumn, QString());
    ImageEnVect1->setObjectCaption(hobj, definition.Name);
    AddAreaToCombos(definition.Name);
    SpeedButton13->setEnabled(true);
    SetAreaControlsEnabled(true);
    return item;
}

void Tfmain::placeAdoptedArea(AreaListItem *item, const TAreaRect &viewRect)
{
    const int hobj = item->field()->ObjectHandle;
    ImageEnVect1->setObjectRect(hobj, viewRect);
    const QString areaText = documentAreaText(hobj);
    item->setText(AreaListItem::AreaColumn, areaText);
    item->field()->BCArea = areaText;
}

void Tfmain::adoptCodes(const QList<FoundBarcode> &codes, const QString &commandText)
{
    // An edit the area panel still holds belongs to the area selected now.
    StorePendingAreaPanelEdit();
    const int turns = ImageEnVect1->rotation() / 90;
    const QSize document(ImageEnVect1->documentWidth(), ImageEnVect1->documentHeight());
    const QString file = LB_NameDatei->text();
    const int page = ImageEnVect1->pageNumber();

    struct Adopted
    {
        AreaListItem *item;
        FoundBarcode code;
        AdoptedArea plan;
    };
    QList<Adopted> adopted;
    QStringList report;
    const std::optional<QString> error = CaptureError([&] {
        const PageFile::PageInfo info = PageFile(file).info(page);
        const PageGeometry geometry{document, PageResolution::effectiveDpi(info.dpiY, document), turns};
        for (const FoundBarcode &code : codes) {
            if (areaCount() >= MaxAreaCount) {
                MessageBoxes::showMessage(TooManyAreasText);
                break;
            }
            const AdoptedArea plan = AreaFromCode::adopt(code, geometry, areaCaptions());
            AreaListItem *item = addAreaFromDefinition(plan.settings, plan.viewRects.first());
            item->setData(AreaListItem::NameColumn, AdoptionTagRole, nextAdoptionTag());
            adopted << Adopted{item, code, plan};
        }
        if (adopted.isEmpty())
            return;

        // Each area is checked with "Detection"; where it does not read its
        // own code (a neighbour falls in), the margin goes step by step down
        // to the quiet zone. Where no step reads it, the whole margin stays:
        // the margin was not what stood in the way.
        ReaderSession session(ReaderSession::ScanRect::Used);
        RecognitionProgress progress(FR_OCRerkennung, this);
        for (const Adopted &a : std::as_const(adopted)) {
            TOCRField &field = *a.item->field();
            bool reads = false;
            for (int step = 0; step < a.plan.viewRects.size() && !reads; ++step) {
                placeAdoptedArea(a.item, a.plan.viewRects[step]);
                reads = AreaFromCode::readsItsCode(
                    field, a.code, ReadAreaData(session, field, field.BCArea, document, file, page));
            }
            if (!reads)
                placeAdoptedArea(a.item, a.plan.viewRects.first());
            QString shown;
            RecogniseArea(session, field, field.BCArea, document, file, page,
                          [&shown](const QString &text) { shown = text; });
            QString block = reads ? shown : AreaFromCode::notReadLead(field, a.code) + QStringLiteral("\r\n") + shown;
            if (codes.size() > 1 && reads)
                block = field.Name + QStringLiteral(": ") + block;
            report << block;
        }
    });

    if (!adopted.isEmpty()) {
        QList<quint64> tags;
        for (const Adopted &a : std::as_const(adopted))
            tags << a.item->data(AreaListItem::NameColumn, AdoptionTagRole).toULongLong();
        auto removed = std::make_shared<std::vector<std::pair<quint64, TOCRField>>>();
        m_undoStack->push(new AdoptionCommand(
            commandText, [this, tags, removed] { *removed = removeTaggedAreas(tags); },
            [this, removed] { restoreTaggedAreas(*removed); }));
        // The area the user works on next; selecting it clears the result box,
        // so the check's outcome is shown after.
        selectAreaEntry(adopted.last().item);
    }
    showRecognisedText(report.join(QString()));
    if (error)
        MessageBoxes::showMessage(RecognitionErrorText(*error));
}

std::vector<std::pair<quint64, TOCRField>> Tfmain::removeTaggedAreas(const QList<quint64> &tags)
{
    StorePendingAreaPanelEdit();
    std::vector<std::pair<quint64, TOCRField>> removed;
    for (quint64 tag : tags) {
        for (int i = 0; i < areaCount(); ++i) {
            AreaListItem *item = areaItem(i);
            if (!item || !item->field() || item->data(AreaListItem::NameColumn, AdoptionTagRole).toULongLong() != tag)
                continue;
            // Kept as the undo found it, edits since the adoption included.
            TOCRField copy = *item->field();
            copy.Name = item->Caption();
            copy.BCArea = item->text(AreaListItem::AreaColumn);
            removed.emplace_back(tag, copy);
            // Taken away as "Barcodebereich löschen" takes the selected area.
            selectAreaEntry(item);
            SpeedButton13Click();
            break;
        }
    }
    return removed;
}

void Tfmain::restoreTaggedAreas(const std::vector<std::pair<quint64, TOCRField>> &removed)
{
    StorePendingAreaPanelEdit();
    // An area the user deleted before the undo was not there to remove, and
    // does not come back.
    AreaListItem *last = nullptr;
    for (const auto &[tag, stored] : removed) {
        if (areaCount() >= MaxAreaCount) {
            MessageBoxes::showMessage(TooManyAreasText);
            break;
        }
        TOCRField definition = stored;
        // The name may have been given to another area meanwhile.
        if (AreaNameExists(definition.Name))
            definition.Name = AreaFromCode::nameFor(definition.BCType, areaCaptions());
        TAreaRect view;
        try {
            view = ImageEnVect1->mapRectFromDocument(AreaTextToRect(definition.BCArea));
        } catch (const AppError &) {
            continue;
        }
        last = addAreaFromDefinition(definition, view);
        last->setData(AreaListItem::NameColumn, AdoptionTagRole, tag);
    }
    if (last)
        selectAreaEntry(last);
}
