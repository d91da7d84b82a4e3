#pragma once

#include "TAreaRect.h"

#include <QSize>

class AutomationObject;
class TOCRField;

// Puts an area's twenty reader settings onto a settings object of the reader
// component, one property put each, in the order the reader's settings list
// them. Integers go as stored, Booleans as automation Booleans, the pattern
// as a string (empty when there is none). Raises AutomationError from the
// component.
void ApplyAreaSettings(AutomationObject &Settings, const TOCRField &Field);

// The whole page: every type but patch codes (1919) in all four directions
// (15); everything else stays at the component's own defaults.
void ApplyPageSettings(AutomationObject &Settings);

// The second scan of an area whose own scan found nothing: the filters open
// (every type with patch codes, all directions, every tilt, any length, no
// pattern, not only digits, no Code 39 check) and the data as read (check
// digits shown, Code 39 plain, UPC-E as UPC-E), so that the reasons can judge
// each code as the area would. What changes how the page is seen (threshold,
// filters, scan lines, over-sampling) stays as the area has it; the quiet
// zone too, or none is asked for (OpenQuietZone::None), to find a code that
// only the area's Quiet Zone refuses.
enum class OpenQuietZone { Area, None };
void ApplyOpenSettings(AutomationObject &Settings, const TOCRField &Field,
                       OpenQuietZone quietZone = OpenQuietZone::Area);

// Where the second scan looks: the area with a margin on every side (its
// longer side, at least 100 pixels), within the page, so that a code the area
// cuts in half is found too.
TAreaRect OpenScanRect(const TAreaRect &area, QSize page);
