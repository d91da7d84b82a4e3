#include "DefinitionDatabase.h"
#include "HostDatabase.h"
#include "PasswordMask.h"
#include "QtPrinters.h"

#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

struct MaskCase
{
    const char *text;
    const char *masked;
};

class PasswordMasking : public ::testing::TestWithParam<MaskCase>
{
};

TEST_P(PasswordMasking, HidesEveryPasswordAndNothingElse)
{
    EXPECT_EQ(maskPasswords(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().masked));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordMasking,
    ::testing::Values(
        MaskCase{"postgresql://tessalon:geheim@dbserver:5432/tessalon",
                 "postgresql://tessalon:*****@dbserver:5432/tessalon"},
        MaskCase{"POSTGRES://u:p%40ss%3Aw@h/db?sslmode=verify-full", "POSTGRES://u:*****@h/db?sslmode=verify-full"},
        // Typed without percent-encoding: the last "@" ends the login.
        MaskCase{"postgresql://u:pa/ss?x@y@h/db", "postgresql://u:*****@h/db"},
        MaskCase{"postgresql://u:@h/db", "postgresql://u:*****@h/db"},
        MaskCase{"postgresql://u@h:5432/db", "postgresql://u@h:5432/db"},
        MaskCase{"postgresql://h:5432/db", "postgresql://h:5432/db"},
        MaskCase{"Quelle postgresql://a:b@h/db und postgres://c:d@h2/x\nnoch postgresql://e:f@h3/y",
                 "Quelle postgresql://a:*****@h/db und postgres://c:*****@h2/x\nnoch postgresql://e:*****@h3/y"},
        MaskCase{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=postgresql://u:geheim@h/db;Jet OLEDB:Database "
                 "Password=kqm2961TZ*$=8vw",
                 "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=postgresql://u:*****@h/db;Jet OLEDB:Database "
                 "Password=*****"},
        MaskCase{"/daten/host@firma:1.db", "/daten/host@firma:1.db"},
        MaskCase{"", ""}));

struct ReasonCase
{
    const char *what;
    QString connectionString;
    const char *reason;
};

void expectRefusedWithReason(const ReasonCase &c, const QString &secret = {})
{
    SCOPED_TRACE(c.what);
    DefinitionDatabase db;
    EXPECT_FALSE(db.OpenDatabase(c.connectionString));
    EXPECT_TRUE(db.openFailureReason().contains(QString::fromUtf8(c.reason))) << db.openFailureReason().toStdString();
    if (!secret.isEmpty()) {
        EXPECT_FALSE(db.openFailureReason().contains(secret)) << db.openFailureReason().toStdString();
    }
}

TEST(OpenFailureReason, NamesWhatWasWrongWithTheFile)
{
    HostDatabase host;
    const QString text = host.dir() + QStringLiteral("/text.db");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Standard Jet DB");
    }
    const ReasonCase cases[] = {
        {"missing file", HostDatabase::connectionStringFor(host.dir() + "/fehlt.db"), "fehlt.db“ gibt es nicht"},
        {"folder", HostDatabase::connectionStringFor(host.dir()), "ist ein Ordner"},
        {"not SQLite", HostDatabase::connectionStringFor(text), "ist keine SQLite-Datenbank"},
        {"no data source", QStringLiteral("LB_ConnectionString"), "nennt keine Datenquelle"},
    };
    for (const ReasonCase &c : cases)
        expectRefusedWithReason(c);

    DefinitionDatabase db;
    ASSERT_FALSE(db.OpenDatabase(cases[0].connectionString));
    ASSERT_TRUE(db.OpenDatabase(host.connectionString()));
    EXPECT_TRUE(db.openFailureReason().isEmpty());
}

TEST(OpenFailureReason, GivesTheServersReasonWithThePasswordMasked)
{
    HostDatabase host(Backend::Postgres);
    const QUrl server(host.path());
    const QString password = server.password();
    QUrl wrongPassword(server);
    wrongPassword.setPassword(QStringLiteral("falsch-und-geheim"));
    QUrl closed(server);
    closed.setPort(1);
    const QString twice = host.path() + QStringLiteral("?sslmode=disable&sslmode=require");
    const ReasonCase cases[] = {
        {"wrong password", HostDatabase::connectionStringFor(wrongPassword.toString()),
         "password authentication failed"},
        {"missing database", HostDatabase::connectionStringFor(serverUriFor(QStringLiteral("bce_gibt_es_nicht"))),
         "\"bce_gibt_es_nicht\" does not exist"},
        {"server down", HostDatabase::connectionStringFor(closed.toString()), "Connection refused"},
        {"option given twice", HostDatabase::connectionStringFor(twice), "„sslmode“ ist mehr als einmal angegeben"},
    };
    for (const ReasonCase &c : cases) {
        expectRefusedWithReason(c, password);
        expectRefusedWithReason(c, QStringLiteral("falsch-und-geheim"));
    }
}

// A session must take texts in quotes literally and fire the cascade; a
// database set up otherwise is refused at opening, with the cause.
TEST(OpenFailureReason, RefusesServerSessionsThatWouldChangeWhatTheStatementsDo)
{
    HostDatabase host(Backend::Postgres);
    const QString database = QUrl(host.path()).path().mid(1);
    host.exec(QStringLiteral("ALTER DATABASE %1 SET session_replication_role = replica").arg(database));
    expectRefusedWithReason({"replica", host.connectionString(), "session_replication_role = replica"});
    host.exec(QStringLiteral("ALTER DATABASE %1 RESET session_replication_role").arg(database));

    host.exec(QStringLiteral("ALTER TABLE BCAreas DROP CONSTRAINT bcareas_docbcid_fkey"));
    expectRefusedWithReason({"no cascade", host.connectionString(), "ON DELETE CASCADE"});
}

} // namespace
