#pragma once

#include <QString>

// The common reasons a statement or a connection fails, which a user can act
// on without reading the driver's English.
enum class DatabaseErrorCause
{
    Other,
    Locked,         // another program holds the database or the table
    ReadOnly,       // the file, the database or the session takes no writes
    DiskFull,       // no room left for the database
    ConnectionLost, // the server is gone or cannot be reached
    WrongPassword,  // the server refused the user name or password
};

// nativeCode is QSqlError::nativeErrorCode(): a SQLite result code (decimal,
// extended codes included) or a PostgreSQL SQLSTATE (five characters). The
// code decides where the driver gives one; the text only where it does not
// (libpq's connection failures carry none).
DatabaseErrorCause classifyDatabaseError(const QString &nativeCode, const QString &text);

// One German sentence for the cause; empty for Other.
QString databaseErrorSentence(DatabaseErrorCause cause);

// A box's fixed lead, then the cause's sentence after a blank where there is
// one.
QString withCauseSentence(const QString &lead, DatabaseErrorCause cause);
