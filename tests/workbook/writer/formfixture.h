// A request form as the save builds it, for the writer tests.
#pragma once

#include "workbook/requestformcells.h"

#include <QStringList>

namespace writertest
{

// `persons` rows of invented texts (count k % 4 + 1 for person k from 0), remarks on every
// second person; accented and non-Latin-1 characters included.
inline workbook::RequestContent sampleContent(int persons)
{
    workbook::RequestContent content;
    content.organisation = QStringLiteral("ADMINISTRACIÓN CENTRAL");
    content.studyDocuments = true;
    content.packageNumber = 45;
    content.dateText = QStringLiteral("05 / 03 / 2024");
    content.requester = QStringLiteral("Marta Núñez");
    content.processor = QStringLiteral("Zoë Ωmega");
    for (int k = 0; k < persons; ++k) {
        const QString numero = k == 2 ? QStringLiteral("Fam") : QString::number(100 + k);
        content.personRows.push_back({numero, QStringLiteral("Nombre %1").arg(k), QStringLiteral("Peña"),
                                      k == 4 ? QString() : QStringLiteral("Agüero"),
                                      QStringLiteral("850101%1").arg(10000 + k), QStringLiteral("2TU,1CN"),
                                      QString::number(k % 4 + 1)});
        if (k % 2 == 0)
            content.remarkLines << numero + QStringLiteral("- Observación ") + QString::number(k);
    }
    return content;
}

// A new workbook in `app` with the form drawn, `content` filled in and both protections set.
inline workbook::Workbook& buildForm(workbook::Application& app, const workbook::RequestContent& content,
                                     const QString& password = QStringLiteral("12345678"))
{
    workbook::Workbook& book = app.WorkBooks().Add(1);
    workbook::Plantilla(app);
    workbook::fillRequest(book.WorkSheets(1), content);
    book.WorkSheets(1).Protect(password);
    book.Protect(password);
    return book;
}

} // namespace writertest
