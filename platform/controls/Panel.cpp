/*
 * A frame that maps a pair of bevels onto one Qt panel frame and colour. Its aligned children are
 * placed by the AlignLayout installed at construction.
 */
#include "Panel.h"

#include "AlignLayout.h"

TPanel::TPanel(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::NoFrame);
    AlignLayout::install(this);
}

void TPanel::setBevel(Bevel inner, Bevel outer)
{
    // Each bevel that is set adds one pixel of line width, and the outer one decides between
    // sunken and raised. So inner Raised with outer Lowered gives a sunken panel two pixels wide.
    const int width = (inner != Bevel::None) + (outer != Bevel::None);
    if (width == 0) {
        setFrameStyle(QFrame::NoFrame);
        return;
    }
    const Bevel shown = outer != Bevel::None ? outer : inner;
    setFrameStyle(QFrame::Panel | (shown == Bevel::Lowered ? QFrame::Sunken : QFrame::Raised));
    setLineWidth(width);
}

void TPanel::setColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    // Without auto-fill, the Window colour would not be painted behind the children.
    setAutoFillBackground(true);
}
