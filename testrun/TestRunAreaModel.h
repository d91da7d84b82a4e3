#pragma once

#include "TestRunResult.h"

#include <QAbstractTableModel>

// The result window's table of areas: one row per area with its counts, its
// read rate (drawn as a bar) and the change against the run before.
class TestRunAreaModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        AreaColumn,
        PagesColumn,
        ReadColumn,
        MissingColumn,
        RejectedColumn,
        ErrorsColumn,
        RateColumn,
        ChangeColumn,
        ColumnCount
    };
    // Numbers for sorting (a name sorts by its text).
    static constexpr int SortRole = Qt::UserRole;
    // The rate column: the shares of read, rejected, missing and errors
    // (QVariantList of four doubles) for the bar.
    static constexpr int SharesRole = Qt::UserRole + 1;

    explicit TestRunAreaModel(QObject *parent = nullptr);

    void setResult(const TestRunResult &result);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<TestRunAreaLine> m_lines;
};
