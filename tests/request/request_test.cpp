// The request as one value: the same request through a workbook and through a draft, and the checks
// before it is saved.
#include "request/request.h"
#include "request/requestdraft.h"
#include "request/requestmodel.h"

#include "reference/identifiertypes.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"
#include "workbook/xlsformat.h"

#include <gtest/gtest.h>

using namespace request;

namespace
{

// `count` is stored as given and not worked out from `documentos`. Attendance is left at its
// default, so callers tick it themselves where they need it.
TDatos person(const QString& numero, const QString& identificador, const QString& tipo,
              const QStringList& documentos, int count, const QString& remark = QString())
{
    TDatos d;
    d.Numero = numero;
    d.Identificador = identificador;
    d.TipoIdentif = tipo;
    d.Nombre = QStringLiteral("Ana");
    d.PrimerApellido = QStringLiteral("Pérez");
    d.SegundoApellido = QStringLiteral("Ñáñez");
    d.Documentos = documentos;
    d.CantDoc = count;
    d.Observaciones = remark;
    return d;
}

// A request as a workbook keeps it: a person with a folio number attends, and each type follows
// from the identifier.
Request savedRequest()
{
    // The package number and year are not filled in here; a test that needs a numbered request
    // sets them itself.
    Request request;
    request.organisation = QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA");
    request.studyDocuments = false;
    request.requester = QStringLiteral("Marta Solís");
    request.processor = QStringLiteral("Luis Ñáñez");
    // Reading a workbook works out the type from the identifier and attendance from the folio, so
    // these values must agree with each other. If K123456 were given another type here, the
    // request read back would no longer equal the one written.
    request.persons = {
        person("1", "85010112345", reference::kCarneIdentidad, {"2AB", "1CD"}, 3, "trae copia"),
        person("0012", "K123456", reference::kOtroPasaporte, {QStringLiteral("Sin Documentos")}, 0),
        person("Fam", "12345", reference::kNumeroFactura, {"4CD"}, 4, QStringLiteral("entrega  el lunes")),
        person("", "Z1", reference::kOtroPasaporte, {"1AB"}, 1),
    };
    // The first two persons have the numbers "1" and "0012" and are ticked; "Fam" and the empty
    // number are not folio numbers, so those two stay unticked.
    request.persons[0].Comparece = true;
    request.persons[1].Comparece = true;
    return request;
}

// The sheet is read cell by cell, without the request reader, so this pins down the layout itself:
// persons from row 7 on, one row each, with the seven grid texts in columns 1 to 7.
TEST(Request, TheWorkbookKeepsEveryPersonAsTheGridShowsIt)
{
    const Request request = savedRequest();
    const QString password = workbook::protectionPassword();
    // `book` owns the workbook and must stay alive as long as the reference `sheet` is used.
    const std::unique_ptr<workbook::Workbook> book =
        workbook::readXls(workbook::requestBytes(request, QStringLiteral("16 / 12 / 2026"), password)).value;
    const workbook::Worksheet& sheet = book->WorkSheets(1);
    // The organisation is written in sentence case, although the request holds it in capitals.
    EXPECT_EQ(sheet.text(2, 3), QStringLiteral("Dirección provincial de cultura"));
    EXPECT_EQ(sheet.text(50, 6), QStringLiteral("Marta Solís"));
    EXPECT_EQ(sheet.text(51, 1), QStringLiteral("Luis Ñáñez"));
    // Rows 7 to 10 are taken by the four persons, so row 11 is the first that must be empty.
    EXPECT_TRUE(sheet.text(7 + 4, 2).isEmpty()) << "four persons, four rows";
    for (std::size_t k = 0; k < request.persons.size(); ++k) {
        const int row = 7 + static_cast<int>(k);
        // The expected texts come from the same function that fills the grid, so a change to the
        // quoting rule has to reach the workbook as well. The fixed texts checked after the loop
        // catch a change that alters both together.
        const GridRowTexts grid = gridRowTexts(request.persons[k]);
        EXPECT_EQ(
            (GridRowTexts{sheet.text(row, 1), sheet.text(row, 2), sheet.text(row, 3), sheet.text(row, 4),
                          sheet.text(row, 5), sheet.text(row, 6), sheet.text(row, 7)}),
            grid)
            << k;
    }
    EXPECT_EQ(sheet.text(7, 6), "2AB,1CD");
    EXPECT_EQ(sheet.text(8, 6), QStringLiteral(" Sin  Documentos "));
    // The remark lines, in the order of their persons.
    EXPECT_EQ(sheet.text(40, 1), QStringLiteral("1- trae copia"));
    EXPECT_EQ(sheet.text(41, 1), QStringLiteral("Fam- entrega  el lunes"));
    EXPECT_TRUE(sheet.text(42, 1).isEmpty());
}

TEST(Request, ASavedRequestComesBackFromItsWorkbookWithItsNumberAndDate)
{
    Request request = savedRequest();
    // Both are needed for the comparison at the end: the request read back has to carry the same
    // number and year and count as saved.
    request.packageNumber = 7;
    request.packageYear = 2026;
    const QString password = workbook::protectionPassword();
    const QByteArray bytes = workbook::requestBytes(request, QStringLiteral("16/12/2026"), password);
    const workbook::RequestReading reading = workbook::readRequestBytes(bytes, password);
    // A refusal ends the test here with its message, before the request is looked at.
    ASSERT_FALSE(reading.refusal) << reading.refusal->message.toStdString();
    EXPECT_TRUE(reading.request.saved());
    EXPECT_EQ(reading.request.packageNumber, 7);
    EXPECT_EQ(reading.request.packageYear, 2026);
    EXPECT_EQ(reading.savedOn, QDate(2026, 12, 16));
    EXPECT_FALSE(reading.olderRemarkLayout);
    // The whole request is compared, so the organisation must come back in capitals although its
    // cell holds it in sentence case.
    EXPECT_EQ(reading.request, request);
}

TEST(Request, AWorkbookKeepsNeitherAttendanceNorTheChosenTypeAndAFolioMeansAttendance)
{
    Request written;
    // Written unticked: the file does not keep the box, the folio number says it.
    TDatos datos = person(QStringLiteral("3"), QStringLiteral("A123456"), reference::kOtroPasaporte,
                          {QStringLiteral("2AB"), QStringLiteral("1A B")}, 3);
    written.persons.push_back(datos);
    // Written ticked: a relation word, no number at all, or a text that is no number is a person
    // who does not attend.
    struct NotAttending {
        const char* numero;
        const char* identifier;
    };
    for (const NotAttending& n :
         {NotAttending{"Poder", "Z2"}, NotAttending{"", "Z3"}, NotAttending{"1a", "Z4"}}) {
        TDatos other = person(QString::fromUtf8(n.numero), QString::fromUtf8(n.identifier),
                              reference::kOtroPasaporte, {QStringLiteral("1AB")}, 1);
        // The tick contradicts the number in all three, so a reader that took attendance from
        // anywhere but the number would show up below.
        other.Comparece = true;
        written.persons.push_back(other);
    }
    // A number out of the folio's range is still a folio number: "Modificar" says what is wrong.
    TDatos wide = person(QStringLiteral("12345"), QStringLiteral("Z5"), reference::kOtroPasaporte,
                         {QStringLiteral("1AB")}, 1);
    written.persons.push_back(wide);
    const QString password = workbook::protectionPassword();
    // An empty date text is accepted when writing; the reading then has no valid `savedOn` and a
    // package year of 0.
    const QByteArray bytes = workbook::requestBytes(written, QString(), password);
    // "1A B" is quoted as " 1A  B ", and the comma before it belongs to the list. Reading undoes
    // this by dropping the outer blanks and halving the inner ones, which gives "1A B" again.
    EXPECT_EQ(workbook::readXls(bytes).value->WorkSheets(1).text(7, 6), QStringLiteral("2AB, 1A  B "));
    const workbook::RequestReading reading = workbook::readRequestBytes(bytes, password);
    ASSERT_FALSE(reading.refusal);
    const Request& request = reading.request;
    ASSERT_EQ(request.persons.size(), 5u);
    EXPECT_FALSE(request.saved());
    EXPECT_FALSE(reading.savedOn.isValid());
    EXPECT_EQ(request.packageYear, 0);
    QList<bool> attending;
    for (const TDatos& read : request.persons)
        attending << read.Comparece;
    // In the order written: "3" attends, "Poder", the empty number and "1a" do not, "12345" does.
    EXPECT_EQ(attending, (QList<bool>{true, false, false, false, true}));
    EXPECT_EQ(request.persons[0].TipoIdentif, reference::kPasaporteCubano);
    EXPECT_EQ(request.persons[0].Documentos, (QStringList{"2AB", "1A B"}));
}

// The request is taken through the draft twice, once in memory and once through the serialized
// bytes, so a loss in either step can be told from the other.
TEST(Request, ADraftKeepsTheRequestAndItsTimeButNoNumber)
{
    Request request = savedRequest();
    request.persons[0].Comparece = true;
    // The blanks around the name must survive: a draft keeps what was typed and does not trim it.
    request.requester = QStringLiteral("  Marta  ");
    const QDateTime at(QDate(2026, 12, 16), QTime(10, 42, 7));
    const RequestDraft draft = toDraft(request, at);
    EXPECT_EQ(draft.savedAt, at);
    EXPECT_FALSE(draft.saving);
    EXPECT_EQ(fromDraft(draft), request);
    EXPECT_EQ(fromDraft(*parseDraft(serializeDraft(draft))), request);

    // Even when the request has a package number and year, the draft drops them, so what comes
    // back counts as not saved.
    request.packageNumber = 12;
    request.packageYear = 2026;
    EXPECT_FALSE(fromDraft(toDraft(request, at)).saved()) << "a draft is of a request not saved yet";
}

// `checkForSave` returns the message of the first problem, in the order organisation, requester,
// processor; an empty text means the request can be saved.
TEST(Request, TheFirstProblemStopsTheSave)
{
    const QStringList organisations{QStringLiteral("ARCHIVO CENTRAL"), QStringLiteral("EMPRESA TÉCNICA")};
    struct Case {
        QString organisation, requester, processor, message;
    };
    const QString org = QStringLiteral("ARCHIVO CENTRAL");
    // A blank organisation gets the request to choose one, while any other text must match a
    // catalog entry exactly: "archivo central" fails on case and "ARCHIVO" on being a part. With
    // all three fields blank only the organisation is reported. Names may have blanks around them,
    // but blanks or tabs alone count as empty.
    const Case cases[] = {
        {org, "Marta", "Luis", ""},
        {QStringLiteral("EMPRESA TÉCNICA"), " Marta", "Luis ", ""},
        {"", "Marta", "Luis", QStringLiteral("Elija el organismo")},
        {"  ", "", "", QStringLiteral("Elija el organismo")},
        {"archivo central", "Marta", "Luis", kMsgOrganismo},
        {"ARCHIVO", "", "", kMsgOrganismo},
        {org, "", "", kMsgSolicitante},
        {org, " \t", "Luis", kMsgSolicitante},
        {org, "Marta", "", kMsgTramitador},
        {org, "Marta", "  ", kMsgTramitador},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.organisation + '|' + c.requester + '|' + c.processor).toStdString());
        // Each case starts from a new request, so one case's texts do not reach the next.
        Request request = savedRequest();
        request.organisation = c.organisation;
        request.requester = c.requester;
        request.processor = c.processor;
        EXPECT_EQ(checkForSave(request, organisations), c.message);
    }
    EXPECT_EQ(checkForSave(savedRequest(), {}), kMsgOrganismo) << "an empty catalog admits nothing";
}

} // namespace
