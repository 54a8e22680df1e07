// Saves a request of thirty persons with long accented texts exactly as the program saves one,
// for the checks in real spreadsheet programs: write_accented_request OUT.xls
#include "workbook/protectionpassword.h"
#include "workbook/requestform.h"

#include <QString>
#include <cstdio>

namespace
{

workbook::RequestContent accentedRequest()
{
    workbook::RequestContent content;
    content.organisation = QStringLiteral("CONSEJERÍA DE EDUCACIÓN Y CIENCIA");
    content.studyDocuments = true;
    content.packageNumber = 128;
    content.dateText = QStringLiteral("09 / 11 / 2024");
    for (int k = 1; k <= 30; ++k) {
        const QString two = QStringLiteral("%1").arg(k, 2, 10, QChar('0'));
        content.personRows.push_back({QString::number(k), "Íñigo Ángel " + two, "Muñoz", "Álvarez-Güell",
                                      "810000000" + two, QStringLiteral("1ÑA,2ÜB"), QStringLiteral("3")});
        if (k % 3 == 1)
            content.remarkLines.append(QString::number(k) + "- ¿Trae el título? Sí, compulsado " + two);
    }
    // One remark longer than a whole record in one-byte characters, one in two-byte characters.
    content.remarkLines[0] = "1- " + QStringLiteral("Añoranza ¿útil? ").repeated(600);
    content.remarkLines[1] = "4- " + QStringLiteral("Ő€ ñandú ").repeated(700);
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
    try {
        workbook::saveRequest(accentedRequest(), QString::fromLocal8Bit(argv[1]),
                              workbook::protectionPassword());
    } catch (const workbook::WorkbookError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 2;
    }
    return 0;
}
