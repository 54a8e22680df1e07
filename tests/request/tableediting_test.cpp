// Deleting rows: what a grid selection removes.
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

} // namespace
