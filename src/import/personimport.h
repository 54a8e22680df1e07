// The rows of a list made persons of the request and judged as typed entry is judged: the one
// validation of the request, the duplicate rule against the request and within the list, the
// free rows of the request. Then the rows left out, written back as a list to correct.
#pragma once

#include "import/columnmapping.h"
#include "import/listsheet.h"
#include "request/entryvalidation.h"
#include "request/personrecord.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace import
{

// What the rows are judged against.
struct ImportContext {
    request::RecordRules rules;            // identifier types, the document catalog, the category
    std::vector<request::TDatos> onScreen; // the persons the request already holds
};

enum class RowStatus { Correct, Refused, NoRoom };

inline const QString kResultCorrect = QStringLiteral("Correcta");
inline const QString kResultNoRoom = QStringLiteral("No cabe en esta solicitud");
inline const QString kResultZeroAdded = QStringLiteral("Correcta (se añadió el cero inicial del CI)");
inline const QString kMsgReviseApellidos = QStringLiteral("Revise los apellidos");

// Both surnames written in one cell, told apart: each surname is one word with the particles
// before it ("de", "del", "la", "las", "los", "y", "san", "santa", in any case), so "De la Torre
// Pérez" is "De la Torre" and "Pérez", "Pérez de la Torre" is "Pérez" and "de la Torre". One
// surname alone is the first. Nothing when the words make more than two surnames or end in a
// particle.
std::optional<std::pair<QString, QString>> splitSurnames(const QString& surnames);

struct ImportedRow {
    int rowNumber = 0; // in the sheet, from 1
    // Each field's cell as read ("Apellidos" already split), the identity card with the zero
    // added to it.
    std::array<QString, kFieldCount> cells;
    // How the person goes in once the folio is judged: "Sí" (attends, with a folio) or "No";
    // empty when the folio or "Comparece" is refused. Shown, never written back.
    QString attends;
    request::TDatos person; // the record as the request keeps it, when correct
    RowStatus status = RowStatus::Refused;
    QString result; // kResultCorrect (or kResultZeroAdded), the first problem, or kResultNoRoom
    const QString& cell(Field field) const { return cells[static_cast<std::size_t>(field)]; }
};

struct ImportPlan {
    std::vector<ImportedRow> rows; // every row of the list below the header row, in order
    int count(RowStatus status) const;
    // The persons to add, in order: the correct rows that fit in the free rows of the request.
    std::vector<request::TDatos> persons() const;
};

// Judges every data row of `sheet` read through `mapping` (the rows below its header row). A row
// is made a person this way:
// - a folio makes the person attend; a relation word (in the folio's or the relation's column),
//   or neither, one who does not; a "Comparece" column of "Sí"/"No" says it outright;
// - "Apellidos" is split by splitSurnames when neither surname has a column of its own; words it
//   cannot split are refused with kMsgReviseApellidos in the first surname's place;
// - the identifier's type comes from a "Tipo" column, else from a column titled as an identity
//   card, else from the identifier's shape (11 digits, or A, B or C and 6 digits); an identity
//   card of 10 digits that is a valid one with a leading zero gets it (kResultZeroAdded), as a
//   spreadsheet drops it from a number;
// - documents are "2NACIM,1ANTPEN", "2 NACIM, 1 ANTPEN", a code alone (one document) or the
//   catalog's description (accents, case and blanks ignored), of the request's category only; a
//   "Cantidad" column gives the count of a single document without one, otherwise the total.
// Rows that are correct beyond the free rows of the request are kResultNoRoom.
ImportPlan judgeList(const ListSheet& sheet, const ColumnMapping& mapping, const ImportContext& context);

// The rows not added (refused and left out), as a list the program reads back: UTF-8 with a
// byte-order mark, ";" between cells, a header row of the fields' titles and "Resultado".
QByteArray remainingRowsCsv(const ImportPlan& plan);

} // namespace import
