// Deleting rows: what a grid selection removes; a folio number given to two persons.
#include "request/tableediting.h"

#include <gtest/gtest.h>
#include <vector>

using namespace request;

namespace
{

// Runs tables of cases through two decisions taken ahead of a change to the grid: which rows a
// selection deletes, and whether a folio number already stands in another row. Both work on plain
// numbers and records, so no grid or model is created.
TEST(Deletion, PlanFromTheSelection)
{
    struct Case {
        const char* name;
        int persons, top, bottom, currentRow;
        DeletionPlan expected;
    };
    // Having no persons outranks a stale selection. A single selected row needs to be the current
    // one too, while rows 0 to 1 pass with none current. An end past the last person is cut: rows
    // 1 to 5 of 3 persons give first 1, count 2.
    const Case cases[] = {
        {"no persons", 0, -1, -1, -1, {kMsgNoHayFilas, 0, 0}},
        {"no persons, even with a stale selection", 0, 1, 2, 1, {kMsgNoHayFilas, 0, 0}},
        {"nothing selected", 3, -1, -1, -1, {kMsgSeleccioneFilas, 0, 0}},
        {"one row with none current", 3, 1, 1, -1, {kMsgSeleccioneFilas, 0, 0}},
        {"one row", 3, 1, 1, 1, {"", 1, 1}},
        {"rows 2 to 3", 9, 1, 2, 2, {"", 1, 2}},
        {"rows 1 and 2 with none current", 3, 0, 1, -1, {"", 0, 2}},
        {"nothing selected while a row is current", 3, -1, -1, 1, {"", 0, 0}},
        {"every row", 30, 0, 29, 29, {"", 0, 30}},
        {"a selection beyond the last person", 3, 1, 5, 1, {"", 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DeletionPlan plan = planDeletion(c.persons, c.top, c.bottom, c.currentRow);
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
    // "0007" and "+7" both find the 7 in row 2, so values are compared and not their text; a word
    // is no number and finds nothing, though Poder stands in row 1. With 0 as its own row, 12 is
    // found in row 3 instead of row 0.
    const Case cases[] = {
        {"a new folio", candidate("8"), -1, -1},
        {"the first row holding it", candidate("12"), -1, 0},
        {"written otherwise, the same number", candidate("0007"), -1, 2},
        {"with a sign", candidate("+7"), -1, 2},
        {"its own row does not count", candidate("7"), 2, -1},
        {"another row still does", candidate("12"), 0, 3},
        {"relation words repeat freely", candidate("Poder"), -1, -1},
        {"no folio", candidate(""), -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(folioRow(tabla, c.candidate, c.ownRow), c.row);
    }
    // The row goes in counted from 0 and is shown counted from 1: 3 reads as fila 4.
    EXPECT_EQ(
        folioRepeatedQuestion("12", 3),
        QString::fromUtf8("El número de folio 12 ya está en la fila 4. ¿Desea agregarlo de todos modos?"));
}

} // namespace
