/*
 * Saves area names and patterns built to break SQL quoting, escaping or text conversion, on
 * SQLite, on Postgres and on Postgres with standard_conforming_strings off. It then checks that
 * the bytes stored, and the definitions loaded back, equal the input exactly. It also checks that
 * document type 8, seeded in SetUp, stays unchanged. hostileTexts supplies the inputs, storedTexts
 * reads the stored bytes past the driver's text decoding, and sameText reports where the first
 * difference lies.
 */
#include "DefinitionLoading.h"
#include "HostDatabase.h"
#include "QtPrinters.h"
#include "RecordingAreaSink.h"
#include "SaveDefinitions.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

struct HostileText
{
    // The label goes into SCOPED_TRACE, so a failure names its case without printing a text that
    // may be very long.
    const char *label;
    QString text;
};

// Texts that SQL text, a server setting or the conversions on the way could
// change or turn into statements of their own.
std::vector<HostileText> hostileTexts()
{
    // A text that first tries to leave the literal by a backslash and a quote. It then tries to
    // delete the areas of DocBCID 6, which SetUp gives to document type 8.
    const QString injection = QStringLiteral(
        "\\', $$1,1,2,2$$,1,1,2,999,1,0,1,0,1,0,0,0,0,5,128,1,10,0,0,NULL); DELETE FROM BCAreas WHERE DocBCID = 6; --");
    QString longMix;
    for (int i = 0; i < 10000; ++i)
        longMix += QStringLiteral("a'\\b\"€😀");
    return {
        {"quote", QStringLiteral("O'Brien")},
        {"two quotes", QStringLiteral("''")},
        {"lone quote", QStringLiteral("'")},
        {"closing the text", QStringLiteral("x'); DELETE FROM BCAreas; --")},
        {"line comment", QStringLiteral("-- Kommentar")},
        {"block comment", QStringLiteral("/* x */ */")},
        {"dollar quotes", QStringLiteral("$$ $tag$ x $tag$")},
        {"statement separator", QStringLiteral("a; b;")},
        {"backslash alone", QStringLiteral("\\")},
        {"ending in backslash", QStringLiteral("Ende\\")},
        {"backslash quote", QStringLiteral("\\'")},
        {"backslash quote inside", QStringLiteral("a\\'b\\''c")},
        {"two backslashes", QStringLiteral("\\\\")},
        {"backslash n", QStringLiteral("\\n")},
        {"windows path", QStringLiteral("C:\\Temp\\neu\\rechnung.tif")},
        {"escape sequences", QStringLiteral("\\x41\\u0041\\101\\t\\0")},
        {"E string", QStringLiteral("E'x'")},
        {"injection over another document type", injection},
        {"like wildcards", QStringLiteral("%_%")},
        {"bracketed identifier", QStringLiteral("[Numeric] [Name")},
        {"brackets alone", QStringLiteral("] [")},
        {"double quotes", QStringLiteral("\"Name\"")},
        {"backticks", QStringLiteral("`x`")},
        {"question marks and colons", QStringLiteral("? :a :1 $1")},
        {"line feed", QStringLiteral("Zeile 1\nZeile 2")},
        {"carriage return line feed", QStringLiteral("a\r\nb\r")},
        {"tab", QStringLiteral("Tab\tTab")},
        {"blanks around", QStringLiteral("  x  ")},
        {"keyword NULL", QStringLiteral("NULL")},
        {"umlauts", QStringLiteral("Größe Übermaß ÄÖÜ äöü ß")},
        {"euro", QStringLiteral("€ 100,-")},
        {"emoji", QStringLiteral("😀👍🏽🇩🇪")},
        {"chinese", QStringLiteral("条形码区域")},
        {"hebrew", QStringLiteral("שלום עולם")},
        {"arabic", QStringLiteral("مرحبا بالعالم")},
        {"right-to-left override", QStringLiteral("\u202Eabc\u202C")},
        {"byte order marks and no-break space", QStringLiteral("\uFEFF\uFEFFa\uFEFFb\u00A0c")},
        {"combining marks", QStringLiteral("a\u0308o\u0308")},
        {"noncharacter", QStringLiteral("x\uFFFDy")},
        {"100 000 characters", QString(100000, u'x')},
        {"100 000 characters of quotes, backslashes and emoji", longMix},
    };
}

// The rectangle text goes into both AreaText and Definition.BCArea. A pattern left empty is
// expected to be stored as NULL.
SaveArea area(const QString &name, const QString &text, const QString &pattern = {})
{
    SaveArea a{name, text, TOCRField(0)};
    a.Definition.Name = name;
    a.Definition.BCArea = text;
    a.Definition.Pattern = pattern;
    return a;
}

// Equal texts; a difference is shown by its place, not by 100 000 characters.
::testing::AssertionResult sameText(const QString &actual, const QString &expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    // i stops at the first unequal character, or at the end of the shorter text. From there, 20
    // characters of each side are shown.
    qsizetype i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
        ++i;
    return ::testing::AssertionFailure() << "lengths " << actual.size() << " and " << expected.size()
                                         << ", first difference at " << i << ": \"" << actual.mid(i, 20).toStdString()
                                         << "\" instead of \"" << expected.mid(i, 20).toStdString() << "\"";
}

class HostileTexts : public ::testing::TestWithParam<Backend>
{
protected:
    // Type 5 gets DocBCID 2, with MaskLines bound to its area numbers 1 and 2 but no areas yet.
    // Type 8 gets DocBCID 6, two areas and two lines, and each type gets a Maske row. Type 8 thus
    // has 1 + 2 + 2 + 2 = 7 rows, the count asserted in the test.
    void SetUp() override
    {
        host.exec(QStringLiteral("INSERT INTO BCDocuments VALUES (2, 5, 'Rechnungen', 0)"));
        host.exec(QStringLiteral("INSERT INTO BCDocuments VALUES (6, 8, 'Lieferscheine', 0)"));
        host.exec(QStringLiteral("INSERT INTO BCAreas (AreaBCID, DocBCID, Name, BCArea) VALUES (1, 6, 'fremd 1', '0,0,30,30')"));
        host.exec(QStringLiteral("INSERT INTO BCAreas (AreaBCID, DocBCID, Name, BCArea) VALUES (2, 6, 'fremd 2', '0,0,40,40')"));
        host.exec(QStringLiteral("INSERT INTO Maske (DocID, EloID) VALUES (5, 17)"));
        host.exec(QStringLiteral("INSERT INTO Maske (DocID, EloID) VALUES (8, 18)"));
        host.exec(QStringLiteral("INSERT INTO MaskLines (DocID, RowNo, BarcodeID, BCArea) VALUES (5, 1, 2, 1), (5, 2, 2, 2)"));
        host.exec(QStringLiteral("INSERT INTO MaskLines (DocID, RowNo, BarcodeID, BCArea) VALUES (8, 1, 6, 2), (8, 2, 6, 1)"));
    }

    // Everything of document type 8, which no save of type 5 may change.
    QStringList otherDocumentType()
    {
        return host.rows(QStringLiteral("SELECT * FROM BCDocuments WHERE DocID = 8"))
               + host.rows(QStringLiteral("SELECT * FROM BCAreas WHERE DocBCID = 6 ORDER BY AreaBCID"))
               + host.rows(QStringLiteral("SELECT * FROM Maske ORDER BY DocID"))
               + host.rows(QStringLiteral("SELECT * FROM MaskLines WHERE DocID = 8 ORDER BY RowNo"));
    }

    // Name and pattern of the stored areas of type 5 as the database holds
    // them: read as UTF-8 bytes, since a driver's decoding may change them.
    std::vector<std::pair<QVariant, QVariant>> storedTexts()
    {
        // Each backend reads the column as its UTF-8 bytes: a BLOB cast on SQLite, and convert_to
        // on Postgres.
        const QString bytes = GetParam() == Backend::Sqlite ? QStringLiteral("CAST(%1 AS BLOB)")
                                                            : QStringLiteral("convert_to(%1, 'UTF8')");
        QSqlQuery query(host.connection());
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT %1, %2 FROM BCAreas WHERE DocBCID = 2 ORDER BY AreaBCID")
                                   .arg(bytes.arg("Name"), bytes.arg("Pattern"))))
            << query.lastError().text().toStdString();
        const auto text = [](const QVariant &v) {
            // ConvertInitialBom keeps a leading U+FEFF as a character; a plain decoder would drop
            // it, and the byte order mark case would then seem to lose it.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
            // NULL stays an invalid QVariant, so a missing pattern is not taken for an empty one.
            return v.isNull() ? QVariant() : QVariant(QString(utf8(v.toByteArray())));
        };
        std::vector<std::pair<QVariant, QVariant>> texts;
        while (query.next())
            texts.emplace_back(text(query.value(0)), text(query.value(1)));
        return texts;
    }

    // The backend comes from the test parameter, so each instance works on its own database of
    // that kind.
    HostDatabase host{GetParam()};
    // One DefinitionDatabase serves every text. SaveDefinitions gets the connection string on each
    // call, and the load opens the database and closes it again at the end of each round.
    DefinitionDatabase db;
};

INSTANTIATE_TEST_SUITE_P(Backends, HostileTexts,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres, Backend::PostgresLegacyStrings),
                         BackendName());

TEST_P(HostileTexts, NamesAndPatternsComeBackExactlyAndNoOtherDocumentTypeIsTouched)
{
    // On the legacy run, the server must really have the setting off, or that run would test
    // nothing the Postgres run does not.
    if (GetParam() == Backend::PostgresLegacyStrings) {
        ASSERT_EQ(host.scalar(QStringLiteral("SHOW standard_conforming_strings")).toString(), "off");
    }
    // The seeded rows of type 8 are captured once, and after every save they must still be
    // identical.
    const QStringList other = otherDocumentType();
    ASSERT_EQ(other.size(), 7);

    for (const HostileText &c : hostileTexts()) {
        SCOPED_TRACE(c.label);
        // Every round saves type 5 again on the same database. The check for exactly two stored
        // rows therefore also shows that a save replaces the earlier areas instead of adding to
        // them.
        const SaveResult result = SaveDefinitions(db, host.connectionString(), QStringLiteral("5"),
                                                  {area(c.text, "1,1,2,2", c.text), area("Nachbar", "3,3,4,4")}, {});
        EXPECT_EQ(result.Outcome, SaveOutcome::Saved) << result.ErrorText.toStdString();
        EXPECT_EQ(otherDocumentType(), other);

        const auto stored = storedTexts();
        ASSERT_EQ(stored.size(), 2u);
        EXPECT_TRUE(sameText(stored[0].first.toString(), c.text));
        EXPECT_TRUE(sameText(stored[0].second.toString(), c.text));
        EXPECT_EQ(stored[1].first.toString(), "Nachbar");
        EXPECT_TRUE(stored[1].second.isNull());

        ASSERT_TRUE(db.OpenDatabase(host.connectionString()));
        RecordingAreaSink sink;
        // Loading goes through the application's own read path, so any decoding there must also
        // give the texts back unchanged.
        ASSERT_EQ(LoadAreaDefinitions(db, 5, sink), 2);
        EXPECT_TRUE(sameText(sink.entries[0]->Name, c.text));
        EXPECT_TRUE(sameText(sink.entries[0]->Pattern, c.text));
        EXPECT_EQ(sink.entries[1]->Name, "Nachbar");
        EXPECT_TRUE(sink.entries[1]->Pattern.isEmpty());
        db.CloseDatabase();
    }
}

} // namespace
