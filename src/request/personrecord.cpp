// The document summary of a person record and the duplicate-identifier rule.
#include "personrecord.h"

#include "reference/identifiertypes.h"

#include <algorithm>

namespace request
{
namespace
{

bool needsQuoting(const QString& entry)
{
    // The limit of 32 catches control characters such as a tab or a line break, which sit below
    // the blank.
    return std::any_of(entry.begin(), entry.end(),
                       [](QChar c) { return c == u' ' || c == u',' || c.unicode() < 32; });
}

} // namespace

QString documentSummary(const QStringList& documentos)
{
    // Without this case a single empty entry would join to an empty text, the same summary as an
    // empty list.
    if (documentos.size() == 1 && documentos.front().isEmpty())
        return QStringLiteral("  ");
    QStringList parts;
    for (const QString& entry : documentos) {
        // For example, "3AB" and "Sin Documentos" come out as "3AB, Sin  Documentos ".
        if (needsQuoting(entry))
            parts.append(u' ' + QString(entry).replace(u' ', QStringLiteral("  ")) + u' ');
        else
            parts.append(entry);
    }
    return parts.join(u',');
}

int Pertenece(std::span<const TDatos> persons, const TDatos& candidate, bool modifying, int currentRow)
{
    // Invoice numbers may repeat; only the candidate's own type exempts it.
    if (candidate.TipoIdentif == reference::kNumeroFactura)
        return -1;
    const int count = std::min(kMaxPersons, static_cast<int>(persons.size()));
    int result = -1;
    for (int row = 0; row < count; ++row) {
        if (persons[static_cast<std::size_t>(row)].Identificador != candidate.Identificador)
            continue;
        // The match on the row being corrected is only remembered, so a later duplicate still
        // wins: with currentRow 2 and matches at rows 2 and 5 the result is 5.
        if (modifying && row == currentRow) {
            result = row;
            continue;
        }
        return row;
    }
    return result;
}

} // namespace request
