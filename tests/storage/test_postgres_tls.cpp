#include "DefinitionDatabase.h"
#include "HostDatabase.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Sets or unsets one environment variable for the scope of a test step.
class EnvironmentVariable
{
public:
    EnvironmentVariable(const char *name, const std::optional<QString> &value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_old = qEnvironmentVariable(name);
        if (value)
            qputenv(name, value->toLocal8Bit());
        else
            qunsetenv(name);
    }
    ~EnvironmentVariable()
    {
        if (m_old)
            qputenv(m_name, m_old->toLocal8Bit());
        else
            qunsetenv(m_name);
    }
    EnvironmentVariable(const EnvironmentVariable &) = delete;
    EnvironmentVariable &operator=(const EnvironmentVariable &) = delete;

private:
    const char *m_name;
    std::optional<QString> m_old;
};

class ServerConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No ~/.postgresql/root.crt or ~/.pgpass of the machine takes part.
        ASSERT_TRUE(home.isValid());
        homeVariable.emplace("HOME", home.path());
        for (const char *name : {"PGPASSWORD", "PGPASSFILE", "PGSSLROOTCERT", "PGSSLMODE"})
            cleared.emplace_back(std::make_unique<EnvironmentVariable>(name, std::nullopt));
    }

    // The test database's URI without its password and with the given query.
    QString uri(const QString &query = {}, bool withPassword = true) const
    {
        QUrl url(host.path());
        if (!withPassword)
            url.setPassword({});
        url.setQuery(query);
        return url.toString();
    }
    QString password() const { return QUrl(host.path()).password(); }

    bool open(const QString &dataSource) { return db.OpenDatabase(HostDatabase::connectionStringFor(dataSource)); }

    // Whether the tool's own session runs over TLS.
    bool sessionUsesTls()
    {
        QSqlQuery query(QSqlDatabase::database(db.connectionName(), false));
        return query.exec(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")) && query.next()
               && query.value(0).toBool();
    }

    // A self-signed certificate that did not sign the server's.
    QString otherCa()
    {
        const QString path = home.filePath(QStringLiteral("fremde-ca.crt"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days",
                       "1", "-subj", "/CN=localhost", "-keyout", home.filePath("fremde-ca.key"), "-out", path});
        EXPECT_TRUE(openssl.waitForFinished(30000));
        EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
        return path;
    }

    static QString encoded(const QString &path) { return QString::fromLatin1(QUrl::toPercentEncoding(path)); }

    HostDatabase host{Backend::Postgres};
    DefinitionDatabase db;
    QTemporaryDir home;
    std::optional<EnvironmentVariable> homeVariable;
    std::vector<std::unique_ptr<EnvironmentVariable>> cleared;
};

TEST_F(ServerConnection, TlsIsUsedWhenAskedForAndTheCertificateCheckedAgainstTheNamedCa)
{
    ASSERT_TRUE(open(uri(QStringLiteral("sslmode=require")))) << db.openFailureReason().toStdString();
    EXPECT_TRUE(sessionUsesTls());

    const QString rightCa = QStringLiteral("sslmode=verify-full&sslrootcert=") + encoded(testServerCa());
    ASSERT_TRUE(open(uri(rightCa))) << db.openFailureReason().toStdString();
    EXPECT_TRUE(sessionUsesTls());

    const QString wrongCa = QStringLiteral("sslmode=verify-full&sslrootcert=") + encoded(otherCa());
    EXPECT_FALSE(open(uri(wrongCa)));
    EXPECT_TRUE(db.openFailureReason().contains(QStringLiteral("certificate verify failed")))
        << db.openFailureReason().toStdString();

    // Without any CA there is nothing to check against: refused, not trusted.
    EXPECT_FALSE(open(uri(QStringLiteral("sslmode=verify-full"))));
    EXPECT_TRUE(db.openFailureReason().contains(QStringLiteral("root certificate file")))
        << db.openFailureReason().toStdString();
    EXPECT_FALSE(open(uri(QStringLiteral("sslmode=verify-full&sslrootcert=") + encoded(home.filePath("fehlt.crt")))));
    EXPECT_TRUE(db.openFailureReason().contains(QStringLiteral("fehlt.crt"))) << db.openFailureReason().toStdString();

    // The CA may come from libpq's environment instead.
    const EnvironmentVariable rootCert("PGSSLROOTCERT", testServerCa());
    ASSERT_TRUE(open(uri(QStringLiteral("sslmode=verify-full")))) << db.openFailureReason().toStdString();
    EXPECT_TRUE(sessionUsesTls());
}

// A password on the command line shows in every local user's process list;
// libpq's own sources keep it off.
TEST_F(ServerConnection, ThePasswordMayComeFromLibpqsOwnSources)
{
    const QString withoutPassword = uri({}, false);
    ASSERT_FALSE(withoutPassword.contains(password()));
    EXPECT_FALSE(open(withoutPassword));
    EXPECT_TRUE(db.openFailureReason().contains(QStringLiteral("no password supplied")))
        << db.openFailureReason().toStdString();

    const QUrl server(host.path());
    const QString line = QStringLiteral("%1:%2:*:%3:%4\n").arg(server.host()).arg(server.port()).arg(server.userName(), password());
    const auto writePassFile = [&](const QString &path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(line.toUtf8());
        file.close();
        // libpq ignores a password file that others may read.
        ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    };
    {
        const EnvironmentVariable variable("PGPASSWORD", password());
        EXPECT_TRUE(open(withoutPassword)) << db.openFailureReason().toStdString();
    }
    {
        const QString path = home.filePath(QStringLiteral("anderswo.pgpass"));
        writePassFile(path);
        const EnvironmentVariable variable("PGPASSFILE", path);
        EXPECT_TRUE(open(withoutPassword)) << db.openFailureReason().toStdString();
    }
    writePassFile(home.filePath(QStringLiteral(".pgpass")));
    EXPECT_TRUE(open(withoutPassword)) << db.openFailureReason().toStdString();
}

} // namespace
