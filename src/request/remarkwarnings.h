// The questions about remarks that do not fit the printed form: one remark too long for its line,
// and more persons with remarks than the form has lines.
#pragma once

#include "request/personrecord.h"

#include <QString>
#include <vector>

namespace request
{

// The question "Agregar" (`modifying` false) or "Modificar" asks before a person whose remark line
// is wider than its line of the printed form goes into the request.
QString remarkTooLongQuestion(bool modifying);

// The question "Salvar" asks when more persons have remarks than the form has remark lines, naming
// the persons whose lines the workbook keeps below the signatures, outside the form; the empty text
// when every remark has its line in the form.
QString remarksBelowFormQuestion(const std::vector<TDatos>& persons);

} // namespace request
