/*
 * Tests how DefinitionDatabase opens, refuses, closes and reads host databases. A parameterised
 * table checks how ConnectionString::parse splits the Data Source from the password. The other
 * tests each build their own HostDatabase, open a DefinitionDatabase on its connection string and
 * check the outcome through the host's own queries. Together they cover awkward paths, sources
 * that cannot be opened, the cascade that BCAreas must have, the database's own error texts and
 * the strict conversions of ReadingDataSet.
 */
#include "ConnectionString.h"
#include "DefinitionDatabase.h"
#include "HostDatabase.h"
#include "QtPrinters.h"
#include "AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// One parse input and what must come of it; dataSource and password are compared only when parses
// is true.
struct ParseCase
{
    const char *text;
    bool parses;
    const char *dataSource;
    const char *password;
};

class ConnectionStringParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ConnectionStringParse, TakesThePathBetweenTheKeys)
{
    const ParseCase &c = GetParam();
    // parse returns an optional, and an input it refuses gives no value at all rather than a value
    // with empty fields.
    const auto parsed = ConnectionString::parse(QString::fromUtf8(c.text));
    ASSERT_EQ(parsed.has_value(), c.parses);
    if (c.parses) {
        EXPECT_EQ(parsed->DataSource, QString::fromUtf8(c.dataSource));
        EXPECT_EQ(parsed->Password, QString::fromUtf8(c.password));
    }
}

// The cases fix the split rule. The Data Source runs from the first "Data Source=" up to the last
// "Jet OLEDB:Database Password=". So "/p;Jet OLEDB:Database Password=q.db;Jet OLEDB:Database
// Password=pw" gives the path "/p;Jet OLEDB:Database Password=q.db" and the password "pw". An
// empty password is accepted. An empty Data Source, a missing password key, the keys in the other
// order and an empty text are all refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionStringParse,
    ::testing::Values(
        ParseCase{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/host.db;Jet OLEDB:Database Password=kqm2961TZ*$=8vw",
                  true, "/data/host.db", "kqm2961TZ*$=8vw"},
        ParseCase{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a;b=c/Data Source=x.db;Jet OLEDB:Database Password=pw",
                  true, "/a;b=c/Data Source=x.db", "pw"},
        ParseCase{"Provider=P;Data Source=/p;Jet OLEDB:Database Password=q.db;Jet OLEDB:Database Password=pw", true,
                  "/p;Jet OLEDB:Database Password=q.db", "pw"},
        ParseCase{"Provider=P;Data Source=/ümlaut Ordner/XXX.db;Jet OLEDB:Database Password=", true,
                  "/ümlaut Ordner/XXX.db", ""},
        // The label's design caption: no /C was given.
        ParseCase{"LB_ConnectionString", false, "", ""},
        ParseCase{"Provider=P;Data Source=;Jet OLEDB:Database Password=pw", false, "", ""},
        ParseCase{"Provider=P;Data Source=/x.db", false, "", ""},
        ParseCase{"Jet OLEDB:Database Password=pw;Data Source=/x.db", false, "", ""},
        ParseCase{"", false, "", ""}));

TEST(OpenDatabase, OpensAHostDatabaseAtAPathWithSeparatorsAndUmlauts)
{
    // The file name holds a semicolon, an equals sign, a blank, an umlaut, '?', '#' and "%20", all
    // of which a connection string or URL could read as separators or escapes.
    HostDatabase host(QStringLiteral("a;b=c d ü?#%20.db"));
    host.exec(QStringLiteral("INSERT INTO Maske (DocID, EloID) VALUES (5, 1)"));
    DefinitionDatabase db;
    // Reading EloID 1 back proves the seeded file was opened. Any rewriting of the name would have
    // created or opened some other file instead.
    ASSERT_TRUE(db.OpenDatabase(host.connectionString()));
    db.DS_Einstellungen().setCommandText(QStringLiteral("SELECT EloID FROM Maske WHERE DocID = 5"));
    db.DS_Einstellungen().open();
    EXPECT_EQ(db.DS_Einstellungen().asInteger(QStringLiteral("EloID")), 1);
    // The file opened is the one named, not a new one beside it.
    EXPECT_EQ(QDir(host.dir()).entryList(QDir::Files).filter(QStringLiteral(".db")).size(), 1);
}

// Six sources that must not open: a missing file, a text file, an empty file, a directory, the
// label's caption and an empty string.
TEST(OpenDatabase, FailsWithoutRaisingOrCreatingForSourcesItCannotOpen)
{
    HostDatabase host;
    const QString missing = host.dir() + QStringLiteral("/missing.db");
    const QString text = host.dir() + QStringLiteral("/text.db");
    const QString empty = host.dir() + QStringLiteral("/empty.db");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Standard Jet DB, not SQLite at all");
    }
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QStringList connectionStrings{
        HostDatabase::connectionStringFor(missing),
        HostDatabase::connectionStringFor(text),
        HostDatabase::connectionStringFor(empty),
        HostDatabase::connectionStringFor(host.dir()),
        QStringLiteral("LB_ConnectionString"),
        QString(),
    };
    // For each source, OpenDatabase returns false rather than raising, the connection stays
    // closed, and a statement on it raises AppError.
    for (const QString &cs : connectionStrings) {
        DefinitionDatabase db;
        EXPECT_FALSE(db.OpenDatabase(cs)) << cs.toStdString();
        EXPECT_FALSE(db.isOpen());
        EXPECT_THROW(db.ExecuteStatement(QStringLiteral("DELETE FROM Maske")), AppError);
    }
    // Opening must not create the missing file or write a header into the empty one, so a failed
    // open leaves the disk as it was.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(QFileInfo(empty).size(), 0);
}

// With SQLite, a declared cascade acts only when foreign keys are on for that connection. The
// delete through db removing the area therefore shows that OpenDatabase switched them on.
TEST(OpenDatabase, SwitchesForeignKeysOnSoThatAreasGoWithTheirDocument)
{
    HostDatabase host;
    host.exec(QStringLiteral("INSERT INTO BCDocuments (DocBCID, DocID, Name, AdrID) VALUES (1, 5, 'a', 0)"));
    host.exec(QStringLiteral("INSERT INTO BCAreas (AreaBCID, DocBCID, BCArea) VALUES (1, 1, '0,0,1,1')"));
    DefinitionDatabase db;
    ASSERT_TRUE(db.OpenDatabase(host.connectionString()));
    db.ExecuteStatement(QStringLiteral("DELETE FROM  BCDocuments WHERE DocID = 5"));
    EXPECT_EQ(host.scalar(QStringLiteral("SELECT COUNT(*) FROM BCAreas")).toInt(), 0);
}

// Each case drops BCAreas and creates it again with a different DocBCID column. Only a reference
// to BCDocuments with ON DELETE CASCADE opens, in whatever letter case. A refusal leaves the
// database closed, and openFailureReason names "ON DELETE CASCADE" exactly when the open is
// refused.
TEST(OpenDatabase, RefusesASqliteFileWithoutTheCascadeFromDocumentsToAreas)
{
    struct
    {
        const char *what;
        const char *docBCID;
        bool opens;
    } const cases[] = {
        {"no foreign key", "DocBCID INTEGER NOT NULL", false},
        {"a key without the cascade", "DocBCID INTEGER NOT NULL REFERENCES BCDocuments (DocBCID)", false},
        {"a key that sets null", "DocBCID INTEGER REFERENCES BCDocuments (DocBCID) ON DELETE SET NULL", false},
        {"a cascade from another table", "DocBCID INTEGER REFERENCES Maske (DocID) ON DELETE CASCADE", false},
        {"the cascade, spelt in lower case", "DocBCID INTEGER references bcdocuments (DocBCID) on delete cascade",
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        HostDatabase host;
        host.exec(QStringLiteral("DROP TABLE BCAreas"));
        host.exec(QStringLiteral("CREATE TABLE BCAreas (AreaBCID INTEGER NOT NULL, %1, Name TEXT, BCArea TEXT)")
                      .arg(QLatin1String(c.docBCID)));
        DefinitionDatabase db;
        EXPECT_EQ(db.OpenDatabase(host.connectionString()), c.opens);
        EXPECT_EQ(db.isOpen(), c.opens);
        EXPECT_EQ(db.openFailureReason().contains("ON DELETE CASCADE"), !c.opens) << db.openFailureReason().toStdString();
    }
}

// CloseDatabase reports success when the connection was never opened, is open, or is already
// closed, so callers may close without checking first.
TEST(CloseDatabase, IsNoErrorOnAClosedOrNeverOpenedConnection)
{
    HostDatabase host;
    DefinitionDatabase db;
    EXPECT_TRUE(db.CloseDatabase());
    ASSERT_TRUE(db.OpenDatabase(host.connectionString()));
    EXPECT_TRUE(db.CloseDatabase());
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(db.CloseDatabase());
    // Reopening after a close works, as every save does it.
    EXPECT_TRUE(db.OpenDatabase(host.connectionString()));
}

TEST(ExecuteStatement, PassesTheDatabasesOwnErrorTextToTheCaller)
{
    HostDatabase host;
    DefinitionDatabase db;
    ASSERT_TRUE(db.OpenDatabase(host.connectionString()));
    // The AppError message must carry SQLite's own text, which names the missing table.
    try {
        db.ExecuteStatement(QStringLiteral("UPDATE NoSuchTable SET x = 1"));
        FAIL() << "no error raised";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no such table: NoSuchTable"))) << e.what();
    }
    // A data set whose query names an unknown column also raises AppError, at open time.
    EXPECT_THROW(
        {
            db.DS_Einstellungen().setCommandText(QStringLiteral("SELECT nope FROM Maske"));
            db.DS_Einstellungen().open();
        },
        AppError);
}

// Three rows test the conversions. Row one converts cleanly: text '12' gives 12, REAL 3.0 gives 3,
// and 1 gives true; column names match in any letter case, since "t" finds T. Row two must raise
// ConversionError for '1 2', 4294967296, 2.5 and 'ja' instead of rounding or truncating. Row three
// shows NULL read as a null QString but refused as an integer.
TEST(ReadingDataSet, ConvertsStoredValuesStrictly)
{
    HostDatabase host;
    host.exec(QStringLiteral("CREATE TABLE V (T TEXT, I INTEGER, R REAL, B BOOLEAN)"));
    host.exec(QStringLiteral("INSERT INTO V VALUES ('12', 7, 3.0, 1)"));
    host.exec(QStringLiteral("INSERT INTO V VALUES ('1 2', 4294967296, 2.5, 'ja')"));
    host.exec(QStringLiteral("INSERT INTO V VALUES (NULL, NULL, NULL, NULL)"));
    DefinitionDatabase db;
    ASSERT_TRUE(db.OpenDatabase(host.connectionString()));
    ReadingDataSet &data = db.DS_Einstellungen();
    data.setCommandText(QStringLiteral("SELECT * FROM V ORDER BY rowid"));
    data.open();
    ASSERT_EQ(data.recordCount(), 3);
    EXPECT_EQ(data.asInteger(QStringLiteral("t")), 12);
    EXPECT_EQ(data.asInteger(QStringLiteral("I")), 7);
    EXPECT_EQ(data.asInteger(QStringLiteral("R")), 3);
    EXPECT_TRUE(data.asBoolean(QStringLiteral("B")));
    // An unknown column is an AppError, not a ConversionError, so callers can tell a bad query
    // from bad data.
    EXPECT_THROW(data.asString(QStringLiteral("Missing")), AppError);
    data.next();
    EXPECT_THROW(data.asInteger(QStringLiteral("T")), ConversionError);
    EXPECT_THROW(data.asInteger(QStringLiteral("I")), ConversionError);
    EXPECT_THROW(data.asInteger(QStringLiteral("R")), ConversionError);
    EXPECT_THROW(data.asBoolean(QStringLiteral("B")), ConversionError);
    data.next();
    EXPECT_TRUE(data.isNull(QStringLiteral("T")));
    EXPECT_EQ(data.asString(QStringLiteral("T")), QString());
    EXPECT_THROW(data.asInteger(QStringLiteral("I")), ConversionError);
    data.next();
    EXPECT_TRUE(data.eof());
    // Past the last row, reading any field raises AppError.
    EXPECT_THROW(data.asString(QStringLiteral("T")), AppError);
}

} // namespace
