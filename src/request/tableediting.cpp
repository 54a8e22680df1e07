// Deleting grid rows: which rows a selection removes.
#include "tableediting.h"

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

} // namespace request
