// The grid texts of a person record and the duplicate-identifier rule.
#include "personrecord.h"

#include "reference/identifiertypes.h"

#include <algorithm>

namespace request
{
namespace
{

bool needsQuoting(const QString& entry)
{
    return std::any_of(entry.begin(), entry.end(),
                       [](QChar c) { return c == u' ' || c == u',' || c.unicode() < 32; });
}

} // namespace

QString documentSummary(const QStringList& documentos)
{
    if (documentos.size() == 1 && documentos.front().isEmpty())
        return QStringLiteral("  ");
    QStringList parts;
    for (const QString& entry : documentos) {
        if (needsQuoting(entry))
            parts.append(u' ' + QString(entry).replace(u' ', QStringLiteral("  ")) + u' ');
        else
            parts.append(entry);
    }
    return parts.join(u',');
}

GridRowTexts gridRowTexts(const TDatos& datos)
{
    return {datos.Numero,
            datos.Nombre,
            datos.PrimerApellido,
            datos.SegundoApellido,
            datos.Identificador,
            documentSummary(datos.Documentos),
            QString::number(datos.CantDoc)};
}

int Pertenece(std::span<const TDatos> tabla, int gridRowCount, const TDatos& candidate, bool modifying,
              int filaActual)
{
    // Invoice numbers may repeat; only the candidate's own type exempts it.
    if (candidate.TipoIdentif == reference::kNumeroFactura)
        return -1;
    const int lastRow = std::min({gridRowCount - 1, kMaxPersons, static_cast<int>(tabla.size())});
    int result = -1;
    for (int row = 1; row <= lastRow; ++row) {
        if (tabla[static_cast<std::size_t>(row - 1)].Identificador != candidate.Identificador)
            continue;
        if (modifying && row == filaActual) {
            result = row;
            continue;
        }
        return row;
    }
    return result;
}

} // namespace request
