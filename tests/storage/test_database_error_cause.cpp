/*
 * Tests how database failures are sorted into the common causes and how SaveResult turns a cause
 * into the text of the message box. A table-driven test checks classifyDatabaseError over SQLite
 * result codes, PostgreSQL SQLSTATEs and libpq texts that come without a code. The live tests then
 * provoke real failures: a table held locked by another session, a backend ended by the server, a
 * wrong password, and a SQLite file that is missing. expectFailedWith holds the check they share:
 * the box shows only the lead and the German sentence, while the detail keeps the driver's words.
 */
#include "DatabaseErrorCause.h"
#include "DefinitionDatabase.h"
#include "HostDatabase.h"
#include "QtPrinters.h"
#include "SaveDefinitions.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// An error code and text as the driver reports them, with the cause they must map to.
struct CauseCase
{
    const char *code;
    const char *text;
    DatabaseErrorCause cause;
};

class DatabaseErrorClassifier : public ::testing::TestWithParam<CauseCase>
{
};

TEST_P(DatabaseErrorClassifier, NamesTheCommonCauseByCodeBeforeText)
{
    const CauseCase &c = GetParam();
    EXPECT_EQ(classifyDatabaseError(QString::fromUtf8(c.code), QString::fromUtf8(c.text)), c.cause)
        << c.code << " / " << c.text;
}

using C = DatabaseErrorCause;
// The code decides whenever it is known, so "55P03" with a connection-lost text still gives
// Locked. Only an empty code falls back to the text, which is matched in any letter case, as
// "Database Is Locked" shows. Anything else, down to an empty code with an empty text, gives
// Other.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatabaseErrorClassifier,
    ::testing::Values(
        // SQLite result codes, extended ones included
        CauseCase{"5", "database is locked", C::Locked}, CauseCase{"517", "", C::Locked}, // BUSY_SNAPSHOT
        CauseCase{"6", "database table is locked", C::Locked},
        CauseCase{"8", "attempt to write a readonly database", C::ReadOnly},
        CauseCase{"1032", "", C::ReadOnly}, // READONLY_DBMOVED
        CauseCase{"13", "database or disk is full", C::DiskFull},
        // The code wins over a misleading text.
        CauseCase{"55P03", "server closed the connection unexpectedly", C::Locked},
        // PostgreSQL SQLSTATEs
        CauseCase{"55P03", "canceling statement due to lock timeout", C::Locked},
        CauseCase{"40P01", "deadlock detected", C::Locked},
        CauseCase{"25006", "cannot execute INSERT in a read-only transaction", C::ReadOnly},
        CauseCase{"53100", "could not extend file: No space left on device", C::DiskFull},
        CauseCase{"28P01", "password authentication failed for user \"tessalon\"", C::WrongPassword},
        CauseCase{"08006", "", C::ConnectionLost},
        CauseCase{"57P01", "terminating connection due to administrator command", C::ConnectionLost},
        // libpq's connection failures come without a code.
        CauseCase{"", "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  password authentication "
                      "failed for user \"tessalon\"",
                  C::WrongPassword},
        CauseCase{"", "server closed the connection unexpectedly\n\tThis probably means the server terminated "
                      "abnormally",
                  C::ConnectionLost},
        CauseCase{"", "no connection to the server", C::ConnectionLost},
        CauseCase{"", "connection to server at \"127.0.0.1\", port 1 failed: Connection refused", C::ConnectionLost},
        CauseCase{"", "Database Is Locked", C::Locked},
        // Not one of the common causes: the driver's own words stay in the box.
        CauseCase{"42501", "permission denied for table bcareas", C::Other},
        CauseCase{"42P01", "relation \"nosuchtable\" does not exist", C::Other},
        CauseCase{"1", "no such table: BCAreas", C::Other}, CauseCase{"19", "UNIQUE constraint failed", C::Other},
        CauseCase{"", "", C::Other}));

// Each of the five common causes has a sentence that ends in a period and differs from the others.
// withCauseSentence joins the lead and the sentence with one blank. Other has no sentence and
// leaves the lead unchanged. For a failed save, boxText appends the sentence straight after
// FailedSaveLead, with nothing put between them.
TEST(DatabaseErrorSentence, EveryCommonCauseHasItsOwnGermanSentenceAfterTheLead)
{
    QStringList sentences;
    for (const C cause : {C::Locked, C::ReadOnly, C::DiskFull, C::ConnectionLost, C::WrongPassword}) {
        const QString sentence = databaseErrorSentence(cause);
        EXPECT_TRUE(sentence.endsWith(QLatin1Char('.'))) << sentence.toStdString();
        EXPECT_FALSE(sentences.contains(sentence));
        sentences << sentence;
        EXPECT_EQ(withCauseSentence(QStringLiteral("Lead!"), cause), QStringLiteral("Lead! ") + sentence);
    }
    EXPECT_TRUE(databaseErrorSentence(C::Other).isEmpty());
    EXPECT_EQ(withCauseSentence(QStringLiteral("Lead!"), C::Other), QStringLiteral("Lead!"));
    EXPECT_EQ(SaveResult({SaveOutcome::Failed, QStringLiteral("database or disk is full"), C::DiskFull}).boxText(),
              FailedSaveLead + databaseErrorSentence(C::DiskFull));
}

// One area with a fixed rectangle, enough for a save that must reach the database and fail there.
QList<SaveArea> oneArea()
{
    SaveArea a{QStringLiteral("Rechnungsnummer"), QStringLiteral("0,0,10,10"), TOCRField(0)};
    a.Definition.Name = a.Name;
    a.Definition.BCArea = a.AreaText;
    return {a};
}

// The box says the cause in German after its lead; the driver's own words go
// into the details, with any password masked.
void expectFailedWith(const SaveResult &result, C cause, const char *driverWords)
{
    EXPECT_EQ(result.Outcome, SaveOutcome::Failed);
    EXPECT_EQ(result.Cause, cause) << result.ErrorText.toStdString();
    EXPECT_EQ(result.boxText(), FailedSaveLead + databaseErrorSentence(cause));
    // The driver's words are searched in any letter case, since servers and drivers differ in
    // capitals.
    EXPECT_TRUE(result.detail().contains(QString::fromUtf8(driverWords), Qt::CaseInsensitive))
        << result.detail().toStdString();
}

// A second session holds BCDocuments under an ACCESS EXCLUSIVE lock inside an open transaction.
// The save, with a short busy timeout, must then fail as Locked with "lock timeout" in its detail,
// and the rollback frees the table again.
TEST(DatabaseErrorCauseOnPostgres, ATableLockedByAnotherSessionSaysSo)
{
    HostDatabase host(Backend::Postgres);
    // The database name is the path of the host's URI without its leading slash.
    const QString database = QUrl(host.path()).path().mid(1);
    {
        QSqlDatabase other = openServerConnection(QStringLiteral("dberr_lock"), database);
        QSqlQuery hold(other);
        ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN")));
        ASSERT_TRUE(hold.exec(QStringLiteral("LOCK TABLE BCDocuments IN ACCESS EXCLUSIVE MODE")));
        DefinitionDatabase db;
        db.setBusyTimeout(200);
        expectFailedWith(SaveDefinitions(db, host.connectionString(), QStringLiteral("5"), oneArea(), {}), C::Locked,
                         "lock timeout");
        EXPECT_TRUE(hold.exec(QStringLiteral("ROLLBACK")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dberr_lock"));
}

// When the save reaches its LOCK TABLE statement, the observer looks up the backend of the save's
// own connection and has the host end it. The save must then report ConnectionLost and leave no
// BCDocuments row behind.
TEST(DatabaseErrorCauseOnPostgres, ASessionEndedByTheServerSaysTheConnectionIsLost)
{
    HostDatabase host(Backend::Postgres);
    DefinitionDatabase db;
    db.setStatementObserver([&](const QString &sql) {
        if (!sql.startsWith(QStringLiteral("LOCK TABLE")))
            return;
        QSqlQuery pid(QSqlDatabase::database(db.connectionName()));
        ASSERT_TRUE(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
        host.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.value(0).toInt()));
    });
    const SaveResult result = SaveDefinitions(db, host.connectionString(), QStringLiteral("5"), oneArea(), {});
    EXPECT_EQ(result.Outcome, SaveOutcome::Failed);
    EXPECT_EQ(result.Cause, C::ConnectionLost) << result.ErrorText.toStdString();
    EXPECT_EQ(result.boxText(), FailedSaveLead + databaseErrorSentence(C::ConnectionLost));
    EXPECT_FALSE(result.detail().isEmpty());
    EXPECT_EQ(host.scalar(QStringLiteral("SELECT COUNT(*) FROM BCDocuments")).toInt(), 0);
}

// A wrong password fails at open time, so the Outcome is OpenFailed and the box joins
// OpenFailedSaveText and the sentence with a blank. The detail keeps the server's words but must
// not contain the password that was sent.
TEST(DatabaseErrorCauseOnPostgres, AWrongPasswordSaysSoAndTheDetailHidesIt)
{
    HostDatabase host(Backend::Postgres);
    QUrl wrong(host.path());
    wrong.setPassword(QStringLiteral("falsch-und-geheim"));
    DefinitionDatabase db;
    const SaveResult result =
        SaveDefinitions(db, HostDatabase::connectionStringFor(wrong.toString()), QStringLiteral("5"), oneArea(), {});
    EXPECT_EQ(result.Outcome, SaveOutcome::OpenFailed);
    EXPECT_EQ(result.Cause, C::WrongPassword) << result.ErrorText.toStdString();
    EXPECT_EQ(db.openFailureCause(), C::WrongPassword);
    EXPECT_EQ(result.boxText(), OpenFailedSaveText + QLatin1Char(' ') + databaseErrorSentence(C::WrongPassword));
    EXPECT_TRUE(result.detail().contains(QStringLiteral("password authentication failed")))
        << result.detail().toStdString();
    EXPECT_FALSE(result.detail().contains(QStringLiteral("falsch-und-geheim")));
}

// A file that is no database is none of the common causes: the box keeps its
// text as it was.
TEST(DatabaseErrorCauseOnSqlite, AnUncommonFailureKeepsTheBoxAsItWas)
{
    // A missing SQLite file classifies as Other. The box is then OpenFailedSaveText alone, and the
    // detail names the file.
    HostDatabase host;
    DefinitionDatabase db;
    const SaveResult result = SaveDefinitions(db, HostDatabase::connectionStringFor(host.dir() + "/fehlt.db"),
                                              QStringLiteral("5"), oneArea(), {});
    EXPECT_EQ(result.Cause, C::Other);
    EXPECT_EQ(result.boxText(), OpenFailedSaveText);
    EXPECT_TRUE(result.detail().contains(QStringLiteral("fehlt.db"))) << result.detail().toStdString();
}

} // namespace
