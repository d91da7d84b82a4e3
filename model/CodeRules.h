#pragma once

#include <QString>

// Rules of the code families that do not depend on how a code was read: check
// characters, the UPC-E expansion and Code 39 full ASCII. They decide what an
// area's settings make of a reading (check digit shown or not, UPC-E as
// EAN-13, Code 39 with start and stop characters), so that a reading taken
// with open settings can be judged as the area would judge it.
namespace CodeRules {

// At least one character, every one of them 0 to 9.
bool allDigits(const QString &text);

// The last digit is the modulo-10 check digit (weights 3 and 1 from the
// right) of the digits before it: EAN-8, EAN-13, UPC-A.
bool gtinCheckOk(const QString &digits);

// An 8-digit UPC-E (number system, six digits, check digit) written out as
// the 12-digit UPC-A; empty for anything else.
QString upceToUpca(const QString &upce);

// The last character is the modulo-43 check character of the ones before.
bool code39CheckOk(const QString &text);

// Full ASCII Code 39: a shift character ($ % / +) and a letter stand for one
// character; a pair that means nothing stays as it is.
QString code39Extended(const QString &text);

} // namespace CodeRules
