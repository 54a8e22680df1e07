// Rows made persons and judged as typed entry is: the header recognised, the identifier's type,
// the documents in every way they are written, the duplicate rule, the free rows of the request,
// the rows left out written back; and the lists LibreOffice wrote.
#include "import/delimitedtext.h"
#include "import/listfile.h"
#include "import/personimport.h"
#include "reference/identifiertypes.h"
#include "request/documentlist.h"

#include <gtest/gtest.h>

namespace import
{
namespace
{

// Builds the rules that rows are judged by: the full list of identifier types and a short list of
// documents. With the default argument no one is on screen yet, so a row can only clash with, or
// lack room because of, the rows of its own list. Tests of duplicates against the request, or of
// its free rows, pass the persons already there.
ImportContext context(std::vector<request::TDatos> onScreen = {})
{
    ImportContext c;
    c.rules.listaIdentif = reference::identifierTypes();
    // Rows naming TITUNI, by its code or by its title, are expected to be refused as not among
    // this request's documents, even though it is in this list. Its entry differs from the other
    // four in its final digit, so keep those endings when adding documents here.
    c.rules.listaDocs = {QStringLiteral("NACIM:Certificación de nacimiento1"),
                         QStringLiteral("MATRIM:Certificación de matrimonio1"),
                         QStringLiteral("DEFUN:Certificación de defunción1"),
                         QStringLiteral("ANTPEN:Certificado de antecedentes penales1"),
                         QStringLiteral("TITUNI:Título universitario2")};
    c.onScreen = std::move(onScreen);
    return c;
}

// Numbers the rows from 1 without gaps, as a file with no blank rows would be: the header passed
// first is row 1 and the first person row 2. A test that needs gaps between the numbers fills a
// ListSheet by hand instead.
ListSheet sheetOf(const std::vector<QStringList>& rows)
{
    ListSheet sheet;
    int number = 0;
    for (const QStringList& cells : rows)
        sheet.rows.push_back({++number, cells});
    return sheet;
}

// A complete person as the request would already hold it, attending with folio 1. CantDoc has to
// agree with the number in front of the document's code, here 1 for 1NACIM; change both together.
// Callers vary the identifier, which is what the duplicate rule compares.
request::TDatos person(const QString& identificador, const QString& tipo = reference::kCarneIdentidad)
{
    request::TDatos datos;
    datos.Numero = QStringLiteral("1");
    datos.Comparece = true;
    datos.Nombre = QStringLiteral("Ana");
    datos.PrimerApellido = QStringLiteral("Pérez");
    datos.Identificador = identificador;
    datos.TipoIdentif = tipo;
    datos.Documentos = {QStringLiteral("1NACIM")};
    datos.CantDoc = 1;
    return datos;
}

TEST(ColumnMapping, HeaderRowRecognisedWithAccentsCaseAndBlanksIgnored)
{
    // «nombres» in column 2 and «Nombre» in column 12 both name the same field, and the first one
    // must win. «Otra» names no field and must be passed over without shifting the columns after
    // it.
    const ListSheet sheet = sheetOf(
        {{QStringLiteral(" NÚMERO de  folio"), "Otra", "nombres", "1er apellido",
          QStringLiteral("2do Apellido"), QStringLiteral("Carné de identidad"), "DOCUMENTOS", "cantidad",
          "Observaciones", QStringLiteral("relación"), "Comparece", "Tipo de identificador", "Nombre"}});
    const ColumnMapping mapping = detectMapping(sheet);
    // headerRow is a row number and not a flag: 0 stands for no header, so true means that some
    // row was recognised.
    EXPECT_TRUE(mapping.headerRow);
    EXPECT_TRUE(identifierTitledAsCard(sheet, mapping));
    // Columns count from 0. «Apellidos» has no column in this header, so its entry must be kNone
    // and not some leftover column number.
    const std::pair<Field, int> expected[] = {
        {Field::Folio, 0},           {Field::Nombre, 2},        {Field::PrimerApellido, 3},
        {Field::SegundoApellido, 4}, {Field::Identificador, 5}, {Field::Documentos, 6},
        {Field::Cantidad, 7},        {Field::Observaciones, 8}, {Field::Relacion, 9},
        {Field::Comparece, 10},      {Field::Tipo, 11},         {Field::Apellidos, ColumnMapping::kNone}};
    for (const auto& [field, column] : expected)
        EXPECT_EQ(mapping[field], column) << fieldTitle(field).toStdString();

    // "Identificador" or "Pasaporte" give no type; a row naming one field only is data.
    const ListSheet passports = sheetOf({{"Nombre", "Pasaporte"}});
    EXPECT_FALSE(identifierTitledAsCard(passports, detectMapping(passports)));
    // When no row qualifies as a header, the mapping falls back to the fixed order of the grid,
    // and the first row is then judged as a person too.
    EXPECT_EQ(detectMapping(sheetOf({{"Nombre", "Ana"}})), gridOrderMapping());
    EXPECT_EQ(detectMapping(sheetOf({{"12", "Ana", QStringLiteral("Pérez")}})), gridOrderMapping());
}

// Every field has its column, in this order.
const QStringList kAllFields = {"Folio",         QStringLiteral("Relación"),
                                "Nombre",        "Apellidos",
                                "Tipo",          "Identificador",
                                "Documentos",    "Cantidad",
                                "Observaciones", "Comparece"};

// A table of rows, each put under a header that names all the fields and judged by itself. The
// accepted rows come first and are compared field by field; the refused ones after them are
// compared by their message.
TEST(JudgeList, RowsMadePersonsOrRefusedWithTheFormsMessages)
{
    struct Case {
        QStringList cells; // in the order of kAllFields
        // For a refusal this is the first problem alone, even where the row has several. The row
        // with no name, no surnames, identifier «XY» and no documents must give the message about
        // the name, and «XY99» without documents the one about the type, which fixes the order
        // name, identifier, documents.
        QString result;
        // From here on the fields have defaults, so that a refused row can be written as its cells
        // and its message. They are not compared for such rows.
        QString numero = QString();
        bool comparece = true;
        QString tipo = QString();
        QStringList documentos = {};
        int cantDoc = 0;
    };
    // Expected where «Tipo» is blank and the identifier has the eleven digits of a card, as
    // 85010112345. A letter with six digits, as A123456, gives the Cuban passport instead, and a
    // shape that fits neither, as XY99, is refused.
    const QString carne = reference::kCarneIdentidad;
    // The number before a code is its count: «2NACIM,1ANTPEN» makes 2 + 1 = 3 documents. A code
    // without a number counts one, and a repeated code is added up, so «NACIM, NACIM» becomes
    // 2NACIM. A lone document without a number may take its count from «Cantidad», as the title
    // with «2» does. Where both are given they must agree: 2NACIM with «3» is refused, and so are
    // a count that is no number and a count of zero.
    const Case cases[] = {
        {{"7", "", "Ana", QStringLiteral("Pérez García"), "", "85010112345", "2NACIM,1ANTPEN", "", "", ""},
         kResultCorrect,
         "7",
         true,
         carne,
         {"2NACIM", "1ANTPEN"},
         3},
        {{"7", "", "Ana", QStringLiteral("Pérez"), "", "85010112345", " 2 nacim ; 1 ANTPEN ", "3", "", ""},
         kResultCorrect,
         "7",
         true,
         carne,
         {"2NACIM", "1ANTPEN"},
         3},
        {{"7", "", "Ana", QStringLiteral("Pérez"), "", "A123456",
          QStringLiteral("CERTIFICACION DE NACIMIENTO"), "2", "", ""},
         kResultCorrect,
         "7",
         true,
         reference::kPasaporteCubano,
         {"2NACIM"},
         2},
        {{"", "fam", "Ana", QStringLiteral("Pérez"), "pasaporte CUBANO", "B123456", "NACIM, NACIM", "", "",
          ""},
         kResultCorrect,
         "Fam",
         false,
         reference::kPasaporteCubano,
         {"2NACIM"},
         2},
        {{"Menor", "", "Ana", QStringLiteral("Pérez"), "Otro pasaporte", "X-1", "Sin documentos", "", "",
          "no"},
         kResultCorrect,
         "Menor",
         false,
         reference::kOtroPasaporte,
         {request::kSinDocumentos},
         0},
        // Neither folio nor relation: judged as typed with "Comparece" unticked.
        {{"", "", "Ana", QStringLiteral("Pérez"), "", "85010112345", "NACIM", "", "", ""},
         kResultCorrect,
         "",
         false,
         carne,
         {"1NACIM"},
         1},
        // Refusals, each the first problem in the form's order.
        {{"", "", "Ana", QStringLiteral("Pérez"), "", "85010112345", "NACIM", "", "", "Sí"},
         QStringLiteral("El número de folio no puede estar vacío")},
        {{"7", "", "Ana", QStringLiteral("Pérez"), "", "85010112345", "NACIM", "", "", "No"},
         QStringLiteral("Debe marcar comparecencia")},
        {{"7", "", "Ana", QStringLiteral("Pérez"), "", "85010112345", "NACIM", "", "", "quizás"},
         QStringLiteral("En «Comparece», «quizás» no es «Sí» ni «No»")},
        {{"", "Primo", "Ana", QStringLiteral("Pérez"), "", "85010112345", "NACIM", "", "", ""},
         QStringLiteral("La relación «Primo» no es ninguna de: Menor, Fam, Poder")},
        {{"0", "", "Ana", QStringLiteral("Pérez"), "", "85010112345", "NACIM", "", "", ""},
         QStringLiteral("El número de folio tiene que ser mayor que cero")},
        {{"7", "", "Ana2", QStringLiteral("Pérez"), "", "85010112345", "NACIM", "", "", ""},
         QStringLiteral("Solo se pueden insertar letras")},
        {{"7", "", "", "", "", "XY", "", "", "", ""}, QStringLiteral("El nombre no puede estar vacío")},
        {{"7", "", "Ana", QStringLiteral("Pérez"), "", "XY99", "", "", "", ""},
         QStringLiteral("No se sabe el tipo del identificador «XY99»: indíquelo en una columna «Tipo»")},
        {{"7", "", "Ana", QStringLiteral("Pérez"), "", "", "NACIM", "", "", ""},
         QStringLiteral("El identificador no puede estar vacío")},
        {{"7", "", "Ana", QStringLiteral("Pérez"), "Carnet", "85010112345", "NACIM", "", "", ""},
         QStringLiteral("El tipo de identificador está incorrecto")},
        {{"7", "", "Ana", QStringLiteral("Pérez"), "ci", "123", "NACIM", "", "", ""},
         QStringLiteral("El número de CI está incorrecto")},
        {{"7", "", "Ana", QStringLiteral("Pérez"), "", "85010112345", "", "", "", ""},
         request::kMsgDebeHaberDocumento},
        {{"7", "", "Ana", QStringLiteral("Pérez"), "", "85010112345",
          QStringLiteral("1NACIM, 1 Título universitario"), "", "", ""},
         QStringLiteral(
             "El documento «1 Título universitario» no está entre los documentos de esta solicitud")},
        {{"7", "", "Ana", QStringLiteral("Pérez"), "", "85010112345", "2NACIM", "3", "", ""},
         QStringLiteral("La cantidad de documentos no corresponde con los documentos")},
        {{"7", "", "Ana", QStringLiteral("Pérez"), "", "85010112345", "NACIM", "dos", "", ""},
         QStringLiteral("La cantidad de documentos no corresponde con los documentos")},
        {{"7", "", "Ana", QStringLiteral("Pérez"), "", "85010112345", "0NACIM", "", "", ""},
         QStringLiteral("La cantidad de documentos no corresponde con los documentos")},
    };
    std::vector<QStringList> rows = {kAllFields};
    for (const Case& c : cases)
        rows.push_back(c.cells);
    // This sheet with all the cases serves just to find the mapping. The mapping also fits the
    // two-row sheets judged below because kAllFields is row 1 in both and names more fields than
    // the rows under it.
    const ListSheet sheet = sheetOf(rows);
    ImportContext judged = context();
    // Each row judged alone, so that no duplicate rule interferes.
    for (const Case& c : cases) {
        // Prints the row's cells with a failure; without it a failed check would not tell which
        // case of the table it belongs to.
        SCOPED_TRACE(c.cells.join(u'|').toStdString());
        const ImportPlan plan = judgeList(sheetOf({kAllFields, c.cells}), detectMapping(sheet), judged);
        // Must stop the test when it fails, since front() on an empty vector is undefined.
        ASSERT_EQ(plan.rows.size(), 1u);
        const ImportedRow& row = plan.rows.front();
        EXPECT_EQ(row.result, c.result);
        // Status and text have to agree in both directions. This holds for this table because no
        // row here gets a zero added; such a row is Correct as well, but with another text.
        EXPECT_EQ(row.status == RowStatus::Correct, c.result == kResultCorrect);
        if (row.status != RowStatus::Correct)
            continue;
        EXPECT_EQ(row.person.Numero, c.numero);
        EXPECT_EQ(row.person.Comparece, c.comparece);
        EXPECT_EQ(row.person.TipoIdentif, c.tipo);
        EXPECT_EQ(row.person.Documentos, c.documentos);
        EXPECT_EQ(row.person.CantDoc, c.cantDoc);
    }
}

TEST(JudgeList, ApellidosSplitWithTheirParticlesAndNamesTrimmed)
{
    // The mapping is taken from a sheet with nothing but the header, which is enough since the
    // columns and the header's row number are the same. Runs of blanks and line breaks count as
    // one blank: «  Ana\nMaría » gives «Ana María», and « de  la Cruz  Pérez» is tidied first and
    // then split after «Cruz».
    const ImportPlan plan =
        judgeList(sheetOf({{"Folio", "Nombre", "Apellidos", "CI", "Documentos"},
                           {"1", QStringLiteral("  Ana\nMaría "), QStringLiteral(" de  la Cruz  Pérez"),
                            "85010112345", "NACIM"}}),
                  detectMapping(sheetOf({{"Folio", "Nombre", "Apellidos", "CI", "Documentos"}})), context());
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_EQ(plan.rows[0].result, kResultCorrect);
    EXPECT_EQ(plan.rows[0].person.Nombre, QStringLiteral("Ana María"));
    EXPECT_EQ(plan.rows[0].person.PrimerApellido, QStringLiteral("de la Cruz"));
    EXPECT_EQ(plan.rows[0].person.SegundoApellido, QStringLiteral("Pérez"));
}

// Words are gathered into surnames, a particle being joined to what follows: «San Martín de las
// Heras» makes two, San Martín and de las Heras. One surname leaves the second empty. Three, as in
// «García López Ruiz», or a particle with no word after it, as in «Pérez de», give no result
// rather than a guess. Case does not matter, and the surnames keep the case they were written in.
TEST(SplitSurnames, ParticlesGoWithTheWordAfterThem)
{
    struct Case {
        const char* surnames;
        const char* first; // nullptr: not split
        const char* second;
    };
    const Case cases[] = {
        {"De la Torre Pérez", "De la Torre", "Pérez"},
        {"Del Valle Soto", "Del Valle", "Soto"},
        {"Pérez de la Torre", "Pérez", "de la Torre"},
        {"San Martín de las Heras", "San Martín", "de las Heras"},
        {"DE LOS SANTOS SANTA CRUZ", "DE LOS SANTOS", "SANTA CRUZ"},
        {"Ortega y Gasset", "Ortega", "y Gasset"},
        {"  Núñez  ", "Núñez", ""},
        {"La Rosa", "La Rosa", ""},
        {"García López Ruiz", nullptr, nullptr},
        {"Pérez de", nullptr, nullptr},
        {"de la", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surnames);
        // The table holds plain char literals, so the accents come out right only if they are
        // decoded as UTF-8.
        const auto split = splitSurnames(QString::fromUtf8(c.surnames));
        // Once this holds, a split with a value also means that c.first is not null, so the
        // comparisons below have a text to compare with.
        ASSERT_EQ(split.has_value(), c.first != nullptr);
        if (!split)
            continue;
        EXPECT_EQ(split->first, QString::fromUtf8(c.first));
        EXPECT_EQ(split->second, QString::fromUtf8(c.second));
    }
}

// Surnames that make no two surnames are refused in the first surname's place, unless the clerk
// maps the surnames' own columns; a row without folio or relation is a person who does not attend.
TEST(JudgeList, UnclearSurnamesAreRefusedUntilMappedOtherwise)
{
    // The sheet carries the surnames both ways, joined and in their own columns, and is judged
    // twice. Nothing but the mapping changes between the two, so any difference in the first row's
    // result comes from the columns chosen.
    const ListSheet sheet =
        sheetOf({{"Nombre", "Apellidos", "Primer apellido", "Segundo apellido", "CI", "Documentos"},
                 {"Juan", QStringLiteral("García López Ruiz"), QStringLiteral("García López"), "Ruiz",
                  "87070712345", "NACIM"},
                 {"", QStringLiteral("García López Ruiz"), "", "", "87070712346", "NACIM"},
                 {"Eva", QStringLiteral("De la Torre Pérez"), "", "", "87070712347", "NACIM"}});
    ColumnMapping mapping = detectMapping(sheet);
    // The mapping is edited by hand below while its header row stays, which keeps the titles from
    // being judged as a person.
    ASSERT_EQ(mapping.headerRow, 1);
    // Only "Apellidos" mapped: the first row cannot be split, the second fails on its name first.
    mapping[Field::PrimerApellido] = ColumnMapping::kNone;
    mapping[Field::SegundoApellido] = ColumnMapping::kNone;
    ImportPlan plan = judgeList(sheet, mapping, context());
    ASSERT_EQ(plan.rows.size(), 3u);
    EXPECT_EQ(plan.rows[0].result, kMsgReviseApellidos);
    // The joined surnames are put whole in the first surname's cell, so the clerk finds the text
    // to correct in a place where it can be edited and nothing of it is lost.
    EXPECT_EQ(plan.rows[0].cell(Field::PrimerApellido), QStringLiteral("García López Ruiz"));
    EXPECT_EQ(plan.rows[1].result, QStringLiteral("El nombre no puede estar vacío"));
    EXPECT_EQ(plan.rows[2].result, kResultCorrect);
    EXPECT_EQ(plan.rows[2].person.PrimerApellido, QStringLiteral("De la Torre"));
    EXPECT_EQ(plan.rows[2].person.SegundoApellido, QStringLiteral("Pérez"));
    // This row has neither folio nor relation: the number stays empty, and the person is accepted
    // as not attending instead of being refused for the missing folio.
    EXPECT_EQ(plan.rows[2].person.Numero, QString());
    EXPECT_FALSE(plan.rows[2].person.Comparece);
    EXPECT_EQ(plan.rows[2].attends, QStringLiteral("No"));

    // With the surnames' own columns, the first row goes in as they say.
    plan = judgeList(sheet, detectMapping(sheet), context());
    // The detected mapping still includes «Apellidos», so this also shows that the surnames' own
    // columns come before the joined one. «García López» stays whole as first surname, though the
    // joined text could not be split.
    EXPECT_EQ(plan.rows[0].result, kResultCorrect);
    EXPECT_EQ(plan.rows[0].person.PrimerApellido, QStringLiteral("García López"));
    EXPECT_EQ(plan.rows[0].person.SegundoApellido, QStringLiteral("Ruiz"));
}

// Each row says how it goes in: "Sí" with a folio, "No" with a relation or neither; the cell of a
// "Comparece" column stays as written, for the rows written back.
TEST(JudgeList, CompareceShowsHowTheRowGoesIn)
{
    // One row for each way in: a folio, a relation, neither of them, neither but an explicit «no»,
    // and lastly a cell that is neither yes nor no.
    const ListSheet sheet = sheetOf({{"Folio", "Nombre", "Apellidos", "CI", "Documentos", "Comparece"},
                                     {"7", "Ana", QStringLiteral("Pérez"), "85010112345", "NACIM", ""},
                                     {"Fam", "Eva", "Gil", "90020254321", "NACIM", ""},
                                     {"", "Rosa", QStringLiteral("Martí"), "90020254322", "NACIM", ""},
                                     {"", "Luis", "Paz", "90020254323", "NACIM", "no"},
                                     {"8", "Juan", "Ruiz", "90020254324", "NACIM", "tal vez"}});
    const ImportPlan plan = judgeList(sheet, detectMapping(sheet), context());
    QStringList shown;
    QStringList results;
    for (const ImportedRow& row : plan.rows) {
        shown << row.attends;
        results << row.result;
    }
    // The last row shows nothing because «tal vez» cannot be read as an answer, although its folio
    // 8 would by itself mean «Sí».
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Sí"), "No", "No", "No", ""}));
    // What the row shows is tidied to «No», but the cell keeps the clerk's own «no»; the two must
    // not be merged into one value.
    EXPECT_EQ(plan.rows[3].cell(Field::Comparece), QStringLiteral("no"));
    EXPECT_EQ(plan.rows[4].cell(Field::Comparece), QStringLiteral("tal vez"));
    // The fifth row is left out here because it is refused for its «Comparece» cell, a message
    // checked in the table of refusals above.
    EXPECT_EQ(results.mid(0, 4), QStringList(4, kResultCorrect));
    EXPECT_TRUE(plan.rows[0].person.Comparece);
    EXPECT_FALSE(plan.rows[1].person.Comparece);
}

// An identity card kept as a number has lost its leading zero: ten digits that make a valid card
// with it get it, and the row says so; in a column not known as identity cards, nothing is added.
TEST(JudgeList, IdentityCardNumbersGetTheirLeadingZero)
{
    struct Case {
        QStringList header;
        QStringList row; // the identifier (and its type) last
        QString result;
        // Left empty for a refused row. The loop below relies on that to tell which status to
        // expect, so an accepted case must fill it in even when the identifier does not change.
        QString identificador = QString();
    };
    // Three ways to know, or not know, that a value is a card: the column's title says so, a type
    // in the row says so, or nothing does.
    const QStringList ci = {"Folio", "Nombre", "Apellidos", "Documentos", "CI"};
    const QStringList typed = {"Folio", "Nombre", "Apellidos", "Documentos", "Identificador", "Tipo"};
    const QStringList plain = {"Folio", "Nombre", "Apellidos", "Documentos", "Identificador"};
    const QStringList person = {"1", "Ana", QStringLiteral("Pérez"), "NACIM"};
    // A zero is added when the result is a valid card of eleven digits: 1010112345 becomes
    // 01010112345. The nine digits of 912310000 would still be one short with it, and 8501011234
    // would become 08501011234, which is no valid card, so both are refused. With «Otro pasaporte»
    // the same ten digits are taken as they stand, and with no type they are refused as unknown.
    const Case cases[] = {
        {ci, person + QStringList{"1010112345"}, kResultZeroAdded, "01010112345"},
        {ci, person + QStringList{"912310000"}, QStringLiteral("El número de CI está incorrecto")},
        {ci, person + QStringList{"8501011234"}, QStringLiteral("El número de CI está incorrecto")},
        {ci, person + QStringList{"85010112345"}, kResultCorrect, "85010112345"},
        {typed, person + QStringList{"9123112345", "CI"}, kResultZeroAdded, "09123112345"},
        {typed, person + QStringList{"1010112345", "Otro pasaporte"}, kResultCorrect, "1010112345"},
        {plain, person + QStringList{"1010112345"},
         QStringLiteral(
             "No se sabe el tipo del identificador «1010112345»: indíquelo en una columna «Tipo»")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.join(u'|').toStdString());
        const ListSheet sheet = sheetOf({c.header, c.row});
        const ImportPlan plan = judgeList(sheet, detectMapping(sheet), context());
        ASSERT_EQ(plan.rows.size(), 1u);
        EXPECT_EQ(plan.rows[0].result, c.result);
        // A row with a zero added counts as Correct although its text differs from the plain one;
        // code that looks for accepted rows must go by the status and not by the text.
        EXPECT_EQ(plan.rows[0].status == RowStatus::Correct, !c.identificador.isEmpty());
        if (c.identificador.isEmpty())
            continue;
        EXPECT_EQ(plan.rows[0].person.Identificador, c.identificador);
        // The row's cell changes along with the person, so what the clerk sees is the identifier
        // that goes in.
        EXPECT_EQ(plan.rows[0].cell(Field::Identificador), c.identificador);
    }
}

// Whether the values are identity cards follows the column the identifier is read from now, also
// when the clerk points it elsewhere after the header was recognised.
TEST(JudgeList, IdentityCardTypeFollowsTheIdentifierColumnChosen)
{
    // Both columns hold the same ten digits and both titles name the identifier, so the title of
    // the chosen column is the one thing that can change the result.
    const ListSheet sheet =
        sheetOf({{"Folio", "Nombre", "Apellidos", "Documentos", "Pasaporte", "CI"},
                 {"1", "Ana", QStringLiteral("Pérez"), "NACIM", "1010112345", "1010112345"}});
    ColumnMapping mapping = detectMapping(sheet);
    ASSERT_EQ(mapping[Field::Identificador], 4); // the first column naming the field
    const QString unknownType =
        QStringLiteral("No se sabe el tipo del identificador «1010112345»: indíquelo en una columna «Tipo»");
    EXPECT_EQ(judgeList(sheet, mapping, context()).rows.at(0).result, unknownType);

    // The column is changed in place, with no new detection. Whether it holds cards must therefore
    // be worked out from the sheet and the mapping at judging time; a value kept from detection
    // would still describe «Pasaporte».
    mapping[Field::Identificador] = 5; // the clerk chooses the "CI" column
    const ImportPlan card = judgeList(sheet, mapping, context());
    EXPECT_EQ(card.rows.at(0).result, kResultZeroAdded);
    EXPECT_EQ(card.rows.at(0).person.TipoIdentif, reference::kCarneIdentidad);
    EXPECT_EQ(card.rows.at(0).person.Identificador, QStringLiteral("01010112345"));

    // Going back must give the first result again, which shows that judging with the card column
    // left nothing behind.
    mapping[Field::Identificador] = 4; // and back
    EXPECT_EQ(judgeList(sheet, mapping, context()).rows.at(0).result, unknownType);
}

// The header row is the row of the first ten that names most fields; rows above it are no persons.
TEST(ColumnMapping, HeaderRowFoundBelowTitlesAndChosenByTheClerk)
{
    // Written by hand because row 3 is missing, as when a blank row is dropped. Header rows are
    // given by their number in the file and not by their place in the vector: row 4 is at index 2
    // here.
    ListSheet sheet;
    sheet.rows = {{1, {QStringLiteral("Lista de personas"), QStringLiteral("Lista de personas")}},
                  {2, {"Nombre", "Fecha"}}, // names one field only
                  {4, {"Nombre", "Apellidos", "CI", "Documentos"}},
                  {5, {"Ana", QStringLiteral("Pérez"), "85010112345", "NACIM"}},
                  {6, {"Nombre", "Apellidos", "Tipo", "CI", "Documentos"}}};
    ColumnMapping mapping = detectMapping(sheet);
    EXPECT_EQ(mapping.headerRow, 6); // names five fields, row 4 four
    EXPECT_EQ(mapping[Field::Identificador], 3);
    EXPECT_TRUE(identifierTitledAsCard(sheet, mapping));
    // Row 6 is the last one, so no persons are left below it; the rows above must not be judged
    // instead.
    EXPECT_TRUE(judgeList(sheet, mapping, context()).rows.empty());

    // The clerk chooses row 4: its columns, and the rows below it.
    mapping = mappingWithHeaderRow(sheet, 4, mapping);
    EXPECT_EQ(mapping.headerRow, 4);
    EXPECT_EQ(mapping[Field::Identificador], 2);
    // The columns of the earlier header must not linger. «Tipo» was column 2 under row 6, and
    // under row 4 that column holds the card, which would then be read as a type.
    EXPECT_EQ(mapping[Field::Tipo], ColumnMapping::kNone);
    EXPECT_TRUE(identifierTitledAsCard(sheet, mapping));
    const ImportPlan plan = judgeList(sheet, mapping, context());
    // Rows 5 and 6: the row detected as header before is now below the chosen one and is judged
    // like any other.
    ASSERT_EQ(plan.rows.size(), 2u);
    EXPECT_EQ(plan.rows[0].rowNumber, 5);
    EXPECT_EQ(plan.rows[0].result, kResultCorrect);
    // A row that names no field keeps the columns; none ("ninguna") keeps them too.
    const ColumnMapping title = mappingWithHeaderRow(sheet, 1, mapping);
    // The chosen number is kept even though the title names no field, so the persons begin after
    // row 1 while the columns stay as they were.
    EXPECT_EQ(title.headerRow, 1);
    EXPECT_EQ(title.columns, mapping.columns);
    const ColumnMapping none = mappingWithHeaderRow(sheet, 0, mapping);
    EXPECT_EQ(none.headerRow, 0);
    EXPECT_EQ(none.columns, mapping.columns);
    // The columns are the same as before, but without a header row there is no title to say that
    // the identifiers are cards.
    EXPECT_FALSE(identifierTitledAsCard(sheet, none));
    // With no header row the title and both rows of column names are judged as well, hence all
    // five.
    EXPECT_EQ(judgeList(sheet, none, context()).rows.size(), 5u);

    // Beyond the first ten rows with data no header is looked for.
    ListSheet late;
    // Fills the whole search range with titles that name no field, which puts the real header one
    // row past it.
    for (int k = 1; k <= kHeaderSearchRows; ++k)
        late.rows.push_back({k, {QStringLiteral("Título %1").arg(k)}});
    late.rows.push_back({kHeaderSearchRows + 1, {"Nombre", "Apellidos", "CI"}});
    EXPECT_EQ(detectMapping(late), gridOrderMapping());
    // Taking one title away brings the header into tenth place while its number stays 11. It is
    // now found, so the limit counts the rows present and not their numbers.
    late.rows.erase(late.rows.begin());
    EXPECT_EQ(detectMapping(late).headerRow, kHeaderSearchRows + 1);
}

TEST(JudgeList, DuplicatesAgainstTheRequestAndWithinTheListInvoicesExempt)
{
    // No blank is left to doubt in «Tipo» for the two invoice rows: «1234» would not tell its type
    // by itself, and the exemption depends on the type.
    const QStringList header = {"Folio", "Nombre", "Apellidos", "Tipo", "Identificador", "Documentos"};
    const ListSheet sheet =
        sheetOf({header,
                 {"1", "Ana", QStringLiteral("Pérez"), "", "85010112345", "NACIM"},
                 {"2", "Eva", QStringLiteral("Gil"), "", "90020254321", "NACIM"},
                 {"3", "Rosa", QStringLiteral("Martí"), "", "90020254321", "NACIM"},
                 {"4", "Juan", QStringLiteral("Ruiz"), QStringLiteral("Número de factura"), "1234", "NACIM"},
                 {"5", "Luis", QStringLiteral("Paz"), QStringLiteral("Número de factura"), "1234", "NACIM"}});
    const ImportPlan plan =
        judgeList(sheet, detectMapping(sheet), context({person(QStringLiteral("85010112345"))}));
    std::vector<QString> results;
    for (const ImportedRow& row : plan.rows)
        results.push_back(row.result);
    // Row 1 clashes with the person on screen and row 3 with row 2. Row 2 itself stays correct,
    // since the first to bring an identifier keeps it. The two invoices share 1234 and both go in.
    EXPECT_EQ(results,
              (std::vector<QString>{request::kMsgIdentificadorRepetido, kResultCorrect,
                                    request::kMsgIdentificadorRepetido, kResultCorrect, kResultCorrect}));
}

TEST(JudgeList, RowsBeyondTheFreeRowsAreLeftOutAndWrittenBackToImportAgain)
{
    std::vector<request::TDatos> onScreen;
    // Leaves two free rows. The counter is padded to four digits so that the identifiers have
    // eleven, 85010110000, 85010110001 and so on; they differ from each other and from those of
    // the list, so no duplicate hides the rule under test.
    for (int k = 0; k < request::kMaxPersons - 2; ++k)
        onScreen.push_back(person(QStringLiteral("8501011%1").arg(k, 4, 10, QChar(u'0'))));
    std::vector<QStringList> rows = {{"Folio", "Nombre", "Apellidos", "CI", "Documentos", "Observaciones"}};
    // Four rows that would be accepted if there were room. The last one carries a remark with a
    // semicolon, quotes and a leading equals sign, which the written file has to escape.
    for (int k = 0; k < 4; ++k)
        rows.push_back({QString::number(k + 1), "Ana", QStringLiteral("Pérez"),
                        QStringLiteral("9002025%1").arg(k, 4, 10, QChar(u'0')), "NACIM",
                        k == 3 ? QStringLiteral("=1+1; \"ya\"") : QString()});
    // Goes in between the first and second good rows, ahead of the point where room runs out. A
    // refused row must not use up a free one: if it did, the second good row would find no room.
    rows.insert(rows.begin() + 2, {"9", "Luis", QStringLiteral("Gómez"), "123", "NACIM", ""});
    const ListSheet sheet = sheetOf(rows);
    const ImportPlan plan = judgeList(sheet, detectMapping(sheet), context(onScreen));
    std::vector<QString> results;
    for (const ImportedRow& row : plan.rows)
        results.push_back(row.result);
    EXPECT_EQ(results,
              (std::vector<QString>{kResultCorrect, QStringLiteral("El número de CI está incorrecto"),
                                    kResultCorrect, kResultNoRoom, kResultNoRoom}));
    EXPECT_EQ(plan.count(RowStatus::Correct), 2);
    EXPECT_EQ(plan.count(RowStatus::NoRoom), 2);
    ASSERT_EQ(plan.persons().size(), 2u);
    // The second person is the one of the third row, 90020250001: persons() passes over the
    // refused row between them and keeps the list's order.
    EXPECT_EQ(plan.persons()[1].Identificador, QStringLiteral("90020250001"));

    const QByteArray csv = remainingRowsCsv(plan);
    // The file starts with the UTF-8 mark and has its own fixed columns, whatever those of the
    // list were. «Tipo» is filled in although the list had none, because the new title
    // «Identificador» no longer says that the values are cards; without it 123 would come back
    // with an unknown type. The refused row comes first, as the accepted one above it is left out.
    EXPECT_TRUE(
        csv.startsWith("\xEF\xBB\xBF"
                       "Folio;Relación;Nombre;Primer apellido;Segundo apellido;Tipo;Identificador;"
                       "Documentos;Cantidad;Observaciones;Comparece;Resultado\r\n"
                       "9;;Luis;Gómez;;Carné de identidad;123;NACIM;;;;El número de CI está incorrecto\r\n"))
        << csv.toStdString();
    // The remark is quoted as a whole because it holds a semicolon and quotes, and its quotes are
    // doubled. The apostrophe in front makes a spreadsheet take «=1+1» as text and not as a
    // formula.
    EXPECT_TRUE(csv.endsWith("4;;Ana;Pérez;;Carné de identidad;90020250003;NACIM;;\"'=1+1; \"\"ya\"\"\";;"
                             "No cabe en esta solicitud\r\n"))
        << csv.toStdString();

    // Read back into an empty request, the left-out rows are correct and the refused one still refused.
    const ListReading again = readListBytes(csv, QStringLiteral("restantes.csv"));
    ASSERT_TRUE(again.ok());
    // Judged with no one on screen, so the two rows that found no room now fit. The added
    // «Resultado» column must not disturb the recognition of the others.
    const ImportPlan next = judgeList(again.sheets[0], detectMapping(again.sheets[0]), context());
    results.clear();
    for (const ImportedRow& row : next.rows)
        results.push_back(row.result);
    EXPECT_EQ(results, (std::vector<QString>{QStringLiteral("El número de CI está incorrecto"),
                                             kResultCorrect, kResultCorrect}));
}

// ---- The lists LibreOffice wrote (scripts/fixtures/make-import-fixtures.sh) ----

struct Expected {
    // When this is not kResultCorrect the remaining fields are left empty and are not compared.
    QString result;
    QString numero;
    QString nombre;
    QString primerApellido;
    QString segundoApellido;
    QString identificador;
    QString tipo;
    QStringList documentos;
};

// Holds each list to one table of expected persons whatever the kind of file, so a reader that
// treats a cell differently from the others shows up as a mismatch in that file alone.
TEST(LibreOfficeLists, EveryKindReadsTheSamePersons)
{
    const QString carne = reference::kCarneIdentidad;
    // One entry for each judged row, in the order of the file, refused rows included. Dropping a
    // refused entry would shift the ones after it against the wrong rows.
    const std::vector<Expected> personas = {
        {kResultCorrect,
         "12",
         QStringLiteral("José"),
         QStringLiteral("Pérez"),
         QStringLiteral("García"),
         "85010112345",
         carne,
         {"2NACIM", "1ANTPEN"}},
        {kResultCorrect,
         "13",
         QStringLiteral("María"),
         QStringLiteral("Núñez"),
         "",
         "90020254321",
         carne,
         {"2NACIM", "1ANTPEN"}},
        {kResultCorrect,
         "Menor",
         "Ana",
         QStringLiteral("Pérez"),
         QStringLiteral("Núñez"),
         "12030467890",
         carne,
         {"1NACIM"}},
        {QStringLiteral("El número de CI está incorrecto")},
        {request::kMsgIdentificadorRepetido},
        {kResultCorrect, "", "Pedro", "Ruiz", "", "87070712345", carne, {"1NACIM"}},
        {QStringLiteral("El documento «TITUNI» no está entre los documentos de esta solicitud")},
    };
    const std::vector<Expected> cuadricula = {
        {kResultCorrect, "20", "Carlos", "Vega", "Mora", "A123456", reference::kPasaporteCubano, {"2NACIM"}},
        {kResultCorrect, "Poder", "Laura", QStringLiteral("Ríos"), "", "79121912345", carne, {"1DEFUN"}},
        {QStringLiteral("No se sabe el tipo del identificador «XY99»: indíquelo en una columna «Tipo»")},
    };
    // Points at the two tables above instead of copying them; they must stay alive as long as this
    // array.
    const std::pair<const char*, const std::vector<Expected>*> files[] = {
        {"personas.xlsx", &personas},     {"personas.ods", &personas},     {"personas.xls", &personas},
        {"personas-1252.csv", &personas}, {"personas-tab.txt", &personas}, {"cuadricula.xlsx", &cuadricula},
        {"cuadricula.ods", &cuadricula},  {"cuadricula.xls", &cuadricula},
    };
    for (const auto& [name, expected] : files) {
        SCOPED_TRACE(name);
        // The path is joined by the compiler from adjacent literals, so the macro has to be
        // defined as a string literal.
        const ListReading reading = readListFile(QStringLiteral(OSTREVIA_TEST_DATA "/import/data/") + name);
        // A file that cannot be read ends the test here with the reader's own message, and the
        // files after it are not tried.
        ASSERT_TRUE(reading.ok()) << reading.message().toStdString();
        // The sheet is the one the reader proposes, not simply the first. at() throws if that
        // index is out of range instead of reading past the end.
        const ListSheet& sheet = reading.sheets.at(static_cast<std::size_t>(reading.defaultSheet));
        const ImportPlan plan = judgeList(sheet, detectMapping(sheet), context());
        // The loop below indexes both vectors with the same counter, so their sizes have to match
        // before it starts.
        ASSERT_EQ(plan.rows.size(), expected->size());
        for (std::size_t k = 0; k < expected->size(); ++k) {
            const Expected& e = (*expected)[k];
            const ImportedRow& row = plan.rows[k];
            EXPECT_EQ(row.result, e.result) << "row " << row.rowNumber;
            if (e.result != kResultCorrect)
                continue;
            EXPECT_EQ(row.person.Numero, e.numero);
            EXPECT_EQ(row.person.Nombre, e.nombre);
            EXPECT_EQ(row.person.PrimerApellido, e.primerApellido);
            EXPECT_EQ(row.person.SegundoApellido, e.segundoApellido);
            EXPECT_EQ(row.person.Identificador, e.identificador);
            EXPECT_EQ(row.person.TipoIdentif, e.tipo);
            EXPECT_EQ(row.person.Documentos, e.documentos);
        }
    }
}

// A colleague's list as Calc writes it in every kind: the title above the column names left out,
// no folio (persons who do not attend), surnames with particles, a card that lost its zero,
// documents merged over two rows, a date in the remarks.
TEST(LibreOfficeLists, AColleaguesListReadsAsTheClerkWouldTypeIt)
{
    for (const char* name : {"colega.xlsx", "colega.ods", "colega.xls"}) {
        SCOPED_TRACE(name);
        const ListReading reading = readListFile(QStringLiteral(OSTREVIA_TEST_DATA "/import/data/") + name);
        ASSERT_TRUE(reading.ok()) << reading.message().toStdString();
        const ListSheet& sheet = reading.sheets.at(static_cast<std::size_t>(reading.defaultSheet));
        const ColumnMapping mapping = detectMapping(sheet);
        // The title rows above count in the number, and the first person is accordingly row 4, as
        // checked at the end.
        EXPECT_EQ(mapping.headerRow, 3);
        const ImportPlan plan = judgeList(sheet, mapping, context());
        ASSERT_EQ(plan.rows.size(), 4u);
        QStringList results;
        QStringList people;
        for (const ImportedRow& row : plan.rows) {
            results << row.result;
            const request::TDatos& p = row.person;
            // Refused rows add no person, so the list of people is shorter than the list of
            // results: three against four. Joining the fields into one text lets a single
            // comparison show a whole person.
            if (row.status == RowStatus::Correct)
                people << QStringList{p.Numero,
                                      p.Comparece ? "Sí" : "No",
                                      p.Nombre,
                                      p.PrimerApellido,
                                      p.SegundoApellido,
                                      p.Identificador,
                                      p.Documentos.join(u','),
                                      p.Observaciones}
                              .join(u'|');
        }
        // The first card had lost its zero and is accepted with it; the last row's surnames cannot
        // be split in two and wait for the clerk.
        EXPECT_EQ(results,
                  (QStringList{kResultZeroAdded, kResultCorrect, kResultCorrect, kMsgReviseApellidos}));
        // The empty start of each text is the missing folio, which goes with «No». The date among
        // the remarks must arrive as 28/02/1995, written day first, and not as the number a
        // spreadsheet stores for it.
        EXPECT_EQ(people,
                  (QStringList{QStringLiteral("|No|Ana|De la Torre|Pérez|01010112345|1NACIM|28/02/1995"),
                               QStringLiteral("|No|Luis|Del Valle|Soto|85010112345|2NACIM|urgente"),
                               QStringLiteral("|No|Rosa|Pérez|de la Torre|90020254321|2NACIM|")}));
        EXPECT_EQ(plan.rows[0].rowNumber, 4);
        EXPECT_EQ(plan.rows[0].attends, QStringLiteral("No"));
    }
}

} // namespace
} // namespace import
