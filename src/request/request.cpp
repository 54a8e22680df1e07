// The request as one value and its conversions.
#include "request.h"

#include "reference/catalog.h"
#include "request/documentlist.h"
#include "request/entryvalidation.h"

namespace request
{

Request fromWorkbook(const workbook::Request& saved, int packageNumber, int packageYear)
{
    Request request;
    request.organisation = saved.organisation;
    request.studyDocuments = saved.studyDocuments;
    request.requester = saved.requester;
    request.processor = saved.processor;
    request.packageNumber = packageNumber;
    request.packageYear = packageYear;
    request.persons.reserve(saved.persons.size());
    for (const workbook::RequestPerson& person : saved.persons) {
        TDatos datos;
        datos.Numero = person.numero;
        datos.Nombre = person.nombre;
        datos.PrimerApellido = person.primerApellido;
        datos.SegundoApellido = person.segundoApellido;
        datos.Identificador = person.identificador;
        datos.TipoIdentif = ObtenerTipoIdentif(datos.Identificador);
        datos.Documentos = splitSummary(person.documentos);
        datos.CantDoc = person.count;
        datos.Comparece = false;
        datos.Observaciones = person.remark;
        request.persons.push_back(std::move(datos));
    }
    return request;
}

workbook::Request toWorkbook(const Request& request)
{
    workbook::Request saved;
    saved.organisation = request.organisation;
    saved.studyDocuments = request.studyDocuments;
    saved.requester = request.requester;
    saved.processor = request.processor;
    saved.persons.reserve(request.persons.size());
    for (const TDatos& datos : request.persons) {
        workbook::RequestPerson person;
        person.numero = datos.Numero;
        person.nombre = datos.Nombre;
        person.primerApellido = datos.PrimerApellido;
        person.segundoApellido = datos.SegundoApellido;
        person.identificador = datos.Identificador;
        person.documentos = documentSummary(datos.Documentos);
        person.count = datos.CantDoc;
        person.remark = datos.Observaciones;
        saved.persons.push_back(std::move(person));
    }
    return saved;
}

Request fromDraft(const RequestDraft& draft)
{
    Request request;
    request.organisation = draft.organisation;
    request.studyDocuments = draft.studyDocuments;
    request.requester = draft.requester;
    request.processor = draft.processor;
    request.persons = draft.persons;
    return request;
}

RequestDraft toDraft(const Request& request, const QDateTime& savedAt)
{
    RequestDraft draft;
    draft.savedAt = savedAt;
    draft.organisation = request.organisation;
    draft.studyDocuments = request.studyDocuments;
    draft.requester = request.requester;
    draft.processor = request.processor;
    draft.persons = request.persons;
    return draft;
}

QString checkForSave(const Request& request, const QStringList& organisations)
{
    if (!reference::Verificar(organisations, request.organisation))
        return kMsgOrganismo;
    if (fieldText(request.requester).isEmpty())
        return kMsgSolicitante;
    if (fieldText(request.processor).isEmpty())
        return kMsgTramitador;
    return QString();
}

} // namespace request
