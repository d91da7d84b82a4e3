#include "PostgresAddress.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

bool hasScheme(const QString &text, const QString &scheme)
{
    return text.startsWith(scheme + QStringLiteral("://"), Qt::CaseInsensitive);
}

std::optional<PostgresAddress> refuse(QString *whyNot, const QString &reason)
{
    if (whyNot)
        *whyNot = QStringLiteral("Die Serveradresse ist ungültig: ") + reason;
    return std::nullopt;
}

// A value in libpq's connection text: in single quotes, with backslash and
// quote escaped by a backslash.
QString libpqQuoted(QString value)
{
    value.replace(u'\\', QStringLiteral("\\\\"));
    value.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + value + u'\'';
}

} // namespace

bool PostgresAddress::looksLikeUri(const QString &dataSource)
{
    return hasScheme(dataSource, QStringLiteral("postgresql")) || hasScheme(dataSource, QStringLiteral("postgres"));
}

std::optional<PostgresAddress> PostgresAddress::parse(const QString &dataSource, QString *whyNot)
{
    if (!looksLikeUri(dataSource))
        return refuse(whyNot, QStringLiteral("sie beginnt nicht mit postgresql://."));
    const QUrl url(dataSource, QUrl::StrictMode);
    if (!url.isValid())
        return refuse(whyNot, QStringLiteral("sie ist keine gültige URI (reservierte Zeichen in Benutzername oder "
                                             "Passwort müssen als %xx geschrieben werden)."));
    if (url.hasFragment())
        return refuse(whyNot, QStringLiteral("ein Teil nach „#“ ist nicht erlaubt."));

    PostgresAddress address;
    address.Host = url.host(QUrl::FullyDecoded);
    address.Port = url.port(-1);
    address.User = url.userName(QUrl::FullyDecoded);
    address.Password = url.password(QUrl::FullyDecoded);
    QString path = url.path(QUrl::FullyDecoded);
    address.DatabaseName = path.mid(1);
    if (!path.startsWith(u'/') || address.DatabaseName.isEmpty() || address.DatabaseName.contains(u'/'))
        return refuse(whyNot, QStringLiteral("der Datenbankname fehlt oder enthält „/“."));

    if (url.hasQuery()) {
        static const QStringList sslModes{QStringLiteral("disable"),   QStringLiteral("allow"),
                                          QStringLiteral("prefer"),    QStringLiteral("require"),
                                          QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
        QStringList seen;
        const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
        for (const auto &[key, value] : items) {
            if (seen.contains(key))
                return refuse(whyNot, QStringLiteral("die Option „%1“ ist mehr als einmal angegeben.").arg(key));
            seen << key;
            if (key == QStringLiteral("sslmode")) {
                if (!sslModes.contains(value))
                    return refuse(whyNot, QStringLiteral("sslmode „%1“ gibt es nicht (erlaubt: %2).")
                                              .arg(value, sslModes.join(QStringLiteral(", "))));
                address.SslMode = value;
            } else if (key == QStringLiteral("sslrootcert")) {
                // Qt's driver turns every ";" of the options into a blank.
                if (value.isEmpty() || value.contains(u';'))
                    return refuse(whyNot, QStringLiteral("sslrootcert braucht einen Dateipfad ohne „;“."));
                address.SslRootCert = value;
            } else {
                return refuse(whyNot, QStringLiteral("die Option „%1“ wird nicht unterstützt (nur sslmode und "
                                                     "sslrootcert).").arg(key));
            }
        }
    }
    return address;
}

QString PostgresAddress::libpqOptions() const
{
    QStringList options;
    if (!SslMode.isEmpty())
        options << QStringLiteral("sslmode=") + SslMode;
    if (!SslRootCert.isEmpty())
        options << QStringLiteral("sslrootcert=") + libpqQuoted(SslRootCert);
    return options.join(u' ');
}
