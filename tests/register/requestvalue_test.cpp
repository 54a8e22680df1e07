// The request value and the forms the workbook and the draft keep of it.
#include "registerfixture.h"
#include "request/request.h"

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

    // The workbook keeps neither "Comparece" nor the type: the type comes back from the identifier.
    const workbook::Request saved = request::toWorkbook(typed);
    ASSERT_EQ(saved.persons.size(), 2u);
    EXPECT_EQ(saved.persons[0].documentos, QStringLiteral("2NACIM,1ANTPEN"));
    EXPECT_EQ(saved.persons[0].remark, QStringLiteral("Trae el original"));
    const request::Request read = request::fromWorkbook(saved, 17, 2026);
    EXPECT_EQ(read.packageNumber, 17);
    EXPECT_EQ(read.packageYear, 2026);
    EXPECT_TRUE(read.saved());
    request::Request expected = typed;
    expected.packageNumber = 17;
    expected.packageYear = 2026;
    expected.persons[0].Comparece = false;
    EXPECT_EQ(read, expected);
    EXPECT_EQ(request::toWorkbook(read), saved);
}
