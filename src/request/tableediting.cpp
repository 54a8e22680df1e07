// Deleting grid rows: which rows a selection removes; a folio number given twice.
#include "tableediting.h"

#include "reference/wholenumber.h"

namespace request
{

DeletionPlan planDeletion(int gridRowCount, int top, int bottom, int filaActual)
{
    if (gridRowCount <= 1)
        return {kMsgNoHayFilas, 0, 0};
    if (filaActual == 0 && top == bottom)
        return {kMsgSeleccioneFilas, 0, 0};
    DeletionPlan plan{QString(), top, bottom - top + 1};
    if (top == 0) {
        // The header row never leaves: the selection starts at the first data row.
        plan.first = 1;
        plan.count -= 1;
    }
    return plan;
}

int folioRow(std::span<const TDatos> tabla, const TDatos& candidate, int ownRow)
{
    const std::optional<std::int32_t> folio = reference::toInt32(candidate.Numero);
    if (!folio)
        return -1;
    for (std::size_t slot = 0; slot < tabla.size(); ++slot) {
        const int row = static_cast<int>(slot) + 1;
        if (row != ownRow && reference::toInt32(tabla[slot].Numero) == folio)
            return row;
    }
    return -1;
}

QString folioRepeatedQuestion(const QString& numero, int row)
{
    return QStringLiteral("El número de folio %1 ya está en la fila %2. ¿Desea agregarlo de todos modos?")
        .arg(numero)
        .arg(row);
}

} // namespace request
