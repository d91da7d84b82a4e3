#pragma once

#include "TestRun.h"
#include "TestRunHost.h"
#include "TestRunResult.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
class TestRunHost;
class TestRunProgressWindow;
class TestRunResultWindow;

// "Prüflauf": asks for a folder or files, runs the window's definitions as
// they stand over them in the background, shows the progress and then the
// result, and takes the administrator from an entry of the result to its
// page in the main window. Never touches the database.
class TestRunController : public QObject
{
    Q_OBJECT

public:
    enum class InputKind { Folder, Files };
    // The folder or files chosen; empty when the user cancelled.
    using InputChooser = std::function<QStringList(InputKind kind, const QString &startFolder)>;

    // Owns host, which lives as long as the main window's children.
    TestRunController(std::unique_ptr<TestRunHost> host, QWidget *mainWindow);
    ~TestRunController() override;

    // The speed button: a menu at anchor (a widget's bottom-left or, in the
    // tool bar at the bottom of the screen, above it) offers folder or files.
    void start(QWidget *anchor);
    // Runs over paths at once (the menu's choice, "Erneut prüfen").
    void run(const QStringList &paths);
    void rerun();
    bool isRunning() const;

    // Replace the file dialogs (tests).
    void setInputChooser(InputChooser chooser) { m_chooser = std::move(chooser); }
    using ReportFileChooser = std::function<QString(const QString &suggested)>;
    void setReportFileChooser(ReportFileChooser chooser) { m_reportChooser = std::move(chooser); }
    // Pages read at the same time; the number of cores unless set.
    void setJobs(int jobs) { m_jobs = jobs; }

    TestRunProgressWindow &progressWindow() const { return *m_progress; }
    TestRunResultWindow &resultWindow() const { return *m_result; }
    // The last run's result; nothing before the first run ends.
    const TestRunResult *lastResult() const { return m_last ? &*m_last : nullptr; }

    static inline const QString NoAreasText =
        QStringLiteral("Es ist noch kein Barcode-Bereich angelegt. Der Prüflauf liest die Bereiche des Fensters; "
                       "legen Sie zuerst einen an.");

signals:
    // After every run, with or without result (tests, the window).
    void runEnded();
    // After "Bericht speichern" has written its file or failed.
    void reportEnded();

private:
    void chooseAndRun(InputKind kind);
    void finished(const TestRunOutcome &outcome);
    void showProblem(const BatchRow &row);
    void showSample();
    void saveReport();
    static QStringList chooseWithDialog(QWidget *parent, InputKind kind, const QString &startFolder);

    std::unique_ptr<TestRunHost> m_hostOwned;
    TestRunHost &m_host;
    QWidget *m_mainWindow;
    TestRun m_run;
    TestRunProgressWindow *m_progress;
    TestRunResultWindow *m_result;
    InputChooser m_chooser;
    ReportFileChooser m_reportChooser;
    std::thread m_reportThread;
    int m_jobs = 0;
    std::optional<TestRunResult> m_last;
    // The entry whose page the main window shows, so that one click that
    // both selects and clicks does not load it twice.
    std::optional<BatchRow> m_shown;
};
