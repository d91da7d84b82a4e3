/*
 * Turns the JSON text of elo-client.json into an EloClientState and checks every value it reads.
 * Small helpers each read one key of an object and call bad on a wrong type; the "where" text
 * passed to them names the list entry, so a message points at, say, masks[2]. parse works from the
 * top down: the document, then "ready", each postbox line, and each mask with its fields and
 * duplicate checks. load gets the bytes through readSmallRegularFile and hands them to parse.
 */
#include "EloClientState.h"

#include "AppError.h"

#include "SmallFile.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>

namespace {

// Marked noreturn so that the helpers can call it where a value would otherwise have to be
// returned.
[[noreturn]] void bad(const QString &what)
{
    throw AppError(QStringLiteral("elo-client.json: %1").arg(what));
}

// Only an absent key gives the fallback; a present null or number is a wrong type and throws.
bool optionalBool(const QJsonObject &o, const QString &key, bool fallback, const QString &where)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined())
        return fallback;
    if (!v.isBool())
        bad(QStringLiteral("\"%1\"%2 muss true oder false sein.").arg(key, where));
    return v.toBool();
}

QJsonArray optionalArray(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined())
        return {};
    if (!v.isArray())
        bad(QStringLiteral("\"%1\" muss eine Liste sein.").arg(key));
    return v.toArray();
}

QString requiredString(const QJsonObject &o, const QString &key, const QString &where)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        bad(QStringLiteral("\"%1\"%2 fehlt oder ist kein Text.").arg(key, where));
    return v.toString();
}

// The range test comes before the cast, since converting a double outside the int32 range is
// undefined: 12 passes, 12.5 fails the floor test, and -1 and 2147483648 fail the range.
std::int32_t maskNumber(const QJsonObject &o, const QString &where)
{
    const QJsonValue v = o.value(QStringLiteral("number"));
    if (!v.isDouble())
        bad(QStringLiteral("\"number\"%1 fehlt oder ist keine Zahl.").arg(where));
    const double d = v.toDouble();
    if (!(d >= 0 && d <= 2147483647.0) || std::floor(d) != d)
        bad(QStringLiteral("\"number\"%1 muss eine ganze Zahl von 0 bis 2147483647 sein.").arg(where));
    return static_cast<std::int32_t>(d);
}

} // namespace

EloClientState EloClientState::parse(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // error.offset is the byte position in the input where parsing stopped.
    if (error.error != QJsonParseError::NoError)
        bad(QStringLiteral("kein gültiges JSON (%1 an Position %2).").arg(error.errorString()).arg(error.offset));
    if (!doc.isObject())
        bad(QStringLiteral("die oberste Ebene muss ein Objekt sein."));
    const QJsonObject root = doc.object();

    EloClientState state;
    // An empty where text keeps top-level messages free of a list position.
    state.ready = optionalBool(root, QStringLiteral("ready"), true, QString());

    const QJsonArray postbox = optionalArray(root, QStringLiteral("postbox"));
    for (qsizetype i = 0; i < postbox.size(); ++i) {
        const QString where = QStringLiteral(" in postbox[%1]").arg(i);
        if (!postbox[i].isObject())
            bad(QStringLiteral("postbox[%1] muss ein Objekt sein.").arg(i));
        const QJsonObject line = postbox[i].toObject();
        // Each line needs "file", and "selected" falls back to false; whether the file exists is
        // not checked here.
        state.postbox.append({requiredString(line, QStringLiteral("file"), where),
                              optionalBool(line, QStringLiteral("selected"), false, where)});
    }

    const QJsonArray masks = optionalArray(root, QStringLiteral("masks"));
    QSet<QString> names;
    QSet<std::int32_t> numbers;
    for (qsizetype i = 0; i < masks.size(); ++i) {
        const QString where = QStringLiteral(" in masks[%1]").arg(i);
        if (!masks[i].isObject())
            bad(QStringLiteral("masks[%1] muss ein Objekt sein.").arg(i));
        const QJsonObject m = masks[i].toObject();
        Mask mask;
        mask.name = requiredString(m, QStringLiteral("name"), where);
        mask.number = maskNumber(m, where);
        const QJsonValue fields = m.value(QStringLiteral("fields"));
        if (!fields.isUndefined()) {
            if (!fields.isArray())
                bad(QStringLiteral("\"fields\"%1 muss eine Liste sein.").arg(where));
            const QJsonArray list = fields.toArray();
            // The count is checked before any entry is read: 50 lines pass, 51 are refused.
            if (list.size() > MaxMaskLines)
                bad(QStringLiteral("\"fields\"%1 hat mehr als %2 Zeilen.").arg(where).arg(MaxMaskLines));
            for (qsizetype k = 0; k < list.size(); ++k) {
                if (!list[k].isString())
                    bad(QStringLiteral("\"fields\"[%1]%2 muss ein Text sein.").arg(k).arg(where));
                mask.fields.append(list[k].toString());
            }
        }
        // A lookup by name or number must have one answer.
        if (names.contains(mask.name))
            bad(QStringLiteral("die Maske \"%1\" ist doppelt vorhanden.").arg(mask.name));
        // The name is tested first, so a mask that repeats both name and number is reported by its
        // name.
        if (numbers.contains(mask.number))
            bad(QStringLiteral("die Maskennummer %1 ist doppelt vergeben.").arg(mask.number));
        // Both sets are filled only after both checks pass.
        names.insert(mask.name);
        numbers.insert(mask.number);
        state.masks.append(mask);
    }
    return state;
}

EloClientState EloClientState::load(const QString &path)
{
    SmallFileError error;
    const std::optional<QByteArray> data = readSmallRegularFile(path, MaxFileBytes, &error);
    // error.missing is not looked at, so a missing file throws like any other unreadable one, and
    // the path is added here because the reason names none.
    if (!data)
        throw AppError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(path, error.reason));
    return parse(*data);
}
