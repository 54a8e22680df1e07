// Deleting rows: what a grid selection removes, and how the table closes the gap.
#include "request/tableediting.h"

#include <gtest/gtest.h>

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

TDatos person(int n)
{
    TDatos datos;
    datos.Numero = QString::number(n);
    datos.Identificador = QStringLiteral("P%1").arg(n);
    datos.Nombre = QStringLiteral("Persona %1").arg(n);
    datos.Documentos = {QStringLiteral("%1AB").arg(n)};
    datos.CantDoc = n;
    return datos;
}

// Rows 1..n hold P1..Pn; the slots after them and the scratch table hold stale records.
RequestState stateWithPersons(int n)
{
    RequestState state;
    for (int slot = 0; slot < kMaxPersons; ++slot) {
        state.TablaDatos[slot] = person(slot < n ? slot + 1 : 100 + slot);
        state.TablaAux[slot] = person(200 + slot);
    }
    state.CantFilas = n;
    return state;
}

QStringList identifiers(const Tabla& tabla, int count)
{
    QStringList ids;
    for (int slot = 0; slot < count; ++slot)
        ids.append(tabla[slot].Identificador);
    return ids;
}

QStringList personIds(int from, int to)
{
    QStringList ids;
    for (int n = from; n <= to; ++n)
        ids.append(QStringLiteral("P%1").arg(n));
    return ids;
}

TEST(Deletion, RowsTwoToThreeOfNine)
{
    RequestState state = stateWithPersons(9);
    const DeletionPlan plan = planDeletion(10, 2, 3, 2);
    ASSERT_TRUE(plan.message.isEmpty());
    removeSlots(state, 10, plan.first, plan.count);

    EXPECT_EQ(identifiers(state.TablaDatos, 7), QStringList({"P1", "P4", "P5", "P6", "P7", "P8", "P9"}));
    EXPECT_EQ(state.TablaDatos[1], person(4)); // the whole record moved, not only its identifier
    for (int slot = 7; slot < kMaxPersons; ++slot)
        EXPECT_EQ(state.TablaDatos[slot], TDatos{}) << "slot " << slot;
    EXPECT_EQ(state.TablaAux, state.TablaDatos);
    EXPECT_EQ(state.CantFilas, 9); // lowered by the command after the grid shrinks
}

TEST(Deletion, HeaderRowInTheSelectionStays)
{
    RequestState state = stateWithPersons(3);
    const DeletionPlan plan = planDeletion(4, 0, 2, 0);
    removeSlots(state, 4, plan.first, plan.count);
    EXPECT_EQ(identifiers(state.TablaDatos, 1), QStringList({"P3"}));
    EXPECT_EQ(state.TablaDatos[1], TDatos{});
}

TEST(Deletion, LastRowsEveryRowAndAFullTable)
{
    struct Case {
        const char* name;
        int persons, first, count;
        QStringList remaining;
    };
    const Case cases[] = {
        {"last row", 3, 3, 1, {"P1", "P2"}},
        {"first row", 3, 1, 1, {"P2", "P3"}},
        {"every row", 3, 1, 3, {}},
        {"nothing when the count is 0", 3, 1, 0, {"P1", "P2", "P3"}},
        {"row 30 of a full table", 30, 30, 1, personIds(1, 29)},
        {"row 1 of a full table", 30, 1, 1, personIds(2, 30)},
        {"all 30 rows", 30, 1, 30, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RequestState state = stateWithPersons(c.persons);
        removeSlots(state, c.persons + 1, c.first, c.count);
        const int left = c.persons - c.count;
        EXPECT_EQ(identifiers(state.TablaDatos, left), c.remaining);
        for (int slot = left; slot < kMaxPersons; ++slot)
            EXPECT_EQ(state.TablaDatos[slot], TDatos{}) << "slot " << slot;
    }
}

TEST(Deletion, SelectionBeyondTheRowsRemovesOnlyExistingRows)
{
    RequestState state = stateWithPersons(3);
    removeSlots(state, 4, 2, 10);
    EXPECT_EQ(identifiers(state.TablaDatos, 1), QStringList({"P1"}));
    EXPECT_EQ(state.TablaDatos[1], TDatos{});
    RequestState untouched = stateWithPersons(3);
    removeSlots(untouched, 4, 0, 1); // the header row is never removed
    EXPECT_EQ(untouched.TablaDatos, stateWithPersons(3).TablaDatos);
}

} // namespace
