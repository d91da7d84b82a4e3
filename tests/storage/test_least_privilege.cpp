#include "AppError.h"
#include "DefinitionLoading.h"
#include "HostDatabase.h"
#include "QtPrinters.h"
#include "RecordingAreaSink.h"
#include "SaveDefinitions.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <atomic>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The rights the README gives the tool's role, %1 standing for the role.
const QStringList ToolRights{
    QStringLiteral("GRANT SELECT ON Maske TO %1"),
    QStringLiteral("GRANT SELECT, INSERT, DELETE ON BCDocuments, BCAreas TO %1"),
    QStringLiteral("GRANT SELECT, UPDATE (BarcodeID, BCArea) ON MaskLines TO %1"),
};

SaveArea area(const QString &name, const QString &text)
{
    SaveArea a{name, text, TOCRField(0)};
    a.Definition.Name = name;
    a.Definition.BCArea = text;
    return a;
}

class LeastPrivilege : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static std::atomic<int> counter{0};
        role = QStringLiteral("bce_werkzeug_%1_%2").arg(getpid()).arg(++counter);
        host.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'rolle-geheim'").arg(role));
        for (const QString &grant : ToolRights)
            host.exec(grant.arg(role));
        host.exec(QStringLiteral("INSERT INTO BCDocuments VALUES (2, 5, 'Rechnungen', 0)"));
        host.exec(QStringLiteral("INSERT INTO BCDocuments VALUES (6, 8, 'Lieferscheine', 0)"));
        host.exec(QStringLiteral("INSERT INTO BCAreas (AreaBCID, DocBCID, Name, BCArea) VALUES (1, 2, 'alt', '0,0,1,1')"));
        host.exec(QStringLiteral("INSERT INTO BCAreas (AreaBCID, DocBCID, Name, BCArea) VALUES (1, 6, 'fremd', '0,0,3,3')"));
        host.exec(QStringLiteral("INSERT INTO Maske (DocID, EloID) VALUES (5, 17)"));
        host.exec(QStringLiteral("INSERT INTO MaskLines (DocID, RowNo, BarcodeID, BCArea) VALUES (5, 1, 2, 1), (5, 2, 2, 0)"));
        QUrl url(host.path());
        url.setUserName(role);
        url.setPassword(QStringLiteral("rolle-geheim"));
        connectionString = HostDatabase::connectionStringFor(url.toString());
    }

    void TearDown() override
    {
        db.CloseDatabase();
        host.exec(QStringLiteral("DROP OWNED BY %1").arg(role));
        host.exec(QStringLiteral("DROP ROLE %1").arg(role));
    }

    SaveResult save(const QString &d = QStringLiteral("5"))
    {
        return SaveDefinitions(db, connectionString, d, {area("eins", "1,1,2,2"), area("zwei", "3,3,4,4")},
                               {SaveCombo{"AdvTreeComboBoxElement_0", 2, {}}, SaveCombo{"AdvTreeComboBoxElement_1", 1, {}}});
    }

    HostDatabase host{Backend::Postgres};
    DefinitionDatabase db;
    QString role;
    QString connectionString;
};

TEST_F(LeastPrivilege, TheReadmesRightsAreEnoughToSaveAndLoad)
{
    // Twice for the type with a row, once for a new one.
    for (const char *d : {"5", "5", "9"}) {
        SCOPED_TRACE(d);
        const SaveResult result = save(QString::fromLatin1(d));
        EXPECT_EQ(result.Outcome, SaveOutcome::Saved) << result.ErrorText.toStdString();
    }
    EXPECT_EQ(host.rows(QStringLiteral("SELECT DocBCID, DocID FROM BCDocuments ORDER BY DocBCID")),
              (QStringList{"2|5", "6|8", "7|9"}));
    EXPECT_EQ(host.rows(QStringLiteral("SELECT RowNo, BarcodeID, BCArea FROM MaskLines ORDER BY RowNo")),
              (QStringList{"1|2|2", "2|2|1"}));

    ASSERT_TRUE(db.OpenDatabase(connectionString)) << db.openFailureReason().toStdString();
    RecordingAreaSink sink;
    ASSERT_EQ(LoadAreaDefinitions(db, 5, sink), 2);
    EXPECT_EQ(sink.entries[1]->Name, "zwei");
    std::vector<std::pair<int, int>> selections;
    LoadFieldBindings(db, 5, 2, [&](std::int32_t c, std::int32_t k) { selections.emplace_back(c, k); });
    EXPECT_EQ(selections, (std::vector<std::pair<int, int>>{{0, 2}, {1, 1}}));
}

TEST_F(LeastPrivilege, ARoleLackingARightTheSaveNeedsGetsAClearErrorAndChangesNothing)
{
    const char *const revokes[] = {
        "REVOKE SELECT ON BCDocuments FROM %1",         "REVOKE INSERT ON BCDocuments FROM %1",
        "REVOKE DELETE ON BCDocuments FROM %1",         "REVOKE SELECT ON BCAreas FROM %1",
        "REVOKE INSERT ON BCAreas FROM %1",             "REVOKE SELECT ON MaskLines FROM %1",
        "REVOKE UPDATE (BarcodeID) ON MaskLines FROM %1", "REVOKE UPDATE (BCArea) ON MaskLines FROM %1",
    };
    for (const char *revoke : revokes) {
        SCOPED_TRACE(revoke);
        host.exec(QString::fromLatin1(revoke).arg(role));
        const QStringList before = host.snapshot();
        const SaveResult result = save();
        EXPECT_EQ(result.Outcome, SaveOutcome::Failed);
        EXPECT_TRUE(result.ErrorText.startsWith(QStringLiteral("Dem Datenbankbenutzer fehlt ein Recht")))
            << result.ErrorText.toStdString();
        EXPECT_TRUE(result.ErrorText.contains(QStringLiteral("permission denied"))) << result.ErrorText.toStdString();
        EXPECT_EQ(host.snapshot(), before);
        for (const QString &grant : ToolRights)
            host.exec(grant.arg(role));
    }
    EXPECT_EQ(save().Outcome, SaveOutcome::Saved);
}

TEST_F(LeastPrivilege, WithoutReadingMaskeTheBindingsCannotBeLoaded)
{
    host.exec(QStringLiteral("REVOKE SELECT ON Maske FROM %1").arg(role));
    ASSERT_TRUE(db.OpenDatabase(connectionString));
    try {
        LoadFieldBindings(db, 5, 2, [](std::int32_t, std::int32_t) {});
        FAIL() << "no error raised";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("permission denied for table maske"))) << e.what();
    }
}

} // namespace
