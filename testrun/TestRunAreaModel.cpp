/*
 * Serves one table row per area line of a test run result to the result window's views. setResult
 * replaces the whole list inside a model reset, so views drop their selection and reread every
 * cell; nothing else changes m_lines. data answers per column and role: the count columns share
 * one helper, the rate column also hands the bar its shares through SharesRole, and the change
 * column compares the read rate with the previous run's.
 */
#include "TestRunAreaModel.h"

#include <QColor>

TestRunAreaModel::TestRunAreaModel(QObject *parent) : QAbstractTableModel(parent)
{
}

void TestRunAreaModel::setResult(const TestRunResult &result)
{
    beginResetModel();
    m_lines = result.areaLines();
    endResetModel();
}

int TestRunAreaModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has rows, so any valid parent gets zero.
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

int TestRunAreaModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TestRunAreaModel::data(const QModelIndex &index, int role) const
{
    // An index past the list, such as one left over from before a reset, gives an empty value.
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const TestRunAreaLine &line = m_lines[index.row()];
    const BatchAreaSummary &s = line.Summary;
    // Every count column answers the same way: text for display, the raw integer for sorting,
    // right alignment, and nothing for any other role.
    const auto number = [&](std::int32_t value) -> QVariant {
        if (role == Qt::DisplayRole)
            return QString::number(value);
        if (role == SortRole)
            return value;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    };
    switch (index.column()) {
    case AreaColumn:
        if (role == Qt::DisplayRole || role == SortRole)
            return s.AreaName;
        if (role == Qt::ToolTipRole)
            return QStringLiteral("Bereich %1: %2").arg(s.Area).arg(s.AreaName);
        return {};
    case PagesColumn:
        return number(s.Pages);
    case ReadColumn:
        return number(s.Read);
    case MissingColumn:
        return number(s.Missing);
    case RejectedColumn:
        return number(s.Rejected);
    case ErrorsColumn:
        return number(s.Errors);
    case RateColumn:
        if (role == Qt::DisplayRole)
            return TestRunTexts::rate(s.ReadRate);
        if (role == SortRole)
            return s.ReadRate;
        if (role == SharesRole) {
            // An area without pages divides by one instead of zero, so all four shares come out 0
            // rather than NaN; with 10 pages and 7 read, the read share is 0.7.
            const double pages = s.Pages > 0 ? s.Pages : 1;
            return QVariantList{s.Read / pages, s.Rejected / pages, s.Missing / pages, s.Errors / pages};
        }
        if (role == Qt::ToolTipRole)
            return QStringLiteral("%1 gelesen, %2 abgelehnt, %3 ohne Code, %4 Fehler von %5 Seiten")
                .arg(s.Read)
                .arg(s.Rejected)
                .arg(s.Missing)
                .arg(s.Errors)
                .arg(s.Pages);
        return {};
    case ChangeColumn:
        if (role == Qt::DisplayRole)
            return TestRunTexts::difference(line);
        if (role == SortRole) {
            // New areas after every change, areas without a run before last.
            if (line.New)
                return 2.0;
            // Read rates lie between 0 and 1, so a real change lies between -1 and 1. The key 2
            // puts new areas after every change, and 3 puts areas without a run before after
            // those.
            return line.PreviousReadRate ? s.ReadRate - *line.PreviousReadRate : 3.0;
        }
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::ForegroundRole && line.PreviousReadRate) {
            // A change within ±0.0005, half a tenth of a percentage point, keeps the default
            // colour; larger rises get one colour and larger falls another.
            const double change = s.ReadRate - *line.PreviousReadRate;
            if (change > 0.0005)
                return QColor(0x2E, 0x7D, 0x32);
            if (change < -0.0005)
                return QColor(0xC6, 0x28, 0x28);
        }
        return {};
    default:
        return {};
    }
}

QVariant TestRunAreaModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case AreaColumn:
        return QStringLiteral("Bereich");
    case PagesColumn:
        return QStringLiteral("Seiten");
    case ReadColumn:
        return QStringLiteral("gelesen");
    case MissingColumn:
        return QStringLiteral("kein Code");
    case RejectedColumn:
        return QStringLiteral("abgelehnt");
    case ErrorsColumn:
        return QStringLiteral("Fehler");
    case RateColumn:
        return QStringLiteral("Lesequote");
    case ChangeColumn:
        return QStringLiteral("Änderung");
    default:
        return {};
    }
}
