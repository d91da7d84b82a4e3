// "Prüflauf": the window's definitions, saved or not, over a folder of scans.
// The run, its windows and its result live in testrun/; the window lends it
// its definitions and shows the pages of the result.
#include "umain.h"

#include "AppError.h"
#include "AreaList.h"
#include "AreaListItem.h"
#include "BatchDefinitions.h"
#include "BatchReport.h"
#include "StringGrid.h"
#include "TestRunController.h"
#include "TestRunHost.h"
#include "TestRunResult.h"
#include "TreeComboBox.h"
#include "U_ELO.h"
#include "ImageEnVect.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The window as the test run sees it.
class WindowTestRunHost : public TestRunHost
{
public:
    explicit WindowTestRunHost(Tfmain &window) : m_window(window) {}

    BatchDefinitions currentDefinitions() override
    {
        Tfmain &w = m_window;
        // A speed button takes no focus: what the area panel still holds is
        // part of the definitions as the administrator sees them.
        w.StorePendingAreaPanelEdit();
        QList<WindowIndexField> fields;
        for (int k = 0; k < w.Elo().FieldCount; ++k)
            if (TAdvTreeComboBox *combo = w.indexFieldCombo(k))
                fields.append({w.StringGrid_ELOAblagemaske->Cells(0, k + 1), w.AreaNumberOf(combo)});
        return DefinitionsFromWindow(w.areas().definitions(), fields);
    }

    QString startFolder() const override
    {
        const QString sample = m_window.samplePageShown() ? m_window.LB_NameDatei->text() : QString();
        return sample.isEmpty() ? QString() : QFileInfo(sample).absolutePath();
    }

    QRect showRow(const BatchRow &row) override { return m_window.ShowTestRunRow(row); }
    void showSample() override { m_window.ShowSamplePage(); }

private:
    Tfmain &m_window;
};

} // namespace

void Tfmain::wirePrueflauf()
{
    m_testRun = new TestRunController(std::make_unique<WindowTestRunHost>(*this), this);
    connect(SB_Prueflauf, &QToolButton::clicked, this, &Tfmain::SB_PrueflaufClick);
    // Over the version while a page of a run is shown, on a ground that
    // tells it from the sample page at a glance; two lines, so that it ends
    // before the undo button.
    LB_Pruefseite->setGeometry(4, 3, 104, 30);
    LB_Pruefseite->setAutoFillBackground(true);
    QPalette p = LB_Pruefseite->palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xD8, 0x8A));
    LB_Pruefseite->setPalette(p);
    LB_Pruefseite->hide();
    SB_Prueflauf->setToolTip(QStringLiteral("Prüflauf"));
}

void Tfmain::SB_PrueflaufClick()
{
    m_testRun->start(SB_Prueflauf);
}

void Tfmain::ShowDocumentPage(const QString &file, int page)
{
    const bool leavingSample = m_sampleFile.isNull();
    const QString shown = LB_NameDatei->text();
    const int shownPage = ImageEnVect1->pageNumber();
    if (file == shown) {
        if (page != shownPage)
            ImageEnVect1->showPage(page);
    } else {
        ImageEnVect1->showDocumentPage(file, page);
        LB_NameDatei->setText(file);
    }
    if (leavingSample) {
        m_sampleFile = shown;
        m_samplePage = shownPage;
    }
    pageShown();
}

void Tfmain::ShowSamplePage()
{
    if (m_sampleFile.isNull())
        return;
    const QString file = m_sampleFile;
    const int page = std::max(1, m_samplePage);
    // Without a sample page there is nothing to go back to; the run's page
    // stays, but the commands no longer read it.
    if (!file.isEmpty() && (file != LB_NameDatei->text() || page != ImageEnVect1->pageNumber())) {
        try {
            ImageEnVect1->showDocumentPage(file, page);
        } catch (const AppError &) {
            // The sample was shown at start-up; should it have gone since,
            // the label still names the page shown.
            return;
        }
    }
    LB_NameDatei->setText(file);
    m_sampleFile = QString();
    pageShown();
}

QRect Tfmain::ShowTestRunRow(const BatchRow &row)
{
    ShowDocumentPage(row.File, row.Page);
    QList<int> shown;
    // By name: the numbers of the run shift when areas are deleted after it.
    for (int i = 0; i < areaCount(); ++i) {
        AreaListItem *item = areaItem(i);
        if (item && item->Caption() == row.AreaName) {
            StorePendingAreaPanelEdit();
            ListView1->setCurrentItem(item);
            if (item->field())
                shown << item->field()->ObjectHandle;
            break;
        }
    }
    if (row.Position) {
        const QRect &code = *row.Position;
        const TAreaRect shownRect = ImageEnVect1->mapRectFromDocument({code.x(), code.y(), code.width(), code.height()});
        ImageEnVect1->setMouseMode(MouseMode::None);
        VectorObject &t = ImageEnVect1->objectTemplate();
        const VectorObject before = t;
        t.kind = ObjectKind::Box;
        t.highlight = true;
        t.brushStyle = BrushStyle::Solid;
        // Refused: red as the refused code of the report's pictures.
        t.brushColor = row.Status == BatchStatus::Rejected ? QColor(255, 160, 160) : QColor(191, 205, 219);
        t.setVisibleOnly();
        t.rect = QRect(shownRect.Left, shownRect.Top, shownRect.Width, shownRect.Height);
        t.caption = row.Value + QStringLiteral("\r\n") + TestRunTexts::status(row.Status);
        t.captionColor = Qt::white;
        m_marks << PageMark{ImageEnVect1->addObject(), {}, false};
        shown << m_marks.last().handle;
        ImageEnVect1->setObjectTemplate(before);
        ImageEnVect1->setMouseMode(MouseMode::Select);
    }
    showRecognisedText(QStringLiteral("Prüflauf, %1, Seite %2:\n%3")
                           .arg(QFileInfo(row.File).fileName())
                           .arg(row.Page)
                           .arg(TestRunTexts::reason(row)));

    // A zoomed page scrolls to the area; the result window is told where the
    // area stands, so that it can step aside instead of covering it.
    QRect onView;
    for (int h : std::as_const(shown)) {
        if (!ImageEnVect1->hasObject(h))
            continue;
        ImageEnVect1->ensureObjectVisible(h);
    }
    for (int h : std::as_const(shown)) {
        if (ImageEnVect1->hasObject(h))
            onView |= ImageEnVect1->objectViewRect(h) | ImageEnVect1->captionRect(h);
    }
    onView &= ImageEnVect1->viewport()->rect();
    if (onView.isEmpty())
        return {};
    return QRect(ImageEnVect1->viewport()->mapToGlobal(onView.topLeft()), onView.size());
}

void Tfmain::updateTestRunPageLabel()
{
    if (m_sampleFile.isNull()) {
        LB_Pruefseite->hide();
        return;
    }
    const QString file = LB_NameDatei->text();
    // The page number always shows whole, below; a long file name gives way
    // in its middle.
    const QFontMetrics metrics(LB_Pruefseite->font());
    LB_Pruefseite->setText(
        metrics.elidedText(QFileInfo(file).fileName(), Qt::ElideMiddle, LB_Pruefseite->width() - 6) +
        QStringLiteral("\nSeite %1").arg(ImageEnVect1->pageNumber()));
    LB_Pruefseite->setToolTip(QStringLiteral("Gezeigt wird eine Seite des Prüflaufs, nicht die Musterseite: %1, "
                                             "Seite %2. „Musterseite“ im Ergebnis zeigt sie wieder.")
                                  .arg(file)
                                  .arg(ImageEnVect1->pageNumber()));
    LB_Pruefseite->show();
    LB_Pruefseite->raise();
}
