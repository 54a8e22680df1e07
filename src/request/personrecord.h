// The person record, the 30-slot request table and the rules every producer of records uses:
// the grid texts of a record and the duplicate-identifier test.
#pragma once

#include "workbook/requestlayout.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <span>

namespace request
{

// One person of the request. A value type: copying copies the document list.
struct TDatos {
    QString Numero;        // folio as typed, or the relation word ("Menor", "Fam", "Poder"), or empty
    QString Identificador; // as typed
    QString TipoIdentif;   // one of the four identifier types
    QString Nombre;
    QString PrimerApellido;
    QString SegundoApellido;
    QStringList Documentos; // record entries ("3AB") or the single marker "Sin Documentos"
    std::int32_t CantDoc = 0;
    QString Observaciones;
    bool Comparece = false;

    bool operator==(const TDatos&) const = default;
};

inline constexpr int kMaxPersons =
    workbook::layout::kPersonRows; // slots of the request table: the form's rows
inline constexpr int kGridColumns = 7;
using Tabla = std::array<TDatos, kMaxPersons>;
using GridRowTexts = std::array<QString, kGridColumns>;

// Grid column 5: the summary of a document list. A list of exactly one empty entry gives two
// blanks; an entry holding a blank, a comma or a character below 32 is written as a blank, the
// entry with its blanks doubled, and a blank; entries are joined with ",".
QString documentSummary(const QStringList& documentos);

// The seven grid cells PonerDatos writes: Numero, Nombre, PrimerApellido, SegundoApellido,
// Identificador, the summary, CantDoc in decimal.
GridRowTexts gridRowTexts(const TDatos& datos);

// The duplicate-identifier rule over the data rows 1 .. gridRowCount - 1 (slot r - 1 for row r).
// Returns -1 when no other row holds the candidate's identifier, else the row (see the rules on
// modifying). The caller shows "El identificador ya está en la tabla, cámbielo!!!!!" when adding
// and the result is not -1.
int Pertenece(std::span<const TDatos> tabla, int gridRowCount, const TDatos& candidate, bool modifying,
              int filaActual);

inline const QString kMsgIdentificadorRepetido =
    QStringLiteral("El identificador ya está en la tabla, cámbielo!!!!!");

} // namespace request
