/*
 * Maps automation property reads and writes onto the reader settings, which keep every value as
 * text. The kind of each name comes from the JSON form of a default ReaderSettings: a number there
 * makes the property an integer, a Boolean makes it true/false text, a string makes it free text,
 * and any other name is unknown. PageNumber is handled apart and kept as an integer of at least 1.
 * No methods are offered.
 */
#include "DabBarcodeReaderSettings.h"

#include "AppError.h"
#include "AutomationVariant.h"

#include <QJsonObject>

namespace {

enum class Kind { Unknown, Int, Bool, Text };

// The kind of each setting, as the settings' own JSON form types it.
Kind kindOf(const QString &name)
{
    // Built once, on first use, from a default object, so only names present in its JSON are
    // recognised.
    static const QJsonObject typed = ReaderSettings().toJson();
    const QJsonValue v = typed.value(name);
    if (v.isBool())
        return Kind::Bool;
    if (v.isDouble())
        return Kind::Int;
    if (v.isString())
        return Kind::Text;
    return Kind::Unknown;
}

[[noreturn]] void typeMismatch()
{
    throw AppError(QStringLiteral("Typkonflikt."));
}

} // namespace

QVariant DabBarcodeReaderSettings::invoke(const QString &, AutomationArgs &)
{
    unknownMember();
}

QVariant DabBarcodeReaderSettings::readProperty(const QString &name)
{
    if (name == PageNumberName)
        return m_pageNumber;
    switch (kindOf(name)) {
    case Kind::Int:
        return m_settings.get(name).toInt();
    case Kind::Bool:
        // Booleans are stored as the texts true and false, so only the exact stored text true
        // reads back as True.
        return m_settings.get(name) == u"true";
    case Kind::Text:
        return m_settings.get(name);
    case Kind::Unknown:
        break;
    }
    unknownMember();
}

void DabBarcodeReaderSettings::writeProperty(const QString &name, const QVariant &value)
{
    if (name == PageNumberName) {
        const auto v = automation::variantToInt32(value);
        if (!v)
            typeMismatch();
        // Clamping would scan another page than the one asked for.
        if (*v < 1)
            throw AppError(QStringLiteral("Die Seitennummer %1 ist ungültig; die erste Seite ist 1.").arg(*v));
        m_pageNumber = *v;
        return;
    }
    switch (kindOf(name)) {
    case Kind::Int: {
        const auto v = automation::variantToInt32(value);
        if (!v)
            typeMismatch();
        // Integers are stored in decimal, so 300 becomes the text 300, which readProperty turns
        // back with toInt.
        m_settings.set(name, QString::number(*v));
        return;
    }
    case Kind::Bool: {
        // As an automation Boolean coerces: any non-zero number is True, and
        // so are the texts "True" and "-1".
        bool on = false;
        // Order matters: a real Boolean is taken first, then true/false text, and only then a
        // number.
        if (value.metaType().id() == QMetaType::Bool) {
            on = value.toBool();
        } else if (value.metaType().id() == QMetaType::QString
                   && (value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                       || value.toString().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)) {
            on = value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        } else if (const auto v = automation::variantToInt32(value)) {
            on = *v != 0;
        } else {
            typeMismatch();
        }
        m_settings.set(name, on ? QStringLiteral("true") : QStringLiteral("false"));
        return;
    }
    case Kind::Text: {
        // A value that cannot be turned into text is a type mismatch; any other is stored exactly
        // as converted.
        const auto v = automation::variantToString(value);
        if (!v)
            typeMismatch();
        m_settings.set(name, *v);
        return;
    }
    case Kind::Unknown:
        break;
    }
    unknownMember();
}
