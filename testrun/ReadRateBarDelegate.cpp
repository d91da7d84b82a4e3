/*
 * Paints a cell as a stacked bar of up to four shares, with the cell's text right-aligned beside
 * it. The style draws the background and selection with the text removed, and paint then draws the
 * bar and the text itself. sizeHint reserves room for the bar, the gap and the text.
 */
#include "ReadRateBarDelegate.h"

#include <QApplication>
#include <QPainter>

namespace {
constexpr int BarWidth = 90;
constexpr int Gap = 6;
} // namespace

ReadRateBarDelegate::ReadRateBarDelegate(int sharesRole, QObject *parent)
    : QStyledItemDelegate(parent), m_sharesRole(sharesRole)
{
}

void ReadRateBarDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect cell = option.rect.adjusted(4, 4, -4, -4);
    // The bar is at most 90 pixels wide and never wider than half the inset cell.
    const QRect bar(cell.left(), cell.top(), std::min(BarWidth, cell.width() / 2), cell.height());
    const QVariantList shares = index.data(m_sharesRole).toList();
    painter->save();
    painter->fillRect(bar, Qt::white);
    const QColor colours[] = {readColor(), rejectedColor(), missingColor(), errorColor()};
    double start = 0.0;
    // Shares are clamped and the running start is capped at 1, so segments never spill past the
    // bar's end. For example, with width 90 and shares 0.5 and 0.3, the segments span 0–45 and
    // 45–72; entries after the fourth are ignored.
    for (int i = 0; i < shares.size() && i < 4; ++i) {
        const double share = std::clamp(shares[i].toDouble(), 0.0, 1.0);
        const int x0 = bar.left() + qRound(start * bar.width());
        start = std::min(1.0, start + share);
        const int x1 = bar.left() + qRound(start * bar.width());
        if (x1 > x0)
            painter->fillRect(QRect(x0, bar.top(), x1 - x0, bar.height()), colours[i]);
    }
    painter->setPen(QColor(0x99, 0x99, 0x99));
    painter->drawRect(bar.adjusted(0, 0, -1, -1));
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRect(bar.right() + Gap, option.rect.top(), option.rect.right() - bar.right() - Gap,
                            option.rect.height()),
                      Qt::AlignRight | Qt::AlignVCenter, text);
    painter->restore();
}

QSize ReadRateBarDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize text = QStyledItemDelegate::sizeHint(option, index);
    // The extra 8 pixels cover the 4-pixel inset on each side; the height is at least 20.
    return {BarWidth + Gap + text.width() + 8, std::max(text.height(), 20)};
}
