/*
 * Writes a document type's barcode definitions into the host database in one transaction, and
 * turns the result into the text of the box that reports it. SaveDefinitions reopens the
 * connection and checks the document number and the area texts before anything is written.
 * writeDefinitions then keeps or allocates a DocBCID, replaces the BCDocuments row, inserts the
 * BCAreas rows and binds the MaskLines rows. findLostBindings afterwards reports the bound combos
 * that have no MaskLines row. All reads share the one ReadingDataSet from DS_Einstellungen, and
 * each query is set, opened and closed before the next one starts.
 */
#include "SaveDefinitions.h"

#include "AppError.h"
#include "AreaSettingTable.h"
#include "PasswordMask.h"
#include "SqlText.h"
#include "StrictInt.h"
#include "TextCharacters.h"

#include <QSet>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>

// The four fixed columns come first, then one column per setting in AreaSettingsInColumnOrder, so
// the column and value lists always have the same length and stay aligned.
QString AreaInsertStatement(std::int32_t AreaBCID, std::int32_t DocBCID, const QString &Name, const QString &AreaText,
                            const TOCRField &Definition)
{
    QStringList columns{QStringLiteral("AreaBCID"), QStringLiteral("DocBCID"), QStringLiteral("Name"),
                        QStringLiteral("BCArea")};
    QStringList values{QString::number(AreaBCID), QString::number(DocBCID), sqlQuoted(Name), sqlQuoted(AreaText)};
    for (const AreaSetting *setting : AreaSettingsInColumnOrder) {
        columns << QString::fromLatin1(setting->StatementColumn);
        switch (setting->Type) {
        case SettingType::Integer:
            values << QString::number(setting->number(Definition));
            break;
        // A Boolean setting counts as true for any non-zero number; for example, 2 gives the same
        // value as 1.
        case SettingType::Boolean:
            values << sqlBoolean(setting->number(Definition) != 0);
            break;
        case SettingType::Text:
            values << sqlPatternOrNull(setting->text(Definition));
            break;
        }
    }
    // Columns are joined with ", " and values with a bare comma, giving "INSERT INTO BCAreas
    // (AreaBCID, DocBCID, Name, BCArea, …) VALUES (1,7,'…','…',…)".
    return QStringLiteral("INSERT INTO BCAreas (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
           + values.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString SaveResult::boxText() const
{
    const QString sentence = databaseErrorSentence(Cause);
    switch (Outcome) {
    case SaveOutcome::OpenFailed:
        return withCauseSentence(OpenFailedSaveText, Cause);
    case SaveOutcome::Failed:
        // When databaseErrorSentence has no sentence for the cause, the error's own text follows
        // the lead instead.
        return FailedSaveLead + (sentence.isEmpty() ? ErrorText : sentence);
    case SaveOutcome::Saved:
        // A save that lost bindings still reports success, but it names each lost field and gives
        // the reason set by findLostBindings.
        if (!LostBindings.isEmpty())
            return QStringLiteral("Ihre Einstellungen wurden in der Datenbank gespeichert, aber die Zuordnung der "
                                  "Indexfelder %1 konnte nicht gespeichert werden, %2.")
                .arg(LostBindings.join(QStringLiteral(", ")), LostBindingsReason);
        return SavedText;
    }
    // This is reached only for a value outside the three outcomes.
    return {};
}

QString SaveResult::detail() const
{
    // Detail stays empty for a Saved result even when bindings were lost, because those have no
    // error text.
    return Outcome == SaveOutcome::Saved ? QString() : maskPasswords(ErrorText);
}

namespace {

// Only the first row is read, so sql must put the largest DocBCID first, either with ORDER BY …
// DESC or with MAX. An empty table, or MAX returning NULL, leaves atLeast unchanged.
std::int32_t largestDocBCID(ReadingDataSet &data, const QString &sql, std::int32_t atLeast)
{
    data.setCommandText(sql);
    data.open();
    std::int32_t largest = atLeast;
    if (!data.eof() && !data.isNull(QStringLiteral("DocBCID")))
        largest = std::max(largest, data.asInteger(QStringLiteral("DocBCID")));
    data.close();
    return largest;
}

// The host's own tools may delete a BCDocuments row on a connection without
// foreign keys and leave its areas behind; a new number must not be one that
// such rows still carry, or the new document type would adopt them.
std::int32_t nextDocBCID(ReadingDataSet &data)
{
    // For example, if BCDocuments has at most 12 and orphaned BCAreas rows carry 15, the result is
    // 16.
    std::int32_t largest =
        largestDocBCID(data, QStringLiteral("SELECT DocBCID FROM BCDocuments ORDER BY DocBCID DESC"), 0);
    largest = largestDocBCID(data, QStringLiteral("SELECT MAX(DocBCID) AS DocBCID FROM BCAreas"), largest);
    // This guard stops largest + 1 from overflowing.
    if (largest == std::numeric_limits<std::int32_t>::max())
        throw AppError(QStringLiteral("Es ist keine weitere DocBCID frei"));
    return largest + 1;
}

// The field index is the number after the "_" of the combo's name.
std::int32_t rowNoOf(const SaveCombo &combo)
{
    const qsizetype underscore = combo.ComponentName.indexOf(QLatin1Char('_'));
    // At most three characters after the underscore are read, and one is added to make the row
    // number. For example, "AdvTreeComboBoxElement_4" gives 5, and "…_12" gives 13.
    return strictToInt32(combo.ComponentName.mid(underscore + 1, 3)) + 1;
}

QString fieldNameOf(const SaveCombo &combo)
{
    // An unnamed field is shown as "Feld n", with its row number, so the box can still name it.
    return QLatin1Char('"')
           + (combo.FieldName.isEmpty() ? QStringLiteral("Feld %1").arg(rowNoOf(combo)) : combo.FieldName)
           + QLatin1Char('"');
}

// The bound index fields whose UPDATE found no row: the host keeps the
// bindings in MaskLines and finds them only through the document type's
// Maske row.
void findLostBindings(ReadingDataSet &data, const QString &d, const QList<SaveCombo> &combos, SaveResult &result)
{
    // Only combos with an AreaNumber above zero count as bound. Without any bound combo there is
    // nothing to check and no query runs.
    QList<const SaveCombo *> bound;
    for (const SaveCombo &combo : combos)
        if (combo.AreaNumber > 0)
            bound << &combo;
    if (bound.isEmpty())
        return;
    data.setCommandText(QStringLiteral("SELECT DocID FROM Maske WHERE DocID = ") + d);
    data.open();
    const bool hasMask = !data.eof();
    data.close();
    // Without a Maske row for the document type, the host never reaches its MaskLines rows, so
    // every bound combo is reported as lost.
    if (!hasMask) {
        for (const SaveCombo *combo : bound)
            result.LostBindings << fieldNameOf(*combo);
        result.LostBindingsReason = QStringLiteral("weil für den Dokumenttyp %1 keine Zeile in Maske steht").arg(d);
        return;
    }
    data.setCommandText(QStringLiteral("SELECT RowNo FROM MaskLines WHERE DocID = ") + d);
    data.open();
    QSet<std::int32_t> rows;
    for (; !data.eof(); data.next())
        rows.insert(data.asInteger(QStringLiteral("RowNo")));
    data.close();
    for (const SaveCombo *combo : bound)
        if (!rows.contains(rowNoOf(*combo)))
            result.LostBindings << fieldNameOf(*combo);
    // The reason is set only when at least one field was lost, so boxText keeps its plain success
    // text otherwise.
    if (!result.LostBindings.isEmpty())
        result.LostBindingsReason =
            QStringLiteral("weil für den Dokumenttyp %1 keine Zeile in MaskLines steht").arg(d);
}

void writeDefinitions(DefinitionDatabase &database, const QString &d, const QList<SaveArea> &areas,
                      const QList<SaveCombo> &combos)
{
    ReadingDataSet &data = database.DS_Einstellungen();

    // The new number is computed first, but it is used only when the document type has no
    // BCDocuments row yet. An existing row keeps its DocBCID and its Name.
    const std::int32_t newId = nextDocBCID(data);

    data.setCommandText(QStringLiteral("SELECT DocID, Name, DocBCID FROM BCDocuments WHERE DocID = ") + d);
    data.open();
    std::int32_t id = newId;
    QString name = QStringLiteral("BCDocument ") + QString::number(newId);
    if (!data.eof()) {
        id = data.asInteger(QStringLiteral("DocBCID"));
        name = data.asString(QStringLiteral("Name"));
    }
    data.close();

    // Every binding of the type is cleared before the rows are rebound, so a combo that is now
    // unbound or gone leaves no stale BarcodeID.
    database.ExecuteStatement(QStringLiteral("UPDATE MaskLines SET BarcodeID = 0 WHERE DocID = ") + d);
    // The old areas go with this row through the cascade from BCDocuments to BCAreas that the
    // dialect's prepareSession requires. Without it, each save would add a second set of areas.
    database.ExecuteStatement(QStringLiteral("DELETE FROM  BCDocuments WHERE DocID = ") + d);
    database.ExecuteStatement(QStringLiteral("INSERT INTO BCDocuments (DocBCID, DocID, Name, AdrID) VALUES (")
                              + QString::number(id) + QStringLiteral(",") + d + QStringLiteral(",")
                              + sqlQuoted(name) + QStringLiteral(",'0')"));

    std::int32_t areaBCID = 0;
    // AreaBCID numbers the areas 1, 2, 3… in list order. SaveDefinitions has already bounded
    // areas.size(), so the increment cannot overflow.
    for (const SaveArea &area : areas)
        database.ExecuteStatement(AreaInsertStatement(++areaBCID, id, area.Name, area.AreaText, area.Definition));

    // Every combo writes its row, bound or not. If two combos share a RowNo, the earlier one in
    // the list wins, because it is written last.
    for (auto combo = combos.crbegin(); combo != combos.crend(); ++combo) {
        database.ExecuteStatement(QStringLiteral("UPDATE MaskLines SET BarcodeID=") + QString::number(id)
                                  + QStringLiteral(", BCArea = ") + QString::number(combo->AreaNumber)
                                  + QStringLiteral(" WHERE DocID = ") + d + QStringLiteral(" AND RowNo = ")
                                  + QString::number(rowNoOf(*combo)));
    }
}

// A NUL would end the statement text early and a lone surrogate has no
// UTF-8 form: the database would refuse the text or store another one. Such
// a text can only come from a stored row; the administrator renames the area
// or changes its pattern.
void refuseUnstorableTexts(const QList<SaveArea> &areas)
{
    // The name, pattern and area text are checked in that order, and the first bad character
    // throws. This runs before the transaction begins, so a refusal writes nothing. Areas are
    // numbered from 1 in the message.
    for (qsizetype i = 0; i < areas.size(); ++i) {
        const SaveArea &area = areas[i];
        const QString shownName = printableText(area.Name);
        if (const auto at = firstUnstorableCharacter(area.Name))
            throw AppError(QStringLiteral("Der Name des Barcode-Bereichs %1 („%2“) enthält %3, das die Datenbank "
                                          "nicht speichern kann. Bitte benennen Sie den Bereich um.")
                               .arg(i + 1)
                               .arg(shownName, describeCharacterAt(area.Name, *at)));
        const QString &pattern = area.Definition.Pattern;
        if (const auto at = firstUnstorableCharacter(pattern))
            throw AppError(QStringLiteral("Das Pattern des Barcode-Bereichs %1 („%2“) enthält %3, das die Datenbank "
                                          "nicht speichern kann. Bitte ändern Sie das Pattern in den Einstellungen.")
                               .arg(i + 1)
                               .arg(shownName, describeCharacterAt(pattern, *at)));
        if (const auto at = firstUnstorableCharacter(area.AreaText))
            throw AppError(QStringLiteral("Die Lage des Barcode-Bereichs %1 („%2“) enthält %3.")
                               .arg(i + 1)
                               .arg(shownName, describeCharacterAt(area.AreaText, *at)));
    }
}

} // namespace

SaveResult SaveDefinitions(DefinitionDatabase &database, const QString &connectionString, const QString &docIdText,
                           const QList<SaveArea> &areas, const QList<SaveCombo> &combos)
{
    // The connection is closed first so that it is opened afresh from connectionString.
    database.CloseDatabase();
    if (!database.OpenDatabase(connectionString))
        return {SaveOutcome::OpenFailed, database.openFailureReason(), database.openFailureCause(), {}, {}};
    // A missing document type is reported with the open-failure outcome and its error box.
    if (docIdText.isEmpty())
        return {SaveOutcome::OpenFailed, QStringLiteral("Es ist kein Dokumenttyp (/D) angegeben."), DatabaseErrorCause::Other, {}, {}};

    QString error;
    DatabaseErrorCause cause = DatabaseErrorCause::Other;
    try {
        // The caption goes into the SQL text unquoted: anything but a number
        // there would change the statements.
        if (!parseStrictInt32(docIdText))
            throw ConversionError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(docIdText));
        if (areas.size() > std::numeric_limits<std::int32_t>::max())
            throw AppError(QStringLiteral("Zu viele Barcode-Bereiche"));
        refuseUnstorableTexts(areas);
        // The transaction starts only after every check has passed.
        database.beginTransaction();
        writeDefinitions(database, docIdText, areas, combos);
        SaveResult saved{SaveOutcome::Saved, {}, DatabaseErrorCause::Other, {}, {}};
        // This runs inside the transaction, after the writes, so it sees MaskLines as the save
        // left them. Lost bindings never stop the commit.
        findLostBindings(database.DS_Einstellungen(), docIdText, combos, saved);
        database.commitTransaction();
        database.CloseDatabase();
        return saved;
    } catch (const AppError &) {
        error = ErrorText(std::current_exception());
        // Only an AppError carries the database's last error cause; any other exception keeps
        // Other.
        cause = database.lastErrorCause();
    } catch (...) {
        error = ErrorText(std::current_exception());
    }
    // Both catch paths roll back, even when the failure came before beginTransaction.
    database.rollbackTransaction();
    return {SaveOutcome::Failed, error, cause, {}, {}};
}
