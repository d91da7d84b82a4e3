/*
 * Each function throws an AppError carrying a German text that names the file and, where one page
 * is at fault, the page, so none of them returns to its caller. The page-file code calls them at
 * the point of failure instead of building messages itself.
 */
#include "PageErrors.h"

#include "AppError.h"
#include "PageFile.h"

namespace PageErrors {

void notFound(const QString &path)
{
    throw AppError(QStringLiteral("Die Bilddatei \"%1\" wurde nicht gefunden.").arg(path));
}

void notAFile(const QString &path, bool folder)
{
    // folder picks the text: true for a directory, false for anything else that exists but is no
    // regular file.
    throw AppError(folder ? QStringLiteral("\"%1\" ist ein Ordner, keine Bilddatei.").arg(path)
                          : QStringLiteral("\"%1\" ist keine gewöhnliche Datei (etwa eine Pipe oder ein Gerät), keine "
                                           "Bilddatei.")
                                .arg(path));
}

void empty(const QString &path)
{
    throw AppError(QStringLiteral("Die Bilddatei \"%1\" ist leer.").arg(path));
}

void cannotOpen(const QString &path, const QString &why)
{
    throw AppError(QStringLiteral("Die Bilddatei \"%1\" kann nicht geöffnet werden (%2).").arg(path, why));
}

void unsupported(const QString &path)
{
    throw AppError(QStringLiteral("Das Format der Bilddatei \"%1\" wird nicht unterstützt.").arg(path));
}

void unsupportedPage(const QString &path, int page, const QString &why)
{
    // The two-argument arg fills %2 and %3 in a single pass, so a path that itself contains a
    // percent marker is not substituted again by the reason text.
    throw AppError(QStringLiteral("Das Format von Seite %1 der Bilddatei \"%2\" wird nicht unterstützt (%3).")
                       .arg(page)
                       .arg(path, why));
}

void damaged(const QString &path, const QString &why)
{
    throw AppError(QStringLiteral("Die Bilddatei \"%1\" ist beschädigt oder unvollständig (%2).").arg(path, why));
}

void pageDamaged(const QString &path, int page, const QString &why)
{
    throw AppError(QStringLiteral("Seite %1 der Bilddatei \"%2\" ist beschädigt oder unvollständig (%3).")
                       .arg(page)
                       .arg(path, why));
}

void tagDamaged(const QString &path, int page, unsigned tag, const QString &why)
{
    // The tag goes in as a decimal number, e.g. 32932.
    throw AppError(QStringLiteral("Das TIFF-Feld %1 auf Seite %2 der Bilddatei \"%3\" ist unlesbar (%4).")
                       .arg(tag)
                       .arg(page)
                       .arg(path, why));
}

void tooLarge(const QString &path, int page, qint64 width, qint64 height)
{
    // The limits in the text come from PageFile's constants, so with MaxPixels 250'000'000 and
    // MaxSide 30000 it reads "höchstens 250 Millionen Pixel und 30000 Pixel je Kante".
    throw AppError(QStringLiteral("Seite %1 der Bilddatei \"%2\" ist mit %3 x %4 Pixeln zu groß (höchstens %5 Millionen "
                                  "Pixel und %6 Pixel je Kante).")
                       .arg(page)
                       .arg(path)
                       .arg(width)
                       .arg(height)
                       .arg(PageFile::MaxPixels / 1'000'000)
                       .arg(PageFile::MaxSide));
}

void noMemory(const QString &path, int page, qint64 width, qint64 height)
{
    throw AppError(QStringLiteral("Für Seite %1 der Bilddatei \"%2\" (%3 x %4 Pixel) reicht der Speicher nicht.")
                       .arg(page)
                       .arg(path)
                       .arg(width)
                       .arg(height));
}

void passwordProtected(const QString &path)
{
    throw AppError(
        QStringLiteral("Die PDF-Datei \"%1\" ist durch ein Kennwort geschützt und kann nicht geöffnet werden.").arg(path));
}

void noSuchPage(const QString &path, int page, int pageCount)
{
    // One page gets "nur eine Seite", every other count a number, e.g. page 5 of a 3-page file
    // gives "hat keine Seite 5; sie hat 3 Seiten".
    const QString has = pageCount == 1 ? QStringLiteral("nur eine Seite") : QStringLiteral("%1 Seiten").arg(pageCount);
    throw AppError(QStringLiteral("Die Bilddatei \"%1\" hat keine Seite %2; sie hat %3.").arg(path).arg(page).arg(has));
}

void cannotWrite(const QString &path)
{
    throw AppError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(path));
}

} // namespace PageErrors
