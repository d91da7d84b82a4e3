#include "DefinitionLoading.h"

#include "AreaGeometry.h"
#include "AreaSettingTable.h"
#include "StrictInt.h"

#include <algorithm>
#include <cstdint>
#include <utility>

std::int32_t LoadAreaDefinitions(DefinitionDatabase &database, std::int32_t DocID, AreaDefinitionSink &sink)
{
    ReadingDataSet &data = database.DS_Einstellungen();
    data.setCommandText(QStringLiteral("SELECT BCAreas.* FROM BCDocuments INNER JOIN BCAreas ON BCDocuments.DocBCID "
                                       "= BCAreas.DocBCID WHERE (((BCDocuments.DocID)=")
                        + QString::number(DocID) + QStringLiteral("));"));
    data.open();
    const qsizetype rowCount = data.recordCount();
    if (rowCount == 0)
        return 0;
    // The list holds at most what a 32-bit row number can name.
    const std::int32_t count = static_cast<std::int32_t>(std::min<qsizetype>(rowCount, INT32_MAX));

    for (std::int32_t i = 0; i < count; ++i) {
        TOCRField &field = sink.addAreaEntry(std::make_unique<TOCRField>(i));

        QString name = data.asString(QStringLiteral("Name"));
        const QString areaText = data.asString(QStringLiteral("BCArea"));
        if (name.isEmpty())
            name = field.Name;
        field.Name = name;
        field.BCArea = areaText;

        // A NULL column leaves the setting at the definition's default; the
        // pattern's NULL is the empty text.
        for (const AreaSetting &setting : AreaSettingTable) {
            const QString column = QString::fromLatin1(setting.Name);
            switch (setting.Type) {
            case SettingType::Text:
                field.*setting.TextField = data.asString(column);
                break;
            case SettingType::Integer:
                if (!data.isNull(column))
                    field.*setting.IntegerField = data.asInteger(column);
                break;
            case SettingType::Boolean:
                if (!data.isNull(column))
                    field.*setting.BooleanField = data.asBoolean(column);
                break;
            }
        }

        sink.showAreaEntry(name, areaText, field.Pattern);

        sink.prepareAreaObject();
        const QSize size = sink.imageSize();
        if (size.isEmpty()) {
            // No page is shown: nothing to place, but a malformed text still
            // stops the load as it would with a page.
            AreaTextNumbers(areaText);
            field.ObjectHandle = -1;
        } else {
            const TAreaRect rect = AreaTextToRect(areaText, size.width(), size.height());
            field.ObjectHandle = sink.addAreaObject(rect);
        }

        data.next();
    }
    return count;
}

void LoadFieldBindings(DefinitionDatabase &database, std::int32_t DocID, std::int32_t FieldCount,
                       const std::function<void(std::int32_t ComboIndex, std::int32_t AreaNumber)> &selectAreaInCombo)
{
    ReadingDataSet &data = database.DS_Einstellungen();
    const QString d = QString::number(DocID);
    data.setCommandText(
        QStringLiteral("SELECT MaskLines.RowNo, Maske.EloID, BCAreas.Name, MaskLines.BCArea, BCAreas.DocBCID,  "
                       "BCAreas.AreaBCID from BCDocuments, BCAreas, Maske, MaskLines where "
                       "BCDocuments.DocBCID=BCAreas.DocBCID and BCDocuments.DocID=")
        + d + QStringLiteral(" and Maske.DocID=") + d + QStringLiteral(" and MaskLines.DocID=") + d
        + QStringLiteral(" and MaskLines.BCArea=BCAreas.AreaBCID order by MaskLines.RowNo"));
    data.open();
    while (!data.eof()) {
        const std::int32_t rowNo = strictToInt32(data.asString(QStringLiteral("RowNo")));
        if (rowNo <= FieldCount) {
            const std::int32_t areaNumber = data.asInteger(QStringLiteral("AreaBCID"));
            // Below row 1 there is no combo to find (and n - 1 could overflow).
            if (rowNo >= 1)
                selectAreaInCombo(rowNo - 1, areaNumber);
        }
        data.next();
    }
}

QList<std::int32_t> DefinitionSetsOf(DefinitionDatabase &database, std::int32_t DocID)
{
    ReadingDataSet &data = database.DS_Einstellungen();
    data.setCommandText(QStringLiteral("SELECT DocBCID FROM BCDocuments WHERE DocID = ") + QString::number(DocID)
                        + QStringLiteral(" ORDER BY DocBCID"));
    data.open();
    QList<std::int32_t> ids;
    for (; !data.eof(); data.next())
        ids << data.asInteger(QStringLiteral("DocBCID"));
    data.close();
    return ids;
}

QString mergedDefinitionSetsText(std::int32_t DocID, const QList<std::int32_t> &docBCIDs)
{
    if (docBCIDs.size() < 2)
        return {};
    QStringList numbers;
    for (const std::int32_t id : docBCIDs)
        numbers << QString::number(id);
    const QString last = numbers.takeLast();
    return QStringLiteral("Für den Dokumenttyp %1 gibt es %2 Barcode-Definitionen (DocBCID %3 und %4); beim "
                          "Speichern werden sie zu einer zusammengefasst.")
        .arg(DocID)
        .arg(docBCIDs.size())
        .arg(numbers.join(QStringLiteral(", ")), last);
}
