#pragma once

#include "TAreaRect.h"

#include <QList>
#include <QString>

// The image view as the area list sees it: boxes named by handle, and the
// coordinate text of the part of the page a box covers. The view may hold
// boxes that belong to no area (annotations, marks of a whole-page run).
class AreaView
{
public:
    virtual ~AreaView() = default;

    // The coordinate text of box hobj, in the frame of the page as loaded
    // (whatever the view's rotation), which is the frame the file is scanned in.
    virtual QString areaText(int hobj) const = 0;
    // The part of the page box hobj covers, in pixels of the page as loaded.
    virtual TAreaRect pageRect(int hobj) const = 0;
    // Box hobj goes over pageRect (pixels of the page as loaded).
    virtual void placeBox(int hobj, const TAreaRect &pageRect) = 0;
    // A new yellow area box over pageRect, pixels of the page as loaded; its
    // handle. The view's mouse mode does not change.
    virtual int addAreaBox(const TAreaRect &pageRect) = 0;
    // The name beside the box.
    virtual void setBoxCaption(int hobj, const QString &caption) = 0;
    virtual void removeBox(int hobj) = 0;
    virtual void selectBox(int hobj) = 0;
    virtual void deselectBox(int hobj) = 0;
    virtual void deselectAllBoxes() = 0;
    // After a drawn box became an area: boxes are clicked, moved and resized
    // from now on, never rubber-band selected.
    virtual void enterSelectionMode() = 0;
};
