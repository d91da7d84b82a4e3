#include "PasswordMask.h"

#include <QRegularExpression>

namespace {

const QString Mask = QStringLiteral("*****");

QString maskLine(QString line)
{
    static const QRegularExpression scheme(QStringLiteral("postgres(?:ql)?://"),
                                           QRegularExpression::CaseInsensitiveOption);
    qsizetype from = 0;
    QRegularExpressionMatch match;
    while ((match = scheme.match(line, from)).hasMatch()) {
        const qsizetype start = match.capturedEnd();
        const QRegularExpressionMatch following = scheme.match(line, start);
        const qsizetype end = following.hasMatch() ? following.capturedStart() : line.size();
        // A password typed without percent-encoding may hold "/", "?" or "@":
        // the last "@" ends the login, even if that masks more than the password.
        const qsizetype at = line.lastIndexOf(u'@', end - 1);
        const qsizetype colon = at >= start ? line.indexOf(u':', start) : -1;
        if (colon >= 0 && colon < at) {
            line.replace(colon + 1, at - colon - 1, Mask);
            from = colon + 1 + Mask.size() + 1;
        } else {
            from = end;
        }
    }
    static const QString jetKey = QStringLiteral(";Jet OLEDB:Database Password=");
    const qsizetype jet = line.indexOf(jetKey);
    if (jet >= 0 && jet + jetKey.size() < line.size())
        line = line.left(jet + jetKey.size()) + Mask;
    return line;
}

} // namespace

QString maskPasswords(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line = maskLine(line);
    return lines.join(u'\n');
}
