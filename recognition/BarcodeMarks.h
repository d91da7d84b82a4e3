#pragma once

#include "FoundBarcode.h"

#include <QColor>
#include <QString>

class TImageEnVect;

// The mark of a barcode found on the whole page: a highlight over the code
// and, beside it, a caption with its data and type name that the view draws
// at one readable size whatever the zoom. Marks are visible only, so the
// user cannot pick them up as areas.

// The system colour of inactive window captions, the highlight's colour.
QColor InactiveCaptionColor();

// The caption: the data, CR LF, the type's name (empty for a value that is
// not one of the type flags).
QString MarkCaption(const FoundBarcode &barcode);

// Adds the mark for one barcode, placed over it in the view's current
// rotation, and returns its handle. Leaves the template selectable, movable,
// resizable, visible and without caption, and the view in object selection.
int AddBarcodeMarks(TImageEnVect &view, const FoundBarcode &barcode);
