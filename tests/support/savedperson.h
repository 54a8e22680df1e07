// A person as a saved workbook gives it back, written the way the form's row reads.
#pragma once

#include "request/documentlist.h"
#include "request/entryvalidation.h"
#include "request/personrecord.h"

#include <QString>
#include <cstdint>

namespace support
{

// The person of a form's row: folio or relation word, name, first and second surname, identifier,
// documents summary ("2TU,1CN"), document count, and the remark of its remark line. The type of
// identifier is the one the identifier gives, and a person with a folio number attends, as for
// every workbook read.
inline request::TDatos savedPerson(const QString& numero, const QString& nombre,
                                   const QString& primerApellido, const QString& segundoApellido,
                                   const QString& identificador, const QString& documentos,
                                   std::int32_t count, const QString& remark = QString())
{
    request::TDatos person;
    person.Numero = numero;
    person.Nombre = nombre;
    person.PrimerApellido = primerApellido;
    person.SegundoApellido = segundoApellido;
    person.Identificador = identificador;
    person.TipoIdentif = request::ObtenerTipoIdentif(identificador);
    person.Comparece = request::isFolioNumber(numero);
    person.Documentos = request::splitSummary(documentos);
    person.CantDoc = count;
    person.Observaciones = remark;
    return person;
}

} // namespace support
