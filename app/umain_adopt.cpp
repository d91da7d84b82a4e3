// Areas from the codes "Barcodes erkennen" found: a double-click on a mark, or
// the page's context menu, makes a working area of it, checked at once with
// "Detection"; Ctrl+Z takes the last adoption back. What the area is (its
// rectangle, settings and name) comes from recognition/AreaFromCode; these
// handlers add it through the area list, as one undo step, and run the check.
#include "umain.h"

#include "AppError.h"
#include "AreaFromCode.h"
#include "AreaGeometry.h"
#include "AreaListItem.h"
#include "AreaCommands.h"
#include "AreaList.h"
#include "MessageBoxes.h"
#include "PageFile.h"
#include "ReaderSession.h"
#include "RecognitionCommands.h"
#include "RecognitionProgress.h"
#include "ScreenCursor.h"
#include "ImageEnVect.h"
#include "QuarterTurn.h"
#include "PageResolution.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoCommand>
#include <QUndoStack>
#include <functional>

namespace {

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

} // namespace

void Tfmain::wireAdoption()
{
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
    for (int i = 0; i < m_areas->count(); ++i) {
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
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PM_Seite"));
    addAdoptionEntries(menu, viewportPos);
    menu.exec(ImageEnVect1->viewport()->mapToGlobal(viewportPos));
}

void Tfmain::addAdoptionEntries(QMenu &menu, const QPoint &viewportPos)
{
    const int mark = markAt(viewportPos);
    QAction *one = menu.addAction(AdoptMarkText);
    one->setEnabled(mark >= 0 && SpeedButton7->isEnabled());
    connect(one, &QAction::triggered, this, [this, mark] { AdoptMark(mark); });
    QAction *all = menu.addAction(AdoptAllMarksText);
    all->setEnabled(!marksOutsideAreas().isEmpty() && SpeedButton7->isEnabled());
    connect(all, &QAction::triggered, this, &Tfmain::AdoptAllMarks);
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

void Tfmain::placeAdoptedArea(AreaListItem *item, const TAreaRect &viewRect)
{
    const int hobj = item->field()->ObjectHandle;
    ImageEnVect1->setObjectRect(hobj, viewRect);
    m_areas->followBox(hobj);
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
            const AdoptedArea plan = AreaFromCode::adopt(code, geometry, m_areas->captions());
            const int index = m_areas->addArea(plan.settings, plan.documentRects.first());
            if (index < 0) {
                MessageBoxes::showMessage(AreaList::TooManyAreasText);
                break;
            }
            // As after a drawn area: boxes are picked up, not drawn.
            ImageEnVect1->setMouseMode(MouseMode::Select);
            ImageEnVect1->setRubberBandEnabled(false);
            ScreenCursor::setArrow();
            SetAreaControlsEnabled(true);
            adopted << Adopted{m_areas->entry(index), code, plan};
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
        // One step for the whole command: Ctrl+Z takes every area it added.
        auto *step = new QUndoCommand(commandText);
        for (const Adopted &a : std::as_const(adopted))
            new AddAreaCommand(*m_areas, m_areas->indexOf(a.item), commandText, step);
        m_undoStack->push(step);
        // The area the user works on next; selecting it clears the result box,
        // so the check's outcome is shown after.
        m_areas->selectEntry(m_areas->indexOf(adopted.last().item));
    }
    showRecognisedText(report.join(QString()));
    if (error)
        MessageBoxes::showMessage(RecognitionErrorText(*error));
}
