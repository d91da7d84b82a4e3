/*
 * Tests how ReadCommandLine turns host arguments into CommandLineValues and reports each handled
 * switch through the callbacks in CommandLineTargets. It also tests how connectionStringFor fills
 * the connection template, and that ProgramInfoRequest answers only a sole, exact --help or
 * --version. Each row of the edge-case table is run against fresh values and captions, so one case
 * cannot leak state into the next.
 */
#include "AppError.h"
#include "CommandLine.h"
#include "ConnectionString.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Captions the labels start with. A case that expects DesignConnection means no /C was handled, so
// ConnectionString must stay empty.
const QString DesignConnection = QStringLiteral("LB_ConnectionString");
const QString DesignDocId = QStringLiteral("LB_DocID");

// Builds the expected connection text by putting the path between a fixed prefix and suffix, the
// same result connectionStringFor gives for that path.
QString connection(const QString &path)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path
           + QStringLiteral(";Jet OLEDB:Database Password=kqm2961TZ*$=8vw");
}

} // namespace

TEST(ReadCommandLine, EdgeCases)
{
    // One row per argument list: the values expected after parsing, plus what each callback saw,
    // and in what order.
    struct Case
    {
        const char *what;
        QStringList args;
        QString mask;
        std::int32_t docId;
        std::int32_t address;
        QString connectionCaption;  // LB_ConnectionString at the end
        // One entry per handled argument, holding the document id at that point. For {"/D-5",
        // "/A+3"} it is "-5", "-5", because /A reports the unchanged id again.
        QStringList docIdCaptions;  // LB_DocID after each handled argument
        // One entry per /M, even an empty one, so every /M rereads the mask fields.
        QStringList maskReads;      // ReadMaskFields calls, in order
        bool conversionError = false;
    };
    // In the failing rows, the faulty argument reports nothing. In "error stops after the earlier
    // arguments", /D4, /Ma and /Cdb are applied, /Dx throws, and /D8 is never read, so the id
    // stays 4.
    const Case cases[] = {
        {"no arguments", {}, "", 0, 0, DesignConnection, {}, {}},
        {"the four switches as the host passes them",
         {"/MEingangsrechnung", "/C/data/tessalon.mdb", "/A17", "/D42"},
         "Eingangsrechnung", 42, 17, connection("/data/tessalon.mdb"), {"0", "0", "0", "42"}, {"Eingangsrechnung"}},
        {"lower-case switches set nothing", {"/mX", "/cY", "/a1", "/d2"}, "", 0, 0, DesignConnection,
         {"0", "0", "0", "0"}, {}},
        {"text in front of /D", {"xyz/D7"}, "", 7, 0, DesignConnection, {"7"}, {}},
        {"two /D: the later one wins", {"/D3", "/D9"}, "", 9, 0, DesignConnection, {"3", "9"}, {}},
        {"leading zeros are not kept", {"/D007"}, "", 7, 0, DesignConnection, {"7"}, {}},
        {"signed values", {"/D-5", "/A+3"}, "", -5, 3, DesignConnection, {"-5", "-5"}, {}},
        {"/C value containing XXX is inserted unchanged", {"/CC:\\XXX\\db.mdb"}, "", 0, 0,
         connection("C:\\XXX\\db.mdb"), {"0"}, {}},
        {"value not trimmed, quotes kept", {"/M \"Maske\" "}, " \"Maske\" ", 0, 0, DesignConnection, {"0"},
         {" \"Maske\" "}},
        {"every /M reads the mask again", {"/MA", "/MB", "/M"}, "", 0, 0, DesignConnection, {"0", "0", "0"},
         {"A", "B", ""}},
        {"empty /C", {"/C"}, "", 0, 0, connection(""), {"0"}, {}},
        {"later /C replaces", {"/Ca", "/Cb"}, "", 0, 0, connection("b"), {"0", "0"}, {}},
        {"a /C inside the /M value belongs to it", {"/MRechnung/Cx.mdb"}, "Rechnung/Cx.mdb", 0, 0,
         DesignConnection, {"0"}, {"Rechnung/Cx.mdb"}},
        {"German folders in a /C path", {"/C/home/anna/Dokumente/Mandant/Daten/Archiv/host.db", "/D5"}, "", 5, 0,
         connection("/home/anna/Dokumente/Mandant/Daten/Archiv/host.db"), {"0", "5"}, {}},
        {"a server address holding /D", {"/Cpostgresql://u@h/Db", "/A1"}, "", 0, 1,
         connection("postgresql://u@h/Db"), {"0", "0"}, {}},
        {"first occurrence of the switch", {"/D5/D6"}, "", 0, 0, DesignConnection, {}, {}, true},
        {"/D5/A7: /D takes 5/A7 and fails, /A stays", {"/D5/A7"}, "", 0, 0, DesignConnection, {}, {}, true},
        {"empty /D value", {"/D"}, "", 0, 0, DesignConnection, {}, {}, true},
        {"blank after /A", {"/A 1"}, "", 0, 0, DesignConnection, {}, {}, true},
        {"out of range", {"/D2147483648"}, "", 0, 0, DesignConnection, {}, {}, true},
        {"error stops after the earlier arguments",
         {"/D4", "/Ma", "/Cdb", "/Dx", "/D8"}, "a", 4, 0, connection("db"), {"4", "4", "4"}, {"a"}, true},
        {"/M first: the rest of the argument is the mask name",
         {"/Mm/Cc/Dz"}, "m/Cc/Dz", 0, 0, DesignConnection, {"0"}, {"m/Cc/Dz"}},
        {"/A7/D5: /A takes 7/D5 and fails", {"/A7/D5"}, "", 0, 0, DesignConnection, {}, {}, true},
    };
    for (const Case &c : cases) {
        CommandLineValues values;
        QString connectionCaption = DesignConnection;
        QString docIdCaption = DesignDocId;
        QStringList docIdCaptions;
        QStringList maskReads;
        // The lambdas stand for the mask-read, connection-caption and document-id-caption targets,
        // in that order.
        const CommandLineTargets targets{
            [&](const QString &mask) { maskReads << mask; },
            [&](const QString &caption) { connectionCaption = caption; },
            [&](const QString &caption) {
                docIdCaption = caption;
                docIdCaptions << caption;
            },
        };
        bool failed = false;
        // The ConversionError is caught so the remaining checks still run on whatever values were
        // filled before the throw.
        try {
            ReadCommandLine(c.args, values, targets);
        } catch (const ConversionError &) {
            failed = true;
        }
        EXPECT_EQ(failed, c.conversionError) << c.what;
        EXPECT_EQ(values.MaskName, c.mask) << c.what;
        EXPECT_EQ(values.DocumentTypeNumber, c.docId) << c.what;
        EXPECT_EQ(values.AddressNumber, c.address) << c.what;
        EXPECT_EQ(connectionCaption, c.connectionCaption) << c.what;
        // With no /C handled, ConnectionString stays empty rather than taking the design caption.
        EXPECT_EQ(values.ConnectionString, c.connectionCaption == DesignConnection ? QString() : c.connectionCaption)
            << c.what;
        EXPECT_EQ(docIdCaptions, c.docIdCaptions) << c.what;
        // The document-id label ends on the last caption reported, or on its design text if none
        // was reported.
        EXPECT_EQ(docIdCaption, c.docIdCaptions.isEmpty() ? DesignDocId : c.docIdCaptions.last()) << c.what;
        EXPECT_EQ(maskReads, c.maskReads) << c.what;
    }
}

TEST(ReadCommandLine, ConversionErrorQuotesTheValueAndTargetsMayBeLeftOut)
{
    CommandLineValues values;
    try {
        // Empty targets: parsing must work with no callbacks given, and the error message must
        // quote the faulty value "12a".
        ReadCommandLine({QStringLiteral("/D12a")}, values, {});
        FAIL() << "no error";
    } catch (const ConversionError &e) {
        EXPECT_TRUE(e.message().contains(u"12a")) << e.message().toStdString();
    }
    // The same values object is reused after the failure, and a later call still fills it.
    ReadCommandLine({QStringLiteral("/MX"), QStringLiteral("/D1")}, values, {});
    EXPECT_EQ(values.MaskName, QStringLiteral("X"));
    EXPECT_EQ(values.DocumentTypeNumber, 1);
}

TEST(ConnectionStringFor, ReplacesOnlyTheFirstXXX)
{
    EXPECT_EQ(connectionStringFor(QStringLiteral("XXX")), connection("XXX"));
    // The template holds a single XXX, so a path that itself contains XXX is inserted once and not
    // replaced again.
    EXPECT_EQ(ConnectionStringTemplate.count(QStringLiteral("XXX")), 1);
}

TEST(ProgramInfoRequest, AnswersOnlyASoleHelpOrVersionSoThatNoHostStartIsTakenForOne)
{
    const std::optional<QString> version = ProgramInfoRequest({QStringLiteral("--version")});
    ASSERT_TRUE(version);
    // The version answer ends in a newline.
    EXPECT_EQ(*version, QStringLiteral("barcode-erweiterung 1.0.0.0\n")); // the number LB_Version shows

    const std::optional<QString> help = ProgramInfoRequest({QStringLiteral("--help")});
    ASSERT_TRUE(help);
    for (const char *sw : {"/M", "/C", "/A", "/D", "--version"})
        EXPECT_TRUE(help->contains(QLatin1String(sw))) << sw;

    // Any extra argument, a switch glued onto another, a case difference, a leading blank or a
    // short form gives no answer, so that host starts are parsed as usual.
    const QStringList notRequests[] = {
        {},
        {QStringLiteral("--version"), QStringLiteral("/D5")},
        {QStringLiteral("/MRechnung"), QStringLiteral("--help")},
        {QStringLiteral("/C--help")},
        {QStringLiteral("--help/D5")},
        {QStringLiteral("--Version")},
        {QStringLiteral("-h")},
        {QStringLiteral(" --help")},
    };
    for (const QStringList &args : notRequests)
        EXPECT_FALSE(ProgramInfoRequest(args)) << args.join(QLatin1Char(' ')).toStdString();
}
