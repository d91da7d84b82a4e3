#include "StartupFixture.h"

#include <QSqlError>

// A host database that another program holds while the tool starts: the box
// the start-up flow shows when the database cannot be opened says, in German,
// that it is locked, and the driver's words go into the details and to
// standard error. The check for the host's cascade used to read the lock as a
// database without the cascade and told the user to mend the schema.
TEST_F(StartupFixture, ADatabaseLockedAtStartUpSaysSo)
{
    storeThreeAreas();
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
    other.setDatabaseName(dbPath);
    ASSERT_TRUE(other.open());
    {
        QSqlQuery hold(other);
        ASSERT_TRUE(hold.exec(QStringLiteral("BEGIN EXCLUSIVE"))) << hold.lastError().text().toStdString();

        window = std::make_unique<Tfmain>();
        window->database().setBusyTimeout(200);
        window->setCommandLineArguments(standardArguments());
        testing::internal::CaptureStderr();
        window->show();
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired() && !finished(window->startupState()))
            QTest::qWait(5);
        QTest::qWait(10);
        const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_TRUE(hold.exec(QStringLiteral("ROLLBACK")));
        ASSERT_TRUE(finished(window->startupState())) << int(window->startupState());

        ASSERT_EQ(boxes.shown().size(), 1) << said.toStdString();
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Die Datenbank konnte nicht geöffnet werden! Die Datenbank ist "
                                                        "von einem anderen Programm gesperrt. Bitte versuchen Sie es "
                                                        "gleich noch einmal."));
        // The lock, not a schema fault it hid: the cascade check could not read.
        EXPECT_TRUE(boxes.shown()[0].detail.contains(QStringLiteral("database is locked")))
            << boxes.shown()[0].detail.toStdString();
        EXPECT_FALSE(boxes.shown()[0].detail.contains(QStringLiteral("ON DELETE CASCADE")))
            << boxes.shown()[0].detail.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("database is locked"))) << said.toStdString();
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
}
