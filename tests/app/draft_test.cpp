// The draft of the request on screen: which changes write it, which remove it, and what the next
// start offers back.
#include "app/widgets/droplists.h"
#include "clerksteps.h"
#include "windowfixture.h"

#include "request/requestdraft.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using clerksteps::kAB;

namespace
{

// One of the study document texts. ComboBox1 offers it only while cbtipopaquete is ticked, so a
// test ticks that box before it adds a person with this document.
const QString kTU = QStringLiteral("TU:Título universitario2");

} // namespace

// Reads the draft back from the disk, so the assertions concern what a later start would find
// there and not what the window holds in memory.
class DraftTest : public WindowFixture
{
  protected:
    QString draftFile() const { return path(QStringLiteral("FileInitostrevia.borrador")); }
    bool draftExists() const { return QFile::exists(draftFile()); }
    // Parses the file afresh at each call, so two calls in a row may differ once the window has
    // written in between. An unreadable or unparsable file is recorded as a failure and yields an
    // empty draft. ADD_FAILURE is used because the ASSERT macros return without a value, which a
    // function with a result can't do.
    request::RequestDraft draft() const
    {
        QFile file(draftFile());
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no draft";
            return {};
        }
        QString error;
        std::optional<request::RequestDraft> parsed = request::parseDraft(file.readAll(), &error);
        if (!parsed) {
            ADD_FAILURE() << error.toStdString();
            return {};
        }
        return *parsed;
    }
    void clickAgregar() { QTest::mouseClick(ui.Agregar1, Qt::LeftButton); }
    // Chooses as a clerk does: QComboBox emits activated for a key press, but not when the program
    // sets the index. Each Down moves one entry further, so a second press gives a different
    // organisation.
    void chooseOrganisationByKeyboard()
    {
        ui.ComboBox3->setFocus();
        QTest::keyClick(ui.ComboBox3, Qt::Key_Down);
    }
    void setNames()
    {
        ui.LabeledEdit6->setText(QStringLiteral("Marta Solís"));
        ui.LabeledEdit7->setText(QStringLiteral("Luis Ñáñez"));
    }
    // Three persons of every kind: attending with a folio, a relation word without documents, and
    // remarks with blanks.
    void addVariedPersons()
    {
        // The leading zeros, the comma and the quotation marks are there to be lost or broken if
        // the draft converted the folio to a number or failed to escape its text.
        addPerson({.folio = "0012",
                   .segundoApellido = "Ruiz",
                   .identificador = "85010112345",
                   .tipo = QStringLiteral("Carné de identidad"),
                   .documents = {{kTU, 2}},
                   .observaciones = "trae copia, \"legalizada\""});
        addPerson({.folio = "13",
                   .identificador = "A123456",
                   .tipo = "Pasaporte cubano",
                   .documents = {{QStringLiteral("Sin Documentos"), 1}}});
        // Blanks at both ends of the name and double blanks in the remarks show up as a difference
        // if writing or reading the draft trims or simplifies the text.
        addPerson({.comparece = false,
                   .relation = "Fam",
                   .nombre = "  Ana María ",
                   .identificador = "12345",
                   .tipo = QStringLiteral("Número de factura"),
                   .documents = {{kTU, 1}},
                   .observaciones = "  dos  blancos "});
        // ASSERT in a helper leaves only the helper. The calling test runs on, with the failure
        // recorded.
        ASSERT_EQ(personCount(), 3) << prompts.informed.join('|').toStdString();
    }
};

TEST_F(DraftTest, EachChangeOfTheRequestReachesTheDraftAndTypingDoesNotUntilAPause)
{
    chooseOrganisationByKeyboard();
    EXPECT_FALSE(draftExists()) << "a request without persons keeps no draft";

    addPersons(2);
    ASSERT_TRUE(draftExists());
    request::RequestDraft kept = draft();
    // The size is asserted before persons are indexed, so a short draft ends the test here instead
    // of reading past its end.
    ASSERT_EQ(kept.request.persons.size(), 2u);
    EXPECT_EQ(kept.request.persons[0].Comparece, true);
    EXPECT_EQ(kept.request.persons[0].TipoIdentif, QStringLiteral("Otro pasaporte"));
    EXPECT_EQ(kept.request.organisation, ui.ComboBox3->currentText());

    // A person still being typed is not part of the request.
    ui.LabeledEdit2->setText(QStringLiteral("Sin agregar"));
    // Changing the organisation makes the window write a new draft while LabeledEdit2 holds typed
    // text. The count of 2 read afterwards shows that the write left the unfinished person out.
    QTest::keyClick(ui.ComboBox3, Qt::Key_Down);
    EXPECT_EQ(draft().request.organisation, ui.ComboBox3->currentText()) << "the organisation chosen";
    EXPECT_EQ(draft().request.persons.size(), 2u);

    // A name reaches the draft after a pause, not at every key.
    QTest::keyClicks(ui.LabeledEdit6, QStringLiteral("Marta"));
    // Read right after the five keys, the file still has the empty name of the last write.
    // qWaitFor then runs the event loop for up to 4000 ms and rereads the file at each turn, so a
    // moment without a readable draft would also fail the test.
    EXPECT_EQ(draft().request.requester, QString());
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return draft().request.requester == QStringLiteral("Marta"); }, 4000));

    // Modificar1 works on the current row, so the second person is loaded first. Only the surname
    // is then replaced in the editors.
    clickRow(1);
    ui.LabeledEdit3->setText(QStringLiteral("Cambiado"));
    QTest::mouseClick(ui.Modificar1, Qt::LeftButton);
    EXPECT_EQ(draft().request.persons[1].PrimerApellido, QStringLiteral("Cambiado"));

    // Deleting row 0 moves the corrected person from index 1 to index 0, which is why "Cambiado"
    // is looked for there. The next deletion takes the last person and with it the file.
    selectRows(0, 0);
    ui.Eliminar1->trigger();
    ASSERT_EQ(draft().request.persons.size(), 1u);
    EXPECT_EQ(draft().request.persons[0].PrimerApellido, QStringLiteral("Cambiado"));
    selectRows(0, 0);
    ui.Eliminar1->trigger();
    EXPECT_FALSE(draftExists()) << "the clerk deleted every person";
}

TEST_F(DraftTest, ASavedOrEmptiedRequestTakesItsDraftAlongAndAFailedSaveKeepsIt)
{
    toolkit::setComboText(ui.ComboBox3, QStringLiteral("ARCHIVO CENTRAL"));
    setNames();
    addPersons(2);
    // A folder that bears the name of the workbook makes the save fail, since no file can be
    // written in its place.
    QDir(dir.path()).mkdir(QStringLiteral("carpeta.xls"));
    // The answers are queued before the action because trigger() runs the whole save, dialogs
    // included, before it returns.
    prompts.packageAnswers.push_back(0);
    prompts.saveNames.push_back(path(QStringLiteral("carpeta.xls")));
    ui.Salvar1->trigger();
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(draft().request.persons.size(), 2u) << "a failed save keeps the draft";

    prompts.packageAnswers.push_back(0);
    prompts.saveNames.push_back(path(QStringLiteral("saved.xls")));
    ui.Salvar1->trigger();
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("saved.xls"))));
    EXPECT_FALSE(draftExists()) << "a saved request leaves no draft";

    // The study box switched under persons empties the request, and its draft.
    addPersons(1);
    ASSERT_TRUE(draftExists());
    prompts.yesNo.push_back(true);
    // The point lies near the left edge, on the box itself. mouseClick aims at the middle of the
    // widget by default, which can miss the clickable part of a check box whose text is short.
    QTest::mouseClick(ui.cbtipopaquete, Qt::LeftButton, {}, QPoint(6, ui.cbtipopaquete->height() / 2));
    ASSERT_TRUE(ui.cbtipopaquete->isChecked());
    EXPECT_FALSE(draftExists());

    // "No" to the question of "Abrir" with the file dialog cancelled keeps the request and its
    // draft; a workbook read in its place takes the draft along, since its file keeps it.
    addPerson({.folio = "1", .identificador = "X1", .documents = {{kTU, 1}}});
    ASSERT_TRUE(draftExists());
    prompts.yesNoCancel.push_back(Prompts::Answer::No);
    prompts.openNames.push_back(QString()); // the file dialog cancelled
    ui.Abrir1->trigger();
    EXPECT_EQ(personCount(), 1);
    EXPECT_EQ(draft().request.persons.size(), 1u);
    prompts.yesNoCancel.push_back(Prompts::Answer::No);
    prompts.openNames.push_back(path(QStringLiteral("saved.xls")));
    ui.Abrir1->trigger();
    // The request on screen had one person and the saved workbook has two, so this count shows
    // that the workbook has replaced it.
    ASSERT_EQ(personCount(), 2);
    EXPECT_FALSE(draftExists());
    // Changed after opening, it has a draft again.
    ui.LabeledEdit6->clear();
    // Return finishes the editing of the name, so the draft can be read at once. The keys alone
    // would leave it to the pause, as the first test shows.
    QTest::keyClicks(ui.LabeledEdit6, QStringLiteral("Otra persona"));
    QTest::keyClick(ui.LabeledEdit6, Qt::Key_Return);
    EXPECT_EQ(draft().request.persons.size(), 2u);
    EXPECT_EQ(draft().request.requester, QStringLiteral("Otra persona"));
}

TEST_F(DraftTest, TheNextStartOffersTheRequestBackAsItWas)
{
    toolkit::setComboText(ui.ComboBox3, QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA"));
    // The category is set before persons are added, since switching it afterwards empties the
    // request.
    QTest::mouseClick(ui.cbtipopaquete, Qt::LeftButton, {}, QPoint(6, ui.cbtipopaquete->height() / 2));
    ASSERT_TRUE(ui.cbtipopaquete->isChecked());
    setNames();
    addVariedPersons();
    ui.LabeledEdit6->setFocus();
    ui.LabeledEdit7->setFocus(); // the name's editing finished
    // Both views are kept for comparison because the grid rows don't show the remarks, while the
    // loaded persons include them.
    const QStringList rows = gridRows();
    const QList<QStringList> persons = loadedPersons();

    // The program dies: the window is gone without closing, and a new one starts.
    createWindow();
    // The old and the new window share these prompts. Clearing them makes the question counted
    // below the new window's own, and the answer has to be queued after the clearing.
    prompts.clear();
    prompts.yesNo.push_back(true);
    window->offerDraft();
    ASSERT_EQ(prompts.questions.size(), 1);
    // Only the fixed beginning and end of the question are compared; the part between them is left
    // open.
    EXPECT_TRUE(prompts.questions[0].startsWith(QStringLiteral("Hay una solicitud sin guardar del ")))
        << prompts.questions[0].toStdString();
    EXPECT_TRUE(prompts.questions[0].endsWith(QStringLiteral(" con 3 personas. ¿Desea recuperarla?")))
        << prompts.questions[0].toStdString();

    EXPECT_EQ(gridRows(), rows);
    EXPECT_EQ(personCount(), 3);
    EXPECT_EQ(ui.ComboBox3->currentText(), QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA"));
    EXPECT_TRUE(ui.cbtipopaquete->isChecked());
    EXPECT_EQ(ui.ComboBox1->findText(kTU) >= 0, true) << "the study documents are offered";
    EXPECT_EQ(ui.LabeledEdit6->text(), QStringLiteral("Marta Solís"));
    EXPECT_EQ(ui.LabeledEdit7->text(), QStringLiteral("Luis Ñáñez"));
    // With no row current, Modificar1 has no person to overwrite.
    EXPECT_EQ(currentRow(), -1);
    EXPECT_TRUE(ui.Agregar1->isEnabled());
    EXPECT_EQ(loadedPersons(), persons) << "every field of every person comes back";

    // It works like any request: the attending person loads with "Comparece" and its type.
    clickRow(0);
    EXPECT_TRUE(ui.CheckBox1->isChecked());
    EXPECT_EQ(ui.ComboBox2->currentText(), QStringLiteral("Carné de identidad"));
    prompts.packageAnswers.push_back(0);
    prompts.saveNames.push_back(path(QStringLiteral("recovered.xls")));
    ui.Salvar1->trigger();
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("recovered.xls"))))
        << prompts.errors.join('|').toStdString();
    EXPECT_FALSE(draftExists());

    createWindow();
    prompts.clear();
    window->offerDraft();
    EXPECT_TRUE(prompts.questions.isEmpty()) << "nothing is offered after the save";
}

TEST_F(DraftTest, AFullRecoveredTableDisablesAgregarAndNoDiscardsTheDraft)
{
    addPersons(30);
    ASSERT_FALSE(ui.Agregar1->isEnabled());
    createWindow();
    prompts.yesNo.push_back(true);
    window->offerDraft();
    EXPECT_EQ(personCount(), 30);
    EXPECT_FALSE(ui.Agregar1->isEnabled());

    // Accepting the offer doesn't use the draft up: this third window is asked about the same
    // thirty persons, and only the "No" removes the file.
    createWindow();
    prompts.clear();
    prompts.yesNo.push_back(false);
    window->offerDraft();
    EXPECT_EQ(prompts.questions.size(), 1);
    EXPECT_EQ(personCount(), 0);
    EXPECT_FALSE(draftExists()) << "\"No\" discards the draft";
}

TEST_F(DraftTest, ADamagedDraftIsSetAsideWithAMessage)
{
    // The text breaks off inside the list of persons, so it is not complete JSON. No person can be
    // offered from it, hence a message and no question.
    startOverDraft("{\"formato\": \"ostrevia-quendar-borrador\", \"version\": 1, \"personas\": [");
    EXPECT_TRUE(prompts.questions.isEmpty());
    ASSERT_EQ(prompts.informed.size(), 1);
    EXPECT_TRUE(prompts.informed[0].startsWith(
        QStringLiteral("El borrador de una solicitud sin guardar no se pudo leer (el texto está dañado).")))
        << prompts.informed[0].toStdString();
    // The damaged text is kept under another name, which frees the draft's own name for the person
    // added below.
    EXPECT_EQ(setAsideDrafts().size(), 1);
    EXPECT_FALSE(draftExists());
    addPersons(1);
    EXPECT_EQ(draft().request.persons.size(), 1u) << "drafts go on after the damaged one";
}

TEST_F(DraftTest, ASecondCopyKeepsNoDraftAndSaysSoOnce)
{
    addPersons(1);
    const request::RequestDraft first = draft();
    // The same folder as the first window's, so both copies would use the same draft file.
    WindowEnvironment environment;
    environment.appDir = dir.path() + QLatin1Char('/');
    environment.today = [this] { return today; };
    // Separate prompts tell the second copy's messages from the first's.
    FakePrompts otherPrompts;
    TForm1 second(otherPrompts, environment);
    second.offerDraft();
    second.offerDraft();
    ASSERT_EQ(otherPrompts.informed.size(), 1);
    EXPECT_TRUE(otherPrompts.informed[0].contains(QStringLiteral("no guarda borrador")));
    EXPECT_TRUE(otherPrompts.questions.isEmpty()) << "the first copy's draft is not offered";
    addPerson(second, {.folio = "9",
                       .nombre = "Otra",
                       .primerApellido = "Persona",
                       .identificador = "B999999",
                       .documents = {{kAB, 1}}});
    ASSERT_EQ(FormControls(second).personCount(), 1) << otherPrompts.informed.join('|').toStdString();
    EXPECT_TRUE(draft().sameContent(first)) << "the first copy's draft is untouched";
}

TEST_F(DraftTest, ADraftThatCannotBeWrittenIsNotedOnceAndTheWorkGoesOn)
{
    // A folder in the draft's place makes writing impossible. draftExists() would be true for it,
    // so this test doesn't call it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("FileInitostrevia.borrador")));
    // The request changes three times, yet a single message is expected: the clerk is not
    // interrupted again at each person.
    addPersons(3);
    EXPECT_EQ(personCount(), 3);
    ASSERT_EQ(prompts.informed.size(), 1) << prompts.informed.join('|').toStdString();
    EXPECT_EQ(prompts.informed[0],
              QStringLiteral(
                  "No se pudo guardar el borrador de la solicitud en %1: es una carpeta, no un archivo.\n"
                  "La solicitud sigue en pantalla; guárdela con «Salvar».")
                  .arg(draftFile()));
}

TEST_F(DraftTest, ClosingKeepsTheDraftUnlessTheClerkDropsTheRequest)
{
    addPersons(2);
    window->show();
    // "Cancel" refuses the close event, so close() returns false and the same window can be closed
    // again below.
    prompts.yesNoCancel.push_back(Prompts::Answer::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(draft().request.persons.size(), 2u);

    ui.LabeledEdit6->setText(QStringLiteral("Marta"));
    prompts.yesNoCancel.push_back(Prompts::Answer::No);
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(draftExists()) << "\"No\" drops the request and its draft";
}
