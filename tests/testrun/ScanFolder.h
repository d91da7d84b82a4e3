#pragma once

#include "BatchDefinitions.h"

#include <QRect>
#include <QString>
#include <QStringList>

// A small folder of scans the test run meets, written by the test: pages with
// a Code 128 "Belegnummer" and an EAN-13, and the two areas that read them.
//
//   01-gut.tif            both codes
//   02-ohne-ean.tif       the EAN-13 left out: "kein Code" for area 2
//   03-kurz.tif           a Code 128 of 6 characters: refused by the length
//   04-kaputt.tif         cut off after a few bytes: an error for both areas
//   sub/05-gut.png        both codes, in a sub-folder
struct ScanFolder
{
    static inline const QString Number = QStringLiteral("BELEG-2024-17");
    static inline const QString Ean = QStringLiteral("4006381333931");

    // Writes the pages into dir; returns the definitions of the two areas
    // (area 1 "Belegnummer", Code 128, length 13; area 2 "EAN", EAN-13 read
    // without its check digit, as the area setting has it).
    static BatchDefinitions write(const QString &dir, int copiesOfGood = 0);

    // The boxes of the two codes on every page, in page pixels.
    static QRect numberBox();
    static QRect eanBox();
    static QSize pageSize();
};
