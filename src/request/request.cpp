// The request as one value and its conversions.
#include "request.h"

#include "reference/catalog.h"
#include "request/entryvalidation.h"

namespace request
{

QString checkForSave(const Request& request, const QStringList& organisations)
{
    // Tested before the catalog lookup so that a text of nothing but blanks asks for a choice
    // instead of being reported as an incorrect organisation.
    if (request.organisation.trimmed().isEmpty())
        return kMsgOrganismoVacio;
    if (!reference::Verificar(organisations, request.organisation))
        return kMsgOrganismo;
    if (fieldText(request.requester).isEmpty())
        return kMsgSolicitante;
    if (fieldText(request.processor).isEmpty())
        return kMsgTramitador;
    return QString();
}

} // namespace request
