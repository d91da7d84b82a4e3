#pragma once

#include <QStyledItemDelegate>

// Draws an area's read rate as a bar in the colours of barcode-batch's
// report (read green, rejected orange, no code grey, errors red) with the
// rate beside it, so that a failing area stands out at a glance.
class ReadRateBarDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // sharesRole: a QVariantList of the four shares, 0 to 1.
    ReadRateBarDelegate(int sharesRole, QObject *parent = nullptr);

    static QColor readColor() { return QColor(0x3A, 0x9D, 0x3A); }
    static QColor rejectedColor() { return QColor(0xE6, 0x9B, 0x00); }
    static QColor missingColor() { return QColor(0xB0, 0xB0, 0xB0); }
    static QColor errorColor() { return QColor(0xC8, 0x32, 0x32); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_sharesRole;
};
