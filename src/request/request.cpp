// The conversions between the request value and the forms the workbook and the draft keep.
#include "request/request.h"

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
        datos.TipoIdentif = ObtenerTipoIdentif(person.identificador);
        datos.Documentos = splitSummary(person.documentos);
        datos.CantDoc = person.count;
        datos.Observaciones = person.remark;
        datos.Comparece = false;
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
        saved.persons.push_back({datos.Numero, datos.Nombre, datos.PrimerApellido, datos.SegundoApellido,
                                 datos.Identificador, documentSummary(datos.Documentos), datos.CantDoc,
                                 datos.Observaciones});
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

} // namespace request
