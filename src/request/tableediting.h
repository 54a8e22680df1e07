// The part of the table-editing commands that needs no window: which rows a deletion removes.
#pragma once

#include "personrecord.h"

#include <QString>

namespace request
{

// What "Eliminar" on the grid does with the selected rows top..bottom (-1 for both when nothing
// is selected) of a request of `persons` persons, whose row `currentRow` is current (-1: none).
struct DeletionPlan {
    QString message; // not empty: show it and stop
    int first = 0;   // first row removed
    int count = 0;   // rows removed
};
DeletionPlan planDeletion(int persons, int top, int bottom, int currentRow);

// The row of the first person other than the one of row `ownRow` (-1 for a person being added)
// whose folio number is the candidate's: the same whole number, however written ("7", "07", "+7").
// -1 when there is none, or when the candidate holds a relation word or nothing.
int folioRow(std::span<const TDatos> persons, const TDatos& candidate, int ownRow);
// The question asked before a repeated folio number goes into the request; the clerk counts the
// rows from 1.
QString folioRepeatedQuestion(const QString& numero, int row);

inline const QString kMsgTablaCompleta = QStringLiteral("La tabla está completa, no puede agregar más datos");
inline const QString kMsgModificarRepetido =
    QStringLiteral("El número de folio y/o el identificador ya están en la tabla, cámbielo !!!!");
inline const QString kMsgNoHayFilas = QStringLiteral("No hay filas para eliminar");
inline const QString kMsgSeleccioneFilas = QStringLiteral("Seleccione alguna(s) fila(s) para eliminar");

} // namespace request
