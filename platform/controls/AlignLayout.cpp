/*
 * Docks the direct child widgets of a container against its edges. setAlign stores each child's
 * side as a dynamic property on the child. install hangs a filter on the container that calls
 * arrange on every resize, and arrange hands out the container's contents rectangle in three
 * passes.
 */
#include "AlignLayout.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace {
const char *const AlignProperty = "bceAlign";
}

void AlignLayout::install(QWidget *container)
{
    // The filter is created as a child of the container, so it is deleted with it.
    container->installEventFilter(new AlignLayout(container));
}

void AlignLayout::setAlign(QWidget *control, TAlign align)
{
    control->setProperty(AlignProperty, static_cast<int>(align));
    // Arranges at once, so the change shows without waiting for a resize.
    if (QWidget *parent = control->parentWidget())
        arrange(parent);
}

TAlign AlignLayout::align(const QWidget *control)
{
    const QVariant v = control->property(AlignProperty);
    return v.isValid() ? static_cast<TAlign>(v.toInt()) : TAlign::None;
}

void AlignLayout::arrange(QWidget *container)
{
    QRect rest = container->contentsRect();
    const auto children = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // rest is the space still free, and each edge child takes its height or width off it. Example:
    // in a 200×100 container, a top child 20 high and a left child 50 wide land at (0,0,200,20)
    // and (0,20,50,80), and a client child gets (50,20,150,80).
    auto place = [&](std::initializer_list<TAlign> which) {
        for (QWidget *w : children) {
            const TAlign a = align(w);
            if (std::find(which.begin(), which.end(), a) == which.end() || w->isWindow())
                continue;
            switch (a) {
            case TAlign::Top:
                w->setGeometry(rest.left(), rest.top(), rest.width(), w->height());
                rest.setTop(rest.top() + w->height());
                break;
            case TAlign::Bottom:
                // QRect's bottom and right edges are inclusive, hence the +1.
                w->setGeometry(rest.left(), rest.bottom() + 1 - w->height(), rest.width(), w->height());
                rest.setBottom(rest.bottom() - w->height());
                break;
            case TAlign::Left:
                w->setGeometry(rest.left(), rest.top(), w->width(), rest.height());
                rest.setLeft(rest.left() + w->width());
                break;
            case TAlign::Right:
                w->setGeometry(rest.right() + 1 - w->width(), rest.top(), w->width(), rest.height());
                rest.setRight(rest.right() - w->width());
                break;
            case TAlign::Client:
                // Sizes are clamped at zero when the edge children overfill the container. Several
                // client children all get the same rectangle.
                w->setGeometry(rest.left(), rest.top(), qMax(0, rest.width()), qMax(0, rest.height()));
                break;
            case TAlign::None:
                break;
            }
        }
    };
    place({TAlign::Top, TAlign::Bottom});
    place({TAlign::Left, TAlign::Right});
    place({TAlign::Client});
}

bool AlignLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        arrange(static_cast<QWidget *>(watched));
    // Passing the event on keeps the container's own resize handling.
    return QObject::eventFilter(watched, event);
}
