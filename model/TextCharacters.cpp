/*
 * Scans texts for characters the tool refuses or cannot store, describes one of them for a message
 * and masks them for display. Both searches run the same loop in firstWhere with different tests.
 * The refused test covers every control character and the storable test only NUL. Both include
 * lone surrogates, so every unstorable character is also refused.
 */
#include "TextCharacters.h"

namespace {

bool isControl(char16_t c)
{
    return c <= 0x1F || c == 0x7F;
}

// A surrogate that is not part of a pair.
bool isLoneSurrogate(const QString &text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

template <typename Refused>
std::optional<qsizetype> firstWhere(const QString &text, Refused refused)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (refused(i))
            return i;
    }
    return std::nullopt;
}

QString controlName(char16_t c)
{
    switch (c) {
    case 0x00:
        return QStringLiteral("Nullzeichen");
    case 0x09:
        return QStringLiteral("Tabulator");
    case 0x0A:
        return QStringLiteral("Zeilenvorschub");
    case 0x0D:
        return QStringLiteral("Wagenrücklauf");
    case 0x1B:
        return QStringLiteral("Escape");
    case 0x7F:
        return QStringLiteral("Löschzeichen");
    default:
        return {};
    }
}

} // namespace

std::optional<qsizetype> firstRefusedCharacter(const QString &text)
{
    // Returns the index in UTF-16 units; describeCharacterAt turns it into a place a user counts.
    return firstWhere(text, [&](qsizetype i) { return isControl(text[i].unicode()) || isLoneSurrogate(text, i); });
}

std::optional<qsizetype> firstUnstorableCharacter(const QString &text)
{
    return firstWhere(text, [&](qsizetype i) { return text[i].unicode() == 0 || isLoneSurrogate(text, i); });
}

QString describeCharacterAt(const QString &text, qsizetype index)
{
    // Places are counted as a user sees characters: a pair is one.
    qsizetype place = 1;
    // Stepping past the low half of a pair keeps one place per visible character. For an emoji
    // pair followed by a tab, the tab at index 2 is place 2.
    for (qsizetype i = 0; i < index; ++i, ++place) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    const char16_t c = text[index].unicode();
    // Pads to four hex digits and upper-cases, so 0x1b shows as U+001B.
    const QString code = QStringLiteral("U+%1").arg(int(c), 4, 16, QLatin1Char('0')).toUpper();
    if (isLoneSurrogate(text, index))
        return QStringLiteral("das einzelne Surrogat %1 an Stelle %2").arg(code).arg(place);
    // A control character with no name in controlName, e.g. U+0001, gets no parenthesis.
    const QString name = controlName(c);
    return QStringLiteral("das Steuerzeichen %1%2 an Stelle %3")
        .arg(code, name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name))
        .arg(place);
}

QString printableText(const QString &text)
{
    QString shown = text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isControl(text[i].unicode()) || isLoneSurrogate(text, i))
            shown[i] = QChar(0xFFFD);
    }
    return shown;
}
