// The grid texts of a record (the document summary above all) and the duplicate-identifier rule.
#include "reference/identifiertypes.h"
#include "request/personrecord.h"
#include "request/requestmodel.h"

#include <array>
#include <gtest/gtest.h>

using namespace request;

namespace
{

// Entries are joined by a comma. An entry holding a blank, a comma or a control character is
// quoted with blanks: one is added at each end and each blank inside is doubled, so the grid text
// still tells an entry with blanks from a plain one.
TEST(DocumentSummary, QuotesEntriesHoldingBlanksCommasOrControls)
{
    struct Case {
        QStringList documentos;
        QString expected;
    };
    // A single " " becomes four blanks: one at each end and the inner one doubled. A list with one
    // empty entry gives two blanks, which keeps it apart from an empty list, but next to other
    // entries an empty one adds nothing, so {"", "2AB"} gives ",2AB". Accented capitals do not
    // call for quoting.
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
        // The trace joins with a bar, since a comma can be part of an entry here.
        SCOPED_TRACE(c.documentos.join('|').toStdString());
        EXPECT_EQ(documentSummary(c.documentos), c.expected);
    }
}

// The fourth text is the second surname, left unset here and so shown empty. The type of
// identifier and the remark have no column of their own.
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
    EXPECT_EQ(gridRowTexts(datos)[kDocumentosColumn], " Sin  Documentos ");
    EXPECT_EQ(gridRowTexts(datos)[kCantDocColumn], "0");
    // The count column prints the stored number and does not add up the documents: -7 appears as
    // it is beside "Sin Documentos".
    datos.CantDoc = -7;
    EXPECT_EQ(gridRowTexts(datos)[kCantDocColumn], "-7");
}

// The 30 places of a request: persons 0..6 filled; 2 and 4 share an identifier, 5 holds an invoice
// number.
using Tabla = std::array<TDatos, kMaxPersons>;

// Persons 0..6; 2 and 4 share an identifier, 5 holds an invoice number.
class PerteneceTest : public ::testing::Test
{
  protected:
    // The test framework builds a new fixture for each test, so the table starts out the same
    // every time. Places 8 to 29 keep default records.
    void SetUp() override
    {
        const char* ids[] = {"A100001",     "A100002", "85010112345", "A100004",
                             "85010112345", "4521",    "A100007"};
        for (int slot = 0; slot < 7; ++slot) {
            m_tabla[slot].Identificador = ids[slot];
            m_tabla[slot].TipoIdentif = reference::kPasaporteCubano;
        }
        m_tabla[5].TipoIdentif = reference::kNumeroFactura;
        // Place 7 lies just past the seven persons, so a search that ran over the person count
        // would find it.
        m_tabla[7].Identificador = "STALE"; // a free place after the last person
    }

    // The default type differs from the Cuban passport of the stored rows, so a match shows that
    // the identifier alone was compared.
    static TDatos candidate(const QString& id, const QString& type = reference::kCarneIdentidad)
    {
        TDatos datos;
        datos.Identificador = id;
        datos.TipoIdentif = type;
        return datos;
    }

    // The first `count` persons.
    std::span<const TDatos> persons(int count) const
    {
        return std::span(m_tabla).first(static_cast<std::size_t>(count));
    }

    Tabla m_tabla;
    static constexpr int kPersons = 7;
};

// With `false` as the third argument the search is for a new person, and no row is current, hence
// -1. The result is the zero-based row of the first holder, or -1 when the identifier may be used.
TEST_F(PerteneceTest, AddingFindsTheFirstRowHoldingTheIdentifier)
{
    struct Case {
        const char* name;
        TDatos candidate;
        int persons;
        int expected;
    };
    // The invoice exemption looks at the candidate's type, not at the stored one. Identifier 4521
    // sits in row 5 as an invoice number and still blocks a passport candidate, while an invoice
    // candidate passes even though rows 2 and 4 hold its identifier. With a count of 2 just rows 0
    // and 1 are searched, so the holder in row 2 is not found.
    const Case cases[] = {
        {"empty table", candidate("85010112345"), 0, -1},
        {"new identifier", candidate("85010112399"), kPersons, -1},
        {"persons 2 and 4 hold it", candidate("85010112345"), kPersons, 2},
        {"only persons of the request count", candidate("85010112345"), 2, -1},
        {"free places are never read", candidate("STALE"), kPersons, -1},
        {"comparison is case-sensitive", candidate("a100002", reference::kPasaporteCubano), kPersons, -1},
        {"invoice candidate may repeat", candidate("85010112345", reference::kNumeroFactura), kPersons, -1},
        {"stored invoice still blocks others", candidate("4521", reference::kOtroPasaporte), kPersons, 5},
        {"stored type plays no part", candidate("A100007", reference::kOtroPasaporte), kPersons, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pertenece(persons(c.persons), c.candidate, false, -1), c.expected);
    }
}

// When modifying, another row holding the identifier takes precedence over the current one. The
// current row is returned if it is the sole holder, so a result equal to `currentRow` means the
// person keeps its own identifier.
TEST_F(PerteneceTest, ModifyingIgnoresOnlyTheCurrentRow)
{
    struct Case {
        const char* name;
        const char* id;
        int currentRow;
        int expected;
    };
    // For 85010112345, held by rows 2 and 4, the answer is 4 when row 2 is current and 2 when row
    // 4 is. With no current row the search behaves as for adding and gives the first holder.
    const Case cases[] = {
        {"own identifier kept", "A100004", 3, 3},
        {"identifier of an earlier row", "A100002", 3, 1},
        {"found in the current row and a later one", "85010112345", 2, 4},
        {"found in an earlier row and the current one", "85010112345", 4, 2},
        {"identifier nowhere", "B999999", 3, -1},
        {"no row current", "A100004", -1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pertenece(persons(kPersons), candidate(c.id), true, c.currentRow), c.expected);
    }
    EXPECT_EQ(Pertenece(persons(0), candidate("A100004"), true, -1), -1);
    // Row 1 holds A100002, but a candidate with an invoice number is exempt when modifying too.
    EXPECT_EQ(Pertenece(persons(kPersons), candidate("A100002", reference::kNumeroFactura), true, 3), -1);
}

TEST(Pertenece, FullTableReadsAllThirtySlots)
{
    // The places hold 10000 to 10029, all different, so 10029 is found in place 29 alone. A search
    // stopping one place early would return -1.
    Tabla tabla;
    for (int slot = 0; slot < kMaxPersons; ++slot)
        tabla[slot].Identificador = QString::number(10000 + slot);
    TDatos last;
    last.Identificador = "10029";
    last.TipoIdentif = reference::kOtroPasaporte;
    EXPECT_EQ(Pertenece(tabla, last, false, -1), 29);
    EXPECT_EQ(Pertenece(tabla, last, true, 29), 29);
}

} // namespace
