// The questions about remarks that do not fit the printed form.
#include "request/remarkwarnings.h"

#include <QStringList>

namespace request
{

QString remarkTooLongQuestion(bool modifying)
{
    return QStringLiteral("La observación no cabe en su línea del formulario: se imprimirá con letra más "
                          "pequeña. ¿Desea %1 la persona con esta observación?")
        .arg(modifying ? QStringLiteral("modificar") : QStringLiteral("agregar"));
}

QString remarksBelowFormQuestion(const std::vector<TDatos>& persons)
{
    int withRemarks = 0;
    QStringList below;
    for (const TDatos& datos : persons) {
        if (datos.Observaciones.isEmpty())
            continue;
        // Persons without remarks use up no line, so with 11 lines the first person named is the
        // twelfth who has a remark, wherever that person stands in the request.
        if (++withRemarks > kRemarkLinesInForm) {
            QStringList name = {datos.Nombre, datos.PrimerApellido, datos.SegundoApellido};
            // Empty name parts are dropped before joining, so a missing second surname leaves no
            // stray blank.
            name.removeAll(QString());
            below << name.join(QLatin1Char(' '));
        }
    }
    if (below.isEmpty())
        return QString();
    // The three texts go into one arg call, which replaces the markers in a single pass; with
    // chained calls a "%2" typed in a person's name would be taken for a marker.
    return QStringLiteral("Hay %1 personas con observaciones y el formulario tiene %2 líneas para ellas. "
                          "En el libro, las observaciones de estas personas quedan debajo de las firmas, "
                          "fuera del formulario (al imprimir la solicitud con «Imprimir» se ponen todas "
                          "dentro):\n%3\n¿Desea guardar la solicitud de todos modos?")
        .arg(QString::number(withRemarks), QString::number(kRemarkLinesInForm),
             below.join(QLatin1Char('\n')));
}

} // namespace request
