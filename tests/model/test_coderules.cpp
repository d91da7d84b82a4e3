/*
 * Tests the barcode data rules: GTIN and Code 39 check characters, UPC-E written out as UPC-A,
 * Code 39 full-ASCII pairs, and presentedData. presentedData applies a Presentation's settings to
 * decoded data for a code type, and a failed check yields nothing.
 */
#include "CodeRules.h"

#include <gtest/gtest.h>

using namespace CodeRules;

TEST(CodeRules, CheckDigits)
{
    struct
    {
        const char *text;
        bool gtin;
        bool code39;
    } const cases[] = {
        {"4006381333931", true, false}, {"4006381333932", false, false}, {"96385074", true, false},
        {"036000291452", true, false},  {"ABL", false, true},             {"ABC", false, false},
        {"", false, false},             {"7", false, false},              {"12A4", false, false},
    };
    // For 4006381333931, the first twelve digits weighted 1, 3, 1, … sum to 89, so the check digit
    // is 1. For ABL, A=10 and B=11 sum to 21, which is L in Code 39's set of 43.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gtinCheckOk(QString::fromLatin1(c.text)), c.gtin);
        EXPECT_EQ(code39CheckOk(QString::fromLatin1(c.text)), c.code39);
    }
    // Characters outside Code 39's set never pass, a NUL included.
    EXPECT_FALSE(code39CheckOk(QStringLiteral("a0")));
    EXPECT_FALSE(code39CheckOk(QString(QChar(0)) + QStringLiteral("0")));
    EXPECT_FALSE(code39CheckOk(QStringLiteral("ÄÄ")));
}

TEST(CodeRules, UpcEWrittenOutAsUpcA)
{
    struct
    {
        const char *upce;
        const char *upca;
    } const cases[] = {
        {"01234505", "012000003455"}, {"01234515", "012100003455"}, {"01234535", "012300000455"},
        {"01234545", "012340000055"}, {"01234565", "012345000065"}, {"0123456", ""},
        {"0123456X", ""},
    };
    // 01234505 ends in 0, so 12345 splits as 12, five zeros and 345, with check digit 5. Seven
    // characters or a non-digit give an empty string.
    for (const auto &c : cases)
        EXPECT_EQ(upceToUpca(QString::fromLatin1(c.upce)), QString::fromLatin1(c.upca)) << c.upce;
}

TEST(CodeRules, Code39FullAscii)
{
    struct
    {
        const char *plain;
        QString extended;
    } const cases[] = {
        {"+A+Z", QStringLiteral("az")},  {"/A/O/Z", QStringLiteral("!/:")}, {"$A$Z", QStringLiteral("\x01\x1a")},
        {"%A%F%V%W%X", QStringLiteral("\x1b;@`\x7f")}, {"%U", QString(QChar(0))}, {"AB+", QStringLiteral("AB+")},
        {"+1/P", QStringLiteral("+1/P")}, {"%%A", QStringLiteral("%\x1b")},
    };
    // A sign followed by a letter becomes one character. Where no valid pair follows, as in AB+ or
    // +1, the sign stays; in %%A the first % stays and %A becomes ESC.
    for (const auto &c : cases)
        EXPECT_EQ(code39Extended(QString::fromLatin1(c.plain)), c.extended) << c.plain;
}

// What each setting makes of the data, alone and together; a failed check
// gives nothing, whatever else is asked for.
TEST(CodeRules, PresentedData)
{
    const Presentation plain;
    Presentation hiddenCheck;
    hiddenCheck.code39Checksum = true;
    hiddenCheck.showCheckDigit = false;
    Presentation allCode39 = hiddenCheck;
    allCode39.extendedCode39 = true;
    allCode39.code39StartStop = false;
    Presentation upceAsEan;
    upceAsEan.convertUpceToEan13 = true;
    upceAsEan.showCheckDigit = false;
    struct
    {
        const char *name;
        std::int32_t type;
        const char *decoded;
        Presentation p;
        std::optional<QString> expected;
    } const cases[] = {
        {"Code 39 as decoded", 1, "+A/A", plain, QStringLiteral("+A/A")},
        {"Code 39 check character hidden", 1, "CODE39W", hiddenCheck, QStringLiteral("CODE39")},
        {"Code 39 wrong check character", 1, "CODE39X", hiddenCheck, std::nullopt},
        {"Code 39 check hidden, full ASCII, with start and stop", 1, "+A/AF", allCode39, QStringLiteral("*a!*")},
        {"EAN-13 check digit hidden", 64, "4006381333931", hiddenCheck, QStringLiteral("400638133393")},
        {"EAN-13 wrong check digit", 64, "4006381333932", plain, std::nullopt},
        {"UPC-E as EAN-13 without check digit", 512, "01234565", upceAsEan, QStringLiteral("001234500006")},
        {"UPC-E whose expansion fails", 512, "01234566", plain, std::nullopt},
        {"Codabar untouched", 16, "A123B", allCode39, QStringLiteral("A123B")},
    };
    // The check runs on the plain data. F is the Code 39 check of +A/A (41+10+40+10=101, 101 mod
    // 43 = 15), so F is dropped before +A/A expands to a!. 01234565 expands to 012345000065, gains
    // a leading 0 and loses its check digit.
    for (const auto &c : cases)
        EXPECT_EQ(presentedData(c.type, QString::fromLatin1(c.decoded), c.p), c.expected) << c.name;
}
