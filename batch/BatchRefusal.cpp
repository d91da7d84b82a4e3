/*
 * Finds why an area refused a code by checking its settings in a fixed order: type bit, length
 * range, digits only, pattern. The first check that fails is named. When all of them pass, the
 * reason points to the settings that cannot be checked from the type and data alone.
 */
#include "BatchRefusal.h"

#include "U_Types.h"
#include "U_misc.h"
#include "reader/BarcodePattern.h"

#include <algorithm>

QString BatchRefusalReason(const TOCRField &field, std::int32_t type, const QString &data)
{
    if ((field.BCType & type) == 0) {
        const QString name = BarcodeTypeName(type);
        // Falls back to the type number when BarcodeTypeName gives no name.
        return QStringLiteral("Typ %1 nicht eingestellt").arg(name.isEmpty() ? QString::number(type) : name);
    }
    const qsizetype length = data.size();
    if (length < field.MinLen || length > field.MaxLen)
        return QStringLiteral("Länge %1 nicht in %2..%3").arg(length).arg(field.MinLen).arg(field.MaxLen);
    if (field.Numeric && !std::all_of(data.begin(), data.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return QStringLiteral("nicht nur Ziffern");
    if (!BarcodePattern::matches(field.Pattern, data))
        return QStringLiteral("passt nicht zum Muster \"%1\"").arg(field.Pattern);
    return QStringLiteral("mit den Einstellungen des Bereichs nicht gelesen (Richtung, Schräglage, Ruhezone "
                          "oder Prüfziffer)");
}
