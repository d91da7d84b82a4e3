/*
 * Implements the check-character tests, the UPC-E expansion and the Code 39 full ASCII mapping,
 * and presentedData chains them as an area's settings ask. For Code 39 the check character is
 * tested and perhaps dropped before the full ASCII mapping and the stars, so the check covers the
 * raw decoded characters. For EAN and UPC the check is made on the full number in every case, with
 * UPC-E first written out as UPC-A.
 */
#include "CodeRules.h"

#include "U_misc.h"

#include <cstring>

namespace CodeRules {

bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool gtinCheckOk(const QString &digits)
{
    if (!allDigits(digits) || digits.size() < 2)
        return false;
    int sum = 0;
    // n is the index of the check digit. The loop walks the digits leftwards from the one before
    // it, weighting the first by 3. For "96385074" the sum is 86 and (10 - 6) % 10 = 4, the last
    // digit. The outer % 10 turns a sum ending in 0 into 0 rather than 10.
    const qsizetype n = digits.size() - 1;
    for (qsizetype i = 0; i < n; ++i) {
        const int d = digits[n - 1 - i].unicode() - '0';
        sum += (i % 2 == 0) ? 3 * d : d;
    }
    return (10 - sum % 10) % 10 == digits[n].unicode() - '0';
}

QString upceToUpca(const QString &upce)
{
    if (upce.size() != 8 || !allDigits(upce))
        return {};
    const QString ns = upce.left(1), d = upce.mid(1, 6), check = upce.right(1);
    QString body;
    // The last of the six digits picks the expansion. Every branch builds a 10-digit body, so the
    // result always has 12 digits. Example: 0, 123455, 7 takes the default branch and becomes
    // 012345000057.
    switch (d[5].unicode()) {
    case '0':
    case '1':
    case '2':
        body = d.left(2) + d[5] + QStringLiteral("0000") + d.mid(2, 3);
        break;
    case '3':
        body = d.left(3) + QStringLiteral("00000") + d.mid(3, 2);
        break;
    case '4':
        body = d.left(4) + QStringLiteral("00000") + d[4];
        break;
    default:
        body = d.left(5) + QStringLiteral("0000") + d[5];
        break;
    }
    return ns + body + check;
}

namespace {
const char *const Code39Chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
}

bool code39CheckOk(const QString &text)
{
    if (text.size() < 2)
        return false;
    int sum = 0;
    // The loop stops before the last character, the check character itself. Each character's value
    // is its position in Code39Chars, 0 to 42. For "ABL", A is 10 and B is 11, which sum to 21,
    // and Code39Chars[21] is L, so the check passes.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        // strchr would find the terminating NUL for a NUL in the text.
        if (text[i].unicode() == 0 || text[i].unicode() > 127)
            return false;
        const char *p = std::strchr(Code39Chars, text[i].toLatin1());
        if (!p)
            return false;
        sum += static_cast<int>(p - Code39Chars);
    }
    return text.back() == QLatin1Char(Code39Chars[sum % 43]);
}

QString code39Extended(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool shift =
            c == QLatin1Char('$') || c == QLatin1Char('%') || c == QLatin1Char('/') || c == QLatin1Char('+');
        // A shift as the last character has no partner and is kept as it is.
        if (!shift || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const char16_t next = text[i + 1].unicode();
        int code = -1;
        if (c == QLatin1Char('$') && next >= 'A' && next <= 'Z')
            code = next - 'A' + 1;
        else if (c == QLatin1Char('+') && next >= 'A' && next <= 'Z')
            code = next - 'A' + 'a';
        else if (c == QLatin1Char('/') && next >= 'A' && next <= 'O')
            code = next - 'A' + '!';
        else if (c == QLatin1Char('/') && next == 'Z')
            code = ':';
        else if (c == QLatin1Char('%')) {
            static const char *const pct = "\x1b\x1c\x1d\x1e\x1f;<=>?[\\]^_{|}~\x7f";
            if (next >= 'A' && next <= 'T')
                code = static_cast<unsigned char>(pct[next - 'A']);
            else if (next == 'U')
                code = 0;
            else if (next == 'V')
                code = '@';
            else if (next == 'W')
                code = '`';
            else if (next >= 'X' && next <= 'Z')
                code = 0x7f;
        }
        // A pair without a meaning, such as "$1", keeps the shift character. The next pass of the
        // loop then handles the following character on its own.
        if (code < 0) {
            out += c;
            continue;
        }
        out += QChar(code);
        // Skips the letter that was consumed with the shift, so "+A" yields the single character
        // "a".
        ++i;
    }
    return out;
}

std::optional<QString> presentedData(std::int32_t type, const QString &decoded, const Presentation &p)
{
    using namespace BarcodeFlag;
    QString data = decoded;
    if (type == Code39) {
        if (p.code39Checksum) {
            if (!code39CheckOk(data))
                return std::nullopt;
            // The check character is dropped only after it has been verified.
            if (!p.showCheckDigit)
                data.chop(1);
        }
        if (p.extendedCode39)
            data = code39Extended(data);
        if (!p.code39StartStop)
            data = QLatin1Char('*') + data + QLatin1Char('*');
    } else if (type == Ean8 || type == Ean13 || type == UpcA || type == UpcE) {
        // Anything that is not 8 digits expands to an empty string, which gtinCheckOk rejects, so
        // such a reading yields nothing.
        const QString full = type == UpcE ? upceToUpca(data) : data;
        if (!gtinCheckOk(full))
            return std::nullopt;
        if (type == UpcE && p.convertUpceToEan13)
            data = QLatin1Char('0') + full;
        if (!p.showCheckDigit)
            data.chop(1);
    }
    // Types other than Code 39 and the EAN/UPC family come back unchanged.
    return data;
}

} // namespace CodeRules
