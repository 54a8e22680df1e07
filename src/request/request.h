// The request as one value: what the window shows, what a workbook keeps, what a draft keeps.
#pragma once

#include "request/personrecord.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace request
{

// A request: the organisation, the category of its documents, the two names, the persons in order
// and, once saved, its package number and the year the number belongs to.
struct Request {
    QString organisation;
    bool studyDocuments = false;
    QString requester;
    QString processor;
    std::vector<TDatos> persons;
    int packageNumber = 0;
    int packageYear = 0;
    bool saved() const { return packageNumber > 0; }
    bool operator==(const Request&) const = default;
};

// The first reason the request cannot be saved, in the words the clerk is shown; empty when it may
// be: the organisation is one of `organisations`, and both names hold more than blanks. No
// organisation at all is "Elija el organismo"; one the catalog does not hold is kMsgOrganismo.
QString checkForSave(const Request& request, const QStringList& organisations);

inline const QString kMsgSolicitante = QStringLiteral("Debe poner el nombre del que hace la solicitud");
inline const QString kMsgTramitador = QStringLiteral("Debe poner el nombre del especialista o tramitador");

} // namespace request
