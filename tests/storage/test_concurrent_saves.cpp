// Several tools saving into one server database at the same time.
#include "DefinitionLoading.h"
#include "HostDatabase.h"
#include "QtPrinters.h"
#include "RecordingAreaSink.h"
#include "SaveDefinitions.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>
#include <latch>
#include <thread>
#include <vector>

namespace {

// Builds an area whose definition repeats its name and the fixed rectangle. Since every area
// shares that rectangle, only the names tell one save from another.
SaveArea area(const QString &name)
{
    SaveArea a{name, QStringLiteral("10,10,20,20"), TOCRField(0)};
    a.Definition.Name = name;
    a.Definition.BCArea = a.AreaText;
    return a;
}

// Names run from prefix-1 to prefix-count. For example, ("t2r3", 3) gives t2r3-1, t2r3-2 and
// t2r3-3.
QList<SaveArea> areasNamed(const QString &prefix, int count)
{
    QList<SaveArea> list;
    for (int i = 1; i <= count; ++i)
        list << area(QStringLiteral("%1-%2").arg(prefix).arg(i));
    return list;
}

// Field k is bound to area (k + 1) % (areaCount + 1). With 3 fields and 2 areas this gives 1, 2
// and 0, the same numbers expectedLines expects for rows 1 to 3.
QList<SaveCombo> combosFor(int fieldCount, int areaCount)
{
    QList<SaveCombo> list;
    for (int k = 0; k < fieldCount; ++k)
        list << SaveCombo{QStringLiteral("AdvTreeComboBoxElement_%1").arg(k), (k + 1) % (areaCount + 1), {}};
    return list;
}

// SharedDoc is the DocID that every tool saves; SharedFields and NewFields are the MaskLines rows
// seeded for the shared type and for each new type. Tools is the number of threads, and Rounds the
// number of shared and new saves each thread makes.
constexpr int SharedDoc = 100;
constexpr int SharedFields = 3;
constexpr int NewFields = 2;
constexpr int Tools = 4;
constexpr int Rounds = 6;

// Gives each tool and round its own DocID, for example 1203 for tool 2 in round 3. With 4 tools
// and 6 rounds the DocIDs lie between 1000 and 1305, apart from 100 and 8.
int newDocOf(int tool, int round)
{
    return 1000 + tool * 100 + round;
}

// Cycles from 1 to 4 areas, for example 1 + (1 + 2) % 4 = 4 for tool 1 in round 2. Saves that
// overlap thus differ in size, and a mix of two saves would show as a wrong count.
int sharedAreaCount(int tool, int round)
{
    return 1 + (tool + round) % 4;
}

class ConcurrentSaves : public ::testing::Test
{
protected:
    // Seeds document type 8 with DocBCID 7, one area and one bound line; no tool touches it, and
    // the test checks at the end that it is unchanged. It also seeds unbound MaskLines rows for
    // the shared type and for all 24 new types, so each save finds its fields.
    void SetUp() override
    {
        // Another document type that no tool touches.
        host.exec(QStringLiteral("INSERT INTO BCDocuments VALUES (7, 8, 'fremd', 0)"));
        host.exec(QStringLiteral("INSERT INTO BCAreas (AreaBCID, DocBCID, Name, BCArea) VALUES (1, 7, 'fremd', '0,0,1,1')"));
        host.exec(QStringLiteral("INSERT INTO MaskLines (DocID, RowNo, BarcodeID, BCArea) VALUES (8, 1, 7, 1)"));
        for (int row = 1; row <= SharedFields; ++row)
            host.exec(QStringLiteral("INSERT INTO MaskLines (DocID, RowNo) VALUES (%1, %2)").arg(SharedDoc).arg(row));
        for (int tool = 0; tool < Tools; ++tool)
            for (int round = 0; round < Rounds; ++round)
                for (int row = 1; row <= NewFields; ++row)
                    host.exec(QStringLiteral("INSERT INTO MaskLines (DocID, RowNo) VALUES (%1, %2)")
                                  .arg(newDocOf(tool, round))
                                  .arg(row));
    }

    // The document type's areas as "AreaBCID|Name" in AreaBCID order.
    QStringList areasOf(int docId)
    {
        // Areas hang on DocBCID, so the join through BCDocuments is what finds them by DocID.
        return host.rows(QStringLiteral("SELECT A.AreaBCID, A.Name FROM BCAreas A JOIN BCDocuments D ON A.DocBCID = "
                                        "D.DocBCID WHERE D.DocID = %1 ORDER BY A.AreaBCID")
                             .arg(docId));
    }
    // AreaBCIDs start at 1 for each document type. For example, ("neu1203", 2) gives "1|neu1203-1"
    // and "2|neu1203-2".
    QStringList expectedAreas(const QString &prefix, int count)
    {
        QStringList rows;
        for (int i = 1; i <= count; ++i)
            rows << QStringLiteral("%1|%2-%1").arg(i).arg(prefix);
        return rows;
    }
    // MaskLines of the document type as "RowNo|BarcodeID|BCArea".
    QStringList linesOf(int docId)
    {
        return host.rows(QStringLiteral("SELECT RowNo, BarcodeID, BCArea FROM MaskLines WHERE DocID = %1 ORDER BY RowNo").arg(docId));
    }
    // Mirrors combosFor: row r is bound to docBCID and to area r % (areaCount + 1). With 3 fields
    // and 2 areas this gives "1|id|1", "2|id|2" and "3|id|0".
    QStringList expectedLines(int docBCID, int fieldCount, int areaCount)
    {
        QStringList rows;
        for (int row = 1; row <= fieldCount; ++row)
            rows << QStringLiteral("%1|%2|%3").arg(row).arg(docBCID).arg(row % (areaCount + 1));
        return rows;
    }
    int docBCIDOf(int docId)
    {
        return host.scalar(QStringLiteral("SELECT DocBCID FROM BCDocuments WHERE DocID = %1").arg(docId)).toInt();
    }

    // The fixture runs only on the test server, where the saves of separate connections really
    // overlap.
    HostDatabase host{Backend::Postgres};
};

TEST_F(ConcurrentSaves, NeverDuplicateMixOrLoseRows)
{
    // Each tool, on its own thread and connection, saves the shared document
    // type and then a document type of its own that is new, all starting
    // together, round after round.
    std::vector<std::vector<SaveResult>> results(Tools);
    // Holds every thread until all of them have created their DefinitionDatabase, so the first
    // saves start together.
    std::latch start(Tools);
    std::vector<std::thread> tools;
    for (int tool = 0; tool < Tools; ++tool) {
        // The tool index and the connection string are copied into each thread. results is shared,
        // but its outer vector is sized before any thread starts, and each thread writes only its
        // own entry.
        tools.emplace_back([&, tool, connection = host.connectionString()] {
            // Each tool has its own DefinitionDatabase, and with it its own connection.
            DefinitionDatabase db;
            start.arrive_and_wait();
            for (int round = 0; round < Rounds; ++round) {
                const int count = sharedAreaCount(tool, round);
                results[tool].push_back(SaveDefinitions(db, connection, QString::number(SharedDoc),
                                                        areasNamed(QStringLiteral("t%1r%2").arg(tool).arg(round), count),
                                                        combosFor(SharedFields, count)));
                results[tool].push_back(SaveDefinitions(db, connection, QString::number(newDocOf(tool, round)),
                                                        areasNamed(QStringLiteral("neu%1").arg(newDocOf(tool, round)), 2),
                                                        combosFor(NewFields, 2)));
            }
        });
    }
    // All threads must finish before results and the database are read.
    for (std::thread &t : tools)
        t.join();

    // Saves wait for each other instead of failing.
    for (int tool = 0; tool < Tools; ++tool)
        for (const SaveResult &r : results[tool])
            EXPECT_EQ(r.Outcome, SaveOutcome::Saved) << "tool " << tool << ": " << r.ErrorText.toStdString();

    // One row per document type, distinct DocBCIDs, no area without its row.
    EXPECT_EQ(host.rows("SELECT DocID FROM BCDocuments GROUP BY DocID HAVING COUNT(*) > 1"), QStringList{});
    // 2 + Tools * Rounds = 26 rows: type 8, the shared type and the 24 new types.
    EXPECT_EQ(host.scalar("SELECT COUNT(*) FROM BCDocuments").toInt(), 2 + Tools * Rounds);
    EXPECT_EQ(host.scalar("SELECT COUNT(DISTINCT DocBCID) FROM BCDocuments").toInt(), 2 + Tools * Rounds);
    // An area whose DocBCID has no BCDocuments row would mean a save that was lost or rolled back
    // only in part.
    EXPECT_EQ(host.scalar("SELECT COUNT(*) FROM BCAreas WHERE DocBCID NOT IN (SELECT DocBCID FROM BCDocuments)").toInt(), 0);
    EXPECT_EQ(host.rows("SELECT DocBCID, AreaBCID FROM BCAreas GROUP BY DocBCID, AreaBCID HAVING COUNT(*) > 1"), QStringList{});

    // Every new document type holds exactly its own save.
    QSet<int> ids{7};
    // Starts at 1 for the area of type 8; each new type adds 2, and the shared type adds its
    // count.
    int areaRows = 1;
    for (int tool = 0; tool < Tools; ++tool) {
        for (int round = 0; round < Rounds; ++round) {
            const int docId = newDocOf(tool, round);
            const int id = docBCIDOf(docId);
            ids << id;
            EXPECT_EQ(areasOf(docId), expectedAreas(QStringLiteral("neu%1").arg(docId), 2)) << docId;
            EXPECT_EQ(linesOf(docId), expectedLines(id, NewFields, 2)) << docId;
            areaRows += 2;
        }
    }

    // The shared document type holds one save whole: areas and bindings of
    // the same tool and round, under the one DocBCID.
    const QStringList shared = areasOf(SharedDoc);
    // The shared type must hold the areas of some save, since every save reported Saved.
    ASSERT_FALSE(shared.isEmpty());
    // Recovers the winning save from the name of its first area. For example, "1|t2r3-1" gives
    // "t2r3".
    const QString winner = shared.first().section(u'|', 1).section(u'-', 0, 0);
    // The tool is the number between 't' and 'r', and the round is the number after 'r', so "t2r3"
    // gives tool 2 and round 3.
    const int tool = winner.mid(1, winner.indexOf(u'r') - 1).toInt();
    const int round = winner.mid(winner.indexOf(u'r') + 1).toInt();
    // The area count follows from tool and round. The shared type must hold exactly that many
    // areas and lines, all of them from that one save.
    const int count = sharedAreaCount(tool, round);
    EXPECT_EQ(shared, expectedAreas(winner, count));
    const int sharedId = docBCIDOf(SharedDoc);
    ids << sharedId;
    EXPECT_EQ(linesOf(SharedDoc), expectedLines(sharedId, SharedFields, count));
    areaRows += count;

    // The set holds 7, the 24 new DocBCIDs and the shared one. A size of 26 shows that no two
    // document types share a DocBCID.
    EXPECT_EQ(ids.size(), 2 + Tools * Rounds);
    // The total matches only if no area was added beyond those counted: 1 + 48 + count.
    EXPECT_EQ(host.scalar("SELECT COUNT(*) FROM BCAreas").toInt(), areaRows);
    EXPECT_EQ(areasOf(8), QStringList{"1|fremd"});
    EXPECT_EQ(linesOf(8), QStringList{"1|7|1"});
}

// One tool is in the middle of its save when a second one saves: the second
// waits for the lock, runs out of its wait, leaves nothing behind and shows
// the server's reason; a reader sees the state before the first save, never a
// half of it; the second save goes through when repeated.
TEST_F(ConcurrentSaves, TheSaveThatLosesRollsBackAndSucceedsWhenRepeated)
{
    // A first save gives type 100 two "alt" areas, as the state that must be seen while the next
    // save is in progress. The temporary database lives only for this statement.
    ASSERT_EQ(SaveDefinitions(*std::make_unique<DefinitionDatabase>(), host.connectionString(), "100",
                              areasNamed(QStringLiteral("alt"), 2), combosFor(SharedFields, 2))
                  .Outcome,
              SaveOutcome::Saved);
    // The snapshot is taken on the host's own connection, and the nested checks compare against
    // it.
    const QStringList before = host.snapshot();

    DefinitionDatabase first;
    DefinitionDatabase second;
    // A short busy timeout, so the second save gives up while the first still holds its lock.
    second.setBusyTimeout(300);
    // The observer runs its body only while lost still has Outcome OpenFailed. Once the nested
    // save has set a result, the later area inserts of the first save pass by without running it
    // again.
    SaveResult lost;
    std::int32_t readDuringSave = -1;
    QStringList namesDuringSave;
    // The observer fires inside the first save just before its first area insert, so that save's
    // transaction is open while the body runs.
    first.setStatementObserver([&](const QString &sql) {
        if (!sql.startsWith(QStringLiteral("INSERT INTO BCAreas (AreaBCID")) || lost.Outcome != SaveOutcome::OpenFailed)
            return;
        lost = SaveDefinitions(second, host.connectionString(), "1001", areasNamed(QStringLiteral("neu"), 1),
                               combosFor(NewFields, 1));
        // During the first save, neither its uncommitted work nor anything of the failed second
        // save may be visible.
        EXPECT_EQ(host.snapshot(), before);
        DefinitionDatabase reader;
        ASSERT_TRUE(reader.OpenDatabase(host.connectionString()));
        RecordingAreaSink sink;
        // A reader on a connection of its own loads the shared type during the save and must see
        // the two committed "alt" areas.
        readDuringSave = LoadAreaDefinitions(reader, SharedDoc, sink);
        for (const auto &entry : sink.entries)
            namesDuringSave << entry->Name;
    });
    // The first save must still commit its three "neu" areas after everything the observer did in
    // the middle of it.
    ASSERT_EQ(SaveDefinitions(first, host.connectionString(), "100", areasNamed(QStringLiteral("neu"), 3),
                              combosFor(SharedFields, 3))
                  .Outcome,
              SaveOutcome::Saved);

    EXPECT_EQ(lost.Outcome, SaveOutcome::Failed);
    EXPECT_TRUE(lost.ErrorText.contains(QStringLiteral("lock timeout"))) << lost.ErrorText.toStdString();
    // The box shows the lead and the Locked sentence, not the server's words, which stay in
    // ErrorText.
    EXPECT_EQ(lost.boxText(), QStringLiteral("Es sind Fehler beim Speichern aufgetreten:\r\n")
                                  + databaseErrorSentence(DatabaseErrorCause::Locked));
    // The failed save must have ended its transaction, or repeating it on the same object would
    // fail.
    EXPECT_FALSE(second.inTransaction());
    EXPECT_EQ(readDuringSave, 2);
    EXPECT_EQ(namesDuringSave, (QStringList{"alt-1", "alt-2"}));
    EXPECT_EQ(host.scalar("SELECT COUNT(*) FROM BCDocuments WHERE DocID = 1001").toInt(), 0);

    // Repeating the same save on the same object must now succeed, with nothing left from the
    // attempt that failed.
    ASSERT_EQ(SaveDefinitions(second, host.connectionString(), "1001", areasNamed(QStringLiteral("neu"), 1),
                              combosFor(NewFields, 1))
                  .Outcome,
              SaveOutcome::Saved);
    EXPECT_EQ(areasOf(SharedDoc), expectedAreas(QStringLiteral("neu"), 3));
    EXPECT_EQ(areasOf(1001), expectedAreas(QStringLiteral("neu"), 1));
    // Type 1001 gets the DocBCID right after that of the shared type, which the test requires: the
    // save that lost took no DocBCID of its own.
    EXPECT_EQ(docBCIDOf(1001), docBCIDOf(SharedDoc) + 1);
    EXPECT_EQ(linesOf(1001), expectedLines(docBCIDOf(1001), NewFields, 1));
}

} // namespace
