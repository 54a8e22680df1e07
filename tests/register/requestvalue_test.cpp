// The request value and the forms the workbook and the draft keep of it.
#include "registerfixture.h"
#include "request/request.h"
#include "request/requestdraft.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"
#include "workbook/xlsformat.h"

#include <gtest/gtest.h>

using registertest::person;

TEST(RequestValue, TheWorkbookAndTheDraftKeepTheSameRequest)
{
    request::Request typed = registertest::requestOf(0, {});
    typed.studyDocuments = true;
    request::TDatos ci = person("José", "Pérez", "Núñez", "85010112345", reference::kCarneIdentidad);
    ci.Observaciones = QStringLiteral("Trae el original");
    request::TDatos passport =
        person("Ana", "Ruiz", "", "B123456", reference::kPasaporteCubano, {QStringLiteral("Sin Documentos")});
    passport.Numero = QStringLiteral("Menor");
    passport.CantDoc = 0;
    passport.Comparece = false;
    typed.persons = {ci, passport};

    const QDateTime when = registertest::at(2026, 12, 16);
    const request::RequestDraft draft = request::toDraft(typed, when);
    EXPECT_EQ(draft.savedAt, when);
    EXPECT_EQ(request::fromDraft(draft), typed);

    // The workbook keeps neither "Comparece" nor the type: the type comes back from the identifier,
    // and "Comparece" from the folio number (the person of folio 12 attends, the "Menor" does not).
    request::Request numbered = typed;
    numbered.packageNumber = 17;
    numbered.packageYear = 2026;
    const QString password = workbook::protectionPassword();
    const QByteArray bytes = workbook::requestBytes(numbered, QStringLiteral("16 / 12 / 2026"), password);
    const std::unique_ptr<workbook::Workbook> book = workbook::readXls(bytes).value;
    EXPECT_EQ(book->WorkSheets(1).text(7, 6), QStringLiteral("2NACIM,1ANTPEN"));
    EXPECT_EQ(book->WorkSheets(1).text(40, 1), QStringLiteral("12- Trae el original"));
    const workbook::RequestReading reading = workbook::readRequestBytes(bytes, password);
    ASSERT_FALSE(reading.refusal);
    const request::Request& read = reading.request;
    EXPECT_EQ(read.packageNumber, 17);
    EXPECT_EQ(read.packageYear, 2026);
    EXPECT_TRUE(read.saved());
    EXPECT_EQ(read, numbered);
    EXPECT_TRUE(workbook::sameOnForm(read, typed));
}
