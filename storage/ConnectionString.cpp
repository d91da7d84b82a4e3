/*
 * Splits the host's connection string into its data source and password, and builds a connection
 * string from the fixed template and a path. Parsing takes the text between fixed markers rather
 * than splitting on semicolons.
 */
#include "ConnectionString.h"

namespace {
const QString DataSourceKey = QStringLiteral("Data Source=");
const QString PasswordKey = QStringLiteral(";Jet OLEDB:Database Password=");
}

std::optional<ConnectionString> ConnectionString::parse(const QString &text)
{
    const qsizetype sourceKey = text.indexOf(DataSourceKey);
    if (sourceKey < 0)
        return std::nullopt;
    const qsizetype sourceStart = sourceKey + DataSourceKey.size();
    // The password is fixed by the template and never holds the key, while a
    // path might: so the last occurrence ends the path.
    const qsizetype passwordKey = text.lastIndexOf(PasswordKey);
    // Catches both a missing password key (-1) and one that lies before the path begins.
    if (passwordKey < sourceStart)
        return std::nullopt;
    ConnectionString result;
    result.DataSource = text.mid(sourceStart, passwordKey - sourceStart);
    result.Password = text.mid(passwordKey + PasswordKey.size());
    // Example: "Data Source=;Jet OLEDB:Database Password=x" has both keys but an empty path, so it
    // is refused.
    if (result.DataSource.isEmpty())
        return std::nullopt;
    return result;
}

const QString ConnectionStringTemplate = QStringLiteral(
    "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=XXX;Jet OLEDB:Database Password=kqm2961TZ*$=8vw");

QString connectionStringFor(const QString &path)
{
    QString result = ConnectionStringTemplate;
    const qsizetype at = result.indexOf(QStringLiteral("XXX"));
    // Without the placeholder, the template comes back unchanged.
    if (at >= 0)
        result.replace(at, 3, path);
    return result;
}
