// The full 30-person request the workbook benchmarks work on; workbook::requestBytes gives the
// bytes a save writes for it.
#pragma once

#include "request/entryvalidation.h"
#include "request/personrecord.h"
#include "request/request.h"
#include "workbook/requestcodec.h"

#include <QString>

namespace bench
{

// F3's text in every saved request of the benchmarks.
inline const QString kSaveDate = QStringLiteral("05 / 03 / 2024");

// Package 17: thirty persons, a remark on every third.
inline request::Request fullRequest()
{
    request::Request request;
    request.organisation = QStringLiteral("INSTITUTO SUPERIOR DE CERÁMICA ARTÍSTICA DEL VALLE");
    request.studyDocuments = true;
    request.requester = QStringLiteral("Marta Elena Quintana Ruiz");
    request.processor = QStringLiteral("Rolando Fuentes Abreu");
    request.packageNumber = 17;
    for (int k = 0; k < request::kMaxPersons; ++k) {
        request::TDatos person;
        person.Numero = QString::number(1201 + k);
        person.Nombre = QStringLiteral("Nombre %1").arg(k);
        person.PrimerApellido = QStringLiteral("Echevarría");
        person.SegundoApellido = QStringLiteral("Núñez");
        person.Identificador = QStringLiteral("850101%1").arg(10000 + k);
        person.TipoIdentif = request::ObtenerTipoIdentif(person.Identificador);
        person.Documentos = {QStringLiteral("2TU"), QStringLiteral("1CN")};
        person.CantDoc = 3;
        person.Observaciones = k % 3 == 1 ? QStringLiteral("Trae el original y dos copias") : QString();
        request.persons.push_back(std::move(person));
    }
    return request;
}

} // namespace bench
