/*
 * Maps a database driver's native error code and message to a small set of causes, and gives a
 * German sentence for each. classifyDatabaseError reads a five-character code as a SQLSTATE and
 * any other integer as a SQLite result code, and when that gives Other it searches the message for
 * known phrases. withCauseSentence adds the sentence to a caller's leading text only when the
 * cause is known.
 */
#include "DatabaseErrorCause.h"

#include <array>
#include <utility>

namespace {

DatabaseErrorCause fromSqliteCode(int code)
{
    // Extended codes keep the primary one in their low byte.
    switch (code & 0xff) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return DatabaseErrorCause::Locked;
    case 8: // SQLITE_READONLY
        return DatabaseErrorCause::ReadOnly;
    case 13: // SQLITE_FULL
        return DatabaseErrorCause::DiskFull;
    default:
        return DatabaseErrorCause::Other;
    }
}

DatabaseErrorCause fromSqlState(const QString &state)
{
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("55006"))
        return DatabaseErrorCause::Locked; // lock_not_available, deadlock_detected, object_in_use
    if (state == QLatin1String("25006"))
        return DatabaseErrorCause::ReadOnly; // read_only_sql_transaction
    if (state == QLatin1String("53100"))
        return DatabaseErrorCause::DiskFull;
    // Both states mean the server refused the login.
    if (state == QLatin1String("28P01") || state == QLatin1String("28000"))
        return DatabaseErrorCause::WrongPassword;
    // connection_exception and the server's shut-downs
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") || state == QLatin1String("57P02")
        || state == QLatin1String("57P03"))
        return DatabaseErrorCause::ConnectionLost;
    return DatabaseErrorCause::Other;
}

DatabaseErrorCause fromText(const QString &text)
{
    // Checked in this order, without regard to case, and the first phrase found anywhere in the
    // text wins; a message holding phrases of two causes gets the earlier one.
    static const std::array<std::pair<const char *, DatabaseErrorCause>, 14> phrases{{
        {"password authentication failed", DatabaseErrorCause::WrongPassword},
        {"no password supplied", DatabaseErrorCause::WrongPassword},
        {"database is locked", DatabaseErrorCause::Locked},
        {"database table is locked", DatabaseErrorCause::Locked},
        {"lock timeout", DatabaseErrorCause::Locked},
        {"readonly database", DatabaseErrorCause::ReadOnly},
        {"read-only transaction", DatabaseErrorCause::ReadOnly},
        {"disk is full", DatabaseErrorCause::DiskFull},
        {"no space left on device", DatabaseErrorCause::DiskFull},
        {"server closed the connection unexpectedly", DatabaseErrorCause::ConnectionLost},
        {"no connection to the server", DatabaseErrorCause::ConnectionLost},
        {"connection refused", DatabaseErrorCause::ConnectionLost},
        {"could not connect to server", DatabaseErrorCause::ConnectionLost},
        {"timeout expired", DatabaseErrorCause::ConnectionLost},
    }};
    for (const auto &[phrase, cause] : phrases)
        if (text.contains(QLatin1String(phrase), Qt::CaseInsensitive))
            return cause;
    return DatabaseErrorCause::Other;
}

} // namespace

DatabaseErrorCause classifyDatabaseError(const QString &nativeCode, const QString &text)
{
    // Trimming lets a padded code still parse; an empty code is neither five characters nor a
    // number, so it goes straight to the text search.
    const QString code = nativeCode.trimmed();
    DatabaseErrorCause cause = DatabaseErrorCause::Other;
    bool numeric = false;
    // The number is parsed even for a five-character code, but the size test below comes first, so
    // 53100 is read as a SQLSTATE and not as a SQLite code.
    const int sqliteCode = code.toInt(&numeric);
    // A SQLSTATE has five characters, digits alone included (53100);
    // SQLite's extended codes stay below 10000.
    if (code.size() == 5)
        cause = fromSqlState(code);
    else if (numeric)
        cause = fromSqliteCode(sqliteCode);
    // A code that maps to Other, or no usable code, falls back to the message, so a recognised
    // code always outranks the text; "5" gives Locked and "08006" gives ConnectionLost.
    return cause == DatabaseErrorCause::Other ? fromText(text) : cause;
}

QString databaseErrorSentence(DatabaseErrorCause cause)
{
    switch (cause) {
    case DatabaseErrorCause::Locked:
        return QStringLiteral("Die Datenbank ist von einem anderen Programm gesperrt. Bitte versuchen Sie es "
                              "gleich noch einmal.");
    case DatabaseErrorCause::ReadOnly:
        return QStringLiteral("Die Datenbank ist schreibgeschützt; es fehlt das Recht, in sie zu schreiben.");
    case DatabaseErrorCause::DiskFull:
        return QStringLiteral("Auf dem Datenträger der Datenbank ist kein Platz mehr frei.");
    case DatabaseErrorCause::ConnectionLost:
        return QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen oder kommt nicht zustande.");
    case DatabaseErrorCause::WrongPassword:
        return QStringLiteral("Der Datenbankserver hat Benutzername oder Kennwort abgelehnt.");
    case DatabaseErrorCause::Other:
        break;
    }
    // Other yields an empty string, which withCauseSentence takes to mean no sentence.
    return {};
}

QString withCauseSentence(const QString &lead, DatabaseErrorCause cause)
{
    const QString sentence = databaseErrorSentence(cause);
    // The sentence is joined with one space; for Other, lead comes back unchanged.
    return sentence.isEmpty() ? lead : lead + QLatin1Char(' ') + sentence;
}
