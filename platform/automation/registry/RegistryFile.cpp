/*
 * Reads a Windows .reg export into a map from key path to a table of value names. decode picks the
 * text encoding from the byte-order mark, and logicalLines joins continued hex lines. parse then
 * walks the lines after the header: it opens a section for each [key], erases keys for each
 * [-key], and stores every "Name"=data line of the open section through parseQuoted and parseData.
 * Key paths and names are lowercased both when stored and when looked up, so value and hasKey find
 * them in any case the caller writes.
 */
#include "RegistryFile.h"

#include "SmallFile.h"

#include <cstdio>
#include <QStringDecoder>
#include <QStringList>
#include <optional>

namespace {

const QString Header = QStringLiteral("Windows Registry Editor Version 5.00");

// Only a UTF-16LE mark switches the decoding; everything else is read as UTF-8. The mark itself is
// cut off so that it cannot stand in front of the header line.
QString decode(const QByteArray &content)
{
    if (content.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder(content.mid(2));
    }
    if (content.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(content.mid(3));
    return QString::fromUtf8(content);
}

// Gives the one form under which keys are stored and looked up: trimmed, trailing backslashes
// dropped, lowercased and the short root expanded, so "HKCU\Software\" becomes
// "hkey_current_user\software". A blank key becomes empty, which parse treats as no key.
QString normalizeKey(QString key)
{
    key = key.trimmed();
    while (key.endsWith(u'\\'))
        key.chop(1);
    key = key.toLower();
    if (key == u"hkcu" || key.startsWith(QStringLiteral("hkcu\\")))
        key.replace(0, 4, QStringLiteral("hkey_current_user"));
    return key;
}

// A quoted .reg string starting at pos (on the opening quote). On success pos
// stands behind the closing quote.
std::optional<QString> parseQuoted(const QString &line, qsizetype &pos)
{
    if (pos >= line.size() || line[pos] != u'"')
        return std::nullopt;
    QString text;
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"') {
            pos = i + 1;
            return text;
        }
        if (c == u'\\' && i + 1 < line.size() && (line[i + 1] == u'\\' || line[i + 1] == u'"')) {
            text.append(line[++i]);
            continue;
        }
        text.append(c);
    }
    // A string without its closing quote fails instead of running to the end of the line.
    return std::nullopt;
}

// Used after a closing quote or bracket: only blanks or a ";" comment may follow, so any other
// trailing text rejects the line.
bool onlyTrailingComment(QStringView rest)
{
    rest = rest.trimmed();
    return rest.isEmpty() || rest.startsWith(u';');
}

// Reads a comma list such as "41,00" into bytes. An empty list is valid and gives no bytes. Each
// item must be one or two hex digits, so every byte lies in 0 to 255, and an item like "100" or an
// empty item between commas fails the whole list.
std::optional<QByteArray> parseHexBytes(QStringView list)
{
    QByteArray bytes;
    list = list.trimmed();
    if (list.isEmpty())
        return bytes;
    for (QStringView item : list.split(u',')) {
        item = item.trimmed();
        if (item.isEmpty() || item.size() > 2)
            return std::nullopt;
        bool ok = false;
        const uint b = item.toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        bytes.append(char(b));
    }
    return bytes;
}

std::optional<QString> utf16String(const QByteArray &bytes)
{
    // UTF-16 needs whole two-byte units, so an odd byte count fails the value.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    QStringDecoder decoder(QStringConverter::Utf16LE);
    QString text = decoder(bytes);
    // Windows stores the terminating NUL; what follows it is not part of the value.
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

// The data behind "=". nullopt for data that does not parse; an Absent value
// for a deletion.
std::optional<RegistryValue> parseData(QStringView data)
{
    data = data.trimmed();
    if (data.startsWith(u'"')) {
        const QString line = data.toString();
        qsizetype pos = 0;
        auto text = parseQuoted(line, pos);
        if (!text || !onlyTrailingComment(QStringView(line).mid(pos)))
            return std::nullopt;
        return RegistryValue{RegistryValueType::String, *text, 0};
    }
    // "-" deletes the value; the default RegistryValue is Absent, which parse turns into a
    // removal.
    if (data == u"-")
        return RegistryValue{};
    if (data.startsWith(u"dword:", Qt::CaseInsensitive)) {
        QStringView digits = data.mid(6);
        if (const qsizetype semicolon = digits.indexOf(u';'); semicolon >= 0)
            digits = digits.left(semicolon);
        digits = digits.trimmed();
        // At most eight hex digits are allowed, checked one by one, so the number always fits 32
        // bits: "dword:0000002a ; note" gives 42 and "dword:1ffffffff" fails.
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        for (QChar c : digits) {
            const char16_t u = c.unicode();
            if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
                return std::nullopt;
        }
        return RegistryValue{RegistryValueType::Number, {}, digits.toUInt(nullptr, 16)};
    }
    if (!data.startsWith(u"hex", Qt::CaseInsensitive))
        return std::nullopt;
    QStringView rest = data.mid(3);
    uint type = 3; // REG_BINARY
    if (rest.startsWith(u'(')) {
        const qsizetype close = rest.indexOf(u')');
        // close is the index of ")" within rest, so 2 to 9 allows one to eight characters for the
        // type: "hex(2):" has close 2 and one digit.
        if (close < 2 || close > 9)
            return std::nullopt;
        bool ok = false;
        type = rest.mid(1, close - 1).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        rest = rest.mid(close + 1);
    }
    if (!rest.startsWith(u':'))
        return std::nullopt;
    const auto bytes = parseHexBytes(rest.mid(1));
    if (!bytes)
        return std::nullopt;
    // Types 1 and 2 carry UTF-16LE text, so hex(2):41,00,00,00 gives the expandable string "A".
    switch (type) {
    case 1:
    case 2: {
        const auto text = utf16String(*bytes);
        if (!text)
            return std::nullopt;
        return RegistryValue{type == 1 ? RegistryValueType::String : RegistryValueType::ExpandString, *text, 0};
    }
    // Type 4 is a little-endian 32-bit number and needs exactly four bytes: hex(4):2a,00,00,00
    // gives 42.
    case 4:
        if (bytes->size() != 4)
            return std::nullopt;
        return RegistryValue{RegistryValueType::Number,
                             {},
                             std::uint32_t(std::uint8_t(bytes->at(0))) | std::uint32_t(std::uint8_t(bytes->at(1))) << 8
                                 | std::uint32_t(std::uint8_t(bytes->at(2))) << 16
                                 | std::uint32_t(std::uint8_t(bytes->at(3))) << 24};
    // Every other type, plain "hex:" included, is kept as present but unread.
    default:
        return RegistryValue{RegistryValueType::Other, {}, 0};
    }
}

// Physical lines joined where a hex list goes on in the next line ("\" at the
// end). The joined line grows in place: a file of many continuation lines must
// not cost the square of its length.
QStringList logicalLines(const QString &text)
{
    QStringList result;
    QString line;
    bool continuing = false;
    // Example: a line '"x"=hex:01,\' followed by '  02' becomes the one line '"x"=hex:01,02'.
    for (QStringView raw : QStringView(text).split(u'\n')) {
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        if (continuing)
            line += raw.trimmed();
        else
            line = raw.toString();
        QStringView right = QStringView(line);
        while (!right.isEmpty() && right.back().isSpace())
            right.chop(1);
        const QStringView left = right.trimmed();
        // A line continues only when, after its trailing blanks, it ends in a single backslash and
        // is not a section or a comment. A line ending in two backslashes is not continued.
        continuing = !left.startsWith(u'[') && !left.startsWith(u';') && right.endsWith(u'\\')
                     && !right.endsWith(u"\\\\");
        // Cutting at right.size() - 1 drops the backslash together with the blanks after it.
        if (continuing)
            line.truncate(right.size() - 1);
        else
            result.append(line);
    }
    // A file that ends inside a continuation still yields its last joined line.
    if (continuing)
        result.append(line);
    return result;
}

// Sub-keys of key sort right after key + "\" and before key + "]", the next
// character, so one range holds them all.
void eraseKeyAndSubKeys(std::map<QString, QHash<QString, RegistryValue>> &keys, const QString &key)
{
    keys.erase(key);
    // For "a\b" this erases every key from "a\b\" up to, but not including, "a\b]". So "a\b\c"
    // goes, while "a\bc" stays, because 'c' sorts after ']'.
    keys.erase(keys.lower_bound(key + u'\\'), keys.lower_bound(key + u']'));
}

} // namespace

RegistryFile RegistryFile::parse(const QByteArray &content)
{
    RegistryFile file;
    const QStringList lines = logicalLines(decode(content));

    // Blank lines may stand before the header. If the first non-blank line is not exactly the
    // header, the whole file reads as empty.
    qsizetype first = 0;
    while (first < lines.size() && lines[first].trimmed().isEmpty())
        ++first;
    if (first >= lines.size() || lines[first].trimmed() != Header)
        return file;

    // current points into file.m_keys, which std::map keeps at a stable address while more keys
    // are inserted. It is reset at every section line before any erase, so it never points at a
    // removed key.
    QHash<QString, RegistryValue> *current = nullptr;
    for (qsizetype i = first + 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            current = nullptr;
            const qsizetype close = line.lastIndexOf(u']');
            // A line without "]", or with text other than a comment after it, skips the section.
            // Because current stays null, the values that follow it are dropped as well.
            if (close < 1 || !onlyTrailingComment(QStringView(line).mid(close + 1)))
                continue;
            QStringView inner = QStringView(line).mid(1, close - 1);
            // "[-key]" removes the key and all its sub-keys, and the value lines after it are
            // ignored.
            if (inner.startsWith(u'-')) {
                const QString key = normalizeKey(inner.mid(1).toString());
                if (key.isEmpty())
                    continue;
                eraseKeyAndSubKeys(file.m_keys, key);
                continue;
            }
            const QString key = normalizeKey(inner.toString());
            if (!key.isEmpty())
                current = &file.m_keys[key];
            continue;
        }
        // Value lines before the first section, or after a rejected or deleting one, go nowhere.
        if (!current)
            continue;

        QString name;
        qsizetype pos = 0;
        // "@" is the default value and is stored under the empty name.
        if (line.startsWith(u'@')) {
            pos = 1;
        } else {
            auto quoted = parseQuoted(line, pos);
            if (!quoted)
                continue;
            name = *quoted;
        }
        while (pos < line.size() && line[pos].isSpace())
            ++pos;
        if (pos >= line.size() || line[pos] != u'=')
            continue;
        const auto value = parseData(QStringView(line).mid(pos + 1));
        if (!value)
            continue;
        // insert replaces an earlier line with the same lowercased name, so the last line wins.
        if (value->type == RegistryValueType::Absent)
            current->remove(name.toLower());
        else
            current->insert(name.toLower(), *value);
    }
    return file;
}

RegistryFile RegistryFile::load(const QString &path)
{
    SmallFileError error;
    const std::optional<QByteArray> data = readSmallRegularFile(path, MaxFileBytes, &error);
    // load always returns a registry: a failed read gives an empty one, and only failures not
    // flagged as missing are printed.
    if (!data) {
        // Missing means nobody is logged in; anything else is a fault the
        // administrator can mend, so it is named, and also reads as empty.
        if (!error.missing)
            std::fprintf(stderr, "%s\n",
                         qUtf8Printable(QStringLiteral("Die Registrierungsdatei \"%1\" kann nicht gelesen werden: %2")
                                            .arg(path, error.reason)));
        return {};
    }
    return parse(*data);
}

RegistryValue RegistryFile::value(const QString &keyPath, const QString &name) const
{
    // An unknown key and an unknown name both give the default RegistryValue, whose type is
    // Absent.
    const auto key = m_keys.find(normalizeKey(keyPath));
    if (key == m_keys.cend())
        return {};
    return key->second.value(name.toLower());
}

bool RegistryFile::hasKey(const QString &keyPath) const
{
    // A key counts as present even without values, as after a lone "[HKCU\X]" line.
    return m_keys.count(normalizeKey(keyPath)) != 0;
}
