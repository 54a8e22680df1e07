// The request as one value: the same request through a workbook and through a draft, and the checks
// before it is saved.
#include "request/request.h"
#include "request/requestmodel.h"

#include "reference/identifiertypes.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"

#include <gtest/gtest.h>

using namespace request;

namespace
{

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

// A request as a workbook keeps it: nobody attends, and each type follows from the identifier.
Request savedRequest()
{
    Request request;
    request.organisation = QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA");
    request.studyDocuments = false;
    request.requester = QStringLiteral("Marta Solís");
    request.processor = QStringLiteral("Luis Ñáñez");
    request.persons = {
        person("1", "85010112345", reference::kCarneIdentidad, {"2AB", "1CD"}, 3, "trae copia"),
        person("0012", "K123456", reference::kOtroPasaporte, {QStringLiteral("Sin Documentos")}, 0),
        person("Fam", "12345", reference::kNumeroFactura, {"4CD"}, 4, QStringLiteral("entrega  el lunes")),
        person("", "Z1", reference::kOtroPasaporte, {"1AB"}, 1),
    };
    return request;
}

TEST(Request, TheWorkbookKeepsEveryPersonAsTheGridShowsIt)
{
    const Request request = savedRequest();
    const workbook::Request saved = toWorkbook(request);
    EXPECT_EQ(saved.organisation, QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA"));
    EXPECT_EQ(saved.requester, QStringLiteral("Marta Solís"));
    EXPECT_EQ(saved.processor, QStringLiteral("Luis Ñáñez"));
    ASSERT_EQ(saved.persons.size(), 4u);
    for (std::size_t k = 0; k < saved.persons.size(); ++k) {
        const TDatos& datos = request.persons[k];
        const GridRowTexts grid = gridRowTexts(datos);
        const workbook::RequestPerson& p = saved.persons[k];
        EXPECT_EQ((GridRowTexts{p.numero, p.nombre, p.primerApellido, p.segundoApellido, p.identificador,
                                p.documentos, QString::number(p.count)}),
                  grid)
            << k;
        EXPECT_EQ(p.remark, datos.Observaciones) << k;
    }
    EXPECT_EQ(saved.persons[0].documentos, "2AB,1CD");
    EXPECT_EQ(saved.persons[1].documentos, QStringLiteral(" Sin  Documentos "));
}

TEST(Request, ASavedRequestComesBackFromItsWorkbookWithItsNumber)
{
    const Request request = savedRequest();
    EXPECT_EQ(fromWorkbook(toWorkbook(request)), request);

    const QString password = workbook::protectionPassword();
    const QByteArray bytes =
        workbook::requestBytes(toWorkbook(request), 7, QStringLiteral("16/12/2026"), password);
    const workbook::RequestReading reading = workbook::readRequestBytes(bytes, password);
    ASSERT_FALSE(reading.refusal) << reading.refusal->message.toStdString();
    Request back = fromWorkbook(reading.request, 7, 2026);
    EXPECT_TRUE(back.saved());
    EXPECT_EQ(back.packageNumber, 7);
    EXPECT_EQ(back.packageYear, 2026);
    back.packageNumber = 0;
    back.packageYear = 0;
    EXPECT_EQ(back, request);
}

TEST(Request, AWorkbookKeepsNeitherAttendanceNorTheChosenType)
{
    workbook::Request saved;
    saved.persons.push_back({QStringLiteral("3"), QStringLiteral("Ana"), QString(), QString(),
                             QStringLiteral("A123456"), QStringLiteral("2AB, 1A  B "), 3, QString()});
    const Request request = fromWorkbook(saved);
    ASSERT_EQ(request.persons.size(), 1u);
    EXPECT_FALSE(request.saved());
    EXPECT_FALSE(request.persons[0].Comparece);
    EXPECT_EQ(request.persons[0].TipoIdentif, reference::kPasaporteCubano);
    EXPECT_EQ(request.persons[0].Documentos, (QStringList{"2AB", "1A B"}));
}

TEST(Request, ADraftKeepsTheRequestAndItsTimeButNoNumber)
{
    Request request = savedRequest();
    request.persons[0].Comparece = true;
    request.requester = QStringLiteral("  Marta  ");
    const QDateTime at(QDate(2026, 12, 16), QTime(10, 42, 7));
    const RequestDraft draft = toDraft(request, at);
    EXPECT_EQ(draft.savedAt, at);
    EXPECT_FALSE(draft.saving);
    EXPECT_EQ(fromDraft(draft), request);
    EXPECT_EQ(fromDraft(*parseDraft(serializeDraft(draft))), request);

    request.packageNumber = 12;
    request.packageYear = 2026;
    EXPECT_FALSE(fromDraft(toDraft(request, at)).saved()) << "a draft is of a request not saved yet";
}

TEST(Request, TheFirstProblemStopsTheSave)
{
    const QStringList organisations{QStringLiteral("ARCHIVO CENTRAL"), QStringLiteral("EMPRESA TÉCNICA")};
    struct Case {
        QString organisation, requester, processor, message;
    };
    const QString org = QStringLiteral("ARCHIVO CENTRAL");
    const Case cases[] = {
        {org, "Marta", "Luis", ""},
        {QStringLiteral("EMPRESA TÉCNICA"), " Marta", "Luis ", ""},
        {"", "Marta", "Luis", kMsgOrganismo},
        {"archivo central", "Marta", "Luis", kMsgOrganismo},
        {"ARCHIVO", "", "", kMsgOrganismo},
        {org, "", "", kMsgSolicitante},
        {org, " \t", "Luis", kMsgSolicitante},
        {org, "Marta", "", kMsgTramitador},
        {org, "Marta", "  ", kMsgTramitador},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.organisation + '|' + c.requester + '|' + c.processor).toStdString());
        Request request = savedRequest();
        request.organisation = c.organisation;
        request.requester = c.requester;
        request.processor = c.processor;
        EXPECT_EQ(checkForSave(request, organisations), c.message);
    }
    EXPECT_EQ(checkForSave(savedRequest(), {}), kMsgOrganismo) << "an empty catalog admits nothing";
}

} // namespace
