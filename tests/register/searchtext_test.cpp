// The register's texts without a database: search forms, the warnings of a year's packages, the
// CSV and the two questions.
#include "register/packagescsv.h"
#include "register/registerrows.h"
#include "register/searchtext.h"
#include "registerfixture.h"

#include <gtest/gtest.h>

using namespace registry;

// Compares the register's text functions with literal Spanish wording, on rows and persons built
// in memory. Input comes from tables or from the fixture's helpers, and no test leaves state for
// another. Warnings take two steps: markPackageWarnings writes into the rows it is given, and the
// test then gathers the texts back from them in row order. Since whole messages and the exact CSV
// bytes are compared, a change of wording, separator or quoting has to be made here too.
TEST(SearchText, AccentsCaseAndBlanksDoNotCount)
{
    // In the second pair the tab and the runs of blanks shrink to one blank, the ends are trimmed
    // and the accents go, which leaves "nunez garcia". Qt holds a null QString equal to an empty
    // one, so the last pair accepts either.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Pérez"), QStringLiteral("perez")},
        {QStringLiteral("  NÚÑEZ \t  García\n"), QStringLiteral("nunez garcia")},
        {QStringLiteral("Ñandú Güell"), QStringLiteral("nandu guell")},
        // Already composed and decomposed spellings meet.
        {QStringLiteral("Jose\u0301"), QStringLiteral("jose")},
        {QStringLiteral("B123456"), QStringLiteral("b123456")},
        {QString(), QString()},
    };
    for (const auto& [text, form] : cases)
        EXPECT_EQ(searchForm(text), form) << text.toStdString();
    // The empty middle part must not leave two blanks between "jose" and "nunez".
    EXPECT_EQ(namesSearchText(QStringLiteral("María José"), QString(), QStringLiteral("Núñez")),
              QStringLiteral("maria jose nunez"));
    // Key is compared with key, not with a literal, so the key's own form may change as long as
    // outer blanks and letter case make no difference.
    EXPECT_EQ(identifierKey(QStringLiteral(" b123456 ")), identifierKey(QStringLiteral("B123456")));
    EXPECT_EQ(searchWords(QStringLiteral("  José   PÉREZ ")), (QStringList{"jose", "perez"}));
}

TEST(PackageWarnings, RepeatedNumbersAndGapsAreMarked)
{
    // The warning at a position belongs to the number at the same position, so both lists need the
    // same length.
    struct Case {
        std::vector<int> numbers;
        QStringList warnings;
    };
    const QString rep = QStringLiteral("Número repetido");
    // A gap is told on the row after it, and numbering starts at 1, so {2, 3} lacks package 1. In
    // {4, 4, 4} the first row carries the gap 1 to 3 and then the repetition, joined by "; ",
    // while the other two carry the repetition alone.
    const std::vector<Case> cases = {
        {{1, 2, 3}, {"", "", ""}},
        {{1, 2, 2, 3}, {"", rep, rep, ""}},
        {{2, 3}, {"Falta el paquete 1", ""}},
        // Two numbers missing are "3 y 4"; three or more a range.
        {{1, 2, 5, 6, 9}, {"", "", "Faltan los paquetes 3 y 4", "", "Faltan los paquetes 7 y 8"}},
        {{1, 2, 3, 8}, {"", "", "", "Faltan los paquetes 4 a 7"}},
        {{1, 5}, {"", "Faltan los paquetes 2 a 4"}},
        {{1, 3, 3}, {"", "Falta el paquete 2; Número repetido", rep}},
        {{4, 4, 4}, {"Faltan los paquetes 1 a 3; Número repetido", rep, rep}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<PackageRow> rows;
        // Only the number is set; the defaults of the other fields keep file marks and
        // reservations out of this table.
        for (int n : c.numbers)
            rows.push_back({.number = n});
        markPackageWarnings(rows);
        QStringList warnings;
        for (const PackageRow& row : rows)
            warnings << row.warning;
        EXPECT_EQ(warnings, c.warnings) << c.numbers.size();
    }

    // A number reserved on the office's server for a file the register does not hold says by whom,
    // and whether its workbook landed, in place of the file's own mark.
    std::vector<PackageRow> rows = {
        {.number = 1},
        {.number = 2, .fileMissing = true, .reservedBy = Reserver{"luis", "PC-2"}},
        {.number = 3, .reservedBy = Reserver{"ana", "PC-1"}},
        {.number = 5, .fileMissing = true},
    };
    // Reserved numbers count as present, so 2 and 3 open no gap and only 4 is reported, on row 5.
    // That row's gap comes before its file mark, as it does before a repetition.
    markPackageWarnings(rows);
    QStringList warnings;
    for (const PackageRow& row : rows)
        warnings << row.warning;
    EXPECT_EQ(warnings, (QStringList{"", "Reservado por luis en PC-2, sin libro",
                                     "Reservado por ana en PC-1, libro sin anotar en el registro",
                                     "Falta el paquete 4; " + fileMissingMark()}));
}

TEST(PackagesCsv, SpanishSpreadsheetsReadItAsWritten)
{
    // The fields are given by position, so their order in PackageRow matters here. Between them
    // the rows hold a separator, quotes, a leading blank, a line break and texts beginning with =,
    // - and @.
    std::vector<PackageRow> rows = {
        {1, registertest::at(2024, 3, 5, 9), QStringLiteral("MINISTERIO; SEDE \"CENTRAL\""), 3, 7,
         QStringLiteral("/home/ana/paquete 1.xls"), QString()},
        {2, registertest::at(2024, 3, 6, 16), QStringLiteral("=HYPERLINK(\"http://x\")"), 1, 1,
         QStringLiteral(" /tmp/-raro.xls"), QStringLiteral("Número repetido")},
        {3, registertest::at(2024, 3, 7, 8), QStringLiteral("-2+3"), 0, 0, QStringLiteral("@x.xls"),
         QStringLiteral("Línea uno\nlínea dos")},
    };
    // The three leading bytes are the UTF-8 mark by which spreadsheets recognise the encoding. A
    // quote inside a quoted field is doubled, and an apostrophe before =, - or @ makes the cell
    // text instead of a formula. The line break inside the last warning stays a bare \n, while
    // records end in \r\n.
    const QByteArray expected =
        "\xEF\xBB\xBF"
        "Paquete;Fecha;Organismo;Personas;Documentos;Archivo;Aviso\r\n"
        "1;05/03/2024 09:00;\"MINISTERIO; SEDE \"\"CENTRAL\"\"\";3;7;/home/ana/paquete 1.xls;\r\n"
        "2;06/03/2024 16:00;\"'=HYPERLINK(\"\"http://x\"\")\";1;1;\" /tmp/-raro.xls\";N\xC3\xBAmero "
        "repetido\r\n"
        "3;07/03/2024 08:00;'-2+3;0;0;'@x.xls;\"L\xC3\xAD"
        "nea uno\nl\xC3\xAD"
        "nea dos\"\r\n";
    const QByteArray csv = exportPackagesCsv(rows);
    EXPECT_EQ(csv.toStdString(), expected.toStdString());
}

TEST(RegisterQuestions, NameThePersonOrThePackageFound)
{
    EarlierSending sending;
    sending.packageNumber = 12;
    sending.year = 2024;
    sending.savedAt = registertest::at(2024, 3, 5);
    sending.organisation = QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA");
    // No documents are set in this test; the "2NACIM,1ANTPEN" expected below relies on those the
    // fixture gives a person.
    sending.person =
        registertest::person("Ana María", "de la Torre", "Pérez", "B123456", reference::kPasaporteCubano);
    // The person sent is named, with the verb of the command that asked.
    EXPECT_EQ(earlierSendingQuestion(sending, SendingCommand::Add),
              QStringLiteral("La persona con pasaporte cubano B123456 ya se incluyó en el paquete 12 del "
                             "05/03/2024: Ana María de la Torre Pérez, DIRECCIÓN PROVINCIAL DE CULTURA "
                             "(2NACIM,1ANTPEN). ¿Desea agregarla de todos modos?"));
    EXPECT_EQ(earlierSendingQuestion(sending, SendingCommand::Modify),
              QStringLiteral("La persona con pasaporte cubano B123456 ya se incluyó en el paquete 12 del "
                             "05/03/2024: Ana María de la Torre Pérez, DIRECCIÓN PROVINCIAL DE CULTURA "
                             "(2NACIM,1ANTPEN). ¿Desea guardarla de todos modos?"));
    // A name left empty leaves no gap.
    sending.person.SegundoApellido.clear();
    EXPECT_TRUE(earlierSendingQuestion(sending, SendingCommand::Add)
                    .contains(QStringLiteral(": Ana María de la Torre, DIRECCIÓN")));
    const PackageUse use{7, 2025, registertest::at(2025, 1, 9), QStringLiteral("/datos/p7.xls")};
    EXPECT_EQ(packageUseQuestion(use), QStringLiteral("El paquete 7 de 2025 ya se guardó el 09/01/2025 en "
                                                      "/datos/p7.xls. ¿Desea guardar esta solicitud con el "
                                                      "mismo número?"));
}

TEST(RegisterRows, ThePersonFoundIsTheRowWithItsIdentifierElseItsNames)
{
    // Second surname and identifier type are fixed, so the cases differ only in name, first
    // surname and identifier.
    const auto p = [](const char* nombre, const char* primer, const char* identificador) {
        return registertest::person(nombre, primer, "Díaz", identificador, reference::kPasaporteCubano);
    };
    const std::vector<request::TDatos> opened = {p("Ana", "Pérez", "B111111"), p("Luis", "Soto", "B222222"),
                                                 p("Ana", "Pérez", "B333333")};
    struct Case {
        request::TDatos found;
        int row;
    };
    // Identifiers are tried before names, or the second case would stop at row 0, which has the
    // same names. The last person still has "Díaz" as second surname, and that alone must match no
    // row.
    const Case cases[] = {
        {p("Luis", "Soto", "B222222"), 1},
        {p("Ana", "Pérez", "B333333"), 2},   // the identifier tells apart two of the same names
        {p("Luis", "Soto", " B222222 "), 1}, // blanks around it as typed
        {p("Luis", "Soto", "B999999"), 1},   // the identifier corrected since: the names
        {p("Rosa", "Martí", "B999999"), -1},
        {p("", "", ""), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowOfPerson(opened, c.found), c.row) << c.found.Identificador.toStdString();
}
