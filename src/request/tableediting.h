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

inline const QString kMsgTablaCompleta = QStringLiteral("La tabla está completa, no puede agregar más datos");
inline const QString kMsgModificarRepetido =
    QStringLiteral("El número de folio y/o el identificador ya están en la tabla, cámbielo !!!!");
inline const QString kMsgNoHayFilas = QStringLiteral("No hay filas para eliminar");
inline const QString kMsgSeleccioneFilas = QStringLiteral("Seleccione alguna(s) fila(s) para eliminar");

} // namespace request
