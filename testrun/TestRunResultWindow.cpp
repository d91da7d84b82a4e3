/*
 * Shows the outcome of a test run in two sortable tables: one row per area with a read-rate bar,
 * and one row per page and area that did not read. The buttons emit signals for the owner to act
 * on, except the close button, which closes the window. showResult loads one result into both
 * models, then sizes the tables and enables the buttons. Each view shows a sort proxy rather than
 * its model, so a view row must be mapped back to the model before it is used. Choosing a problem
 * row emits that problem, and keepClearOf moves the window up or down so it stays off a given
 * screen rectangle.
 */
#include "TestRunResultWindow.h"

#include "ReadRateBarDelegate.h"
#include "TestRunAreaModel.h"
#include "TestRunProblemModel.h"
#include "TestRunResult.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Sorting uses the model's data under sortRole rather than the displayed text, and it happens only
// in the proxy, so the source model keeps the order of the run.
QTableView *table(QWidget *parent, const char *name, QSortFilterProxyModel *order, int sortRole)
{
    auto *view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    order->setSortRole(sortRole);
    order->setSortCaseSensitivity(Qt::CaseInsensitive);
    view->setModel(order);
    view->setSortingEnabled(true);
    // Until a heading is clicked the rows stand in the order of the run.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    // showResult multiplies this row height (font height plus 8 pixels) by the row count to get
    // the area table's minimum height.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 8);
    view->setWordWrap(false);
    return view;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &tip)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// A dialog of the main window to the window manager, so that it stays in
// front of it while the administrator works on the areas there.
TestRunResultWindow::TestRunResultWindow(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("F_Pruefergebnis"));
    setWindowTitle(QStringLiteral("Prüflauf: Ergebnis"));

    // The models and proxies are children of this window, so they are deleted with it.
    m_areas = new TestRunAreaModel(this);
    m_problems = new TestRunProblemModel(this);
    m_areaOrder = new QSortFilterProxyModel(this);
    m_areaOrder->setSourceModel(m_areas);
    m_problemOrder = new QSortFilterProxyModel(this);
    m_problemOrder->setSourceModel(m_problems);

    LB_Ueberschrift = new QLabel(this);
    LB_Ueberschrift->setObjectName(QStringLiteral("LB_Ueberschrift"));
    LB_Ueberschrift->setTextFormat(Qt::PlainText);
    LB_Ueberschrift->setWordWrap(true);

    TV_Bereiche = table(this, "TV_Bereiche", m_areaOrder, TestRunAreaModel::SortRole);
    // The rate column is drawn by ReadRateBarDelegate from the data under SharesRole; the delegate
    // is a child of the view.
    TV_Bereiche->setItemDelegateForColumn(TestRunAreaModel::RateColumn,
                                          new ReadRateBarDelegate(TestRunAreaModel::SharesRole, TV_Bereiche));
    TV_Bereiche->setToolTip(QStringLiteral("Je Bereich: auf wie vielen Seiten er gelesen wurde; ein Klick auf eine "
                                           "Überschrift sortiert."));

    LB_Fehlstellen = new QLabel(this);
    LB_Fehlstellen->setObjectName(QStringLiteral("LB_Fehlstellen"));
    TV_Fehlstellen = table(this, "TV_Fehlstellen", m_problemOrder, TestRunProblemModel::SortRole);
    TV_Fehlstellen->setToolTip(QStringLiteral("Ein Klick zeigt die Seite im Hauptfenster, mit dem Bereich und dem "
                                              "Code, der dort gefunden oder abgelehnt wurde."));

    Bt_ErneutPruefen = button(this, "Bt_ErneutPruefen", QStringLiteral("Erneut prüfen"),
                              QStringLiteral("Dieselben Seiten mit den Bereichen lesen, wie sie jetzt eingestellt "
                                             "sind, und die Lesequoten vergleichen."));
    Bt_Musterseite = button(this, "Bt_Musterseite", QStringLiteral("Musterseite"),
                            QStringLiteral("Im Hauptfenster wieder die Musterseite zeigen."));
    Bt_BerichtSpeichern = button(this, "Bt_BerichtSpeichern", QStringLiteral("Bericht speichern"),
                                 QStringLiteral("Das Ergebnis als HTML-Bericht speichern, wie barcode-batch ihn "
                                                "schreibt, mit einem Bild jeder Fehlstelle."));
    Bt_Schliessen = button(this, "Bt_Schliessen", QStringLiteral("Schließen"),
                           QStringLiteral("Das Ergebnis schließen; das Hauptfenster zeigt wieder die Musterseite."));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Bt_ErneutPruefen);
    buttons->addWidget(Bt_Musterseite);
    buttons->addWidget(Bt_BerichtSpeichern);
    buttons->addStretch(1);
    buttons->addWidget(Bt_Schliessen);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LB_Ueberschrift);
    layout->addWidget(TV_Bereiche, 2);
    layout->addWidget(LB_Fehlstellen);
    layout->addWidget(TV_Fehlstellen, 3);
    layout->addLayout(buttons);

    connect(Bt_ErneutPruefen, &QPushButton::clicked, this, &TestRunResultWindow::rerunRequested);
    connect(Bt_Musterseite, &QPushButton::clicked, this, [this] {
        // A later click on the same entry shows its page again.
        TV_Fehlstellen->clearSelection();
        // An invalid current index reaches problemChosen, which returns early on it, so this reset
        // emits no problemSelected.
        TV_Fehlstellen->setCurrentIndex({});
        emit sampleRequested();
    });
    connect(Bt_BerichtSpeichern, &QPushButton::clicked, this, &TestRunResultWindow::saveReportRequested);
    connect(Bt_Schliessen, &QPushButton::clicked, this, &QWidget::close);
    // The selection follows the current row, so moving with the keyboard also asks for a page. A
    // click on the row that is already current emits nothing.
    connect(TV_Fehlstellen->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { problemChosen(current); });

    resize(720, 520);
}

void TestRunResultWindow::keepClearOf(const QRect &shown)
{
    const QRect frame = frameGeometry();
    if (shown.isEmpty() || !frame.intersects(shown))
        return;
    // Allowed positions are the screen's available area joined with the main window's frame. With
    // no screen, the empty rect joined with that frame gives just the frame.
    QRect bound = screen() ? screen()->availableGeometry() : QRect();
    if (parentWidget())
        bound |= parentWidget()->window()->frameGeometry();
    constexpr int Gap = 8;
    const int above = shown.top() - Gap - frame.height();
    // QRect::bottom() is top + height - 1, hence the + 1. Example: frame 520 high, shown 300..400,
    // bound 0..1079: above = -228 does not fit; below = 409, and 929 <= 1080 fits, so the window
    // moves to 409.
    const int below = shown.bottom() + 1 + Gap;
    const bool aboveFits = above >= bound.top();
    const bool belowFits = below + frame.height() <= bound.bottom() + 1;
    int top;
    if (aboveFits && belowFits)
        top = std::abs(above - frame.top()) <= std::abs(below - frame.top()) ? above : below;
    else if (aboveFits)
        top = above;
    else if (belowFits)
        top = below;
    else // no room on either side: against the edge with more room
        top = shown.top() - bound.top() > bound.bottom() - shown.bottom() ? bound.top()
                                                                          : bound.bottom() + 1 - frame.height();
    // Only the vertical position changes; the left edge stays.
    move(frame.left(), top);
}

void TestRunResultWindow::showResult(const TestRunResult &result)
{
    m_areas->setResult(result);
    m_problems->setResult(result);
    // The label is plain text, so paths that contain markup are shown literally.
    LB_Ueberschrift->setText(result.headline() + QStringLiteral(": ") + result.paths().join(QStringLiteral(", ")));
    LB_Fehlstellen->setText(
        result.problems().isEmpty()
            ? QStringLiteral("Jeder Bereich wurde auf jeder Seite gelesen.")
            : QStringLiteral("Nicht gelesen: %1 – ein Klick zeigt die Seite mit dem Bereich.")
                  .arg(result.problems().size()));
    // The change column is shown only for a result that was compared with an earlier run.
    TV_Bereiche->setColumnHidden(TestRunAreaModel::ChangeColumn, !result.compared());
    TV_Bereiche->resizeColumnsToContents();
    TV_Bereiche->horizontalHeader()->setStretchLastSection(true);
    // Every area in view without scrolling, up to a dozen of them; the list
    // below gives way first.
    const int rows = std::min(12, m_areas->rowCount());
    TV_Bereiche->setMinimumHeight(TV_Bereiche->horizontalHeader()->sizeHint().height() +
                                  rows * TV_Bereiche->verticalHeader()->defaultSectionSize() +
                                  2 * TV_Bereiche->frameWidth() + 2);
    TV_Fehlstellen->resizeColumnsToContents();
    // The reason takes the room that is left; its whole text is its tip.
    TV_Fehlstellen->horizontalHeader()->setStretchLastSection(true);
    // This fixed width of 120 pixels is set after the resize to contents, so a long reason does
    // not decide the column's width.
    TV_Fehlstellen->setColumnWidth(TestRunProblemModel::ReasonColumn, 120);
    // A rerun needs the pages of the run, and a report needs at least one row.
    Bt_ErneutPruefen->setEnabled(!result.paths().isEmpty());
    Bt_BerichtSpeichern->setEnabled(!result.report().Rows.isEmpty());
}

void TestRunResultWindow::problemChosen(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The index comes from the proxy: after sorting, view row 0 may be model row 3, so it is
    // mapped before the model is indexed.
    const QModelIndex source = m_problemOrder->mapToSource(index);
    if (source.isValid())
        emit problemSelected(m_problems->problem(source.row()));
}

void TestRunResultWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // closed is emitted only if the event is still accepted after the base handler, so an ignored
    // close emits nothing.
    if (event->isAccepted())
        emit closed();
}
