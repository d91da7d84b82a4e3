/*
 * Keeps the settings' names and kinds in one table of member pointers, which every method walks:
 * names lists the table, set and get find one entry by name, and toJson and fromJson go through
 * all entries. A member added to ReaderSettings becomes known to the text, JSON and name-list
 * paths only through its entry here, placed where names should list it, with the table's size
 * raised to match.
 */
#include "ReaderSettings.h"

#include "AppError.h"
#include "StrictInt.h"

#include <QJsonValue>
#include <algorithm>
#include <array>

namespace {

enum class Kind { Int, Bool, Text };

// Each entry sets just the pointer that its kind names; the other two stay null and are never read
// for it.
struct Member
{
    const char *name;
    Kind kind;
    std::int32_t ReaderSettings::*intMember = nullptr;
    bool ReaderSettings::*boolMember = nullptr;
    QString ReaderSettings::*textMember = nullptr;
};

Member intMember(const char *n, std::int32_t ReaderSettings::*m) { return {n, Kind::Int, m, nullptr, nullptr}; }
Member boolMember(const char *n, bool ReaderSettings::*m) { return {n, Kind::Bool, nullptr, m, nullptr}; }
Member textMember(const char *n, QString ReaderSettings::*m) { return {n, Kind::Text, nullptr, nullptr, m}; }

// The count in the array type must equal the number of entries listed; the table is built once, on
// the first call.
const std::array<Member, 20> &members()
{
    static const std::array<Member, 20> table = {
        intMember("BarcodeTypes", &ReaderSettings::BarcodeTypes),
        intMember("Directions", &ReaderSettings::Directions),
        intMember("MinLength", &ReaderSettings::MinLength),
        intMember("MaxLength", &ReaderSettings::MaxLength),
        boolMember("AllowDuplicateValues", &ReaderSettings::AllowDuplicateValues),
        boolMember("Code39Checksum", &ReaderSettings::Code39Checksum),
        boolMember("Code39StartStop", &ReaderSettings::Code39StartStop),
        intMember("ColorThreshold", &ReaderSettings::ColorThreshold),
        boolMember("ConvertUPCEToEAN13", &ReaderSettings::ConvertUPCEToEAN13),
        boolMember("ErrorCorrection", &ReaderSettings::ErrorCorrection),
        boolMember("ExtendedCode39", &ReaderSettings::ExtendedCode39),
        intMember("LineJump", &ReaderSettings::LineJump),
        intMember("MinSpaceBarWidth", &ReaderSettings::MinSpaceBarWidth),
        intMember("NoiseReduction", &ReaderSettings::NoiseReduction),
        textMember("Pattern", &ReaderSettings::Pattern),
        intMember("QuietZoneSize", &ReaderSettings::QuietZoneSize),
        boolMember("ReadNumeric", &ReaderSettings::ReadNumeric),
        intMember("SkewTolerance", &ReaderSettings::SkewTolerance),
        boolMember("ShowCheckDigit", &ReaderSettings::ShowCheckDigit),
        boolMember("UseOverSampling", &ReaderSettings::UseOverSampling),
    };
    return table;
}

const Member &findMember(const QString &name)
{
    // Names must match exactly, including case, and are found by a walk of the table; an unknown
    // name raises AppError that quotes it.
    for (const Member &m : members())
        if (name == QLatin1String(m.name))
            return m;
    throw AppError(QStringLiteral("Unbekannte Einstellung des Barcode-Lesers: \"%1\"").arg(name));
}

bool parseBool(const QString &name, const QString &value)
{
    // Spelling must be exact: "True" or "yes" raise AppError.
    if (value == QLatin1String("true") || value == QLatin1String("1") || value == QLatin1String("-1"))
        return true;
    if (value == QLatin1String("false") || value == QLatin1String("0"))
        return false;
    throw AppError(QStringLiteral("Die Einstellung %1 erwartet true oder false, nicht \"%2\".").arg(name, value));
}

} // namespace

QStringList ReaderSettings::names()
{
    QStringList result;
    for (const Member &m : members())
        result << QLatin1String(m.name);
    return result;
}

void ReaderSettings::set(const QString &name, const QString &value)
{
    const Member &m = findMember(name);
    switch (m.kind) {
    case Kind::Int: {
        // A value for which parseStrictInt32 gives nothing is refused with the setting's name and
        // the text, and the member keeps its old value.
        const auto v = parseStrictInt32(value);
        if (!v)
            throw AppError(QStringLiteral("Die Einstellung %1 erwartet eine ganze Zahl, nicht \"%2\".").arg(name, value));
        this->*m.intMember = *v;
        break;
    }
    case Kind::Bool:
        this->*m.boolMember = parseBool(name, value);
        break;
    case Kind::Text:
        // Text is stored as given, with any string accepted, the empty one included.
        this->*m.textMember = value;
        break;
    }
}

QString ReaderSettings::get(const QString &name) const
{
    const Member &m = findMember(name);
    switch (m.kind) {
    case Kind::Int:
        return QString::number(this->*m.intMember);
    case Kind::Bool:
        // These are spellings that parseBool accepts, so set(name, get(name)) leaves a Boolean
        // setting as it was.
        return (this->*m.boolMember) ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Text:
        break;
    }
    // Reached only for Text, whose case leaves the switch.
    return this->*m.textMember;
}

double ReaderSettings::skewLimitDegrees() const
{
    // The settings dialog lists "<5", "<13", ... "<45": eight degrees a step.
    const int step = std::clamp(SkewTolerance, 0, 5);
    // SkewTolerance 1 gives 13 degrees and 5 gives 45; a value of 9 counts as 5 and -2 as 0, which
    // gives 5 degrees.
    return 5.0 + 8.0 * step;
}

QJsonObject ReaderSettings::toJson() const
{
    QJsonObject json;
    // Every setting is written, whether default or not, so the object always carries all twenty
    // keys.
    for (const Member &m : members()) {
        switch (m.kind) {
        case Kind::Int:
            json.insert(QLatin1String(m.name), this->*m.intMember);
            break;
        case Kind::Bool:
            json.insert(QLatin1String(m.name), this->*m.boolMember);
            break;
        case Kind::Text:
            json.insert(QLatin1String(m.name), this->*m.textMember);
            break;
        }
    }
    return json;
}

ReaderSettings ReaderSettings::fromJson(const QJsonObject &json)
{
    ReaderSettings s;
    for (const Member &m : members()) {
        // Only the table's names are looked up, so any other key in json is ignored.
        const QJsonValue v = json.value(QLatin1String(m.name));
        if (v.isUndefined())
            continue;
        // Kinds are not converted: a Boolean given as 1, or an integer given as "5", raises
        // AppError, unlike the text forms that set accepts.
        const bool ok = (m.kind == Kind::Int && v.isDouble()) || (m.kind == Kind::Bool && v.isBool())
                        || (m.kind == Kind::Text && v.isString());
        if (!ok)
            throw AppError(QStringLiteral("Ungültiger Wert der Einstellung %1.").arg(QLatin1String(m.name)));
        switch (m.kind) {
        case Kind::Int: {
            const double d = v.toDouble();
            // The range test comes before the cast so that the cast is defined; a fraction such as
            // 1.5 casts to 1, compares unequal and is refused.
            if (d < INT32_MIN || d > INT32_MAX || d != static_cast<double>(static_cast<std::int64_t>(d)))
                throw AppError(QStringLiteral("Ungültiger Wert der Einstellung %1.").arg(QLatin1String(m.name)));
            s.*m.intMember = static_cast<std::int32_t>(d);
            break;
        }
        case Kind::Bool:
            s.*m.boolMember = v.toBool();
            break;
        case Kind::Text:
            s.*m.textMember = v.toString();
            break;
        }
    }
    return s;
}
