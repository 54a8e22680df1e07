// Deleting rows: what a grid selection removes; a folio number given to two persons.
#include "request/tableediting.h"

#include <gtest/gtest.h>
#include <vector>

using namespace request;

namespace
{

TEST(Deletion, PlanFromTheSelection)
{
    struct Case {
        const char* name;
        int rowCount, top, bottom, filaActual;
        DeletionPlan expected;
    };
    const Case cases[] = {
        {"no data rows", 1, 0, 0, 0, {kMsgNoHayFilas, 0, 0}},
        {"no data rows, even with a stale selection", 1, 2, 3, 2, {kMsgNoHayFilas, 0, 0}},
        {"header row alone", 4, 0, 0, 0, {kMsgSeleccioneFilas, 0, 0}},
        {"one row with the header current", 4, 2, 2, 0, {kMsgSeleccioneFilas, 0, 0}},
        {"one row", 4, 2, 2, 2, {"", 2, 1}},
        {"rows 2 to 3", 10, 2, 3, 3, {"", 2, 2}},
        {"header with rows 1 and 2", 4, 0, 2, 0, {"", 1, 2}},
        {"header alone while a row is current", 4, 0, 0, 2, {"", 1, 0}},
        {"every data row", 31, 1, 30, 30, {"", 1, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DeletionPlan plan = planDeletion(c.rowCount, c.top, c.bottom, c.filaActual);
        EXPECT_EQ(plan.message, c.expected.message);
        EXPECT_EQ(plan.first, c.expected.first);
        EXPECT_EQ(plan.count, c.expected.count);
    }
}

TEST(RepeatedFolio, FoundByValueInAnotherRow)
{
    std::vector<TDatos> tabla(4);
    tabla[0].Numero = "12";
    tabla[1].Numero = "Poder";
    tabla[2].Numero = "7";
    tabla[3].Numero = "12";
    const auto candidate = [](const char* numero) {
        TDatos datos;
        datos.Numero = numero;
        return datos;
    };
    struct Case {
        const char* name;
        TDatos candidate;
        int ownRow;
        int row;
    };
    const Case cases[] = {
        {"a new folio", candidate("8"), 0, -1},
        {"the first row holding it", candidate("12"), 0, 1},
        {"written otherwise, the same number", candidate("0007"), 0, 3},
        {"with a sign", candidate("+7"), 0, 3},
        {"its own row does not count", candidate("7"), 3, -1},
        {"another row still does", candidate("12"), 1, 4},
        {"relation words repeat freely", candidate("Poder"), 0, -1},
        {"no folio", candidate(""), 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(folioRow(tabla, c.candidate, c.ownRow), c.row);
    }
    EXPECT_EQ(
        folioRepeatedQuestion("12", 4),
        QString::fromUtf8("El número de folio 12 ya está en la fila 4. ¿Desea agregarlo de todos modos?"));
}

} // namespace
