// Deleting grid rows: which rows a selection removes, and closing the gap in the request table.
#include "tableediting.h"

#include <algorithm>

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

void removeSlots(RequestState& state, int gridRowCount, int first, int count)
{
    const int rows = std::clamp(gridRowCount, 1, kMaxPersons + 1);
    if (first < 1 || first >= rows)
        return;
    count = std::clamp(count, 0, rows - first);
    const int remaining = rows - 1 - count;
    for (int row = first; row <= remaining; ++row)
        state.TablaDatos[row - 1] = state.TablaDatos[row - 1 + count];

    // The table is rebuilt from fresh slots holding the remaining records in order.
    state.TablaAux = Tabla{};
    std::copy_n(state.TablaDatos.begin(), remaining, state.TablaAux.begin());
    state.TablaDatos = state.TablaAux;
}

} // namespace request
