// The full 30-person request both workbook benchmarks work on, built and protected as a save does.
#pragma once

#include "workbook/requestform.h"
#include "workbook/xlsformat.h"

#include <QByteArray>
#include <QString>

namespace bench
{

inline workbook::RequestContent fullRequest()
{
    workbook::RequestContent content;
    content.organisation = QStringLiteral("INSTITUTO SUPERIOR DE CERÁMICA ARTÍSTICA DEL VALLE");
    content.studyDocuments = true;
    content.packageNumber = 17;
    content.dateText = QStringLiteral("05 / 03 / 2024");
    content.requester = QStringLiteral("Marta Elena Quintana Ruiz");
    content.processor = QStringLiteral("Rolando Fuentes Abreu");
    for (int k = 0; k < 30; ++k) {
        const QString numero = QString::number(1201 + k);
        content.personRows.push_back({numero, QStringLiteral("Nombre %1").arg(k),
                                      QStringLiteral("Echevarría"), QStringLiteral("Núñez"),
                                      QStringLiteral("850101%1").arg(10000 + k), QStringLiteral("2TU,1CN"),
                                      QStringLiteral("3")});
        if (k % 3 == 1)
            content.remarkLines << numero + QStringLiteral("- Trae el original y dos copias");
    }
    return content;
}

// The bytes a save writes for `content`: the drawn form, the request, sheet and workbook protected.
inline QByteArray buildAndWrite(const workbook::RequestContent& content, const QString& password)
{
    workbook::Application app;
    workbook::Workbook& book = app.WorkBooks().Add(1);
    workbook::Worksheet& sheet = book.WorkSheets(1);
    workbook::Plantilla(app);
    workbook::fillRequest(sheet, content);
    sheet.Protect(password);
    book.Protect(password);
    return workbook::writeXls(book);
}

} // namespace bench
