// The start-up flow of the main window and the "Speichern" command.
#include "umain.h"

#include "AppError.h"
#include "AreaList.h"
#include "AreaListItem.h"
#include "AreaListSink.h"
#include "AreaSettingTable.h"
#include "DefinitionDatabase.h"
#include "DefinitionLoading.h"
#include "ConnectionString.h"
#include "MessageBoxes.h"
#include "PasswordMask.h"
#include "DatabaseErrorCause.h"
#include "SaveDefinitions.h"
#include "StringGrid.h"
#include "TreeComboBox.h"
#include "U_ELO.h"
#include "ImageEnVect.h"

#include <QCloseEvent>
#include <cstdio>
#include <QCoreApplication>
#include <QComboBox>
#include <QUndoStack>
#include <QLabel>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <cstdio>

namespace {

const QString EloNotReadyText = QStringLiteral("Bitte starten Sie ELO und melden Sie sich an.");
const QString EmptyPostBoxText = QStringLiteral("Kein Dokument in der Postbox vorhanden!");
const QString DatabaseFailedText = QStringLiteral("Die Datenbank konnte nicht geöffnet werden!");
const QString InvalidMaskText = QStringLiteral("Keine gültige Ablagemaske!");

QString unknownMaskDetail(const QString &mask)
{
    if (mask.isEmpty())
        return QStringLiteral("Keine Ablagemaske angegeben (/M fehlt oder ist leer).");
    return QStringLiteral("Ablagemaske \"%1\" ist dem Archiv-Client nicht bekannt.").arg(mask);
}

// A failure that ends the start: its box with the cause as detail, and the
// same on standard error for whoever started the tool.
void showStartupError(const QString &text, const QString &detail)
{
    const QString masked = maskPasswords(detail);
    std::fprintf(stderr, "%s\n", qPrintable(text + QLatin1Char(' ') + QString(masked).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    MessageBoxes::showError(text, masked);
}

} // namespace

void Tfmain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_formShowStarted || event->spontaneous() || !s_startupFlowOnFirstShow)
        return;
    m_formShowStarted = true;
    QTimer::singleShot(0, this, [this] { formShowOnceOnScreen(100); });
}

void Tfmain::formShowOnceOnScreen(int triesLeft)
{
    // Once the window is on the screen (a window manager maximises it on its
    // own time), so that the flow's boxes stand in front of it and the page
    // is fitted into the view's final size.
    const QWindow *window = windowHandle();
    if (window && !window->isExposed() && triesLeft > 0 && isVisible()) {
        QTimer::singleShot(10, this, [this, triesLeft] { formShowOnceOnScreen(triesLeft - 1); });
        return;
    }
    FormShow();
}

void Tfmain::setCommandLineArguments(const QStringList &arguments)
{
    m_arguments = arguments;
    m_argumentsGiven = true;
}

void Tfmain::setStartupState(StartupState state)
{
    if (m_startupState == state)
        return;
    m_startupState = state;
    emit startupStateChanged(state);
}

void Tfmain::closeMainWindow()
{
    setStartupState(StartupState::Closing);
    QTimer::singleShot(0, this, &QWidget::close);
}

void Tfmain::FormShow()
{
    m_formShowStarted = true;
    if (m_startupState != StartupState::Created)
        return;
    try {
        runStartupFlow();
    } catch (...) {
        // The flow stops where it failed and the window stays open with what
        // was loaded so far. Nothing is shown; but "Speichern" must not write
        // back a half-loaded document type over the stored one.
        SpeedButton15->setEnabled(false);
        SpeedButton7->setEnabled(false);
        // Loading readies the view for drawing boxes; a stalled window must
        // take no drawing, moving or resizing that nothing could ever save.
        ImageEnVect1->setMouseMode(MouseMode::None);
        setStartupState(StartupState::Stalled);
        try {
            throw;
        } catch (const AppError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("Start angehalten: ") + maskPasswords(e.message())));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s\n",
                         qPrintable(QStringLiteral("Start angehalten: ") + maskPasswords(QString::fromLocal8Bit(e.what()))));
        } catch (...) {
            std::fprintf(stderr, "Start angehalten: unbekannter Fehler\n");
        }
        IgnoreException(this, std::current_exception());
    }
}

void Tfmain::runStartupFlow()
{
    // The area list's column lock is installed with the window, not here.
    bool cancelled = false;
    while (m_elo->Connect() != 0) {
        setStartupState(StartupState::WaitingForElo);
        if (MessageBoxes::confirmOkCancel(EloNotReadyText) != MessageAnswer::Ok) {
            cancelled = true;
            break;
        }
    }

    if (!cancelled) {
        setStartupState(StartupState::Starting);
        [&] {
            const std::int32_t line = m_elo->FindSelectedPostBoxLine();
            if (line == -1) {
                MessageBoxes::showMessage(EmptyPostBoxText);
                closeMainWindow();
                return;
            }
            ReadCommandLine();
            if (!OpenDatabase()) {
                const auto connection = ConnectionString::parse(LB_ConnectionString->text());
                QString detail = connection ? QStringLiteral("Datenbank: %1").arg(connection->DataSource)
                                            : QStringLiteral("Keine Datenbank angegeben (/C fehlt oder ist leer).");
                if (connection && !m_database->openFailureReason().isEmpty())
                    detail += QLatin1Char('\n') + m_database->openFailureReason();
                showStartupError(withCauseSentence(DatabaseFailedText, m_database->openFailureCause()), detail);
                closeMainWindow();
                return;
            }
            m_elo->ActivatePostBoxLine(line);
            const QString file = m_elo->GetActivePostFile();
            LB_NameDatei->setText(file);
            // A file that cannot be read raises and stops the flow; an
            // empty path shows no page and the flow goes on without one.
            if (!file.isEmpty()) {
                ImageEnVect1->loadFromFile(file);
                ImageEnVect1->fit();
                // The annotations are extras on the page: the marks that could
                // be read stay even when a block is damaged.
                reportAnnotationDamage(ImageEnVect1->copyAnnotationsFrom(file));
            }
            UpdatePageControls();
            // "Speichern" and "Neuer Barcodebereich" wait for the flow's
            // end (below): enabled now, a failure in a later step would let a
            // save replace the stored areas with the few loaded before it.
            BuildIndexFieldGrid(m_elo->FieldNames, m_elo->FieldCount);
            const std::int32_t docId = m_commandLine.DocumentTypeNumber;
            AreaListSink sink(*m_areas, *ImageEnVect1);
            const std::int32_t rowsLoaded = LoadAreaDefinitions(*m_database, docId, sink);
            if (rowsLoaded >= 1) {
                StringGrid_ELOAblagemaske->setCells(0, 0, QStringLiteral("Indexfeld der Ablagemaske:"));
                StringGrid_ELOAblagemaske->setCells(1, 0, QStringLiteral("Name:"));
                for (int i = 0; i < m_elo->FieldCount; ++i)
                    FillComboWithAreas(findChild<TAdvTreeComboBox *>(IndexFieldGrid::comboName(i)));
                ImageEnVect1->setMouseMode(MouseMode::Select);
                ImageEnVect1->setRubberBandEnabled(false);
                m_database->DS_Einstellungen().close();
                ListView1->setCurrentItem(ListView1->topLevelItem(0));
                if (m_elo->CheckMaskName(m_commandLine.MaskName) < 1) {
                    showStartupError(InvalidMaskText, unknownMaskDetail(m_commandLine.MaskName));
                    closeMainWindow();
                    return;
                }
                LoadFieldBindings(*m_database, docId, m_elo->FieldCount,
                                  [this](std::int32_t comboIndex, std::int32_t areaNumber) {
                                      SelectAreaInCombo(
                                          findChild<TAdvTreeComboBox *>(IndexFieldGrid::comboName(comboIndex)),
                                          areaNumber);
                                  });
                SB_Bearbeite->setEnabled(true);
                m_database->DS_Einstellungen().close();
            } else {
                SetAreaControlsEnabled(false);
                // Without stored areas the mask is checked all the same: else
                // areas drawn, bound and saved now would end the next start.
                if (m_elo->CheckMaskName(m_commandLine.MaskName) < 1) {
                    showStartupError(InvalidMaskText, unknownMaskDetail(m_commandLine.MaskName));
                    closeMainWindow();
                    return;
                }
            }
            // Several definition sets for one document type come from
            // elsewhere; the next save merges them, so say so before it.
            const QString merged = mergedDefinitionSetsText(docId, DefinitionSetsOf(*m_database, docId));
            if (!merged.isEmpty()) {
                std::fprintf(stderr, "%s\n", merged.toLocal8Bit().constData());
                MessageBoxes::showMessage(merged);
            }
            SpeedButton15->setEnabled(true);
            SpeedButton7->setEnabled(true);
            m_savedSnapshot = definitionSnapshot();
            setStartupState(StartupState::Ready);
        }();
    }

    FormResize();
    if (cancelled)
        closeMainWindow();
}

void Tfmain::ReadCommandLine()
{
    const QStringList arguments = m_argumentsGiven ? m_arguments : QCoreApplication::arguments().mid(1);
    CommandLineTargets targets;
    targets.readMaskFields = [this](const QString &maskName) { m_elo->ReadMaskFields(maskName); };
    targets.setConnectionStringCaption = [this](const QString &caption) { LB_ConnectionString->setText(caption); };
    targets.setDocIdCaption = [this](const QString &caption) { LB_DocID->setText(caption); };
    ::ReadCommandLine(arguments, m_commandLine, targets);
}

bool Tfmain::OpenDatabase()
{
    return m_database->OpenDatabase(LB_ConnectionString->text());
}

bool Tfmain::CloseDatabase()
{
    return m_database->CloseDatabase();
}

void Tfmain::SpeedButton15Click()
{
    saveDefinitions();
}

bool Tfmain::saveDefinitions()
{
    // A speed button takes no focus, so no exit handler has stored what the
    // area panel still holds.
    StorePendingAreaPanelEdit();

    QList<SaveArea> areas;
    QList<SaveCombo> combos;
    try {
        collectDefinitions(areas, combos);
    } catch (const AppError &e) {
        // Skipping an entry would renumber the areas behind it against the
        // combos, and defaults would overwrite settings nobody chose: refuse.
        MessageBoxes::showMessage(FailedSaveLead + e.message());
        return false;
    }

    const SaveResult result =
        SaveDefinitions(*m_database, LB_ConnectionString->text(), LB_DocID->text(), areas, combos);
    // The driver's own words go behind the box's "Details" and to standard
    // error, for whoever has to mend the database.
    const QString detail = result.detail();
    if (!detail.isEmpty())
        std::fprintf(stderr, "%s\n",
                     qPrintable(QString(result.boxText() + QLatin1Char(' ') + detail)
                                    .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
                                    .replace(QLatin1Char('\n'), QLatin1Char(' '))));
    switch (result.Outcome) {
    case SaveOutcome::OpenFailed:
        MessageBoxes::showError(result.boxText(), detail);
        break;
    case SaveOutcome::Failed:
        MessageBoxes::showMessage(result.boxText(), detail);
        break;
    case SaveOutcome::Saved:
        // The areas are stored; bindings without a row to live in are not,
        // and the user must hear which.
        if (result.LostBindings.isEmpty())
            MessageBoxes::showInformation(result.boxText());
        else
            MessageBoxes::showMessage(result.boxText());
        break;
    }
    if (result.Outcome != SaveOutcome::Saved)
        return false;
    m_savedSnapshot = definitionSnapshot();
    m_undoStack->setClean();
    return true;
}

void Tfmain::collectDefinitions(QList<SaveArea> &areas, QList<SaveCombo> &combos) const
{
    for (const TOCRField &field : m_areas->definitions())
        areas.append({field.Name, field.BCArea, field});
    const QList<TAdvTreeComboBox *> fieldCombos = m_indexFields->combos();
    for (int k = 0; k < fieldCombos.size(); ++k)
        combos.append({fieldCombos[k]->objectName(), IndexFieldGrid::AreaNumberOf(fieldCombos[k]),
                       StringGrid_ELOAblagemaske->Cells(0, k + 1)});
}

QString Tfmain::definitionSnapshot() const
{
    // Built from exactly what a save would store, so that the question on
    // closing can neither miss a change nor ask about one a save would not
    // write. A change undone by hand, or by undo, compares equal again.
    QList<SaveArea> areas;
    QList<SaveCombo> combos;
    try {
        collectDefinitions(areas, combos);
    } catch (const AppError &e) {
        // Cannot be saved as it stands; never equal to what was.
        return QStringLiteral("nicht speicherbar: ") + e.message();
    }
    QStringList parts;
    for (const SaveArea &area : areas) {
        QStringList values{area.Name, area.AreaText};
        for (const AreaSetting &setting : AreaSettingTable) {
            if (setting.Type != SettingType::Text)
                values << QString::number(setting.number(area.Definition));
            else
                values << (setting.text(area.Definition).isNull() ? QStringLiteral("null")
                                                                  : setting.text(area.Definition));
        }
        parts << values.join(QChar(0x1f));
    }
    parts << QStringLiteral("bindings");
    for (const SaveCombo &combo : combos)
        parts << combo.ComponentName + QChar(0x1f) + QString::number(combo.AreaNumber);
    return parts.join(QChar(0x1e));
}

bool Tfmain::hasUnsavedChanges()
{
    // A stalled or closing window never offered a save of what it shows.
    if (m_startupState != StartupState::Ready)
        return false;
    StorePendingAreaPanelEdit();
    return definitionSnapshot() != m_savedSnapshot;
}

void Tfmain::closeEvent(QCloseEvent *event)
{
    if (hasUnsavedChanges()) {
        switch (MessageBoxes::confirmYesNoCancel(UnsavedChangesText)) {
        case MessageAnswer::Yes:
            if (!saveDefinitions()) {
                event->ignore();
                return;
            }
            break;
        case MessageAnswer::No:
            break;
        default:
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}
