/*
 * Lists a test run's problem rows for the result window, one table row per BatchRow that was not
 * read. setResult copies result.problems() inside a model reset, and problem() then gives the
 * BatchRow under a row number of this model. data answers each column in its own roles, with
 * SortRole keys chosen so that sorting the file column keeps the rows' own order.
 */
#include "TestRunProblemModel.h"

#include <QColor>
#include <QFileInfo>

TestRunProblemModel::TestRunProblemModel(QObject *parent) : QAbstractTableModel(parent)
{
}

void TestRunProblemModel::setResult(const TestRunResult &result)
{
    beginResetModel();
    m_rows = result.problems();
    endResetModel();
}

int TestRunProblemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TestRunProblemModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TestRunProblemModel::data(const QModelIndex &index, int role) const
{
    // An index past the list gives an empty value.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const BatchRow &row = m_rows[index.row()];
    switch (index.column()) {
    case FileColumn:
        if (role == Qt::DisplayRole)
            return QFileInfo(row.File).fileName();
        // The hex digits of the UTF-8 bytes sort in the same order as the bytes themselves.
        // Padding the page to six digits and the area to three makes page 2 (000002) sort before
        // page 10 (000010).
        if (role == SortRole)
            // The rows' own order: by the bytes of the path, then page and area.
            return QString::fromLatin1(row.File.toUtf8().toHex()) +
                   QStringLiteral("/%1/%2").arg(row.Page, 6, 10, QLatin1Char('0')).arg(row.Area, 3, 10, QLatin1Char('0'));
        if (role == Qt::ToolTipRole)
            return row.File;
        return {};
    case PageColumn:
        if (role == Qt::DisplayRole)
            return QString::number(row.Page);
        if (role == SortRole)
            return row.Page;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case AreaColumn:
        if (role == Qt::DisplayRole || role == SortRole)
            return row.AreaName;
        return {};
    case StatusColumn:
        if (role == Qt::DisplayRole)
            return TestRunTexts::status(row.Status);
        // Sorts by the enum's underlying number.
        if (role == SortRole)
            return static_cast<int>(row.Status);
        // Refusals and errors each get a colour of their own; misses keep the default.
        if (role == Qt::ForegroundRole)
            return row.Status == BatchStatus::Rejected ? QColor(0xA0, 0x40, 0x00)
                   : row.Status == BatchStatus::Error  ? QColor(0xC6, 0x28, 0x28)
                                                       : QVariant();
        return {};
    case ReasonColumn:
        // Display, sorting and the tooltip all get the same text.
        if (role == Qt::DisplayRole || role == SortRole || role == Qt::ToolTipRole)
            return TestRunTexts::reason(row);
        return {};
    default:
        return {};
    }
}

QVariant TestRunProblemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case FileColumn:
        return QStringLiteral("Datei");
    case PageColumn:
        return QStringLiteral("Seite");
    case AreaColumn:
        return QStringLiteral("Bereich");
    case StatusColumn:
        return QStringLiteral("Ergebnis");
    case ReasonColumn:
        return QStringLiteral("Grund");
    default:
        return {};
    }
}
