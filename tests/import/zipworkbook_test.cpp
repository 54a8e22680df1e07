// .xlsx and .ods lists: the cell values as the sheet shows them, several sheets, and the files
// that are refused (damaged, encrypted, oversized, declaring entities, empty).
#include "import/listfile.h"
#include "import/listmessages.h"
#include "import/sheetbuilder.h"
#include "workbook/listworkbook.h"
#include "ziptestfiles.h"

#include <gtest/gtest.h>

namespace import
{
namespace
{

using testing::odsOf;
using testing::xlsxOf;
using testing::zipOf;

// Leaves out the row numbers; tests that care about skipped or repeated rows compare
// ListRow::number separately.
std::vector<QStringList> cellsOf(const ListSheet& sheet)
{
    std::vector<QStringList> rows;
    for (const ListRow& row : sheet.rows)
        rows.push_back(row.cells);
    return rows;
}

TEST(XlsxList, SharedInlineNumberAndEmptyCellsOnTheFirstSheetWithData)
{
    // The third string is split into formatted runs that must be joined: "Jo" and "sé " give "José
    // " with its trailing space kept. The phonetic text in <rPh> is a reading aid and must not
    // show up in the value.
    const QByteArray strings = "<si><t>Nombre</t></si><si><t>CI</t></si>"
                               "<si><r><t>Jo</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">sé </t></r>"
                               "<rPh sb=\"0\" eb=\"1\"><t>ホセ</t></rPh></si>";
    // Gaps are deliberate. B1 and B3 are absent and must come back as empty cells so that later
    // columns keep their place, and row 2 is absent altogether. Row 4 points at shared string 99
    // when only 0 to 2 exist, which is expected to read as an empty cell. C4 has both a formula
    // and its stored result, and the result 2 is what counts.
    const QByteArray personas =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>2</v></c><c r=\"C3\"><v>8.5010112345E10</v></c>"
        "<c r=\"D3\" t=\"inlineStr\"><is><t>Núñez</t></is></c><c r=\"E3\" t=\"b\"><v>1</v></c></row>"
        "<row r=\"4\"><c r=\"A4\" t=\"s\"><v>99</v></c><c r=\"B4\"><v>12.5</v></c><c "
        "r=\"C4\"><f>1+1</f><v>2</v></c></row>";
    // The first sheet has no rows, so the default sheet must be the second one, index 1.
    const QByteArray bytes =
        xlsxOf({{QStringLiteral("Portada"), ""}, {QStringLiteral("Personas"), personas}}, strings);
    const ListReading reading = readListBytes(bytes, QStringLiteral("lista.xlsx"));
    ASSERT_TRUE(reading.ok()) << reading.message().toStdString();
    ASSERT_EQ(reading.sheets.size(), 2u);
    EXPECT_EQ(reading.sheets[0].name, QStringLiteral("Portada"));
    EXPECT_FALSE(reading.sheets[0].hasData());
    EXPECT_EQ(reading.defaultSheet, 1);
    const ListSheet& sheet = reading.sheets[1];
    // 8.5010112345E10 must come out as the plain digits 85010112345, since an identity number in
    // exponent form would be useless, and the boolean 1 as TRUE.
    EXPECT_EQ(cellsOf(sheet), (std::vector<QStringList>{{"Nombre", "", "CI"},
                                                        {QStringLiteral("José "), "", "85010112345",
                                                         QStringLiteral("Núñez"), "TRUE"},
                                                        {"", "12.5", "2"}}));
    // The second row read keeps its number in the sheet, 3, although the missing row 2 yields no
    // entry.
    EXPECT_EQ(sheet.rows[1].number, 3);
}

TEST(OdsList, RepeatedCellsAndRowsAndStoredNumbers)
{
    // Spreadsheet programs pad sheets with huge repeat counts of empty cells, so these must cost
    // nothing and yield nothing: "Vacía" claims 1048576 rows of 16384 cells and still counts as a
    // sheet without data. In "Lista" the 16380 trailing cells of row 1 are dropped, while the two
    // empty ones between "Nombre" and "CI" stay. Repeated cells and rows that hold a value are
    // copied out.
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
    ASSERT_TRUE(reading.ok()) << reading.message().toStdString();
    ASSERT_EQ(reading.sheets.size(), 2u);
    EXPECT_EQ(reading.defaultSheet, 1);
    EXPECT_EQ(reading.sheets[1].name, QStringLiteral("Lista"));
    // The annotation's "nota" is left out, <text:s text:c="2"/> becomes two spaces and the second
    // paragraph starts a new line. The number is taken from office:value, because the displayed
    // 8,50E+10 has lost digits.
    const QStringList person = {QStringLiteral("Ana  María\nPérez"), "x", "x", "85010112345"};
    EXPECT_EQ(cellsOf(reading.sheets[1]),
              (std::vector<QStringList>{{"Nombre", "", "", "CI"}, person, person, {"", "", "", "7"}}));
    std::vector<int> numbers;
    for (const ListRow& row : reading.sheets[1].rows)
        numbers.push_back(row.number);
    // Row 1, then one row repeated as 2 and 3, then three empty rows 4 to 6 that are skipped but
    // still counted, which puts the last row at 7.
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 7}));
}

TEST(ZipList, KindToldByTheContentNotTheName)
{
    const QByteArray xlsx = xlsxOf({{QStringLiteral("Hoja1"), "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\">"
                                                              "<is><t>Ana</t></is></c></row>"}},
                                   "");
    const QByteArray ods =
        odsOf("<table:table table:name=\"H\"><table:table-row><table:table-cell office:value-type=\"string\">"
              "<text:p>Ana</text:p></table:table-cell></table:table-row></table:table>");
    // An .xlsx whose content types put the workbook elsewhere than xl/workbook.xml.
    const QByteArray moved = zipOf(
        {{QStringLiteral("[Content_Types].xml"),
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Override "
          "PartName=\"/libro/principal.xml\" ContentType=\"application/"
          "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
         {QStringLiteral("libro/principal.xml"),
          "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
          "<sheet name=\"Datos\" r:id=\"rId1\"/></sheets></workbook>"},
         {QStringLiteral("libro/_rels/principal.xml.rels"),
          "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
          "2006/relationships/worksheet\" Target=\"hojas/h1.xml\"/></Relationships>"},
         {QStringLiteral("libro/hojas/h1.xml"),
          "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\">"
          "<is><t>Ana</t></is></c></row></sheetData></worksheet>"}});
    // Each name except the last of the .xlsx pairs disagrees with, or says nothing about, the
    // content in some way: .xlsx bytes named .ods, .ods bytes named .xlsx and .zip. The third pair
    // has the right ending but keeps its workbook under libro/, so the reader must follow
    // [Content_Types].xml, and then resolve hojas/h1.xml against the workbook's own folder. All
    // four must give the same single cell.
    for (const auto& [bytes, name] : {std::pair{xlsx, "lista.ods"}, std::pair{ods, "lista.xlsx"},
                                      std::pair{moved, "lista.xlsx"}, std::pair{ods, "lista.zip"}}) {
        SCOPED_TRACE(name);
        const ListReading reading = readListBytes(bytes, QString::fromUtf8(name));
        ASSERT_TRUE(reading.ok()) << reading.message().toStdString();
        EXPECT_EQ(cellsOf(reading.sheets.at(static_cast<std::size_t>(reading.defaultSheet))),
                  (std::vector<QStringList>{{"Ana"}}));
    }
}

// A merged cell's value fills its range in the rows that hold data; dates show as dates, by the
// cell's number format (built-in or the workbook's own), in the 1900 and the 1904 system.
TEST(XlsxList, MergedCellsAndDates)
{
    // A cell's s attribute is an index into cellXfs, so s="1" is format 14, s="2" is 164 and s="3"
    // is 165. The entry in cellStyleXfs is there to catch a reader that counts it too: every index
    // would shift by one, and the unstyled G2 would turn into a date. Format 165 contains a d, but
    // only as quoted text, so its cell stays a number.
    const QByteArray styles =
        "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"[$-409]dd/mm/yyyy;@\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"0.00&quot;d&quot;\"/></numFmts>"
        "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
        "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
        "</cellXfs></styleSheet>";
    // Row 4 is missing although two of the merged ranges cross it, and G4, the corner of the third
    // range, has no cell. C2 carries a time of day as the fraction .75, and E2 holds an ISO date
    // as text instead of a serial number.
    const QByteArray sheet =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Lista de marzo</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>Ana</t></is></c><c r=\"B2\" s=\"1\"><v>34758</v></c>"
        "<c r=\"C2\" s=\"2\"><v>34758.75</v></c><c r=\"D2\" s=\"3\"><v>34758</v></c>"
        "<c r=\"E2\" t=\"d\"><v>2001-01-01T00:00:00</v></c><c r=\"F2\" "
        "t=\"inlineStr\"><is><t>NACIM</t></is></c>"
        "<c r=\"G2\"><v>34758</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>Luis</t></is></c></row>"
        "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>Eva</t></is></c></row>";
    // Both books are identical except for the date1904 flag, so any difference in the dates read
    // comes from the date system. The styles part has an unusual name, estilos.xml, and can be
    // found through its relationship.
    const auto book = [&](bool dates1904) {
        const QByteArray workbookPart =
            "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
            QByteArray(dates1904 ? "<workbookPr date1904=\"1\"/>" : "") +
            "<sheets><sheet name=\"H\" r:id=\"rId1\"/></sheets></workbook>";
        return zipOf(
            {{QStringLiteral("xl/workbook.xml"), workbookPart},
             {QStringLiteral("xl/_rels/workbook.xml.rels"),
              "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
              "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
              "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
              "relationships/styles\" Target=\"estilos.xml\"/></Relationships>"},
             {QStringLiteral("xl/estilos.xml"), styles},
             {QStringLiteral("xl/worksheets/sheet1.xml"),
              "<worksheet><sheetData>" + sheet +
                  "</sheetData><mergeCells><mergeCell ref=\"A1:XFD1\"/><mergeCell ref=\"F2:F5\"/>"
                  "<mergeCell ref=\"G4:G9\"/></mergeCells></worksheet>"}});
    };
    const ListReading reading = readListBytes(book(false), QStringLiteral("lista.xlsx"));
    ASSERT_TRUE(reading.ok()) << reading.message().toStdString();
    const QString title = QStringLiteral("Lista de marzo");
    // The range A1:XFD1 is 16384 columns wide, but the title fills only seven cells, up to column
    // G, the last one holding data. F2:F5 fills rows 3 and 5 without creating row 4, and G4:G9
    // adds nothing because its corner is empty. The cells between "Luis" and "NACIM" stay blank.
    EXPECT_EQ(cellsOf(reading.sheets.at(0)),
              (std::vector<QStringList>{
                  QStringList(7, title),
                  {"Ana", "28/02/1995", "28/02/1995", "34758", "01/01/2001", "NACIM", "34758"},
                  {"Luis", "", "", "", "", "NACIM"},
                  {"Eva", "", "", "", "", "NACIM"}}));
    const ListReading in1904 = readListBytes(book(true), QStringLiteral("lista.xlsx"));
    ASSERT_TRUE(in1904.ok()) << in1904.message().toStdString();
    // The 1904 system starts 1462 days later, so the serial 34758 that gave 28/02/1995 above moves
    // on by four years and one day, to 01/03/1999.
    EXPECT_EQ(in1904.sheets.at(0).rows.at(1).cells.value(1), QStringLiteral("01/03/1999"));
}

TEST(OdsList, MergedCellsAndDates)
{
    // The cells hidden under a merge are present as covered-table-cell and have no text of their
    // own; they must take the value of the cell that spans them, across columns for "Personas" and
    // down a row for "NACIM". The date comes from office:date-value with its time dropped, not
    // from the displayed 02/28/95, which has the month first.
    const QByteArray tables =
        "<table:table table:name=\"Lista\"><table:table-row>"
        "<table:table-cell office:value-type=\"string\" table:number-columns-spanned=\"3\">"
        "<text:p>Personas</text:p></table:table-cell>"
        "<table:covered-table-cell table:number-columns-repeated=\"2\"/></table:table-row>"
        "<table:table-row><table:table-cell "
        "office:value-type=\"string\"><text:p>Ana</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"date\" office:date-value=\"1995-02-28T10:00:00\">"
        "<text:p>02/28/95</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"string\" "
        "table:number-rows-spanned=\"2\"><text:p>NACIM</text:p>"
        "</table:table-cell></table:table-row>"
        "<table:table-row><table:table-cell "
        "office:value-type=\"string\"><text:p>Luis</text:p></table:table-cell>"
        "<table:table-cell/><table:covered-table-cell/></table:table-row></table:table>";
    const ListReading reading = readListBytes(odsOf(tables), QStringLiteral("lista.ods"));
    ASSERT_TRUE(reading.ok()) << reading.message().toStdString();
    EXPECT_EQ(cellsOf(reading.sheets.at(0)), (std::vector<QStringList>{{"Personas", "Personas", "Personas"},
                                                                       {"Ana", "28/02/1995", "NACIM"},
                                                                       {"Luis", "", "NACIM"}}));
}

TEST(DateFormats, TheFormatsThatShowADate)
{
    // For the built-in formats the id alone has to decide, so their code is left blank; ids from
    // 164 up are the workbook's own and are judged by the code.
    struct Case {
        std::uint16_t id;
        const char* code;
        bool date;
    };
    // A format counts as a date only if it shows a day, month or year: 20 and hh:mm show just a
    // time. Letters that look like date parts must be ignored when they are quoted ("d"), escaped
    // (\d) or inside brackets ([$dy]), and the locale prefix [$-409] must not hide a real date. In
    // [Red]0;yyyy the first section is a plain number, and that one decides.
    const Case cases[] = {
        {14, "", true},
        {22, "", true},
        {0, "", false},
        {1, "", false},
        {20, "", false},
        {49, "", false},
        {164, "dd/mm/yyyy", true},
        {164, "[$-409]mmm d", true},
        {164, "DD.MM.YY", true},
        {164, "hh:mm", false},
        {164, "0.00\"d\"", false},
        {164, "0 \\d", false},
        {164, "General", false},
        {164, "[Red]0;yyyy", false},
        {164, "#,##0 [$dy]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The id is printed as well because the trace text is blank for the built-in formats.
        EXPECT_EQ(workbook::isDateFormat(c.id, QString::fromUtf8(c.code)), c.date) << c.id;
    }
    // The 1900 system counts a 29 February 1900 that never existed, as serial 60. Serials up to 59
    // and from 61 on therefore need different offsets, and the checks on 59 and 61 sit on either
    // side of that gap.
    EXPECT_EQ(serialDate(1, false), QDate(1900, 1, 1));
    EXPECT_EQ(serialDate(59, false), QDate(1900, 2, 28));
    EXPECT_EQ(serialDate(61, false), QDate(1900, 3, 1));
    // The fraction is the time of day and is cut off, not rounded: .99 must still be the same day.
    EXPECT_EQ(serialDate(34758.99, false), QDate(1995, 2, 28));
    // Zero is the first day in the 1904 system but no date in the 1900 one, which begins at 1.
    EXPECT_EQ(serialDate(0, true), QDate(1904, 1, 1));
    EXPECT_EQ(serialDate(0, false), std::nullopt);
    EXPECT_EQ(serialDate(-3, true), std::nullopt);
    // Far beyond any day number: it must be turned down before it is converted to an integer, as a
    // conversion that does not fit is undefined in C++.
    EXPECT_EQ(serialDate(1e300, false), std::nullopt);
}

TEST(ZipList, BadFilesRefusedWithTheirReason)
{
    const QByteArray goodXlsx = xlsxOf({{QStringLiteral("Hoja1"), "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\">"
                                                                  "<is><t>Ana</t></is></c></row>"}},
                                       "");
    const QByteArray goodOds =
        odsOf("<table:table table:name=\"H\"><table:table-row><table:table-cell office:value-type=\"string\">"
              "<text:p>Ana</text:p></table:table-cell></table:table-row></table:table>");
    // Each entity multiplies the one before: a is 10 characters, b is 100 and c is 800. That is
    // small enough to stay clear of size limits, so the refusal has to come from the declarations
    // themselves.
    const QByteArray laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&c;</t></is>"
        "</c></row></sheetData></worksheet>";
    // Expanding this entity would copy a file of the local machine into a cell.
    const QByteArray external = "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY x SYSTEM "
                                "\"file:///etc/passwd\">]><worksheet><sheetData><row r=\"1\"><c r=\"A1\" "
                                "t=\"inlineStr\"><is><t>&x;</t></is></c></row></sheetData></worksheet>";
    const QByteArray workbookPart =
        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships\"><sheets><sheet name=\"H\" r:id=\"rId1\"/></sheets></workbook>";
    // The zip has no relationships part, yet the messages expected below name
    // xl/worksheets/sheet1.xml, so the reader must reach that sheet without one.
    const auto xlsxWithSheet = [&](const QByteArray& sheet) {
        return zipOf({{QStringLiteral("xl/workbook.xml"), workbookPart},
                      {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
    };
    // The spaces alone are exactly the limit, and the tags around them push the part over it. Such
    // a run deflates to very little, so the size of the zip itself gives no hint.
    QByteArray bomb = "<worksheet><sheetData>";
    bomb += QByteArray(kMaxUnpackedBytes, ' ');
    bomb += "</sheetData></worksheet>";

    struct Case {
        const char* what;
        // The file name given to the reader: it appears in the message, and its ending says which
        // kind of file was promised.
        const char* name;
        QByteArray bytes;
        QString expected; // the whole message, or its start when it ends in "("
    };
    // The garbage bytes need the explicit length 16 because they contain zeros, at which a plain C
    // string would end. Cutting a good file in half loses the central directory at its end. In
    // "larga.ods" both repeat counts are 2000000000, so the row limit has to be applied before
    // anything is copied out. The .xlsx row limit is tested with a single row numbered 10001: the
    // row's number counts, not how many rows are present.
    const Case cases[] = {
        {"not a zip", "lista.xlsx", QByteArray("PK\x03\x04\0\0\0\0 garbage", 16),
         QStringLiteral("El archivo «lista.xlsx» está dañado y no se puede leer (")},
        {"a zip of something else", "lista.xlsx", zipOf({{QStringLiteral("readme.txt"), "hola"}}),
         msgNotWhatNamed(QStringLiteral("lista.xlsx"), QStringLiteral(".xlsx"))},
        {"an OpenDocument text", "lista.ods",
         zipOf({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text"},
                {QStringLiteral("content.xml"), "<x/>"}}),
         msgNotWhatNamed(QStringLiteral("lista.ods"), QStringLiteral(".ods"))},
        {"encrypted zip", "lista.xlsx", zipOf({{QStringLiteral("xl/workbook.xml"), workbookPart}}, "secreto"),
         msgEncrypted(QStringLiteral("lista.xlsx"))},
        {"encrypted .ods", "lista.ods", zipOf({{QStringLiteral("content.xml"), "<x/>"}}, "secreto"),
         msgEncrypted(QStringLiteral("lista.ods"))},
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
        // A file accepted by mistake ends the whole test here, so the cases after it do not run; a
        // wrong message lets them continue.
        ASSERT_FALSE(reading.ok());
        // An expected text ending in "(" is compared only as a beginning, which leaves the detail
        // inside the brackets open.
        if (c.expected.endsWith(u'('))
            EXPECT_TRUE(reading.message().startsWith(c.expected)) << reading.message().toStdString();
        else
            EXPECT_EQ(reading.message(), c.expected);
    }
}

} // namespace
} // namespace import
