#include "Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

const QColor Ink(0x20, 0x20, 0x20);
const QColor Blue(0x1F, 0x4E, 0x9A);
const QColor Green(0x2E, 0x7D, 0x32);

void magnifier(QPainter &p, bool plus)
{
    p.setPen(QPen(Ink, 1.6));
    p.setBrush(QColor(0xE8, 0xF1, 0xFB));
    p.drawEllipse(QRectF(1.5, 1.5, 10, 10));
    p.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 10.5), QPointF(14.5, 14.5));
    p.setPen(QPen(Blue, 1.6));
    p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
    if (plus)
        p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
}

void turn(QPainter &p, bool clockwise)
{
    p.setPen(QPen(Green, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF arc(3, 3, 10, 10);
    QPainterPath head;
    if (clockwise) {
        p.drawArc(arc, 150 * 16, -250 * 16);
        head.moveTo(14.5, 4);
        head.lineTo(14.5, 9);
        head.lineTo(9.5, 9);
    } else {
        p.drawArc(arc, 30 * 16, 250 * 16);
        head.moveTo(1.5, 4);
        head.lineTo(1.5, 9);
        head.lineTo(6.5, 9);
    }
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Green);
    p.drawPath(head);
}

// A hooked arrow back to the last step (undo) or on to the next (redo).
void step(QPainter &p, bool back)
{
    const double x0 = back ? 0 : 16, d = back ? 1 : -1;
    QPainterPath hook;
    hook.moveTo(x0 + d * 5, 6);
    hook.lineTo(x0 + d * 9.5, 6);
    hook.cubicTo(x0 + d * 15.5, 6, x0 + d * 15.5, 14, x0 + d * 9.5, 14);
    hook.lineTo(x0 + d * 5, 14);
    p.setPen(QPen(Blue, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hook);
    QPainterPath head;
    head.moveTo(x0 + d * 0.5, 6);
    head.lineTo(x0 + d * 6, 1.5);
    head.lineTo(x0 + d * 6, 10.5);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Blue);
    p.drawPath(head);
}

void page(QPainter &p)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 1.5, 11, 13));
}

// The yellow area that the three area commands share.
void areaBox(QPainter &p)
{
    p.setPen(QPen(Ink, 1, Qt::DashLine));
    p.setBrush(QColor(255, 255, 0, 180));
    p.drawRect(QRectF(1.5, 3.5, 10, 8));
}

// A sheet with an arrow across it, pointing to the page before or after.
void turnPage(QPainter &p, bool forward)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(Qt::white);
    p.drawRect(forward ? QRectF(5.5, 1.5, 9, 13) : QRectF(1.5, 1.5, 9, 13));
    QPainterPath arrow;
    const double tip = forward ? 15.5 : 0.5, base = forward ? 8.5 : 7.5, tail = forward ? 1.5 : 14.5;
    arrow.moveTo(tip, 8);
    arrow.lineTo(base, 3.5);
    arrow.lineTo(base, 6);
    arrow.lineTo(tail, 6);
    arrow.lineTo(tail, 10);
    arrow.lineTo(base, 10);
    arrow.lineTo(base, 12.5);
    arrow.closeSubpath();
    p.setPen(QPen(Ink, 0.8));
    p.setBrush(Blue);
    p.drawPath(arrow);
}

// Glyphs that come in pairs: one drawing, told which of the two it is.
struct GlyphPair
{
    Glyph first;
    Glyph second;
    void (*draw)(QPainter &p, bool first);
};
const GlyphPair Pairs[] = {
    {Glyph::ZoomIn, Glyph::ZoomOut, magnifier},
    {Glyph::RotateRight, Glyph::RotateLeft, turn},
    {Glyph::NextPage, Glyph::PreviousPage, turnPage},
    {Glyph::Undo, Glyph::Redo, step},
};

void draw(QPainter &p, Glyph glyph)
{
    for (const GlyphPair &pair : Pairs) {
        if (glyph == pair.first || glyph == pair.second) {
            pair.draw(p, glyph == pair.first);
            return;
        }
    }
    switch (glyph) {
    case Glyph::Save:
        p.setPen(QPen(Ink, 1));
        p.setBrush(Blue);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(0xC0, 0xC0, 0xC0));
        p.drawRect(QRectF(4.5, 9.5, 7, 5));
        break;
    case Glyph::FitWindow: {
        p.setPen(QPen(Ink, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Blue, 1.4));
        const QPointF c(8, 8);
        for (QPointF corner : {QPointF(4, 4), QPointF(12, 4), QPointF(4, 12), QPointF(12, 12)}) {
            p.drawLine(c + (corner - c) * 0.35, corner);
            p.drawLine(corner, QPointF(corner.x() + (c.x() - corner.x()) * 0.6, corner.y()));
            p.drawLine(corner, QPointF(corner.x(), corner.y() + (c.y() - corner.y()) * 0.6));
        }
        break;
    }
    case Glyph::ActualSize: {
        page(p);
        QFont f;
        f.setPixelSize(7);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Blue);
        p.drawText(QRectF(2, 2, 12, 12), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    }
    case Glyph::NewArea:
        areaBox(p);
        p.setPen(QPen(Green, 2));
        p.drawLine(QPointF(12.5, 9), QPointF(12.5, 15));
        p.drawLine(QPointF(9.5, 12), QPointF(15.5, 12));
        break;
    case Glyph::DeleteArea:
        areaBox(p);
        p.setPen(QPen(QColor(0xC6, 0x28, 0x28), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
        p.drawLine(QPointF(14.5, 9.5), QPointF(9.5, 14.5));
        break;
    case Glyph::RenameArea: {
        areaBox(p);
        QPainterPath pencil;
        pencil.moveTo(8, 15);
        pencil.lineTo(8.6, 12.4);
        pencil.lineTo(14, 7);
        pencil.lineTo(16, 9);
        pencil.lineTo(10.6, 14.4);
        pencil.closeSubpath();
        p.setPen(QPen(Ink, 0.8));
        p.setBrush(QColor(0xF5, 0xA6, 0x23));
        p.drawPath(pencil);
        break;
    }
    case Glyph::TestRun: {
        // A pile of scans, each read: sheets behind one another and a tick.
        p.setPen(QPen(Ink, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 0.5, 9, 11));
        p.drawRect(QRectF(3.5, 2.5, 9, 11));
        p.drawRect(QRectF(1.5, 4.5, 9, 11));
        p.setPen(QPen(Ink, 1));
        for (double y : {7.5, 9.5})
            p.drawLine(QPointF(3, y), QPointF(9, y));
        p.setPen(QPen(Green, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath tick;
        tick.moveTo(6.5, 11.5);
        tick.lineTo(9.5, 14.5);
        tick.lineTo(15, 7.5);
        p.drawPath(tick);
        break;
    }
    default: // the pairs, drawn above
        break;
    }
}

} // namespace

QIcon Glyphs::icon(Glyph glyph)
{
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pixmap(16 * scale, 16 * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, glyph);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
