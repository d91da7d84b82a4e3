#pragma once

#include <QString>

// The German texts of every page-reading failure. A text names the file, and
// the page where one page is at fault, so that a user with a long document
// knows where to look.
namespace PageErrors {

[[noreturn]] void notFound(const QString &path);
[[noreturn]] void notAFile(const QString &path, bool folder);
[[noreturn]] void empty(const QString &path);
[[noreturn]] void cannotOpen(const QString &path, const QString &why);
[[noreturn]] void unsupported(const QString &path);
[[noreturn]] void unsupportedPage(const QString &path, int page, const QString &why);
[[noreturn]] void damaged(const QString &path, const QString &why);
[[noreturn]] void pageDamaged(const QString &path, int page, const QString &why);
[[noreturn]] void tagDamaged(const QString &path, int page, unsigned tag, const QString &why);
[[noreturn]] void tooLarge(const QString &path, int page, qint64 width, qint64 height);
[[noreturn]] void noMemory(const QString &path, int page, qint64 width, qint64 height);
[[noreturn]] void passwordProtected(const QString &path);
[[noreturn]] void noSuchPage(const QString &path, int page, int pageCount);
[[noreturn]] void cannotWrite(const QString &path);

} // namespace PageErrors
