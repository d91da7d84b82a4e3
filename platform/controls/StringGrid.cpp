/*
 * Adapts a QTableWidget to string-grid sizes. Every width and height callers see excludes
 * GridLineWidth: the setters add it before handing sizes to Qt, and the getters subtract it again.
 * Both headers are hidden, so the first FixedRows rows and FixedCols columns are ordinary cells,
 * which a private delegate paints in the button colour. When the counts grow, new columns and rows
 * take the stored default size, and changing a default resizes every existing one. The scroll bar
 * queries either read Qt's current state or predict it from the header lengths.
 */
#include "StringGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Header cells wear the face colour, as fixed cells of a string grid do.
class FixedCellDelegate : public QStyledItemDelegate
{
public:
    // The grid becomes the delegate's Qt parent, so the delegate is deleted with it, and m_grid
    // lets each paint read the current fixed counts.
    FixedCellDelegate(TStringGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A cell is fixed when it lies in a fixed row or a fixed column; with the defaults of 1
        // and 1 that is all of row 0 and column 0. The fill goes first, and the normal painting
        // then draws the text over it.
        if (index.row() < m_grid->FixedRows() || index.column() < m_grid->FixedCols())
            painter->fillRect(option.rect, option.palette.color(QPalette::Button));
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    TStringGrid *m_grid;
};

} // namespace

TStringGrid::TStringGrid(QWidget *parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Lets a section shrink to one pixel, which is the size a width of 0 plus the grid line gives.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    // A string grid cuts a long text off at the cell's edge; it never puts dots in.
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new FixedCellDelegate(this));
    // Run here so the header defaults already include the grid line: 64 becomes sections of 65,
    // and 24 becomes rows of 25.
    setDefaultColWidth(m_defaultColWidth);
    setDefaultRowHeight(m_defaultRowHeight);
}

void TStringGrid::setColCount(int count)
{
    // Only columns appended beyond the old count get the default width; existing ones keep any
    // width set through setColWidths. A negative count becomes 0.
    const int old = columnCount();
    setColumnCount(qMax(0, count));
    for (int c = old; c < columnCount(); ++c)
        setColumnWidth(c, m_defaultColWidth + GridLineWidth);
}

void TStringGrid::setRowCount(int count)
{
    const int old = rowCount();
    // Qualified call: this override hides the base name, so an unqualified call would recurse into
    // itself.
    QTableWidget::setRowCount(qMax(0, count));
    for (int r = old; r < rowCount(); ++r)
        setRowHeight(r, m_defaultRowHeight + GridLineWidth);
}

void TStringGrid::setDefaultColWidth(int width)
{
    m_defaultColWidth = width;
    horizontalHeader()->setDefaultSectionSize(width + GridLineWidth);
    // Unlike setColCount, this overwrites every existing column, including widths set one by one.
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, width + GridLineWidth);
}

void TStringGrid::setDefaultRowHeight(int height)
{
    m_defaultRowHeight = height;
    verticalHeader()->setDefaultSectionSize(height + GridLineWidth);
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, height + GridLineWidth);
}

int TStringGrid::ColWidths(int col) const
{
    // Example: a column set to 80 through setColWidths is 81 pixels wide in Qt and reads back as
    // 80.
    return columnWidth(col) - GridLineWidth;
}

void TStringGrid::setColWidths(int col, int width)
{
    // Columns outside the grid are ignored without any error.
    if (col >= 0 && col < columnCount())
        setColumnWidth(col, width + GridLineWidth);
}

int TStringGrid::RowHeights(int row) const
{
    return rowHeight(row) - GridLineWidth;
}

void TStringGrid::setRowHeights(int row, int height)
{
    if (row >= 0 && row < rowCount())
        setRowHeight(row, height + GridLineWidth);
}

QString TStringGrid::Cells(int col, int row) const
{
    // item() takes the row first, the reverse of Cells' argument order. A cell never written has
    // no item and reads as an empty string.
    const QTableWidgetItem *it = item(row, col);
    return it ? it->text() : QString();
}

void TStringGrid::setCells(int col, int row, const QString &text)
{
    // Writes outside the grid are dropped, so callers must size the grid before filling it.
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return;
    if (QTableWidgetItem *it = item(row, col)) {
        it->setText(text);
        return;
    }
    auto *it = new QTableWidgetItem(text);
    // Enabled only, neither selectable nor editable, which matches the grid's read-only setup.
    it->setFlags(Qt::ItemIsEnabled);
    setItem(row, col, it);
}

bool TStringGrid::showsVerticalScrollBar() const
{
    // Also right while the window is not on screen yet.
    return verticalScrollBar()->isVisibleTo(this);
}

bool TStringGrid::needsVerticalScrollBar() const
{
    // The fixed policies answer without measuring anything.
    switch (verticalScrollBarPolicy()) {
    case Qt::ScrollBarAlwaysOff:
        return false;
    case Qt::ScrollBarAlwaysOn:
        return true;
    case Qt::ScrollBarAsNeeded:
        break;
    }
    // The viewport size as if no scroll bar were shown. Example: 200 of room, columns overflowing,
    // and a horizontal bar 17 high leave 183, so rows totalling 190 need the vertical bar.
    int room = maximumViewportSize().height();
    // A horizontal bar, when the columns overflow, takes its height off.
    if (horizontalHeader()->length() > maximumViewportSize().width()
        && horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        room -= horizontalScrollBar()->sizeHint().height();
    // The header length is the sum of all row heights, each including its grid line.
    return verticalHeader()->length() > room;
}

void TStringGrid::updateScrollBars()
{
    // Runs the geometry update that Qt's layout pass would otherwise run later, so header geometry
    // and scroll bar ranges are current when this returns.
    updateGeometries();
}
