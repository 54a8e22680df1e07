// The texts of the register's rows and questions, and the warnings of the packages of a year.
#include "register/registerrows.h"

#include <QLocale>

#include <algorithm>

namespace registry
{
namespace
{

QString dateTimeText(const QDateTime& when)
{
    return when.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString dateText(const QDateTime& when)
{
    return when.toString(QStringLiteral("dd/MM/yyyy"));
}

// Works on its own copy of the text. The test for empty comes first because an empty string has no
// first character to replace.
QString smallFirstLetter(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

} // namespace

QString fileMissingMark()
{
    return QStringLiteral("Archivo no encontrado");
}

QStringList personHitColumns()
{
    return {QStringLiteral("Paquete"),         QStringLiteral("Año"),
            QStringLiteral("Fecha"),           QStringLiteral("Organismo"),
            QStringLiteral("Folio"),           QStringLiteral("Nombre"),
            QStringLiteral("Primer Apellido"), QStringLiteral("Segundo Apellido"),
            QStringLiteral("Identificador"),   QStringLiteral("Documentos"),
            QStringLiteral("Archivo"),         QStringLiteral("Aviso")};
}

// The cells follow the order of personHitColumns() one for one, and the path must stay at index
// 10, which kPersonHitFileColumn names. Moving a cell means moving its title and, for the path,
// that constant too.
QStringList personHitCells(const PersonHit& hit)
{
    return {QString::number(hit.packageNumber),
            QString::number(hit.year),
            dateTimeText(hit.savedAt),
            hit.organisation,
            hit.person.Numero,
            hit.person.Nombre,
            hit.person.PrimerApellido,
            hit.person.SegundoApellido,
            hit.person.Identificador,
            request::documentSummary(hit.person.Documentos),
            hit.file,
            hit.fileMissing ? fileMissingMark() : QString()};
}

// Searches the whole list by identifier before it looks at names, so a match by identifier in row
// 5 wins over a match by names in row 2. Blanks at the ends are ignored, but case and accents
// count in both comparisons.
int rowOfPerson(const std::vector<request::TDatos>& persons, const request::TDatos& found)
{
    const auto sameNames = [&found](const request::TDatos& p) {
        return p.Nombre.trimmed() == found.Nombre.trimmed() &&
               p.PrimerApellido.trimmed() == found.PrimerApellido.trimmed() &&
               p.SegundoApellido.trimmed() == found.SegundoApellido.trimmed();
    };
    const QString identifier = found.Identificador.trimmed();
    auto at = std::find_if(persons.begin(), persons.end(), [&identifier](const request::TDatos& p) {
        // Without the test for empty, a person registered with no identifier would match the first
        // row whose identifier is blank, whoever that is.
        return !identifier.isEmpty() && p.Identificador.trimmed() == identifier;
    });
    // Reached also when `found` has an identifier that no row holds, for instance one corrected
    // since it was registered; the names then decide.
    if (at == persons.end())
        at = std::find_if(persons.begin(), persons.end(), sameNames);
    return at == persons.end() ? -1 : static_cast<int>(at - persons.begin());
}

QStringList packageColumns()
{
    return {QStringLiteral("Paquete"),  QStringLiteral("Fecha"),      QStringLiteral("Organismo"),
            QStringLiteral("Personas"), QStringLiteral("Documentos"), QStringLiteral("Archivo"),
            QStringLiteral("Aviso")};
}

QStringList packageCells(const PackageRow& row)
{
    return {QString::number(row.number),
            dateTimeText(row.savedAt),
            row.organisation,
            QString::number(row.persons),
            QString::number(row.documents),
            row.file,
            row.warning};
}

// One pass that relies on the rows being sorted by number: repeats are looked for only in the
// neighbouring rows, and gaps by comparing each number with the one expected next.
void markPackageWarnings(std::vector<PackageRow>& rows)
{
    // Starting at 1 lets the first row report a gap too: when it is number 3, it gets "Faltan los
    // paquetes 1 y 2".
    int expected = 1; // the next number after those seen
    for (std::size_t i = 0; i < rows.size(); ++i) {
        PackageRow& row = rows[i];
        QStringList marks;
        const bool repeated = (i > 0 && rows[i - 1].number == row.number) ||
                              (i + 1 < rows.size() && rows[i + 1].number == row.number);
        if (row.number > expected) {
            // With 4 expected, number 5 names only 4, number 6 names "4 y 5", and number 8 names
            // "4 a 7".
            if (row.number - 1 == expected)
                marks << QStringLiteral("Falta el paquete %1").arg(expected);
            else if (row.number - 2 == expected)
                marks << QStringLiteral("Faltan los paquetes %1 y %2").arg(expected).arg(row.number - 1);
            else
                marks << QStringLiteral("Faltan los paquetes %1 a %2").arg(expected).arg(row.number - 1);
        }
        if (repeated)
            marks << QStringLiteral("Número repetido");
        // A reservation says in its own words whether the workbook exists, so fileMissingMark() is
        // left to the rows without one.
        if (row.reservedBy)
            marks << QStringLiteral("Reservado por %1 en %2, %3")
                         .arg(row.reservedBy->user, row.reservedBy->computer,
                              row.fileMissing ? QStringLiteral("sin libro")
                                              : QStringLiteral("libro sin anotar en el registro"));
        else if (row.fileMissing)
            marks << fileMissingMark();
        // Never goes down, so a gap is told once: after a first row numbered 3 it is 4, and a
        // second row numbered 3 gets only the mark of the repeat.
        expected = std::max(expected, row.number + 1);
        // Replaces the warning the row had, so marking the same rows again does not pile up texts;
        // a row with no marks ends with an empty one.
        row.warning = marks.join(QStringLiteral("; "));
    }
}

QString earlierSendingQuestion(const EarlierSending& sending, SendingCommand command)
{
    // Who was sent, so that an identifier typed wrong shows as someone else.
    QStringList names;
    for (const QString& name :
         {sending.person.Nombre, sending.person.PrimerApellido, sending.person.SegundoApellido}) {
        // Skipping a blank name keeps the join from leaving two spaces in a row.
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
    }
    QString who = names.join(QLatin1Char(' '));
    // The comma goes in only when a name stands before it, so that a sending without names starts
    // with the organisation.
    if (!sending.organisation.trimmed().isEmpty())
        who += (who.isEmpty() ? QString() : QStringLiteral(", ")) + sending.organisation.trimmed();
    // All the values go into a single arg() call, which replaces the markers in one pass: a "%1"
    // typed inside a name or organisation is shown as it is and not filled in by a later value.
    return QStringLiteral("La persona con %1 %2 ya se incluyó en el paquete %3 del %4: %5 (%6). "
                          "¿Desea %7 de todos modos?")
        .arg(smallFirstLetter(sending.person.TipoIdentif), sending.person.Identificador,
             QString::number(sending.packageNumber), dateText(sending.savedAt), who,
             request::documentSummary(sending.person.Documentos),
             command == SendingCommand::Modify ? QStringLiteral("guardarla") : QStringLiteral("agregarla"));
}

QString earlierSendingRemark(const EarlierSending& sending)
{
    return QStringLiteral("Ya se incluyó en el paquete %1 del %2")
        .arg(sending.packageNumber)
        .arg(sending.savedAt.toString(QStringLiteral("dd/MM/yyyy")));
}

QString packageUseQuestion(const PackageUse& use)
{
    // Carries its own leading space because %5 follows the file directly; with no user the
    // sentence goes on without a gap.
    const QString who =
        use.user.isEmpty() ? QString() : QStringLiteral(" (por %1 en %2)").arg(use.user, use.computer);
    return QStringLiteral("El paquete %1 de %2 ya se guardó el %3 en %4%5. "
                          "¿Desea guardar esta solicitud con el mismo número?")
        .arg(QString::number(use.packageNumber), QString::number(use.year), dateText(use.savedAt), use.file,
             who);
}

} // namespace registry
