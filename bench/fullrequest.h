// The full 30-person request the workbook benchmarks work on; workbook::requestWorkbookBytes gives
// the bytes a save writes for it.
#pragma once

#include "request/personrecord.h"
#include "workbook/requestcodec.h"

#include <QString>

namespace bench
{

inline workbook::Request fullRequestRecord()
{
    workbook::Request request;
    request.organisation = QStringLiteral("INSTITUTO SUPERIOR DE CERÁMICA ARTÍSTICA DEL VALLE");
    request.studyDocuments = true;
    request.requester = QStringLiteral("Marta Elena Quintana Ruiz");
    request.processor = QStringLiteral("Rolando Fuentes Abreu");
    for (int k = 0; k < request::kMaxPersons; ++k) {
        request.persons.push_back({QString::number(1201 + k), QStringLiteral("Nombre %1").arg(k),
                                   QStringLiteral("Echevarría"), QStringLiteral("Núñez"),
                                   QStringLiteral("850101%1").arg(10000 + k), QStringLiteral("2TU,1CN"), 3,
                                   k % 3 == 1 ? QStringLiteral("Trae el original y dos copias") : QString()});
    }
    return request;
}

inline workbook::RequestContent fullRequest()
{
    return workbook::requestContent(fullRequestRecord(), 17, QStringLiteral("05 / 03 / 2024"));
}

} // namespace bench
