/*
 * Turns the batch tool's arguments into a BatchCommandLine. parse walks the list once, filling
 * options and paths, then picks the mode and checks what that mode needs. Help and version return
 * before any check. --merge switches to joining JSON reports and refuses the scan options;
 * otherwise a data source, a document type and at least one path are required. Every refusal is an
 * AppError with a German message for the user.
 */
#include "BatchCommandLine.h"

#include "AppError.h"
#include "StrictInt.h"

namespace {

// The largest --jobs taken: each job runs its own reader processes.
constexpr int MaxJobs = 256;

} // namespace

QString BatchCommandLine::usage()
{
    return QStringLiteral(
        "Aufruf: barcode-batch /C<Datenquelle> /D<Dokumentart> [/M<Ablagemaske>] [--jobs N] [--csv DATEI]\n"
        "                      [--json DATEI] [--html DATEI] [--shard K/N] [--] PFAD...\n"
        "        barcode-batch --merge AUS.json EIN.json... [--csv DATEI] [--html DATEI]\n"
        "        barcode-batch --help | --version\n");
}

BatchCommandLine BatchCommandLine::parse(const QStringList &arguments)
{
    BatchCommandLine line;
    bool pathsOnly = false;
    bool merge = false;
    // An index loop rather than a range loop, because the value lambda advances i past an option's
    // value.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // After "--" every argument is a path, even one that looks like an option, such as a file
        // named "--csv".
        if (pathsOnly) {
            line.Paths << a;
            continue;
        }
        // Takes the next argument as the option's value and moves i onto it so the loop skips it;
        // "--csv" as the last argument throws instead.
        const auto value = [&](const QString &option) -> QString {
            if (i + 1 >= arguments.size())
                throw AppError(QStringLiteral("Hinter %1 fehlt der Wert.").arg(option));
            return arguments[++i];
        };
        if (a == u"--") {
            pathsOnly = true;
        } else if (a == u"--help" || a == u"-h") {
            // Help and version only set the mode: the arguments after them are still parsed and
            // can still throw.
            line.Action = Mode::Help;
        } else if (a == u"--version") {
            line.Action = Mode::Version;
        } else if (a == u"--jobs") {
            const QString text = value(a);
            const auto jobs = parseStrictInt32(text);
            // The value must be a whole 32-bit number from 1 to MaxJobs: "0", "300" and "8x" are
            // all refused, "8" sets eight jobs.
            if (!jobs || *jobs < 1 || *jobs > MaxJobs)
                throw AppError(QStringLiteral("--jobs braucht eine Zahl von 1 bis %1, nicht \"%2\".")
                                   .arg(MaxJobs)
                                   .arg(text));
            line.Jobs = *jobs;
        } else if (a == u"--shard") {
            const QString text = value(a);
            line.Shard = BatchShard::parse(text);
            if (!line.Shard)
                throw AppError(
                    QStringLiteral("--shard braucht K/N mit 1 <= K <= N, nicht \"%1\".").arg(text));
        } else if (a == u"--csv") {
            line.CsvFile = value(a);
        } else if (a == u"--json") {
            line.JsonFile = value(a);
        } else if (a == u"--html") {
            line.HtmlFile = value(a);
        } else if (a == u"--merge") {
            merge = true;
            line.MergeOutput = value(a);
        } else if (a.startsWith(u"/C")) {
            line.DataSource = a.mid(2);
        } else if (a.startsWith(u"/D")) {
            const auto docId = parseStrictInt32(QStringView(a).mid(2));
            if (!docId)
                throw AppError(QStringLiteral("Die Dokumentart \"%1\" ist keine ganze Zahl.").arg(a.mid(2)));
            line.DocId = docId;
        } else if (a.startsWith(u"/M")) {
            line.MaskName = a.mid(2);
        } else if (a.startsWith(u"--")) {
            throw AppError(QStringLiteral("Unbekannte Option \"%1\".").arg(a));
        } else {
            line.Paths << a;
        }
    }
    // Returning before the checks lets "--help" work without /C or /D.
    if (line.Action == Mode::Help || line.Action == Mode::Version)
        return line;
    if (merge) {
        line.Action = Mode::Merge;
        // Any accepted --jobs value is 1 or more, so giving --jobs here trips Jobs != 0; /M, --csv
        // and --html pass.
        if (!line.JsonFile.isEmpty() || line.Shard || line.Jobs != 0 || !line.DataSource.isEmpty() || line.DocId)
            throw AppError(QStringLiteral("--merge nimmt nur die JSON-Berichte, --csv und --html."));
        // In merge mode the paths are the JSON reports to join.
        if (line.Paths.isEmpty())
            throw AppError(QStringLiteral("--merge braucht mindestens einen JSON-Bericht zum Zusammenführen."));
        return line;
    }
    if (line.DataSource.isEmpty())
        throw AppError(QStringLiteral("Die Datenquelle fehlt (/C gefolgt von einer SQLite-Datei oder einer "
                                      "postgresql://-Adresse)."));
    if (!line.DocId)
        throw AppError(QStringLiteral("Die Dokumentart fehlt (/D gefolgt von ihrer Nummer)."));
    if (line.Paths.isEmpty())
        throw AppError(QStringLiteral("Es ist keine Datei und kein Ordner angegeben."));
    return line;
}
