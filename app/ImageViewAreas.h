#pragma once

#include "AreaView.h"

class TImageEnVect;
struct VectorObject;

// The area list's view: area boxes in the window's image view.
class ImageViewAreas : public AreaView
{
public:
    explicit ImageViewAreas(TImageEnVect &view);

    // Box-drawing mode with a yellow highlight box as the next object: how
    // every area's box is made, drawn by the user or loaded.
    static void prepareAreaBox(TImageEnVect &view);
    // What every area box looks like: a yellow highlight that tints the page.
    static void makeAreaBox(VectorObject &box);

    QString areaText(int hobj) const override;
    TAreaRect pageRect(int hobj) const override;
    void placeBox(int hobj, const TAreaRect &pageRect) override;
    int addAreaBox(const TAreaRect &pageRect) override;
    void setBoxCaption(int hobj, const QString &caption) override;
    void removeBox(int hobj) override;
    void selectBox(int hobj) override;
    void deselectBox(int hobj) override;
    void deselectAllBoxes() override;
    void enterSelectionMode() override;

private:
    TImageEnVect &m_view;
};
