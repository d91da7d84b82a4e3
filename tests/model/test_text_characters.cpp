/*
 * Tests which characters the dialogs refuse and which the save cannot store, and how a refused one
 * is named and shown. The returned positions index UTF-16 code units. The description counts whole
 * characters, so a surrogate pair counts once.
 */
#include "TextCharacters.h"

#include <gtest/gtest.h>

namespace {

// Together, High then Low form one surrogate pair; each alone, or Low before High, is a lone
// surrogate.
const QChar High(char16_t(0xD83D));
const QChar Low(char16_t(0xDE00));

struct CharacterCase
{
    const char *label;
    QString text;
    std::optional<qsizetype> refused;  // by the dialogs
    std::optional<qsizetype> unstorable; // by the save
    const char *described;               // of the refused character
};

TEST(TextCharacters, RefusesControlsAndLoneSurrogatesAndNothingElse)
{
    // In these cases, C0 controls, DEL and lone surrogates are refused, while C1 controls, a
    // direction override, the no-break space, the BOM and U+FFFF pass. Of the refused ones, the
    // save cannot store only NUL and lone surrogates, so a tab before a NUL gives 0 for the
    // dialogs and 1 for the save.
    const CharacterCase cases[] = {
        {"plain", QStringLiteral("Rechnungsnummer"), {}, {}, ""},
        {"any other script", QStringLiteral("Größe € 😀 条形码 שלום \u202E\u00A0\u0080\u009F\uFEFF\uFFFF"), {}, {}, ""},
        {"nul", QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("c"), 2, 2,
         "das Steuerzeichen U+0000 (Nullzeichen) an Stelle 3"},
        {"tab", QStringLiteral("a\tb"), 1, {}, "das Steuerzeichen U+0009 (Tabulator) an Stelle 2"},
        {"line feed", QStringLiteral("a\nb"), 1, {}, "das Steuerzeichen U+000A (Zeilenvorschub) an Stelle 2"},
        {"carriage return", QStringLiteral("\r"), 0, {}, "das Steuerzeichen U+000D (Wagenrücklauf) an Stelle 1"},
        {"unit separator", QStringLiteral("x\x1f"), 1, {}, "das Steuerzeichen U+001F an Stelle 2"},
        {"delete", QStringLiteral("x\x7f"), 1, {}, "das Steuerzeichen U+007F (Löschzeichen) an Stelle 2"},
        // An emoji before it counts as one character.
        {"after an emoji", QStringLiteral("😀\x01"), 2, {}, "das Steuerzeichen U+0001 an Stelle 2"},
        {"lone high surrogate at the end", QStringLiteral("😀a") + High, 3, 3,
         "das einzelne Surrogat U+D83D an Stelle 3"},
        {"lone high surrogate before a letter", QString(High) + QStringLiteral("a"), 0, 0,
         "das einzelne Surrogat U+D83D an Stelle 1"},
        {"lone low surrogate", QStringLiteral("a") + Low, 1, 1, "das einzelne Surrogat U+DE00 an Stelle 2"},
        {"swapped pair", QString(Low) + High, 0, 0, "das einzelne Surrogat U+DE00 an Stelle 1"},
        {"tab before nul", QStringLiteral("\t") + QChar(u'\0'), 0, 1, "das Steuerzeichen U+0009 (Tabulator) an Stelle 1"},
    };
    for (const CharacterCase &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(firstRefusedCharacter(c.text), c.refused);
        EXPECT_EQ(firstUnstorableCharacter(c.text), c.unstorable);
        if (c.refused) {
            EXPECT_EQ(describeCharacterAt(c.text, *c.refused).toStdString(), c.described);
        }
    }
}

TEST(TextCharacters, PrintableTextShowsRefusedCharactersAsReplacements)
{
    // Each refused code unit becomes one U+FFFD, while a valid surrogate pair is kept.
    EXPECT_EQ(printableText(QStringLiteral("a\tb") + QChar(u'\0') + High + QStringLiteral("😀")),
              QStringLiteral("a\uFFFDb\uFFFD\uFFFD😀"));
}

} // namespace
