/*
 * Applies the area naming rules to the list's captions. It builds a default name numbered past the
 * entry count, and it checks a typed name before that name is taken.
 */
#include "AreaNaming.h"

#include "TextCharacters.h"

bool areaNameTaken(const QStringList &captions, const QString &name)
{
    return captions.contains(name, Qt::CaseSensitive);
}

QString nextFreeAreaName(const QStringList &captions)
{
    // At most captions.size() numbers can be taken, so this ends within
    // captions.size() + 1 steps.
    qsizetype n = captions.size() + 1;
    // Searching starts at the entry count plus one. With captions {"2 Barcode-Bereich"}, n starts
    // at 2, which is taken, so the result is "3 Barcode-Bereich".
    while (areaNameTaken(captions, QString::number(n) + AreaNameSuffix))
        ++n;
    return QString::number(n) + AreaNameSuffix;
}

bool isAcceptableAreaName(const QStringList &captions, const QString &name)
{
    if (areaNameTaken(captions, name))
        return false;
    if (name.startsWith(ReservedNamePrefix, Qt::CaseSensitive))
        return false;
    return name != NoAreaNodeText;
}

QString refusedCharacterInNameText(const QString &name)
{
    const auto at = firstRefusedCharacter(name);
    if (!at)
        return {};
    return QStringLiteral("Der Name enthält %1. Bitte geben Sie den Namen ohne dieses Zeichen ein.")
        .arg(describeCharacterAt(name, *at));
}
