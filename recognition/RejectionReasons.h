#pragma once

#include "FoundBarcode.h"
#include "ReaderSettingsMapping.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class TOCRField;

// Why an area's settings refuse a code. When an area's own scan finds nothing,
// a second scan with the filters open (every type and direction, any length,
// no pattern; see ApplyOpenSettings) finds what is there, and each code it
// finds is judged here against the area's settings, in the order the reader
// judges them. The texts are the ones the administrator reads in the window
// and in the reports of the test run over a folder.

inline const QString NoBarcodeFoundText = QStringLiteral("Kein Barcode gefunden");

enum class RejectionCause { Outside, Type, Direction, Skew, QuietZone, Checksum, Numeric, Length, Pattern, NotRead };

struct Rejection
{
    RejectionCause cause;
    QString reason; // names the setting and the failing value: "Länge 13 nicht in 14..14"
};

struct JudgedCode
{
    FoundBarcode code;
    QString data; // as the area's settings would report it (check digit, start/stop, full ASCII)
    QList<Rejection> rejections; // never empty: a code the settings pass is NotRead
    // The line for the result box: "EAN13 4006381333931 abgelehnt: Länge 13
    // nicht in 14..14", "Code128 ABC gefunden, eingestellt ist EAN13".
    QString line;

    // The reasons alone, joined with "; ".
    QString reasons() const;
};

// The data the area's settings make of a reading taken with open settings
// (check digit shown, Code 39 without full ASCII and with its start and stop
// characters removed, UPC-E as read).
QString DataAsAreaReports(const TOCRField &area, std::int32_t type, const QString &openData);

// Judges one code of the open scan: none when the code does not touch the
// area at all (area and position in page pixels), as it is not the area's.
// quietZoneRefuses: the code was found only with no quiet zone asked for.
std::optional<JudgedCode> JudgeFoundCode(const TOCRField &area, const TAreaRect &areaRect, const FoundBarcode &code,
                                         bool quietZoneRefuses = false);

// The open scan around the area with the quiet zone asked for: the area's or
// none (ApplyOpenSettings, OpenScanRect); the codes in the reader's order.
using OpenScan = std::function<QList<FoundBarcode>(OpenQuietZone)>;

// The second look after an area's own scan found nothing: the open scan with
// the area's Quiet Zone, each code judged. When none of its codes is refused
// by a setting (a code cut by the area or one only read with a margin does not
// tell why), and the area asks for a quiet zone, the scan runs once more
// without one: a code in the area found only then is refused by its quiet
// zone, and comes first.
QList<JudgedCode> JudgeOpenScan(const TOCRField &area, const TAreaRect &areaRect, const OpenScan &scan);

// The result box's text after an area's own scan found nothing: one line per
// judged code, each ending with CR LF, or "Kein Barcode gefunden" when there
// is none.
QString RejectionText(const QList<JudgedCode> &judged);
// The same for the codes of one open scan.
QString RejectionText(const TOCRField &area, const TAreaRect &areaRect, const QList<FoundBarcode> &openScan);

// The names of the flags set in a type or direction mask, joined with ", ";
// "kein Typ" / "keine Richtung" when none of the table's flags is set.
QString TypeMaskNames(std::int32_t mask);
QString DirectionMaskNames(std::int32_t mask);
