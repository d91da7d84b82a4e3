#pragma once

#include "DefinitionDatabase.h"
#include "U_Types.h"

#include <QList>
#include <QStringList>
#include <QString>
#include <cstdint>

// One entry of the area list as the save reads it: the entry's caption and
// first sub-item, and the definition for every other column.
struct SaveArea
{
    QString Name;
    QString AreaText;
    TOCRField Definition;
};

// One index-field combo: its component name "AdvTreeComboBoxElement_<i>" and
// the AreaNumber of its selected node.
struct SaveCombo
{
    QString ComponentName;
    std::int32_t AreaNumber = 0;
    QString FieldName; // the index field's name, for the box about a binding that was lost
};

enum class SaveOutcome
{
    OpenFailed, // error box "Fehler"
    Failed,     // plain box with the error's text; the database is as before
    Saved       // information box; a plain box when bindings were lost
};

struct SaveResult
{
    SaveOutcome Outcome = SaveOutcome::OpenFailed;
    // The error's own text, for Failed; for OpenFailed why opening failed
    // (openFailureReason, passwords masked), for the box's detail.
    QString ErrorText;
    // The common cause behind the failure, when it is one (locked, read-only,
    // disk full, connection lost, wrong password).
    DatabaseErrorCause Cause = DatabaseErrorCause::Other;
    // Saved, but these index fields' bindings have no row to live in (the
    // host has no MaskLines row for them, or no Maske row for the document
    // type), and why; the load would never find them.
    QStringList LostBindings;
    QString LostBindingsReason;
    // The text of the one box that ends every save: the fixed lead, then the
    // cause's German sentence where there is one, else the error's own text.
    QString boxText() const;
    // The error's own text with any password masked, for the box's details
    // and standard error; empty for a save that went through.
    QString detail() const;
};

inline const QString OpenFailedSaveText = QStringLiteral(
    "Die Datenbank konnte nicht geöffnet werden! Die Daten konnten nicht gespeichert werden.");
inline const QString FailedSaveLead = QStringLiteral("Es sind Fehler beim Speichern aufgetreten:\r\n");
inline const QString SavedText = QStringLiteral("Ihre Einstellungen wurden in der Datenbank gespeichert!");

// One area's row as the host writes it: every column named, texts quoted,
// Booleans as 1 and 0, an empty pattern as NULL.
QString AreaInsertStatement(std::int32_t AreaBCID, std::int32_t DocBCID, const QString &Name, const QString &AreaText,
                            const TOCRField &Definition);

// The save of "Speichern": reopens the connection, then replaces the document
// type's BCDocuments row and BCAreas rows and binds its MaskLines rows, all in
// one transaction, so that any error leaves the database as it was. docIdText
// is the caption of LB_DocID; areas in list order; combos in the order they
// were created (the save walks them last to first).
SaveResult SaveDefinitions(DefinitionDatabase &database, const QString &connectionString, const QString &docIdText,
                           const QList<SaveArea> &areas, const QList<SaveCombo> &combos);
