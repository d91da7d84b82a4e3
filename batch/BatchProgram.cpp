/*
 * Runs the barcode-batch command line: RunBatchProgram parses the arguments and dispatches to
 * help, version, merge or run. Any AppError or std::exception becomes one German line on err and
 * the exit code NotStarted. run collects and shares out the files, loads the area definitions,
 * opens the report files, runs the batch with a progress printer, then prints the summary and
 * writes the reports. merge reads the shards' JSON reports, joins them and writes the result the
 * same way through ReportFiles.
 */
#include "BatchProgram.h"

#include "AppError.h"
#include "BatchCommandLine.h"
#include "BatchConsole.h"
#include "BatchDefinitions.h"
#include "BatchEngine.h"
#include "BatchHtmlReport.h"
#include "BatchInput.h"
#include "BceVersion.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QThread>
#include <memory>

namespace {

// Flushes after each text, so it appears at once even when the stream is buffered, for example
// through a pipe.
void say(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// The report files are opened before the run, so that a folder that cannot
// be written to is found out before the work, not after it.
class ReportFiles
{
public:
    ReportFiles(const QString &csv, const QString &json, const QString &html)
    {
        m_csv = open(csv);
        m_json = open(json);
        m_html = open(html);
    }

    void write(const BatchReport &report)
    {
        if (m_csv)
            commit(*m_csv, report.toCsv());
        if (m_json)
            commit(*m_json, report.toJson());
        if (m_html)
            commit(*m_html, BatchHtmlReport(report));
    }

private:
    // An empty path means this report was not asked for; the null pointer makes write skip it.
    static std::unique_ptr<QSaveFile> open(const QString &path)
    {
        if (path.isEmpty())
            return nullptr;
        auto file = std::make_unique<QSaveFile>(path);
        if (!file->open(QIODevice::WriteOnly))
            throw AppError(QStringLiteral("Der Bericht \"%1\" kann nicht geschrieben werden: %2")
                               .arg(path, file->errorString()));
        return file;
    }
    static void commit(QSaveFile &file, const QByteArray &content)
    {
        // QSaveFile replaces the target only on commit, so a failed write leaves any earlier file
        // under that name untouched.
        if (file.write(content) != content.size() || !file.commit())
            throw AppError(QStringLiteral("Der Bericht \"%1\" kann nicht geschrieben werden: %2")
                               .arg(file.fileName(), file.errorString()));
    }

    std::unique_ptr<QSaveFile> m_csv;
    std::unique_ptr<QSaveFile> m_json;
    std::unique_ptr<QSaveFile> m_html;
};

BatchExit merge(const BatchCommandLine &line, const BatchProgramContext &context)
{
    // A merge writes its joined JSON to MergeOutput, and the files are opened before any input
    // report is read.
    ReportFiles files(line.CsvFile, line.MergeOutput, line.HtmlFile);
    QList<BatchReport> reports;
    for (const QString &path : line.Paths) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("Der Bericht \"%1\" kann nicht gelesen werden: %2")
                               .arg(path, in.errorString()));
        reports.append(BatchReport::fromJson(in.readAll(), path));
    }
    const BatchReport merged = BatchReport::merge(reports);
    // Counts distinct (file, page) pairs, because the rows repeat a page once for each area.
    QSet<QPair<QString, std::int32_t>> pages;
    for (const BatchRow &row : merged.Rows)
        pages.insert({row.File, row.Page});
    // A merge has no run time of its own, so 0.0 seconds is passed.
    say(context.out, BatchSummaryText(merged.summary(), static_cast<std::int32_t>(pages.size()), 0.0));
    files.write(merged);
    return BatchExit::Completed;
}

BatchExit run(const BatchCommandLine &line, const BatchProgramContext &context)
{
    QStringList files = CollectInputFiles(line.Paths);
    // Sharing follows the byte sort in CollectInputFiles, so every shard of a run works from the
    // same order.
    if (line.Shard)
        files = line.Shard->select(files);
    // Checked after sharing, so a share that gets no file (for example 5/5 for four files) also
    // stops here.
    if (files.isEmpty())
        throw AppError(QStringLiteral("Es wurde keine Bilddatei gefunden (gesucht: .%1).")
                           .arg(PageFileExtensions().join(QStringLiteral(" ."))));

    const QStringList fieldNames = ReadMaskFieldNames(line.MaskName);
    const BatchDefinitions definitions =
        LoadBatchDefinitions(context.connectionStringFor(line.DataSource), *line.DocId, fieldNames);
    // A document type with no stored areas would give no rows, so it is refused before any page is
    // read.
    if (definitions.Areas.isEmpty())
        throw AppError(
            QStringLiteral("Für die Dokumentart %1 sind keine Barcode-Bereiche gespeichert.").arg(*line.DocId));

    // Opened before the run, so a report path that cannot be written fails before the pages are
    // processed.
    ReportFiles reports(line.CsvFile, line.JsonFile, line.HtmlFile);

    BatchProgressPrinter printer(context.err, context.errIsTerminal);
    BatchRunOptions options;
    // A Jobs value of 0 or less means one job per ideal thread, and the max keeps at least one.
    options.Jobs = line.Jobs > 0 ? line.Jobs : std::max(1, QThread::idealThreadCount());
    options.Stop = context.stop;
    options.Progress = [&](const BatchProgress &progress) { printer.show(progress); };
    const BatchRunResult result = RunBatch(definitions, files, options);
    // Ends the progress display before the summary goes to out.
    printer.finish();

    say(context.out, BatchSummaryText(result.Report.summary(), result.PagesDone, result.Seconds));
    // Written even after an interrupt, so the reports hold the rows finished up to then.
    reports.write(result.Report);
    if (result.Interrupted) {
        say(context.err, QStringLiteral("Abgebrochen: %1 Seiten fertig; die Berichte enthalten die Ergebnisse bis "
                                        "dahin.\n")
                             .arg(result.PagesDone));
        return BatchExit::Interrupted;
    }
    return BatchExit::Completed;
}

} // namespace

BatchExit RunBatchProgram(const QStringList &arguments, const BatchProgramContext &context)
{
    try {
        // Parse failures raise AppError as well, so they end in the same German message and
        // NotStarted.
        const BatchCommandLine line = BatchCommandLine::parse(arguments);
        switch (line.Action) {
        case BatchCommandLine::Mode::Help:
            say(context.out, BatchCommandLine::usage());
            return BatchExit::Completed;
        case BatchCommandLine::Mode::Version:
            say(context.out, QStringLiteral("barcode-batch " BCE_VERSION "\n"));
            return BatchExit::Completed;
        case BatchCommandLine::Mode::Merge:
            return merge(line, context);
        case BatchCommandLine::Mode::Run:
            return run(line, context);
        }
    } catch (const AppError &e) {
        say(context.err, QStringLiteral("barcode-batch: %1\n").arg(e.message()));
    } catch (const std::exception &e) {
        say(context.err, QStringLiteral("barcode-batch: %1\n").arg(QString::fromLocal8Bit(e.what())));
    }
    // Reached only after a caught exception, because each mode listed in the switch returns.
    return BatchExit::NotStarted;
}
