#pragma once

#include <QString>

#include <cstdint>
#include <optional>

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

// The settings that change what a code's data reads as.
struct Presentation
{
    bool code39Checksum = false;     // Code 39's last character is a check character
    bool showCheckDigit = true;      // that character, and EAN/UPC's check digit, stay in the data
    bool extendedCode39 = false;     // Code 39 full ASCII
    bool code39StartStop = true;     // false: Code 39 data reads *DATA*
    bool convertUpceToEan13 = false; // UPC-E written out as the EAN-13 it stands for
};

// The data a code of type (BarcodeFlag) reads as, from the data its decoder
// gives (Code 39 without start and stop, every check digit included).
// Nothing when a check fails: Code 39's check character where code39Checksum
// asks for it, the check digit of EAN and UPC always. The reader reports this,
// and whoever judges a code read with other settings asks it again with the
// area's.
std::optional<QString> presentedData(std::int32_t type, const QString &decoded, const Presentation &p);

} // namespace CodeRules
