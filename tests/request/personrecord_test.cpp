// The grid texts of a record (the document summary above all) and the duplicate-identifier rule.
#include "reference/identifiertypes.h"
#include "request/personrecord.h"

#include <gtest/gtest.h>

using namespace request;

namespace
{

TEST(DocumentSummary, QuotesEntriesHoldingBlanksCommasOrControls)
{
    struct Case {
        QStringList documentos;
        QString expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{""}, "  "},
        {{"2AB", "1CD"}, "2AB,1CD"},
        {{"Sin Documentos"}, " Sin  Documentos "},
        {{"A,B"}, " A,B "},
        {{"A\tB"}, " A\tB "},
        {{"A\x1F"}, " A\x1F "},
        {{" "}, "    "},
        {{"A  B"}, " A    B "},
        {{"", "2AB"}, ",2AB"},
        {{"", ""}, ","},
        {{"3AB", "Sin Documentos"}, "3AB, Sin  Documentos "},
        {{QString::fromUtf8("2ÑÚ")}, QString::fromUtf8("2ÑÚ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.documentos.join('|').toStdString());
        EXPECT_EQ(documentSummary(c.documentos), c.expected);
    }
}

TEST(GridRowTexts, ShowsSevenFieldsInColumnOrder)
{
    TDatos datos;
    datos.Numero = "12";
    datos.Identificador = "85010112345";
    datos.TipoIdentif = reference::kCarneIdentidad;
    datos.Nombre = "Ana";
    datos.PrimerApellido = QString::fromUtf8("Pérez");
    datos.Documentos = {"2AB", "1CD"};
    datos.CantDoc = 3;
    datos.Observaciones = "no shown";
    const GridRowTexts expected = {"12",      "Ana", QString::fromUtf8("Pérez"), "", "85010112345",
                                   "2AB,1CD", "3"};
    EXPECT_EQ(gridRowTexts(datos), expected);

    datos.Documentos = {"Sin Documentos"};
    datos.CantDoc = 0;
    EXPECT_EQ(gridRowTexts(datos)[5], " Sin  Documentos ");
    EXPECT_EQ(gridRowTexts(datos)[6], "0");
    datos.CantDoc = -7;
    EXPECT_EQ(gridRowTexts(datos)[6], "-7");
}

// Rows 1..7 of the grid; rows 3 and 5 share an identifier, row 6 holds an invoice number.
class PerteneceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const char* ids[] = {"A100001",     "A100002", "85010112345", "A100004",
                             "85010112345", "4521",    "A100007"};
        for (int slot = 0; slot < 7; ++slot) {
            m_tabla[slot].Identificador = ids[slot];
            m_tabla[slot].TipoIdentif = reference::kPasaporteCubano;
        }
        m_tabla[5].TipoIdentif = reference::kNumeroFactura;
        m_tabla[7].Identificador = "STALE"; // a free slot after the last row
    }

    static TDatos candidate(const QString& id, const QString& type = reference::kCarneIdentidad)
    {
        TDatos datos;
        datos.Identificador = id;
        datos.TipoIdentif = type;
        return datos;
    }

    Tabla m_tabla;
    static constexpr int kRows = 8; // header + 7 data rows
};

TEST_F(PerteneceTest, AddingFindsTheFirstRowHoldingTheIdentifier)
{
    struct Case {
        const char* name;
        TDatos candidate;
        int gridRowCount;
        int expected;
    };
    const Case cases[] = {
        {"empty table", candidate("85010112345"), 1, -1},
        {"new identifier", candidate("85010112399"), kRows, -1},
        {"rows 3 and 5 hold it", candidate("85010112345"), kRows, 3},
        {"only rows within the grid count", candidate("85010112345"), 3, -1},
        {"free slots are never read", candidate("STALE"), kRows, -1},
        {"comparison is case-sensitive", candidate("a100002", reference::kPasaporteCubano), kRows, -1},
        {"invoice candidate may repeat", candidate("85010112345", reference::kNumeroFactura), kRows, -1},
        {"stored invoice still blocks others", candidate("4521", reference::kOtroPasaporte), kRows, 6},
        {"stored type plays no part", candidate("A100007", reference::kOtroPasaporte), kRows, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pertenece(m_tabla, c.gridRowCount, c.candidate, false, 0), c.expected);
    }
}

TEST_F(PerteneceTest, ModifyingIgnoresOnlyTheCurrentRow)
{
    struct Case {
        const char* name;
        const char* id;
        int filaActual;
        int expected;
    };
    const Case cases[] = {
        {"own identifier kept", "A100004", 4, 4},
        {"identifier of an earlier row", "A100002", 4, 2},
        {"found in the current row and a later one", "85010112345", 3, 5},
        {"found in an earlier row and the current one", "85010112345", 5, 3},
        {"identifier nowhere", "B999999", 4, -1},
        {"header row current", "A100004", 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pertenece(m_tabla, kRows, candidate(c.id), true, c.filaActual), c.expected);
    }
    EXPECT_EQ(Pertenece(m_tabla, 1, candidate("A100004"), true, 0), -1);
    EXPECT_EQ(Pertenece(m_tabla, kRows, candidate("A100002", reference::kNumeroFactura), true, 4), -1);
}

TEST(Pertenece, FullTableReadsAllThirtySlots)
{
    Tabla tabla;
    for (int slot = 0; slot < kMaxPersons; ++slot)
        tabla[slot].Identificador = QString::number(10000 + slot);
    TDatos last;
    last.Identificador = "10029";
    last.TipoIdentif = reference::kOtroPasaporte;
    EXPECT_EQ(Pertenece(tabla, kMaxPersons + 1, last, false, 0), 30);
    EXPECT_EQ(Pertenece(tabla, kMaxPersons + 1, last, true, 30), 30);
}

} // namespace
