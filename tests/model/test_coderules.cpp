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
    for (const auto &c : cases)
        EXPECT_EQ(code39Extended(QString::fromLatin1(c.plain)), c.extended) << c.plain;
}
