// The part of the table-editing commands that needs no window: which rows a deletion removes.
#pragma once

#include "personrecord.h"

#include <QString>

namespace request
{

// What "Eliminar" on the grid does with the selection Top..Bottom.
struct DeletionPlan {
    QString message; // not empty: show it and stop
    int first = 0;   // first data row removed
    int count = 0;   // rows removed
};
DeletionPlan planDeletion(int gridRowCount, int top, int bottom, int filaActual);

// The grid row (slot r - 1 for row r) of the first person other than the one of row `ownRow`
// (0 for a person being added) whose folio number is the candidate's: the same whole number,
// however written ("7", "07", "+7"). -1 when there is none, or when the candidate holds a
// relation word or nothing.
int folioRow(std::span<const TDatos> tabla, const TDatos& candidate, int ownRow);
// The question asked before a repeated folio number goes into the request.
QString folioRepeatedQuestion(const QString& numero, int row);

inline const QString kMsgTablaCompleta = QStringLiteral("La tabla está completa, no puede agregar más datos");
inline const QString kMsgModificarRepetido =
    QStringLiteral("El número de folio y/o el identificador ya están en la tabla, cámbielo !!!!");
inline const QString kMsgNoHayFilas = QStringLiteral("No hay filas para eliminar");
inline const QString kMsgSeleccioneFilas = QStringLiteral("Seleccione alguna(s) fila(s) para eliminar");

} // namespace request
