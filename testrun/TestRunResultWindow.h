#pragma once

#include "BatchReport.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class TestRunAreaModel;
class TestRunProblemModel;
class TestRunResult;

// The outcome of a test run beside the main window: per area the read rate
// with a bar, the misses, refusals and errors (sortable), below it every
// page and area that did not read. Selecting an entry asks for its page;
// the buttons ask for a new run, the sample page and the HTML report.
class TestRunResultWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TestRunResultWindow(QWidget *parent = nullptr);

    void showResult(const TestRunResult &result);
    // Moves the window up or down, within its main window, so that it no
    // longer covers shown (screen pixels): the page of an entry clicked
    // otherwise showed its area under this window.
    void keepClearOf(const QRect &shown);

    QLabel *LB_Ueberschrift;
    QTableView *TV_Bereiche;
    QLabel *LB_Fehlstellen;
    QTableView *TV_Fehlstellen;
    QPushButton *Bt_ErneutPruefen;
    QPushButton *Bt_Musterseite;
    QPushButton *Bt_BerichtSpeichern;
    QPushButton *Bt_Schliessen;

    TestRunAreaModel &areaModel() const { return *m_areas; }
    TestRunProblemModel &problemModel() const { return *m_problems; }

signals:
    void problemSelected(const BatchRow &row);
    void rerunRequested();
    void sampleRequested();
    void saveReportRequested();
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void problemChosen(const QModelIndex &index);

    TestRunAreaModel *m_areas;
    TestRunProblemModel *m_problems;
    QSortFilterProxyModel *m_areaOrder;
    QSortFilterProxyModel *m_problemOrder;
};
