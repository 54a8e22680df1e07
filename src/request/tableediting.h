// The parts of the table-editing commands that work on the request table alone.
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

// A deletion on the slots: rows first .. first + count - 1 leave; later slots move up; the
// table is rebuilt through TablaAux. `gridRowCount` is the row count before the removal.
void removeSlots(RequestState& state, int gridRowCount, int first, int count);

inline const QString kMsgTablaCompleta = QStringLiteral("La tabla está completa, no puede agregar más datos");
inline const QString kMsgModificarRepetido =
    QStringLiteral("El número de folio y/o el identificador ya están en la tabla, cámbielo !!!!");
inline const QString kMsgNoHayFilas = QStringLiteral("No hay filas para eliminar");
inline const QString kMsgSeleccioneFilas = QStringLiteral("Seleccione alguna(s) fila(s) para eliminar");

} // namespace request
