#include "BarcodeMarks.h"

#include "U_misc.h"
#include "ImageEnVect.h"

QColor InactiveCaptionColor()
{
    // The standard Windows value of COLOR_INACTIVECAPTION.
    return QColor(191, 205, 219);
}

QString MarkCaption(const FoundBarcode &barcode)
{
    return barcode.Data + QStringLiteral("\r\n") + BarcodeTypeName(barcode.BarcodeType);
}

int AddBarcodeMarks(TImageEnVect &view, const FoundBarcode &barcode)
{
    // Found in the file's page; shown wherever the view has turned that page.
    const TAreaRect shown = view.mapRectFromDocument(barcode.Position);

    view.setMouseMode(MouseMode::None);

    VectorObject &t = view.objectTemplate();
    t.highlight = true;
    t.brushColor = InactiveCaptionColor();
    t.brushStyle = BrushStyle::Solid;
    t.kind = ObjectKind::Box;
    t.setVisibleOnly();
    t.rect = QRect(shown.Left, shown.Top, shown.Width, shown.Height);
    // Drawn beside the code, not over it: text over the bars was unreadable
    // at most zooms, and the code stays visible under its highlight.
    t.caption = MarkCaption(barcode);
    t.captionColor = Qt::white;
    const int handle = view.addObject();

    t.caption.clear();
    t.captionColor = VectorObject().captionColor;
    t.visible = t.selectable = t.movable = t.resizable = true;
    view.setMouseMode(MouseMode::Select);
    return handle;
}
