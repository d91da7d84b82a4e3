#pragma once

#include <QString>
#include <optional>

// Characters of area names and patterns that the tool will not take. Every
// other character (umlauts, €, emoji, any script) is allowed.

// What the name dialog and the pattern field refuse in a new text: a control
// character (U+0000 to U+001F, U+007F), which nobody sees in a list entry,
// or a lone surrogate, which is no character at all. The index of the first.
std::optional<qsizetype> firstRefusedCharacter(const QString &text);

// What SQL text cannot carry to the database unchanged: NUL ends the
// statement text early, a lone surrogate has no UTF-8 form. Stored texts with
// other control characters (line breaks, tabs) are kept as they are.
std::optional<qsizetype> firstUnstorableCharacter(const QString &text);

// The character at index for a German message, with its place counted in
// characters from 1: "das Steuerzeichen U+0009 (Tabulator) an Stelle 4",
// "das einzelne Surrogat U+D83D an Stelle 2".
QString describeCharacterAt(const QString &text, qsizetype index);

// The text with each control character and lone surrogate shown as U+FFFD,
// so that a message box can show it.
QString printableText(const QString &text);
