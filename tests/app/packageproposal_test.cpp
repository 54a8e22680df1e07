// The package number "Salvar" proposes and the questions whose "Sí" would repeat a number or a
// person: a request opened is proposed its own number and file, any other the first number the
// register does not hold for the year; "No" is every such question's default; the warning about a
// person sent before names who was sent.
#include "app/widgets/droplists.h"
#include "clerksteps.h"
#include "windowfixture.h"

#include "reference/settings.h"
#include "register/folderimport.h"
#include "request/request.h"
#include "support/savedperson.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"

#include <QDir>
#include <QFile>
#include <QTest>

using clerksteps::kOrganismo;

namespace
{

} // namespace

class PackageProposalTest : public WindowFixture
{
  protected:
    void SetUp() override
    {
        keepsRegister = true;
        WindowFixture::SetUp();
    }
    void chooseOrganisationAndNames()
    {
        toolkit::setComboText(ui.ComboBox3, kOrganismo);
        ui.LabeledEdit6->setText(QStringLiteral("Marta Solís"));
        ui.LabeledEdit7->setText(QStringLiteral("Luis Ñáñez"));
    }
    // A request of one person, whose passport is `identifier`, saved as `file` with the number
    // `number` (0: as proposed); the number the dialog proposed.
    int saveOne(const QString& file, const QString& identifier, int number = 0)
    {
        chooseOrganisationAndNames();
        addPerson({.folio = "1", .identificador = identifier});
        prompts.packageAnswers.push_back(number);
        prompts.saveNames.push_back(path(file));
        ui.Salvar1->trigger();
        EXPECT_TRUE(QFile::exists(path(file))) << file.toStdString();
        return prompts.proposedNumbers.value(prompts.proposedNumbers.size() - 1, -1);
    }
    void open(const QString& file)
    {
        prompts.openNames.push_back(path(file));
        ui.Abrir1->trigger();
        ASSERT_EQ(personCount(), 1) << prompts.errors.join('|').toStdString();
    }
    // The package number a saved workbook carries (C3).
    static int packageOf(const QString& file)
    {
        const workbook::RequestReading reading = workbook::readRequest(file, workbook::protectionPassword());
        return reading.refusal ? -1 : reading.request.packageNumber;
    }
};

// Save 1, 2 and 3; open 2 and save it: 2 is proposed in its own file, nothing is asked, and the
// sequence stays where it was. Saved under another name, the same number is asked about, "No"
// being the default.
TEST_F(PackageProposalTest, AnOpenedRequestIsProposedItsOwnNumberAndFile)
{
    EXPECT_EQ(saveOne("uno.xls", "A1"), 1);
    EXPECT_EQ(saveOne("dos.xls", "A2"), 2);
    EXPECT_EQ(saveOne("tres.xls", "A3"), 3);
    ASSERT_EQ(setting(reference::kKeyOrden), "4");

    open("dos.xls");
    ui.LabeledEdit6->setText(QStringLiteral("Marta Solís Gil"));
    prompts.packageAnswers.push_back(0);
    prompts.saveNames.push_back(path("dos.xls"));
    ui.Salvar1->trigger();
    EXPECT_EQ(prompts.proposedNumbers.last(), 2);
    EXPECT_EQ(prompts.saveStarts.last(), path("dos.xls")) << "its own folder and name";
    EXPECT_EQ(personCount(), 0) << prompts.errors.join('|').toStdString();
    EXPECT_TRUE(prompts.questions.isEmpty()) << prompts.questions.join('|').toStdString();
    EXPECT_EQ(packageOf(path("dos.xls")), 2);
    EXPECT_EQ(setting(reference::kKeyOrden), "4") << "the sequence is not lowered";

    // A new request starts from the sequence, and from no file: its package's name is proposed.
    EXPECT_EQ(saveOne("cuatro.xls", "A4"), 4);
    EXPECT_EQ(prompts.saveStarts.last(), path("Solicitudes/2026/Paquete 4 - ") + kOrganismo + ".xls");

    // The opened request saved as another file repeats its number: asked, "No" the default.
    open("tres.xls");
    prompts.packageAnswers.push_back(0);
    prompts.saveNames.push_back(path("tres-copia.xls"));
    prompts.yesNo.push_back(false);
    ui.Salvar1->trigger();
    ASSERT_EQ(prompts.defaultNoQuestions.size(), 1) << prompts.questions.join('|').toStdString();
    EXPECT_TRUE(prompts.defaultNoQuestions[0].startsWith(QStringLiteral("El paquete 3 de 2026 ya se guardó")))
        << prompts.defaultNoQuestions[0].toStdString();
    EXPECT_FALSE(QFile::exists(path("tres-copia.xls")));
}

// The proposal is the first number at or above the settings' next one that the register does not
// hold for the year: a number lowered by the clerk still sets the sequence, but nothing the
// register holds is proposed again.
TEST_F(PackageProposalTest, TheProposalSkipsWhatTheRegisterHolds)
{
    EXPECT_EQ(saveOne("p1.xls", "P1"), 1);
    EXPECT_EQ(saveOne("p2.xls", "P2"), 2);
    EXPECT_EQ(saveOne("p3.xls", "P3"), 3);

    // 2 typed, "Sí" to the register's question: the sequence drops to 3, the proposal skips 3.
    prompts.yesNo.push_back(true);
    EXPECT_EQ(saveOne("otro2.xls", "Q2", 2), 4);
    ASSERT_EQ(prompts.defaultNoQuestions.size(), 1) << prompts.questions.join('|').toStdString();
    EXPECT_TRUE(
        prompts.defaultNoQuestions[0].startsWith(QStringLiteral("El paquete 2 de 2026 ya se guardó")));
    EXPECT_EQ(setting(reference::kKeyOrden), "3");
    EXPECT_EQ(proposedNumber(*window), 4);

    // 5, 6 and 8 typed; then the settings put back at 4, as an older copy of them would be.
    for (const int number : {5, 6, 8})
        saveOne(QStringLiteral("p%1.xls").arg(number), QStringLiteral("P%1").arg(number), number);
    EXPECT_EQ(proposedNumber(*window), 9);
    startWithPackageNumber(4);
    EXPECT_EQ(saveOne("p4.xls", "P4"), 4);
    EXPECT_EQ(proposedNumber(*window), 7) << "5 and 6 are held";
    EXPECT_EQ(saveOne("p7.xls", "P7"), 7);
    EXPECT_EQ(proposedNumber(*window), 9) << "8 is held";
    EXPECT_EQ(prompts.defaultNoQuestions.size(), 1) << "nothing held was proposed";
}

// A new installation, its register filled with "Incorporar carpeta…" from a folder of packages 1 to
// 56 of this year: the next proposal is 57.
TEST_F(PackageProposalTest, AfterAFolderIsIncorporatedTheProposalFollowsIt)
{
    const QString folder = path("paquetes");
    ASSERT_TRUE(QDir().mkpath(folder));
    request::Request saved;
    saved.organisation = kOrganismo;
    saved.requester = QStringLiteral("Marta Solís");
    saved.processor = QStringLiteral("Luis Ñáñez");
    for (int number = 1; number <= 56; ++number) {
        saved.persons = {support::savedPerson(QStringLiteral("1"), QStringLiteral("Ana"),
                                              QStringLiteral("Pérez"), QString(),
                                              QStringLiteral("X%1").arg(number), QStringLiteral("1AB"), 1)};
        saved.packageNumber = number;
        ASSERT_TRUE(workbook::saveRequest(saved, QStringLiteral("10 / 11 / 2026"),
                                          folder + QStringLiteral("/paquete %1.xls").arg(number),
                                          workbook::protectionPassword())
                        .ok());
    }
    EXPECT_EQ(proposedNumber(*window), 1);
    prompts.folderNames.push_back(folder);
    ui.IncorporarCarpeta1->trigger();
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
    EXPECT_EQ(proposedNumber(*window), 57);
}

// "Agregar" and "Modificar" name the person the register holds for the identifier typed, with the
// command's verb; "No", the default of that question and of the folio question, adds nothing.
TEST_F(PackageProposalTest, ThePersonWarningNamesWhoWasSentAndNoIsItsDefault)
{
    chooseOrganisationAndNames();
    addPerson({.folio = "1",
               .nombre = QStringLiteral("José"),
               .primerApellido = QStringLiteral("Pérez"),
               .segundoApellido = QStringLiteral("Núñez"),
               .identificador = QStringLiteral("85010112345"),
               .tipo = QStringLiteral("Carné de identidad"),
               .documents = {{QStringLiteral("AB:Acta de nacimiento1"), 2}}});
    prompts.packageAnswers.push_back(0);
    prompts.saveNames.push_back(path("enero.xls"));
    ui.Salvar1->trigger();
    ASSERT_EQ(personCount(), 0) << prompts.errors.join('|').toStdString();

    const QString sent = QStringLiteral("La persona con carné de identidad 85010112345 ya se incluyó en el "
                                        "paquete 1 del 16/12/2026: José Pérez Núñez, %1 (2AB). ¿Desea %2 de "
                                        "todos modos?")
                             .arg(kOrganismo);
    // A mistyped identity card under "Agregar".
    const PersonInput mistyped{.folio = "2",
                               .nombre = QStringLiteral("Josefa"),
                               .primerApellido = QStringLiteral("Ruiz"),
                               .identificador = QStringLiteral("85010112345"),
                               .tipo = QStringLiteral("Carné de identidad")};
    prompts.yesNo.push_back(false);
    addPerson(mistyped);
    EXPECT_EQ(prompts.defaultNoQuestions, QStringList{sent.arg(QStringLiteral("agregarla"))});
    EXPECT_EQ(personCount(), 0);

    // The same identity card given to a person of the request under "Modificar".
    prompts.defaultNoQuestions.clear();
    addPerson({.folio = "2", .nombre = QStringLiteral("Josefa"), .identificador = QStringLiteral("K123")});
    ASSERT_EQ(personCount(), 1);
    clickRow(0);
    ui.LabeledEdit5->setText(QStringLiteral("85010112345"));
    toolkit::setComboText(ui.ComboBox2, QStringLiteral("Carné de identidad"));
    prompts.yesNo.push_back(false);
    ui.Modificar1->click();
    EXPECT_EQ(prompts.defaultNoQuestions, QStringList{sent.arg(QStringLiteral("guardarla"))});
    EXPECT_EQ(cell(4, 0), QStringLiteral("K123")) << "\"No\" keeps the row as it was";

    // A folio number given twice is asked about with "No" as the default too.
    prompts.defaultNoQuestions.clear();
    prompts.yesNo.push_back(false);
    addPerson({.folio = "2", .identificador = QStringLiteral("K456")});
    ASSERT_EQ(prompts.defaultNoQuestions.size(), 1);
    EXPECT_TRUE(prompts.defaultNoQuestions[0].startsWith(QStringLiteral("El número de folio 2 ya está")));
    EXPECT_EQ(personCount(), 1);
}
