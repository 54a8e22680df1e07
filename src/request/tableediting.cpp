// Deleting grid rows: which rows a selection removes; a folio number given twice.
#include "tableediting.h"

#include "reference/wholenumber.h"

#include <algorithm>

namespace request
{

// Works out which rows a deletion takes and whether a folio number is already in the request,
// without changing either. The plan carries a message and no rows, or an empty message and a range
// cut at the last person: 5 persons with rows 3 to 9 selected give first 3, count 2.
DeletionPlan planDeletion(int persons, int top, int bottom, int currentRow)
{
    if (persons <= 0)
        return {kMsgNoHayFilas, 0, 0};
    if (currentRow < 0 && top == bottom)
        return {kMsgSeleccioneFilas, 0, 0};
    if (top < 0)
        return {QString(), 0, 0}; // nothing selected: nothing leaves
    return {QString(), top, std::min(bottom, persons - 1) - top + 1};
}

int folioRow(std::span<const TDatos> persons, const TDatos& candidate, int ownRow)
{
    const std::optional<std::int32_t> folio = reference::toInt32(candidate.Numero);
    if (!folio)
        return -1;
    for (std::size_t slot = 0; slot < persons.size(); ++slot) {
        const int row = static_cast<int>(slot);
        // A Numero that is not a whole number gives an empty optional, which never equals the
        // candidate's folio.
        if (row != ownRow && reference::toInt32(persons[slot].Numero) == folio)
            return row;
    }
    return -1;
}

QString folioRepeatedQuestion(const QString& numero, int row)
{
    return QStringLiteral("El número de folio %1 ya está en la fila %2. ¿Desea agregarlo de todos modos?")
        .arg(numero)
        .arg(row + 1);
}

} // namespace request
