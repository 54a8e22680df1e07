// Lists of persons read, mapped and judged: a 1,000-row .xlsx file in memory and a 30-row paste.
#include "import/delimitedtext.h"
#include "import/listfile.h"
#include "import/personimport.h"
#include "reference/identifiertypes.h"

#include <QBuffer>
#include <benchmark/benchmark.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace
{

import::ImportContext context(){import::ImportContext c;
// The context holds just the rules that judging needs, so the benchmarks depend on no catalogue
// read from disk.
c.rules.listaIdentif = reference::identifierTypes();
// Each entry is a code, a colon and the document's name with a digit at its end. The generated
// lists ask for NACIM and ANTPEN by code and for the marriage certificate by its name; TITUNI is
// in the catalogue but in none of the rows.
c.rules.listaDocs = {QStringLiteral("NACIM:Certificación de nacimiento1"),
                     QStringLiteral("MATRIM:Certificación de matrimonio1"),
                     QStringLiteral("ANTPEN:Certificado de antecedentes penales1"),
                     QStringLiteral("TITUNI:Título universitario2")};
return c;
} // namespace

QString identifier(int row)
{
    // The row number is padded with zeros to five digits, so row 2 gives 85010100002 and row 1001
    // gives 85010101001: eleven digits, different for each row. From row 100000 on the result
    // would be longer.
    return QStringLiteral("850101%1").arg(row, 5, 10, QChar(u'0'));
}

// A .xlsx of `rows` persons under a header, as a spreadsheet writes it: texts shared, identity
// card numbers stored as numbers, the parts deflated.
QByteArray listXlsx(int rows)
{
    QByteArray strings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // The order matters, because cells refer to these texts by position: 0 to 5 are the headers, 6
    // the name, 7 the surnames, 8 and 9 the two ways of asking for documents. A text inserted in
    // the middle shifts the numbers written into the rows below. The texts go into the XML
    // unescaped, so they must hold no ampersand or angle bracket.
    const char* texts[] = {"Folio",          "Nombre",
                           "Apellidos",      "CI",
                           "Documentos",     "Observaciones",
                           "José",           "Pérez García",
                           "2NACIM,1ANTPEN", "Certificación de matrimonio"};
    for (const char* text : texts)
        strings += QByteArray("<si><t>") + text + "</t></si>";
    strings += "</sst>";
    QByteArray sheet =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\">";
    // Header cells A1 to F1; the column number is also the index of the header's shared text.
    for (int column = 0; column < 6; ++column)
        sheet += "<c r=\"" + QByteArray(1, static_cast<char>('A' + column)) + "1\" t=\"s\"><v>" +
                 QByteArray::number(column) + "</v></c>";
    sheet += "</row>";
    // Row 1 is the header, so the persons take rows 2 to rows + 1: 1,000 persons end at row 1001.
    for (int row = 2; row <= rows + 1; ++row) {
        const QByteArray r = QByteArray::number(row);
        // Cells A and D have no t="s", so their values are plain numbers; B, C and E hold indexes
        // into the shared texts. Even rows ask for documents by name (text 9), odd rows by codes
        // (text 8). Column F has a header but no cells, so the reader also meets rows shorter than
        // the header.
        sheet += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + QByteArray::number(row) +
                 "</v></c><c r=\"B" + r + "\" t=\"s\"><v>6</v></c><c r=\"C" + r +
                 "\" t=\"s\"><v>7</v></c><c r=\"D" + r + "\"><v>" + identifier(row).toLatin1() +
                 "</v></c><c r=\"E" + r + "\" t=\"s\"><v>" + (row % 2 ? "8" : "9") + "</v></c></row>";
    }
    sheet += "</sheetData></worksheet>";
    // The parts lead to one another: the sheet's r:id is looked up in the relationships, whose
    // targets are relative to xl/. A part renamed here must be renamed there too.
    const std::pair<const char*, QByteArray> parts[] = {
        {"xl/workbook.xml",
         "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships\"><sheets><sheet name=\"Lista\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
         "Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/sharedStrings.xml", strings},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    // A zip archive is written one entry at a time, so each file is closed before the next is
    // opened.
    for (const auto& [name, bytes] : parts) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(name)));
        file.write(bytes);
        file.close();
    }
    // Closing writes the archive's central directory; until then the buffer is not a complete
    // .xlsx, so its bytes are taken only afterwards.
    zip.close();
    return buffer.data();
}

void BM_Xlsx1000RowsReadMappedJudged(benchmark::State& state)
{
    // The file and the rules are made before the loop, so only reading, mapping and judging are
    // timed.
    const QByteArray file = listXlsx(1000);
    const import::ImportContext judged = context();
    for (auto _ : state) {
        const import::ListReading reading = import::readListBytes(file, QStringLiteral("lista.xlsx"));
        const import::ListSheet& sheet = reading.sheets.at(static_cast<std::size_t>(reading.defaultSheet));
        const import::ImportPlan plan = import::judgeList(sheet, import::detectMapping(sheet), judged);
        // Guards the measurement: a change in reading or judging that alters the 1,000 rows or the
        // 30 judged correct is reported as an error instead of as a faster or slower time.
        if (plan.rows.size() != 1000 || plan.count(import::RowStatus::Correct) != 30)
            state.SkipWithError("unexpected plan");
        benchmark::DoNotOptimize(plan);
    }
    // The size of the deflated archive, not of the XML inside it.
    state.counters["bytes"] = static_cast<double>(file.size());
}
BENCHMARK(BM_Xlsx1000RowsReadMappedJudged)->Unit(benchmark::kMillisecond);

void BM_Paste30RowsReadMappedJudged(benchmark::State& state)
{
    // Tabs and CRLF line ends, with the surnames in two columns where the .xlsx has one, so the
    // mapping is detected from a different set of headers.
    QString text = QStringLiteral("Folio\tNombre\tPrimer apellido\tSegundo apellido\tCI\tDocumentos\r\n");
    // The first arg() fills %1 and the second %2; neither value contains a percent sign that the
    // chain could mistake for a place marker.
    for (int row = 1; row <= 30; ++row)
        text += QStringLiteral("%1\tJosé\tPérez\tGarcía\t%2\t2 NACIM, 1 ANTPEN\r\n")
                    .arg(row)
                    .arg(identifier(row));
    const import::ImportContext judged = context();
    for (auto _ : state) {
        const import::ListReading reading = import::readPastedText(text);
        const import::ImportPlan plan =
            import::judgeList(reading.sheets.front(), import::detectMapping(reading.sheets.front()), judged);
        if (plan.count(import::RowStatus::Correct) != 30)
            state.SkipWithError("unexpected plan");
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(BM_Paste30RowsReadMappedJudged)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
