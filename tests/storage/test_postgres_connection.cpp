#include "AppError.h"
#include "DefinitionDatabase.h"
#include "DefinitionLoading.h"
#include "HostDatabase.h"
#include "PostgresAddress.h"
#include "PostgresDialect.h"
#include "QtPrinters.h"
#include "RecordingAreaSink.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QUrl>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct UriCase
{
    const char *text;
    bool parses;
    const char *host;
    int port;
    const char *user;
    const char *password;
    const char *database;
    const char *sslMode;
};

UriCase refused(const char *text)
{
    return UriCase{text, false, "", -1, "", "", "", ""};
}

class PostgresUri : public ::testing::TestWithParam<UriCase>
{
};

TEST_P(PostgresUri, GivesTheServersLoginOrNothing)
{
    const UriCase &c = GetParam();
    const auto address = PostgresAddress::parse(QString::fromUtf8(c.text));
    ASSERT_EQ(address.has_value(), c.parses);
    if (!c.parses)
        return;
    EXPECT_EQ(address->Host, QString::fromUtf8(c.host));
    EXPECT_EQ(address->Port, c.port);
    EXPECT_EQ(address->User, QString::fromUtf8(c.user));
    EXPECT_EQ(address->Password, QString::fromUtf8(c.password));
    EXPECT_EQ(address->DatabaseName, QString::fromUtf8(c.database));
    EXPECT_EQ(address->SslMode, QString::fromUtf8(c.sslMode));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PostgresUri,
    ::testing::Values(
        UriCase{"postgresql://tessalon:geheim@db.example:5433/host", true, "db.example", 5433, "tessalon", "geheim", "host", ""},
        UriCase{"POSTGRES://u@localhost/tessalon", true, "localhost", -1, "u", "", "tessalon", ""},
        // Reserved characters of the password are percent-encoded.
        UriCase{"postgresql://admin:p%40ss%3Aw%2Fo%3Brd@[::1]:6543/b%C3%BCro?sslmode=require", true, "::1", 6543,
                "admin", "p@ss:w/o;rd", "büro", "require"},
        refused("postgresql://u:p@h:5432/"),
        refused("postgresql://u:p@h:5432"),
        refused("postgresql://u:p@h/db?sslmode=sometimes"),
        refused("postgresql://u:p@h/db?sslmode=disable host=evil"),
        refused("postgresql://u:p@h/db?application_name=x"),
        refused("postgresql://u:p@h/db#teil"),
        refused("postgresql://u:p@h:port/db"),
        refused("/data/host.db")));

struct SslOptionCase
{
    const char *text;
    const char *sslRootCert;
    const char *libpqOptions;
};

class PostgresSslOptions : public ::testing::TestWithParam<SslOptionCase>
{
};

TEST_P(PostgresSslOptions, ReachLibpqQuotedAsItReadsThem)
{
    const auto address = PostgresAddress::parse(QString::fromUtf8(GetParam().text));
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(address->SslRootCert, QString::fromUtf8(GetParam().sslRootCert));
    EXPECT_EQ(address->libpqOptions(), QString::fromUtf8(GetParam().libpqOptions));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PostgresSslOptions,
    ::testing::Values(SslOptionCase{"postgresql://u@h/db", "", ""},
                      SslOptionCase{"postgresql://u@h/db?sslmode=require", "", "sslmode=require"},
                      SslOptionCase{"postgresql://u@h/db?sslrootcert=%2Fetc%2Fssl%2Fca.pem&sslmode=verify-full",
                                    "/etc/ssl/ca.pem", "sslmode=verify-full sslrootcert='/etc/ssl/ca.pem'"},
                      // Blanks, quotes and backslashes stay inside the one value.
                      SslOptionCase{"postgresql://u@h/db?sslrootcert=C:%5CFirma%20CA%5Cca's%20root.pem", "C:\\Firma CA\\ca's root.pem",
                                    "sslrootcert='C:\\\\Firma CA\\\\ca\\'s root.pem'"},
                      SslOptionCase{"postgresql://u@h/db?sslrootcert=x%27%20sslmode%3Ddisable", "x' sslmode=disable",
                                    "sslrootcert='x\\' sslmode=disable'"}));

struct RefusedUri
{
    const char *text;
    const char *reason;
};

class PostgresUriRefused : public ::testing::TestWithParam<RefusedUri>
{
};

TEST_P(PostgresUriRefused, SaysWhy)
{
    QString whyNot;
    EXPECT_FALSE(PostgresAddress::parse(QString::fromUtf8(GetParam().text), &whyNot).has_value());
    EXPECT_TRUE(whyNot.startsWith(QStringLiteral("Die Serveradresse ist ungültig: "))) << whyNot.toStdString();
    EXPECT_TRUE(whyNot.contains(QString::fromUtf8(GetParam().reason))) << whyNot.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PostgresUriRefused,
    ::testing::Values(
        RefusedUri{"postgresql://u@h/db?sslmode=require&sslmode=disable", "„sslmode“ ist mehr als einmal angegeben"},
        RefusedUri{"postgresql://u@h/db?sslmode=verify-full&sslrootcert=/a&sslrootcert=/b",
                   "„sslrootcert“ ist mehr als einmal angegeben"},
        RefusedUri{"postgresql://u@h/db?sslrootcert=/a%3Bb", "ohne „;“"},
        RefusedUri{"postgresql://u@h/db?sslrootcert=", "ohne „;“"},
        RefusedUri{"postgresql://u@h/db?sslmode=sometimes", "sslmode „sometimes“ gibt es nicht"},
        RefusedUri{"postgresql://u@h/db?application_name=x", "„application_name“ wird nicht unterstützt"},
        RefusedUri{"postgresql://u@h/db#teil", "„#“"},
        RefusedUri{"postgresql://u:p@h:5432/", "Datenbankname"},
        RefusedUri{"postgresql://u:p@h:port/db", "keine gültige URI"}));

struct Rewrite
{
    const char *host;
    const char *native;
};

class BracketedIdentifiers : public ::testing::TestWithParam<Rewrite>
{
};

TEST_P(BracketedIdentifiers, BecomeTheServersFoldedNamesOutsideTexts)
{
    EXPECT_EQ(PostgresDialect::unbracketIdentifiers(QString::fromUtf8(GetParam().host)), QString::fromUtf8(GetParam().native));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BracketedIdentifiers,
    ::testing::Values(Rewrite{"INSERT INTO BCAreas (Code39StartStop, [Numeric], Pattern) VALUES (1,0,'[Numeric]')",
                              "INSERT INTO BCAreas (Code39StartStop, \"numeric\", Pattern) VALUES (1,0,'[Numeric]')"},
                      Rewrite{"VALUES ('O''[x]','a'), [Name]", "VALUES ('O''[x]','a'), \"name\""},
                      Rewrite{"SELECT '[', [A] FROM [B]", "SELECT '[', \"a\" FROM \"b\""},
                      Rewrite{"SELECT [] , [unclosed", "SELECT [] , [unclosed"},
                      Rewrite{"SELECT [a\"b]", "SELECT [a\"b]"}));

// A port that accepts connections and then never answers, as a server that
// hangs does.
class SilentServer
{
public:
    SilentServer()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(m_socket, 4) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throw std::runtime_error("no listening socket");
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(m_socket); }
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

// A port that nobody listens on: bound and closed again.
int closedPort()
{
    SilentServer server;
    return server.port();
}

QString withLogin(const QString &uri, const QString &user, const QString &password)
{
    QUrl url(uri);
    url.setUserName(user);
    url.setPassword(password);
    return url.toString();
}

class PostgresConnection : public ::testing::Test
{
protected:
    HostDatabase host{Backend::Postgres};
    DefinitionDatabase db;
};

TEST_F(PostgresConnection, OpensTheServerNamedInTheDataSourceIgnoringTheJetPassword)
{
    host.exec(QStringLiteral("INSERT INTO Maske (DocID, EloID) VALUES (5, 1)"));
    ASSERT_TRUE(db.OpenDatabase(host.connectionString()));
    db.DS_Einstellungen().setCommandText(QStringLiteral("SELECT EloID FROM Maske WHERE DocID = 5"));
    db.DS_Einstellungen().open();
    EXPECT_EQ(db.DS_Einstellungen().asInteger(QStringLiteral("EloID")), 1);
    EXPECT_TRUE(db.CloseDatabase());
    EXPECT_TRUE(db.CloseDatabase());
    EXPECT_TRUE(db.OpenDatabase(host.connectionString()));
}

TEST_F(PostgresConnection, FailsWithoutRaisingWhenTheServerCannotBeUsed)
{
    const QUrl server(host.path());
    const auto onPort = [&](int port) {
        QUrl url(server);
        url.setPort(port);
        return url.toString();
    };
    const QStringList sources{
        withLogin(host.path(), server.userName(), QStringLiteral("falsch")),
        withLogin(host.path(), QStringLiteral("niemand"), server.password()),
        serverUriFor(QStringLiteral("bce_gibt_es_nicht")),
        onPort(closedPort()),
        host.path() + QStringLiteral("?sslmode=verify-full"),
        host.path() + QStringLiteral("?options=x"),
    };
    for (const QString &source : sources) {
        EXPECT_FALSE(db.OpenDatabase(HostDatabase::connectionStringFor(source))) << source.toStdString();
        EXPECT_FALSE(db.isOpen());
        EXPECT_THROW(db.ExecuteStatement(QStringLiteral("DELETE FROM Maske")), AppError);
    }
}

TEST_F(PostgresConnection, GivesUpOnAServerThatDoesNotAnswer)
{
    SilentServer silent;
    QUrl url(host.path());
    url.setPort(silent.port());
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(db.OpenDatabase(HostDatabase::connectionStringFor(url.toString())));
    // The time-out, not a hang: generous for a loaded machine.
    EXPECT_LT(timer.elapsed(), 4 * PostgresDialect::ConnectTimeoutSeconds * 1000);
}

TEST_F(PostgresConnection, RefusesADatabaseWithoutTheCascadeFromDocumentsToAreas)
{
    host.exec(QStringLiteral("ALTER TABLE BCAreas DROP CONSTRAINT bcareas_docbcid_fkey"));
    EXPECT_FALSE(db.OpenDatabase(host.connectionString()));
    host.exec(QStringLiteral("ALTER TABLE BCAreas ADD FOREIGN KEY (DocBCID) REFERENCES BCDocuments (DocBCID)"));
    EXPECT_FALSE(db.OpenDatabase(host.connectionString()));
    host.exec(QStringLiteral("ALTER TABLE BCAreas DROP CONSTRAINT bcareas_docbcid_fkey"));
    host.exec(QStringLiteral("ALTER TABLE BCAreas ADD FOREIGN KEY (DocBCID) REFERENCES BCDocuments (DocBCID) ON DELETE CASCADE"));
    EXPECT_TRUE(db.OpenDatabase(host.connectionString()));
}

TEST_F(PostgresConnection, PassesTheServersOwnErrorTextToTheCaller)
{
    ASSERT_TRUE(db.OpenDatabase(host.connectionString()));
    try {
        db.ExecuteStatement(QStringLiteral("UPDATE NoSuchTable SET x = 1"));
        FAIL() << "no error raised";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("relation \"nosuchtable\" does not exist"))) << e.what();
    }
}

TEST_F(PostgresConnection, AreasComeBackInTheirNumberingWhereverTheServerStoredThem)
{
    // Written last to first, so that the table holds them in reverse.
    host.exec(QStringLiteral("INSERT INTO BCDocuments VALUES (3, 5, 'BCDocument 3', 0)"));
    for (int areaBCID = 40; areaBCID >= 1; --areaBCID)
        host.exec(QStringLiteral("INSERT INTO BCAreas (AreaBCID, DocBCID, Name, BCArea) VALUES (%1, 3, 'b%1', '0,0,1,1')")
                      .arg(areaBCID));
    host.exec(QStringLiteral("ANALYZE"));
    ASSERT_TRUE(db.OpenDatabase(host.connectionString()));
    RecordingAreaSink sink;
    ASSERT_EQ(LoadAreaDefinitions(db, 5, sink), 40);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(sink.entries[i]->Name, QStringLiteral("b%1").arg(i + 1));
}

// Workers of a parallel plan hand their rows over interleaved, whatever
// order each of them reads in; the session must not let the server spread the
// areas' read over several.
TEST_F(PostgresConnection, AreasAreReadThroughTheirIndexInOneProcessEvenWhereParallelPlansLookCheap)
{
    host.exec(QStringLiteral("INSERT INTO BCDocuments VALUES (3, 5, 'BCDocument 3', 0)"));
    host.exec(QStringLiteral("INSERT INTO BCAreas (AreaBCID, DocBCID, Name, BCArea) SELECT 2001 - n, 3, 'b' || (2001 - n), "
                             "'0,0,1,1' FROM generate_series(1, 2000) AS n"));
    host.exec(QStringLiteral("ANALYZE"));
    ASSERT_TRUE(db.OpenDatabase(host.connectionString()));
    QSqlQuery session(QSqlDatabase::database(db.connectionName(), false));
    for (const char *cheap : {"SET parallel_setup_cost = 0", "SET parallel_tuple_cost = 0",
                              "SET min_parallel_table_scan_size = 0", "SET min_parallel_index_scan_size = 0"})
        ASSERT_TRUE(session.exec(QString::fromLatin1(cheap))) << cheap;

    std::string plan;
    ASSERT_TRUE(session.exec(QStringLiteral("EXPLAIN SELECT BCAreas.* FROM BCDocuments INNER JOIN BCAreas ON "
                                            "BCDocuments.DocBCID = BCAreas.DocBCID WHERE (((BCDocuments.DocID)=5));")));
    while (session.next())
        plan += session.value(0).toString().toStdString() + "\n";
    EXPECT_EQ(plan.find("Gather"), std::string::npos) << plan;
    EXPECT_NE(plan.find("bcareas_order"), std::string::npos) << plan;

    RecordingAreaSink sink;
    ASSERT_EQ(LoadAreaDefinitions(db, 5, sink), 2000);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(sink.entries[i]->Name, QStringLiteral("b%1").arg(i + 1));
}

} // namespace
