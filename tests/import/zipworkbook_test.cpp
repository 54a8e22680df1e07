// .xlsx and .ods lists: the cell values as the sheet shows them, several sheets, and the files
// that are refused (damaged, encrypted, oversized, declaring entities, empty).
#include "import/listfile.h"
#include "import/listmessages.h"
#include "ziptestfiles.h"

#include <gtest/gtest.h>

namespace import
{
namespace
{

using testing::odsOf;
using testing::xlsxOf;
using testing::zipOf;

std::vector<QStringList> cellsOf(const ListSheet& sheet)
{
    std::vector<QStringList> rows;
    for (const ListRow& row : sheet.rows)
        rows.push_back(row.cells);
    return rows;
}

TEST(XlsxList, SharedInlineNumberAndEmptyCellsOnTheFirstSheetWithData)
{
    const QByteArray strings = "<si><t>Nombre</t></si><si><t>CI</t></si>"
                               "<si><r><t>Jo</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">sé </t></r>"
                               "<rPh sb=\"0\" eb=\"1\"><t>ホセ</t></rPh></si>";
    const QByteArray personas =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>2</v></c><c r=\"C3\"><v>8.5010112345E10</v></c>"
        "<c r=\"D3\" t=\"inlineStr\"><is><t>Núñez</t></is></c><c r=\"E3\" t=\"b\"><v>1</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>99</v></c><c r=\"B4\"><v>12.5</v></c><c "
        "r=\"C4\"><f>1+1</f><v>2</v></c></row>";
    const QByteArray bytes =
        xlsxOf({{QStringLiteral("Portada"), ""}, {QStringLiteral("Personas"), personas}}, strings);
    const ListReading reading = readListBytes(bytes, QStringLiteral("lista.xlsx"));
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    ASSERT_EQ(reading.sheets.size(), 2u);
    EXPECT_EQ(reading.sheets[0].name, QStringLiteral("Portada"));
    EXPECT_FALSE(reading.sheets[0].hasData());
    EXPECT_EQ(reading.defaultSheet, 1);
    const ListSheet& sheet = reading.sheets[1];
    EXPECT_EQ(cellsOf(sheet), (std::vector<QStringList>{{"Nombre", "", "CI"},
                                                        {QStringLiteral("José "), "", "85010112345",
                                                         QStringLiteral("Núñez"), "TRUE"},
                                                        {"", "12.5", "2"}}));
    EXPECT_EQ(sheet.rows[1].number, 3);
}

TEST(OdsList, RepeatedCellsAndRowsAndStoredNumbers)
{
    const QByteArray tables =
        "<table:table table:name=\"Vacía\"><table:table-row table:number-rows-repeated=\"1048576\">"
        "<table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row></table:table>"
        "<table:table table:name=\"Lista\">"
        "<table:table-row><table:table-cell "
        "office:value-type=\"string\"><text:p>Nombre</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"2\"/>"
        "<table:table-cell office:value-type=\"string\"><text:p>CI</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"16380\"/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell office:value-type=\"string\">"
        "<office:annotation><text:p>nota</text:p></office:annotation>"
        "<text:p>Ana<text:s text:c=\"2\"/>María</text:p><text:p>Pérez</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"2\" "
        "office:value-type=\"string\"><text:p>x</text:p>"
        "</table:table-cell><table:table-cell office:value-type=\"float\" office:value=\"85010112345\">"
        "<text:p>8,50E+10</text:p></table:table-cell></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell/></table:table-row>"
        "<table:table-row><table:covered-table-cell table:number-columns-repeated=\"3\"/>"
        "<table:table-cell office:value-type=\"float\" "
        "office:value=\"7\"><text:p>7</text:p></table:table-cell>"
        "</table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell "
        "table:number-columns-repeated=\"16384\"/></table:table-row></table:table>";
    const ListReading reading = readListBytes(odsOf(tables), QStringLiteral("lista.ods"));
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    ASSERT_EQ(reading.sheets.size(), 2u);
    EXPECT_EQ(reading.defaultSheet, 1);
    EXPECT_EQ(reading.sheets[1].name, QStringLiteral("Lista"));
    const QStringList person = {QStringLiteral("Ana  María\nPérez"), "x", "x", "85010112345"};
    EXPECT_EQ(cellsOf(reading.sheets[1]),
              (std::vector<QStringList>{{"Nombre", "", "", "CI"}, person, person, {"", "", "", "7"}}));
    std::vector<int> numbers;
    for (const ListRow& row : reading.sheets[1].rows)
        numbers.push_back(row.number);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 7}));
}

TEST(ZipList, BadFilesRefusedWithTheirReason)
{
    const QByteArray goodXlsx = xlsxOf({{QStringLiteral("Hoja1"), "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\">"
                                                                  "<is><t>Ana</t></is></c></row>"}},
                                       "");
    const QByteArray goodOds =
        odsOf("<table:table table:name=\"H\"><table:table-row><table:table-cell office:value-type=\"string\">"
              "<text:p>Ana</text:p></table:table-cell></table:table-row></table:table>");
    const QByteArray laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&c;</t></is>"
        "</c></row></sheetData></worksheet>";
    const QByteArray external = "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY x SYSTEM "
                                "\"file:///etc/passwd\">]><worksheet><sheetData><row r=\"1\"><c r=\"A1\" "
                                "t=\"inlineStr\"><is><t>&x;</t></is></c></row></sheetData></worksheet>";
    const QByteArray workbookPart =
        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships\"><sheets><sheet name=\"H\" r:id=\"rId1\"/></sheets></workbook>";
    const auto xlsxWithSheet = [&](const QByteArray& sheet) {
        return zipOf({{QStringLiteral("xl/workbook.xml"), workbookPart},
                      {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
    };
    QByteArray bomb = "<worksheet><sheetData>";
    bomb += QByteArray(kMaxUnpackedBytes, ' ');
    bomb += "</sheetData></worksheet>";

    struct Case {
        const char* what;
        const char* name;
        QByteArray bytes;
        QString expected; // the whole message, or its start when it ends in "("
    };
    const Case cases[] = {
        {"not a zip", "lista.xlsx", "Nombre;CI\nAna;85010112345\n",
         msgNotWhatNamed(QStringLiteral("lista.xlsx"), QStringLiteral(".xlsx"))},
        {"an .ods named .xlsx", "lista.xlsx", goodOds,
         msgNotWhatNamed(QStringLiteral("lista.xlsx"), QStringLiteral(".xlsx"))},
        {"an .xlsx named .ods", "lista.ods", goodXlsx,
         msgNotWhatNamed(QStringLiteral("lista.ods"), QStringLiteral(".ods"))},
        {"a zip of something else", "lista.xlsx", zipOf({{QStringLiteral("readme.txt"), "hola"}}),
         msgNotWhatNamed(QStringLiteral("lista.xlsx"), QStringLiteral(".xlsx"))},
        {"encrypted zip", "lista.xlsx", zipOf({{QStringLiteral("xl/workbook.xml"), workbookPart}}, "secreto"),
         msgEncrypted(QStringLiteral("lista.xlsx"))},
        {"encrypted .ods", "lista.ods", zipOf({{QStringLiteral("content.xml"), "<x/>"}}, "secreto"),
         msgEncrypted(QStringLiteral("lista.ods"))},
        {"password-protected .xlsx (a compound file)", "lista.xlsx",
         QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'),
         msgEncrypted(QStringLiteral("lista.xlsx"))},
        {"cut short", "lista.xlsx", goodXlsx.left(goodXlsx.size() / 2),
         QStringLiteral("El archivo «lista.xlsx» está dañado y no se puede leer (")},
        {"unpacks past the limit", "bomba.xlsx", xlsxWithSheet(bomb),
         msgTooBig(QStringLiteral("El archivo «bomba.xlsx»"))},
        {"entity expansion", "risas.xlsx", xlsxWithSheet(laughs),
         QStringLiteral("El archivo «risas.xlsx» está dañado y no se puede leer (la parte "
                        "«xl/worksheets/sheet1.xml» declara entidades, que una hoja de cálculo no lleva).")},
        {"external entity", "externa.xlsx", xlsxWithSheet(external),
         QStringLiteral("El archivo «externa.xlsx» está dañado y no se puede leer (")},
        {"malformed XML", "mal.xlsx", xlsxWithSheet("<worksheet><sheetData><row>"),
         QStringLiteral("El archivo «mal.xlsx» está dañado y no se puede leer (el XML de la parte "
                        "«xl/worksheets/sheet1.xml» está mal formado en la línea 1).")},
        {"a row beyond the limit", "larga.xlsx",
         xlsxWithSheet("<worksheet><sheetData><row r=\"10001\"><c r=\"A10001\" t=\"inlineStr\"><is><t>Ana</t>"
                       "</is></c></row></sheetData></worksheet>"),
         msgTooManyRows(QStringLiteral("El archivo «larga.xlsx»"))},
        {"repeated rows beyond the limit", "larga.ods",
         odsOf("<table:table><table:table-row table:number-rows-repeated=\"2000000000\"><table:table-cell "
               "table:number-columns-repeated=\"2000000000\" office:value-type=\"string\"><text:p>x</text:p>"
               "</table:table-cell></table:table-row></table:table>"),
         msgTooManyRows(QStringLiteral("El archivo «larga.ods»"))},
        {"empty .xlsx", "vacia.xlsx",
         xlsxOf({{QStringLiteral("Hoja1"), "<row r=\"1\"><c r=\"A1\"/></row>"}}, ""),
         msgEmptyList(QStringLiteral("El archivo «vacia.xlsx»"))},
        {"empty .ods", "vacia.ods", odsOf("<table:table table:name=\"H\"/>"),
         msgEmptyList(QStringLiteral("El archivo «vacia.ods»"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ListReading reading = readListBytes(c.bytes, QString::fromUtf8(c.name));
        ASSERT_FALSE(reading.ok());
        if (c.expected.endsWith(u'('))
            EXPECT_TRUE(reading.error.startsWith(c.expected)) << reading.error.toStdString();
        else
            EXPECT_EQ(reading.error, c.expected);
    }
}

} // namespace
} // namespace import
