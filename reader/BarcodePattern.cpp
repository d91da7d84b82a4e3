/*
 * Checks a decoded text against the Pattern setting. matches splits the pattern at each unescaped
 * '|', tokenize turns each alternative into tokens, and matchOne runs those tokens over the whole
 * text; the first alternative that matches ends the search.
 */
#include "BarcodePattern.h"

#include <vector>

namespace {

struct Token
{
    // Run stands for '*' and is handled only in matchOne; single never accepts it.
    enum class Kind { Literal, Any, Run, Digit, Letter } kind;
    QChar ch;
};

std::vector<Token> tokenize(QStringView alt)
{
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < alt.size(); ++i) {
        const QChar c = alt[i];
        // A '\' as the last character has nothing to escape, so it falls through and becomes a
        // literal backslash.
        if (c == QLatin1Char('\\') && i + 1 < alt.size())
            tokens.push_back({Token::Kind::Literal, alt[++i]});
        else if (c == QLatin1Char('?'))
            tokens.push_back({Token::Kind::Any, c});
        else if (c == QLatin1Char('*'))
            tokens.push_back({Token::Kind::Run, c});
        else if (c == QLatin1Char('#'))
            tokens.push_back({Token::Kind::Digit, c});
        else if (c == QLatin1Char('@'))
            tokens.push_back({Token::Kind::Letter, c});
        else
            tokens.push_back({Token::Kind::Literal, c});
    }
    return tokens;
}

bool single(const Token &t, QChar c)
{
    switch (t.kind) {
    case Token::Kind::Literal: return t.ch == c;
    case Token::Kind::Any: return true;
    case Token::Kind::Digit: return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    case Token::Kind::Letter: return c.isLetter();
    case Token::Kind::Run: break;
    }
    return false;
}

// Dynamic programming over (token, character): linear in both, so that a
// pattern of many '*' cannot take exponential time on a long text.
bool matchOne(const std::vector<Token> &tokens, const QString &text)
{
    const size_t n = static_cast<size_t>(text.size());
    // cur[i] is set when the tokens so far can consume exactly the first i characters. For "A*" on
    // "AB": after A, cur is {0,1,0}; after *, it is {0,1,1}; so cur[2] reports a match.
    std::vector<char> cur(n + 1, 0), next(n + 1, 0);
    cur[0] = 1;
    for (const Token &t : tokens) {
        std::fill(next.begin(), next.end(), 0);
        if (t.kind == Token::Kind::Run) {
            char seen = 0;
            for (size_t i = 0; i <= n; ++i) {
                // A run may swallow any number of characters, so every position at or after a
                // reachable one becomes reachable.
                seen = seen || cur[i];
                next[i] = seen;
            }
        } else {
            for (size_t i = 0; i < n; ++i)
                if (cur[i] && single(t, text[static_cast<qsizetype>(i)]))
                    next[i + 1] = 1;
        }
        std::swap(cur, next);
    }
    // An alternative with no tokens leaves only cur[0] set, so it matches only the empty text; a
    // pattern such as "a|" therefore also accepts an empty text.
    return cur[n] != 0;
}

} // namespace

bool BarcodePattern::matches(const QString &pattern, const QString &text)
{
    if (pattern.isEmpty())
        return true;
    // Split at '|' that is not escaped.
    qsizetype start = 0;
    for (qsizetype i = 0; i <= pattern.size(); ++i) {
        // The escaped character is skipped here only so that an escaped '|' does not split the
        // pattern; tokenize handles the escape itself.
        if (i + 1 < pattern.size() && pattern[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (i == pattern.size() || pattern[i] == QLatin1Char('|')) {
            if (matchOne(tokenize(QStringView(pattern).mid(start, i - start)), text))
                return true;
            start = i + 1;
        }
    }
    return false;
}
