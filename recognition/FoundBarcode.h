#pragma once

#include "TAreaRect.h"

#include <QString>
#include <cstdint>
#include <optional>

// What a recognition command read of one barcode from the reader component.
struct FoundBarcode
{
    QString Data;
    std::int32_t BarcodeType = 0;
    TAreaRect Position; // pixels of the page in the scanned file
    // The reading direction flag (1, 2, 4, 8) and the tilt off the reading
    // axis in degrees, where the component tells them; 0 and none where not.
    std::int32_t Direction = 0;
    std::optional<double> Skew;
    // Pixels of the code's narrowest element; 0 where the component does not
    // tell it.
    double ModuleWidth = 0.0;
};
