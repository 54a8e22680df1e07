// The person record and the rules every producer of records uses: the document summary and the
// duplicate-identifier test.
#pragma once

#include <QString>
#include <QStringList>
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

// Persons of a request at most: the rows of the printed form (the form's writer checks they agree).
inline constexpr int kMaxPersons = 30;
// Remark lines the printed form has above the names; the lines of later persons fall below them.
inline constexpr int kRemarkLinesInForm = 11;

// Grid column 5: the summary of a document list. A list of exactly one empty entry gives two
// blanks; an entry holding a blank, a comma or a character below 32 is written as a blank, the
// entry with its blanks doubled, and a blank; entries are joined with ",".
QString documentSummary(const QStringList& documentos);

// The duplicate-identifier rule over `persons` (at most the first 30), numbered from 0: the first
// person whose identifier equals the candidate's exactly, or -1 when there is none. A candidate
// that is an invoice number never matches. When modifying, the person `currentRow` being
// corrected does not stand in the way: it is the result only when no other person matches. The
// caller shows "El identificador ya está en la tabla, cámbielo!!!!!" when adding and the result
// is not -1.
int Pertenece(std::span<const TDatos> persons, const TDatos& candidate, bool modifying, int currentRow);

inline const QString kMsgIdentificadorRepetido =
    QStringLiteral("El identificador ya está en la tabla, cámbielo!!!!!");

} // namespace request
