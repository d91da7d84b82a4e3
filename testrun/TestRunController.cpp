/*
 * Drives a test run from the choice of input to the result window. start offers folder or files in
 * a menu, chooseAndRun asks through a dialog or the chooser a test has set, and run hands the
 * host's current definitions to TestRun and opens the progress window. TestRun's finished signal
 * comes back to finished, which builds the next TestRunResult, compared with the last one only
 * over the same paths, and shows it. A click in the result asks the host to show that row's page,
 * and m_shown skips a repeat of the same row. saveReport writes the HTML report on a std::thread
 * that hands back to the GUI thread, which joins it.
 */
#include "TestRunController.h"

#include "AppError.h"
#include "BatchHtmlReport.h"
#include "MessageBoxes.h"
#include "TestRunHost.h"
#include "TestRunProgressWindow.h"
#include "TestRunResultWindow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QThread>

// m_host is bound to the object m_hostOwned holds, so m_hostOwned must be declared, and thus
// initialised, before m_host. The main window is the controller's parent and deletes it with its
// other children.
TestRunController::TestRunController(std::unique_ptr<TestRunHost> host, QWidget *mainWindow)
    : QObject(mainWindow), m_hostOwned(std::move(host)), m_host(*m_hostOwned), m_mainWindow(mainWindow),
      m_progress(new TestRunProgressWindow(mainWindow)), m_result(new TestRunResultWindow(mainWindow))
{
    connect(&m_run, &TestRun::progress, m_progress, &TestRunProgressWindow::showProgress);
    connect(&m_run, &TestRun::finished, this, &TestRunController::finished);
    // Cancelling only asks the run to stop; the progress window stays until finished hides it.
    connect(m_progress, &TestRunProgressWindow::cancelRequested, &m_run, &TestRun::cancel);
    connect(m_result, &TestRunResultWindow::problemSelected, this, &TestRunController::showProblem);
    connect(m_result, &TestRunResultWindow::sampleRequested, this, &TestRunController::showSample);
    connect(m_result, &TestRunResultWindow::rerunRequested, this, &TestRunController::rerun);
    connect(m_result, &TestRunResultWindow::saveReportRequested, this, &TestRunController::saveReport);
    // With the result gone nothing leads back: the sample page comes back.
    connect(m_result, &TestRunResultWindow::closed, this, &TestRunController::showSample);
}

TestRunController::~TestRunController()
{
    // Waits for a report that is still being written, since destroying a joinable std::thread
    // calls std::terminate.
    if (m_reportThread.joinable())
        m_reportThread.join();
}

bool TestRunController::isRunning() const
{
    return m_run.isRunning();
}

void TestRunController::start(QWidget *anchor)
{
    // A second click while a run is reading is ignored.
    if (isRunning())
        return;
    // Said before a folder is chosen, not after.
    if (m_host.currentDefinitions().Areas.isEmpty()) {
        MessageBoxes::showMessage(NoAreasText);
        return;
    }
    QMenu menu(anchor);
    menu.setObjectName(QStringLiteral("PM_Prueflauf"));
    QAction *folder = menu.addAction(QStringLiteral("Ordner prüfen …"));
    folder->setToolTip(QStringLiteral("Alle Bilddateien eines Ordners und seiner Unterordner lesen."));
    QAction *files = menu.addAction(QStringLiteral("Dateien prüfen …"));
    files->setToolTip(QStringLiteral("Eine oder mehrere Bilddateien lesen."));
    // The tool bar runs along the bottom of the screen: the menu opens above
    // the button where there is no room below.
    QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos();
    if (anchor) {
        const QScreen *screen = anchor->screen();
        // Compares the bottom edge the menu would have below the button with the screen's usable
        // bottom; only when it would overflow does the menu move so that it ends at the button's
        // top.
        if (screen && at.y() + menu.sizeHint().height() > screen->availableGeometry().bottom())
            at = anchor->mapToGlobal(QPoint(0, -menu.sizeHint().height()));
    }
    // exec blocks until the menu closes; a click beside the menu gives null, which matches neither
    // action.
    const QAction *chosen = menu.exec(at);
    if (chosen == folder)
        chooseAndRun(InputKind::Folder);
    else if (chosen == files)
        chooseAndRun(InputKind::Files);
}

void TestRunController::chooseAndRun(InputKind kind)
{
    // A chooser set through setInputChooser replaces the file dialogs. An empty list, meaning the
    // user cancelled, starts nothing.
    const QStringList paths = m_chooser ? m_chooser(kind, m_host.startFolder())
                                        : chooseWithDialog(m_mainWindow, kind, m_host.startFolder());
    if (!paths.isEmpty())
        run(paths);
}

QStringList TestRunController::chooseWithDialog(QWidget *parent, InputKind kind, const QString &startFolder)
{
    if (kind == InputKind::Folder) {
        const QString folder = QFileDialog::getExistingDirectory(
            parent, QStringLiteral("Prüflauf: Ordner mit Scans wählen"), startFolder);
        // A cancelled folder dialog gives an empty string, which becomes an empty list.
        return folder.isEmpty() ? QStringList() : QStringList{folder};
    }
    return QFileDialog::getOpenFileNames(parent, QStringLiteral("Prüflauf: Scans wählen"), startFolder,
                                         QStringLiteral("Bilddateien (*.tif *.tiff *.pdf *.png *.jpg *.jpeg *.bmp "
                                                        "*.TIF *.TIFF *.PDF *.PNG *.JPG *.JPEG *.BMP);;"
                                                        "Alle Dateien (*)"));
}

void TestRunController::run(const QStringList &paths)
{
    if (isRunning())
        return;
    // The definitions are checked again here because rerun reaches run without going through
    // start. The copy taken here is what the run reads.
    const BatchDefinitions definitions = m_host.currentDefinitions();
    if (definitions.Areas.isEmpty()) {
        MessageBoxes::showMessage(NoAreasText);
        return;
    }
    // With setJobs at zero or below, there is one job per core and never fewer than one.
    const int jobs = m_jobs > 0 ? m_jobs : std::max(1, QThread::idealThreadCount());
    // When TestRun does not start, no progress window opens.
    if (!m_run.start(definitions, paths, jobs))
        return;
    m_progress->begin(QStringLiteral("Prüflauf"));
}

void TestRunController::rerun()
{
    // Does nothing before a first result, or for a result without paths.
    if (m_last && !m_last->paths().isEmpty())
        run(m_last->paths());
}

void TestRunController::finished(const TestRunOutcome &outcome)
{
    m_progress->hide();
    // On an error no result is built: the last result stays as it was, and runEnded still fires.
    if (!outcome.Error.isEmpty()) {
        MessageBoxes::showMessage(QStringLiteral("Der Prüflauf konnte nicht beginnen:\r\n") + outcome.Error);
        emit runEnded();
        return;
    }
    // A run over other paths compares with nothing: its pages are others.
    const bool samePages = m_last && m_last->paths() == outcome.Paths;
    // previous points into the old m_last, so the new result is fully built, with the old rates
    // copied into its lines, before the assignment replaces it.
    m_last = TestRunResult(outcome.Run, outcome.Paths, samePages ? &*m_last : nullptr);
    // The new result's rows may differ, so the row shown last no longer counts as on screen.
    m_shown.reset();
    m_result->showResult(*m_last);
    // Size and place are set only when the window first appears; a window already open keeps the
    // size and place the user gave it.
    if (!m_result->isVisible()) {
        // Beside the main window's page, over its lower right, where the
        // area list and panel stay in view above it.
        const QRect frame = m_mainWindow ? m_mainWindow->geometry() : QRect();
        if (frame.isValid()) {
            // At most 840 by 460 pixels, or four fifths of the main window's width and half its
            // height when those are smaller; a 1000×700 frame gives 800×350.
            const QSize size(std::min(840, frame.width() * 4 / 5), std::min(460, frame.height() / 2));
            m_result->resize(size);
            // The right edge sits 330 pixels left of the frame's right edge, but the window never
            // starts left of the frame; the bottom sits 60 pixels above the frame's bottom.
            m_result->move(std::max(frame.left(), frame.right() - size.width() - 330),
                           frame.bottom() - size.height() - 60);
        }
    }
    m_result->show();
    m_result->raise();
    m_result->activateWindow();
    emit runEnded();
}

void TestRunController::showProblem(const BatchRow &row)
{
    if (m_shown && *m_shown == row)
        return;
    try {
        // The host returns a rectangle, empty when the page is out of sight, which the result
        // window keeps clear of. m_shown is set only after the page was shown.
        m_result->keepClearOf(m_host.showRow(row));
        m_shown = row;
    } catch (const AppError &e) {
        // On failure nothing counts as shown, so another click on the same row tries again.
        m_shown.reset();
        MessageBoxes::showMessage(e.message());
    }
}

void TestRunController::showSample()
{
    m_shown.reset();
    m_host.showSample();
}

void TestRunController::saveReport()
{
    // Only one report is written at a time: a joinable thread means one is still being written.
    // Before a first result there is nothing to write.
    if (!m_last || m_reportThread.joinable())
        return;
    const QString suggested = QFileInfo(m_host.startFolder()).absoluteFilePath() + QStringLiteral("/pruefbericht.html");
    const QString file = m_reportChooser
                             ? m_reportChooser(suggested)
                             : QFileDialog::getSaveFileName(m_result, QStringLiteral("Bericht speichern"), suggested,
                                                            QStringLiteral("HTML-Bericht (*.html)"));
    if (file.isEmpty())
        return;
    // Cutting the pictures reads a page per miss: in the background, with
    // the progress window up and nothing to cancel.
    m_progress->begin(QStringLiteral("Bericht speichern"));
    // This replaces the counting text that begin has just set. The cancel button is disabled
    // because nothing stops the writing.
    m_progress->LB_Seiten->setText(QStringLiteral("Der Bericht wird geschrieben …"));
    m_progress->Bt_Abbrechen->setEnabled(false);
    // Copied out here and captured by value, so the thread works on its own copy rather than on
    // m_last.
    const BatchReport report = m_last->report();
    m_reportThread = std::thread([this, report, file] {
        QString error;
        try {
            const QByteArray html = BatchHtmlReport(report);
            QSaveFile out(file);
            // QSaveFile writes to a temporary file and replaces the target only on commit, so a
            // failed write leaves any old file untouched; a short write counts as a failure.
            if (!out.open(QIODevice::WriteOnly) || out.write(html) != html.size() || !out.commit())
                error = out.errorString();
        } catch (const AppError &e) {
            error = e.message();
        }
        // The outcome goes back through a queued call, which runs the lambda on the controller's
        // thread. There the finished thread is joined, which lets the next report start.
        QMetaObject::invokeMethod(
            this,
            [this, file, error] {
                m_reportThread.join();
                m_progress->hide();
                if (!error.isEmpty())
                    MessageBoxes::showMessage(
                        QStringLiteral("Der Bericht \"%1\" kann nicht geschrieben werden: %2").arg(file, error));
                emit reportEnded();
            },
            Qt::QueuedConnection);
    });
}
