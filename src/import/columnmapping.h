// Which column of a list holds which field of a person: recognised from a header row, or the
// grid's own order when there is none. A plain value the caller may change field by field.
#pragma once

#include "import/listsheet.h"

#include <QString>
#include <array>

namespace import
{

enum class Field {
    Folio,
    Relacion,
    Nombre,
    PrimerApellido,
    SegundoApellido,
    Apellidos, // both surnames in one cell, split at the first blank
    Tipo,
    Identificador,
    Documentos,
    Cantidad,
    Observaciones,
    Comparece,
};
inline constexpr int kFieldCount = 12;

// The title a field's column is given in a list the program writes (and recognises back).
QString fieldTitle(Field field);

// A header cell's text as compared: accents, case and every blank dropped.
QString headerKey(const QString& text);

struct ColumnMapping {
    static constexpr int kNone = -1;
    std::array<int, kFieldCount> columns; // from 0; kNone when no column holds the field
    bool headerRow = false;               // the sheet's first row with data names the columns
    bool identifierIsCarne = false;       // the identifier's column is titled as an identity card

    ColumnMapping() { columns.fill(kNone); }
    int& operator[](Field field) { return columns[static_cast<std::size_t>(field)]; }
    int operator[](Field field) const { return columns[static_cast<std::size_t>(field)]; }
    bool operator==(const ColumnMapping&) const = default;
};

// The columns of the grid, in its order: folio (or relation word), name, first and second
// surname, identifier, documents, document count.
ColumnMapping gridOrderMapping();

// The mapping of `sheet`: its first row with data is a header row when at least two of its cells
// name a field ("Nombre", "Primer apellido", "CI", ...; the first column naming a field wins);
// otherwise the grid's order.
ColumnMapping detectMapping(const ListSheet& sheet);

} // namespace import
