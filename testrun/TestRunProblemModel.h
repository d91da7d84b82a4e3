#pragma once

#include "TestRunResult.h"

#include <QAbstractTableModel>

// The result window's list of the misses, refusals and errors: file, page,
// area, result and reason.
class TestRunProblemModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        FileColumn,
        PageColumn,
        AreaColumn,
        StatusColumn,
        ReasonColumn,
        ColumnCount
    };
    static constexpr int SortRole = Qt::UserRole;

    explicit TestRunProblemModel(QObject *parent = nullptr);

    void setResult(const TestRunResult &result);
    // The row behind an entry of the list (a row of this model).
    const BatchRow &problem(int row) const { return m_rows[row]; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<BatchRow> m_rows;
};
