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

struct ImportedRow {
    int rowNumber = 0;                      // in the sheet, from 1
    std::array<QString, kFieldCount> cells; // each field's cell as read ("Apellidos" already split)
    request::TDatos person;                 // the record as the request keeps it, when correct
    RowStatus status = RowStatus::Refused;
    QString result; // kResultCorrect, the first problem, or kResultNoRoom
    const QString& cell(Field field) const { return cells[static_cast<std::size_t>(field)]; }
};

struct ImportPlan {
    std::vector<ImportedRow> rows; // every row of the list after the header row, in order
    int count(RowStatus status) const;
    // The persons to add, in order: the correct rows that fit in the free rows of the request.
    std::vector<request::TDatos> persons() const;
};

// Judges every data row of `sheet` read through `mapping`. A row is made a person this way:
// - a folio makes the person attend; a relation word (in the folio's or the relation's column)
//   one who does not; a "Comparece" column of "Sí"/"No" says it outright;
// - the identifier's type comes from a "Tipo" column, else from a column titled as an identity
//   card, else from the identifier's shape (11 digits, or A, B or C and 6 digits);
// - documents are "2NACIM,1ANTPEN", "2 NACIM, 1 ANTPEN", a code alone (one document) or the
//   catalog's description (accents, case and blanks ignored), of the request's category only; a
//   "Cantidad" column gives the count of a single document without one, otherwise the total.
// Rows that are correct beyond the free rows of the request are kResultNoRoom.
ImportPlan judgeList(const ListSheet& sheet, const ColumnMapping& mapping, const ImportContext& context);

// The rows not added (refused and left out), as a list the program reads back: UTF-8 with a
// byte-order mark, ";" between cells, a header row of the fields' titles and "Resultado".
QByteArray remainingRowsCsv(const ImportPlan& plan);

} // namespace import
