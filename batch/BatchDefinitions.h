#pragma once

#include "U_Types.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// One area as the batch run reads it: the definition with its settings, its
// number (the AreaBCID: its place in the area list, from 1) and the index
// fields bound to it.
struct BatchArea
{
    std::int32_t Number = 0;
    TOCRField Field{0};
    QStringList IndexFields;
};

// The areas of one document type, in list order. The batch run takes them in
// memory, so that the window can test its unsaved definitions the same way.
struct BatchDefinitions
{
    QList<BatchArea> Areas;
};

// An index field of the filing mask as the window holds it: its name and the
// number of the area bound to it (0: none).
struct WindowIndexField
{
    QString Name;
    std::int32_t AreaNumber = 0;
};

// The definitions as the window holds them now, saved or not: the areas in
// list order, numbered from 1 as the save numbers them, each with the names
// of the index fields bound to it (in the order of the fields).
BatchDefinitions DefinitionsFromWindow(const QList<TOCRField> &areas, const QList<WindowIndexField> &indexFields);

// The name of the index field in row rowNo (from 1): the filing mask's name
// when the client gave one for that row, else "Feld <rowNo>".
QString IndexFieldName(const QStringList &maskFieldNames, std::int32_t rowNo);

// The index-field names of the filing mask, read from the archive client as
// the tool reads them, but without waiting for a log-in: empty when there is
// no mask name, no logged-in client or no such mask.
QStringList ReadMaskFieldNames(const QString &maskName);

// Reads the areas and bindings stored for the document type with the tool's
// own loading code, read-only, and closes the connection again at once.
// Raises AppError with a German text when the database cannot be opened or a
// stored row cannot be read; no areas stored is no error here (an empty
// result).
BatchDefinitions LoadBatchDefinitions(const QString &connectionString, std::int32_t docId,
                                      const QStringList &maskFieldNames);
