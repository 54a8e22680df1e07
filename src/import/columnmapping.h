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
    Apellidos, // both surnames in one cell, split after the first surname and its particles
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

// Whether a column's title, or a "Tipo" cell, names the identity card: "CI", "Carné",
// "Carné de identidad" (accents, case and blanks ignored).
bool namesIdentityCard(const QString& text);

// The header row is looked for among the sheet's first rows with data, this many.
inline constexpr int kHeaderSearchRows = 10;

struct ColumnMapping {
    static constexpr int kNone = -1;
    std::array<int, kFieldCount> columns; // from 0; kNone when no column holds the field
    // The number in the sheet of the row that names the columns, 0 when none does. It and the
    // rows above it are no persons.
    int headerRow = 0;

    ColumnMapping() { columns.fill(kNone); }
    int& operator[](Field field) { return columns[static_cast<std::size_t>(field)]; }
    int operator[](Field field) const { return columns[static_cast<std::size_t>(field)]; }
    bool operator==(const ColumnMapping&) const = default;
};

// The columns of the grid, in its order: folio (or relation word), name, first and second
// surname, identifier, documents, document count.
ColumnMapping gridOrderMapping();

// The mapping of `sheet`: the header row is, among its first kHeaderSearchRows rows with data,
// the one whose cells name most fields ("Nombre", "Primer apellido", "CI", ...; the first column
// naming a field wins), the first of them on a tie, when it names at least two; without one, the
// grid's order.
ColumnMapping detectMapping(const ListSheet& sheet);

// The mapping with the row numbered `rowNumber` as the header row, as the clerk chooses it: the
// columns its cells name, or those of `current` when it names none; 0 for no header row, with
// the columns of `current`.
ColumnMapping mappingWithHeaderRow(const ListSheet& sheet, int rowNumber, const ColumnMapping& current);

// Whether the identifier's column of `mapping` is titled, in its header row, as an identity card
// (namesIdentityCard): its values are then identity cards unless a "Tipo" column says otherwise.
bool identifierTitledAsCard(const ListSheet& sheet, const ColumnMapping& mapping);

} // namespace import
