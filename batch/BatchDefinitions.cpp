/*
 * Builds the in-memory area list that the batch run works on, either from the window's current
 * definitions or from the stored rows of a document type. LoadBatchDefinitions opens the
 * definition database and lets the shared loader fill a CollectingSink. It copies each collected
 * field into a numbered BatchArea, then reads the field bindings and appends each bound
 * index-field name to its area. ClosingConnection closes the connection on every exit, and the
 * settings dataset is closed before the bindings are read. Index-field names come from
 * ReadMaskFieldNames through IndexFieldName.
 */
#include "BatchDefinitions.h"

#include "AppError.h"
#include "AreaDefinitionSink.h"
#include "DefinitionDatabase.h"
#include "DefinitionLoading.h"
#include "U_ELO.h"

#include <memory>
#include <vector>

namespace {

// Collects the loaded definitions; there is no page to place boxes on, so the
// loader only checks each area text.
class CollectingSink : public AreaDefinitionSink
{
public:
    TOCRField &addAreaEntry(std::unique_ptr<TOCRField> definition) override
    {
        // Each field lives on the heap behind its unique_ptr, so the returned reference stays
        // valid when the vector grows.
        m_fields.push_back(std::move(definition));
        return *m_fields.back();
    }
    void showAreaEntry(const QString &, const QString &, const QString &) override {}
    void prepareAreaObject() override {}
    QSize imageSize() const override { return {}; }
    // With no page there is no box to place; -1 is returned as the object number.
    std::int32_t addAreaObject(const TAreaRect &) override { return -1; }

    std::vector<std::unique_ptr<TOCRField>> m_fields;
};

// Closes the connection on every way out, so that no lock of the host's
// database is held past the load.
struct ClosingConnection
{
    DefinitionDatabase &database;
    ~ClosingConnection()
    {
        database.DS_Einstellungen().close();
        database.CloseDatabase();
    }
};

} // namespace

QString IndexFieldName(const QStringList &maskFieldNames, std::int32_t rowNo)
{
    // Row numbers start at 1: with two mask names, row 2 takes the second name and row 3 becomes
    // "Feld 3".
    if (rowNo >= 1 && rowNo <= maskFieldNames.size())
        return maskFieldNames[rowNo - 1];
    return QStringLiteral("Feld %1").arg(rowNo);
}

BatchDefinitions DefinitionsFromWindow(const QList<TOCRField> &areas, const QList<WindowIndexField> &indexFields)
{
    BatchDefinitions definitions;
    for (qsizetype i = 0; i < areas.size(); ++i)
        definitions.Areas.append({static_cast<std::int32_t>(i + 1), areas[i], {}});
    // Area numbers equal list positions from 1; a field bound to 0, or to a number past the list,
    // is left out.
    for (const WindowIndexField &field : indexFields)
        if (field.AreaNumber >= 1 && field.AreaNumber <= definitions.Areas.size())
            definitions.Areas[field.AreaNumber - 1].IndexFields.append(field.Name);
    return definitions;
}

QStringList ReadMaskFieldNames(const QString &maskName)
{
    if (maskName.isEmpty())
        return {};
    TElo elo;
    // A non-zero result from Connect counts as no logged-in client and gives the empty list.
    if (elo.Connect() != 0)
        return {};
    elo.ReadMaskFields(maskName);
    return elo.FieldNames;
}

BatchDefinitions LoadBatchDefinitions(const QString &connectionString, std::int32_t docId,
                                      const QStringList &maskFieldNames)
{
    DefinitionDatabase database;
    if (!database.OpenDatabase(connectionString)) {
        const QString reason = database.openFailureReason();
        throw AppError(QStringLiteral("Die Datenbank konnte nicht geöffnet werden!")
                       + (reason.isEmpty() ? QString() : QStringLiteral(" ") + reason));
    }
    // Created only after a successful open, so the destructor never closes a connection that was
    // not opened.
    ClosingConnection closing{database};

    CollectingSink sink;
    BatchDefinitions definitions;
    try {
        const std::int32_t rows = LoadAreaDefinitions(database, docId, sink);
        for (std::int32_t i = 0; i < rows; ++i) {
            BatchArea area;
            area.Number = i + 1;
            // Area numbers are list positions from 1, in the order the loader collected the rows
            // into the sink.
            area.Field = *sink.m_fields[static_cast<std::size_t>(i)];
            definitions.Areas.append(area);
        }
        database.DS_Einstellungen().close();
        if (rows == 0)
            return definitions;
        // Without a filing mask every stored row counts, named by its number;
        // the mask has at most this many lines.
        const std::int32_t fieldRows = maskFieldNames.isEmpty() ? TElo::MaxFieldCount : maskFieldNames.size();
        // Each binding gives a zero-based mask row and an area number; row 0 is named as row 1,
        // and bindings to an unknown area are dropped.
        LoadFieldBindings(database, docId, fieldRows, [&](std::int32_t comboIndex, std::int32_t areaNumber) {
            if (areaNumber >= 1 && areaNumber <= definitions.Areas.size())
                definitions.Areas[areaNumber - 1].IndexFields.append(IndexFieldName(maskFieldNames, comboIndex + 1));
        });
    } catch (const AppError &e) {
        // Loader failures are raised again with the document type in front; an open failure above
        // lies outside this try and keeps its own text.
        throw AppError(QStringLiteral("Die gespeicherten Barcode-Bereiche der Dokumentart %1 konnten nicht gelesen "
                                      "werden: %2")
                           .arg(docId)
                           .arg(e.message()));
    }
    return definitions;
}
