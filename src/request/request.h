// The request as one value: what the clerk enters for one package (organisation, study flag, the
// two names, the persons) and, once saved, its package number and year. The workbook, the draft
// and the register each keep this value in their own form; the conversions are here.
#pragma once

#include "request/personrecord.h"
#include "request/requestdraft.h"
#include "workbook/requestcodec.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace request
{

struct Request {
    QString organisation; // the catalog line chosen in "Organismo"
    bool studyDocuments = false;
    QString requester;           // the name of whoever makes the request
    QString processor;           // the name of the specialist or processor
    std::vector<TDatos> persons; // in the order of the grid, at most kMaxPersons
    int packageNumber = 0;       // 0 until saved
    int packageYear = 0;         // the year the number belongs to; 0 until saved

    bool saved() const { return packageNumber > 0; }
    bool operator==(const Request&) const = default;
};

// The request a workbook holds. The workbook keeps neither the identifier type nor "Comparece":
// the type is judged from the identifier as "Abrir" judges it, and "Comparece" is left unticked.
// The package number and year are those given (the workbook's own cells are read by the caller).
Request fromWorkbook(const workbook::Request& saved, int packageNumber = 0, int packageYear = 0);

// The request as the workbook's codec writes it (documents as their summary, remarks per person).
workbook::Request toWorkbook(const Request& request);

// The request a draft holds; a draft has no package number.
Request fromDraft(const RequestDraft& draft);

// The draft of `request`, changed at `savedAt`.
RequestDraft toDraft(const Request& request, const QDateTime& savedAt);

} // namespace request
