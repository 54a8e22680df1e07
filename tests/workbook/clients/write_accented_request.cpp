// Saves a request of thirty persons with long accented texts exactly as the program saves one,
// for the checks in real spreadsheet programs: write_accented_request OUT.xls
#include "request/documentlist.h"
#include "request/entryvalidation.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"

#include <QString>
#include <cstdio>

namespace
{

request::Request accentedRequest()
{
    request::Request content;
    content.organisation = QStringLiteral("CONSEJERÍA DE EDUCACIÓN Y CIENCIA");
    content.studyDocuments = true;
    content.packageNumber = 128;
    for (int k = 1; k <= 30; ++k) {
        const QString two = QStringLiteral("%1").arg(k, 2, 10, QChar('0'));
        request::TDatos person;
        person.Numero = QString::number(k);
        person.Nombre = "Íñigo Ángel " + two;
        person.PrimerApellido = "Muñoz";
        person.SegundoApellido = "Álvarez-Güell";
        person.Identificador = "810000000" + two;
        person.TipoIdentif = request::ObtenerTipoIdentif(person.Identificador);
        person.Documentos = request::splitSummary(QStringLiteral("1ÑA,2ÜB"));
        person.CantDoc = 3;
        if (k % 3 == 1)
            person.Observaciones = "¿Trae el título? Sí, compulsado " + two;
        content.persons.push_back(person);
    }
    // One remark longer than a whole record in one-byte characters, one in two-byte characters.
    content.persons[0].Observaciones = QStringLiteral("Añoranza ¿útil? ").repeated(600);
    content.persons[3].Observaciones = QStringLiteral("Ő€ ñandú ").repeated(700);
    content.requester = QStringLiteral("Begoña Iñárritu Peñalosa");
    content.processor = QStringLiteral("Ramón Ñúñez Ibáñez");
    return content;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_accented_request OUT.xls\n");
        return 2;
    }
    const reference::Result<> saved =
        workbook::saveRequest(accentedRequest(), QStringLiteral("09 / 11 / 2024"),
                              QString::fromLocal8Bit(argv[1]), workbook::protectionPassword());
    if (!saved.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(saved.message()));
        return 2;
    }
    return 0;
}
