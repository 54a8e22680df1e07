// Saving a request as a protected workbook and opening it again, through the main window.
#include "app/widgets/droplists.h"
#include "clerksteps.h"
#include "windowfixture.h"

#include "app/dialogs/waitnotice.h"
#include "support/fullfilesystem.h"
#include "support/readonlyfolder.h"
#include "support/workbookfiles.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <unistd.h>

using clerksteps::foreign;
using clerksteps::kAB;
using clerksteps::kCD;
using clerksteps::kFormato;

// Drives the main window through saving a request to a workbook and opening it again, with the
// clerk's answers queued beforehand in `prompts`. A test fills the form, queues the answers in the
// order the dialogs come up, triggers `Salvar1` or `Abrir1`, and then checks the window, the
// recorded prompts, the stored package number or the workbook's cells. A completed save empties
// the form, so a test that saves again must first enter the organisation and both names again. The
// later tests cover refused files, failed writes and what opening does to a document list still
// being typed.
class SaveOpenTest : public WindowFixture
{
  protected:
    // Sets the three fields whose absence stops a save. Persons are not among them: a request
    // without any can be saved too.
    void chooseOrganisationAndNames()
    {
        toolkit::setComboText(ui.ComboBox3, QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA"));
        ui.LabeledEdit6->setText(QStringLiteral("Marta Solís"));
        ui.LabeledEdit7->setText(QStringLiteral("Luis Ñáñez"));
    }
    // Three persons chosen to differ in what the workbook must give back: several documents with a
    // remark, the entry "Sin Documentos", and one who does not attend, has a relation word instead
    // of a folio, and whose remark has two blanks in a row.
    void addThreePersons()
    {
        addPerson({.folio = "1",
                   .segundoApellido = "Ruiz",
                   .identificador = "85010112345",
                   .tipo = QStringLiteral("Carné de identidad"),
                   .documents = {{kAB, 2}, {kCD, 1}},
                   .observaciones = "trae copia"});
        addPerson({.folio = "2",
                   .identificador = "A123456",
                   .tipo = "Pasaporte cubano",
                   .documents = {{QStringLiteral("Sin Documentos"), 1}}});
        addPerson({.comparece = false,
                   .relation = "Fam",
                   .identificador = "12345",
                   .tipo = QStringLiteral("Número de factura"),
                   .documents = {{kCD, 4}},
                   .observaciones = "entrega  el lunes"});
        // A failed ASSERT returns from this helper alone and the calling test goes on, so the
        // message carries whatever the window told the clerk.
        ASSERT_EQ(personCount(), 3) << prompts.informed.join('|').toStdString();
    }
    // Saves with the package number accepted as proposed (or `number`).
    void save(const QString& fileName, int number = 0)
    {
        // The package number is asked for before the file name. With 0 the proposed number is
        // accepted; any other value replaces it, as 45 does for a proposed 41.
        prompts.packageAnswers.push_back(number);
        prompts.saveNames.push_back(fileName);
        ui.Salvar1->trigger();
    }
    // The caller owns the workbook and keeps it in a variable while using the sheet reference
    // taken from it.
    std::unique_ptr<workbook::Workbook> readBack(const QString& fileName)
    {
        return workbook::readWorkbookFile(fileName);
    }
};

TEST_F(SaveOpenTest, ThreePersonsSavedAndOpenedAgainComeBackTheSame)
{
    chooseOrganisationAndNames();
    addThreePersons();
    // Grid and persons are read before the save, because a completed save empties the table and
    // would leave nothing to compare with.
    const QStringList gridBefore = gridRows();
    const QList<QStringList> personsBefore = loadedPersons();
    const QString file = path("solicitud.xls");
    save(file);
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(personCount(), 0);
    // Index -1 means no organisation is chosen: the save clears the fields as well as the table.
    EXPECT_EQ(ui.ComboBox3->currentIndex(), -1);
    EXPECT_TRUE(ui.LabeledEdit6->text().isEmpty());
    EXPECT_FALSE(ui.waitNoticeShown());

    prompts.openNames.push_back(file);
    ui.Abrir1->trigger();
    EXPECT_TRUE(prompts.informed.isEmpty()) << prompts.informed.join('|').toStdString();
    EXPECT_EQ(gridRows(), gridBefore);
    EXPECT_EQ(personCount(), 3);
    // Opening fills the table without selecting a row, so no person is taken into the editors by
    // it.
    EXPECT_EQ(currentRow(), -1);
    const QList<QStringList> personsAfter = loadedPersons();
    ASSERT_EQ(personsAfter.size(), 3);
    // "Comparece" too, which the workbook does not hold: the folio numbers give it back.
    for (qsizetype k = 0; k < 3; ++k)
        EXPECT_EQ(personsAfter[k], personsBefore[k]) << "person " << k;
    EXPECT_EQ(personsAfter[0][2], QStringLiteral("x"));
    EXPECT_EQ(personsAfter[2][2], QStringLiteral("-")) << "the relation word's person does not attend";
    EXPECT_EQ(ui.ComboBox3->currentText(), QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA"));
    EXPECT_EQ(ui.LabeledEdit6->text(), QStringLiteral("Marta Solís"));
    EXPECT_EQ(ui.LabeledEdit7->text(), QStringLiteral("Luis Ñáñez"));
}

TEST_F(SaveOpenTest, SavedWorkbookHoldsTheRequestProtected)
{
    // The stored number is 41 but 45 is typed over it. The next number follows the one used, not
    // the one proposed: 45 + 1 = 46.
    startWithPackageNumber(41);
    chooseOrganisationAndNames();
    ui.cbtipopaquete->setChecked(true);
    addPerson({.folio = "3",
               .identificador = "Z1",
               .documents = {{QStringLiteral("TU:Título universitario2"), 2}},
               .observaciones = "x"});
    save(path("a.xls"), 45);
    EXPECT_EQ(prompts.proposedNumbers, QList<int>{41});
    EXPECT_EQ(setting("Orden_paquete"), "46");
    auto book = readBack(path("a.xls"));
    const workbook::Worksheet& sheet = book->WorkSheets(1);
    EXPECT_TRUE(sheet.ProtectContents());
    EXPECT_TRUE(book->ProtectStructure());
    // The sheet's verifier is compared with the one computed from the program's own password, so
    // protection with some other password would fail here.
    EXPECT_EQ(sheet.passwordVerifier(), workbook::passwordVerifier(workbook::protectionPassword()));
    EXPECT_EQ(sheet.text(2, 3), QStringLiteral("Dirección provincial de cultura"))
        << "every later letter lowered, accented ones included";
    // The ticked `cbtipopaquete` box is written to the sheet as "1".
    EXPECT_EQ(sheet.text(2, 5), "1");
    EXPECT_EQ(sheet.text(3, 3), "45");
    EXPECT_EQ(sheet.text(3, 6), workbook::formatSaveDate(today));
    // The cell holds the number confirmed in the dialog, 45, and not the proposed 41.
    EXPECT_EQ(sheet.text(7, 6), "2TU");
    EXPECT_EQ(sheet.text(39, 7), "2");
    // The first remark line goes in row 40 as folio, "- " and remark: folio 3 with remark x gives
    // "3- x".
    EXPECT_EQ(sheet.text(40, 1), "3- x");
    EXPECT_EQ(sheet.text(50, 6), QStringLiteral("Marta Solís"));
    EXPECT_EQ(sheet.text(51, 1), QStringLiteral("Luis Ñáñez"));
}

TEST_F(SaveOpenTest, PackageNumberStaysWithinItsRange)
{
    // Starts at the top of the range. Saving 10000 stores 10001, yet the next dialog proposes
    // 10000 again: the limit is applied when a number is proposed, not when it is stored.
    startWithPackageNumber(10000);
    chooseOrganisationAndNames();
    save(path("b.xls"));
    EXPECT_EQ(setting("Orden_paquete"), "10001");
    chooseOrganisationAndNames();
    save(path("c.xls"));
    EXPECT_EQ(prompts.proposedNumbers, (QList<int>{10000, 10000}));
    // A first start proposes 1.
    startWithPackageNumber(0);
    chooseOrganisationAndNames();
    save(path("d.xls"));
    EXPECT_EQ(prompts.proposedNumbers.last(), 1);
    EXPECT_EQ(setting("Orden_paquete"), "2");
}

TEST_F(SaveOpenTest, ChecksStopTheSaveWithTheirMessage)
{
    struct Case {
        QString organisation, requester, processor, message;
    };
    const QString org = QStringLiteral("ARCHIVO CENTRAL");
    // Each row has one field missing or blank and the others filled, so the message can come from
    // that field alone. The order in which several missing fields would be reported is not fixed
    // here.
    const Case cases[] = {
        {"", "a", "b", QStringLiteral("Elija el organismo")},
        {org, "", "b", QStringLiteral("Debe poner el nombre del que hace la solicitud")},
        {org, "a", "", QStringLiteral("Debe poner el nombre del especialista o tramitador")},
        // Blanks alone, pasted, are no name.
        {org, " ", "b", QStringLiteral("Debe poner el nombre del que hace la solicitud")},
        {org, "a", "  ", QStringLiteral("Debe poner el nombre del especialista o tramitador")},
    };
    for (const Case& c : cases) {
        prompts.clear();
        toolkit::setComboText(ui.ComboBox3, c.organisation);
        ui.LabeledEdit6->setText(c.requester);
        ui.LabeledEdit7->setText(c.processor);
        // No dialog answers are queued, since the check must stop the save before a dialog is
        // reached.
        ui.Salvar1->trigger();
        EXPECT_EQ(prompts.informed, QStringList{c.message});
    }
    // The fields are checked before the number is asked for, so after the last case no number has
    // been proposed.
    EXPECT_TRUE(prompts.proposedNumbers.isEmpty());
}

// Cancels first the number dialog and then the file dialog. Neither may use up a number, store one
// or touch the persons.
TEST_F(SaveOpenTest, CancelledDialogsChangeNothing)
{
    startWithPackageNumber(7);
    chooseOrganisationAndNames();
    addPersons(2);
    prompts.packageAnswers.push_back(std::nullopt);
    ui.Salvar1->trigger();
    // Number 9 is confirmed, but the file dialog after it is cancelled, so 9 is dropped. This
    // differs from a failed write, after which the confirmed number is proposed again.
    prompts.packageAnswers.push_back(9);
    prompts.saveNames.push_back(QString()); // the save dialog cancelled
    ui.Salvar1->trigger();
    // The third attempt is there to record what is proposed after the cancelled file dialog: 7
    // once more, not 9.
    prompts.packageAnswers.push_back(std::nullopt);
    ui.Salvar1->trigger();
    EXPECT_EQ(prompts.proposedNumbers, (QList<int>{7, 7, 7}));
    EXPECT_EQ(setting("Orden_paquete"), "7");
    EXPECT_EQ(personCount(), 2);
    EXPECT_TRUE(prompts.informed.isEmpty());
}

TEST_F(SaveOpenTest, EmptyAndFullRequestsSave)
{
    chooseOrganisationAndNames();
    save(path("empty.xls"));
    auto book = readBack(path("empty.xls"));
    EXPECT_TRUE(book->WorkSheets(1).text(7, 2).isEmpty());
    // With no persons the cell in row 39 stays empty; it does not show "0".
    EXPECT_TRUE(book->WorkSheets(1).text(39, 7).isEmpty());

    chooseOrganisationAndNames();
    addPersons(30);
    save(path("full.xls"));
    EXPECT_EQ(personCount(), 0);
    // The thirty persons are gone after the save, so the button must accept a person again, who
    // becomes the first of the new request.
    EXPECT_TRUE(ui.Agregar1->isEnabled());
    addPersons(1);
    EXPECT_EQ(personCount(), 1);
    auto full = readBack(path("full.xls"));
    // Persons start in row 7, so the thirtieth is in row 7 + 29 = 36 and row 37 must be empty.
    EXPECT_EQ(full->WorkSheets(1).text(36, 5), "X000030");
    EXPECT_TRUE(full->WorkSheets(1).text(37, 2).isEmpty());
}

TEST_F(SaveOpenTest, OpenAsksToSaveFirstAndEmptiesNothingUntilAWorkbookIsRead)
{
    const QString saved = path("saved.xls");
    chooseOrganisationAndNames();
    addPersons(1);
    save(saved);
    ASSERT_TRUE(QFile::exists(saved));
    QFile junk(path("junk.xls"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    junk.close();

    // Two persons typed: whatever the clerk answers, a request is emptied only by the workbook
    // that replaces it. "Cancelar" (Esc, the close box) opens nothing; "No" with the file dialog
    // cancelled, or with a file that is refused, keeps the request and its draft.
    chooseOrganisationAndNames();
    addPersons(2);
    const QStringList before = gridRows();
    // Reads the draft afresh at each call, and gives an empty array when there is no draft file.
    const auto draftBytes = [this] {
        QFile draft(path(QStringLiteral("FileInitostrevia.borrador")));
        return draft.open(QIODevice::ReadOnly) ? draft.readAll() : QByteArray();
    };
    const QByteArray draftBefore = draftBytes();
    // Without this check a missing draft would compare equal to a missing draft in the loop below,
    // and the test would pass without proving that the draft is kept.
    ASSERT_FALSE(draftBefore.isEmpty());
    struct Case {
        const char* name;
        Prompts::Answer answer;
        // Two kinds of nothing are told apart: no value means the file dialog must not come up,
        // while a null QString is the answer of a clerk who cancels it.
        std::optional<QString> file; // nothing: the file dialog is not shown
        QStringList informed;
    };
    const Case cases[] = {
        {"Cancelar", Prompts::Answer::Cancel, std::nullopt, {}},
        {"No, file dialog cancelled", Prompts::Answer::No, QString(), {}},
        {"No, a file that is no request", Prompts::Answer::No, path("junk.xls"), {kFormato}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        prompts.yesNoCancel.push_back(c.answer);
        if (c.file)
            prompts.openNames.push_back(*c.file);
        ui.Abrir1->trigger();
        EXPECT_EQ(prompts.questions, QStringList{QStringLiteral("¿Desea guardar los cambios efectuados?")});
        // An answer still in the queue would mean the file dialog was not shown, although "No"
        // should lead to it.
        EXPECT_TRUE(prompts.openNames.empty());
        EXPECT_EQ(prompts.informed, c.informed);
        EXPECT_EQ(gridRows(), before);
        EXPECT_EQ(ui.LabeledEdit6->text(), QStringLiteral("Marta Solís"));
        EXPECT_EQ(draftBytes(), draftBefore);
    }

    // "Sí", then the package-number dialog cancelled: the request stays on screen, nothing opens.
    prompts.clear();
    prompts.yesNoCancel.push_back(Prompts::Answer::Yes);
    // Cancelling the number stops the save, and with it the opening that asked for the save. No
    // file name is queued, as the file dialog must not be reached.
    prompts.packageAnswers.push_back(std::nullopt);
    ui.Abrir1->trigger();
    EXPECT_EQ(gridRows(), before);

    // "No" and a request chosen: the request on screen gives way to the one read.
    prompts.yesNoCancel.push_back(Prompts::Answer::No);
    prompts.openNames.push_back(saved);
    ui.Abrir1->trigger();
    EXPECT_EQ(personCount(), 1) << "saved.xls holds one person";

    // "Sí" and a completed save: the request is saved, then the chosen file opens.
    addPersons(2);
    chooseOrganisationAndNames();
    // The answers are queued in the order they are used: the question, the package number, the
    // name to save under and the file to open.
    prompts.yesNoCancel.push_back(Prompts::Answer::Yes);
    prompts.packageAnswers.push_back(0);
    prompts.saveNames.push_back(path("second.xls"));
    prompts.openNames.push_back(saved);
    ui.Abrir1->trigger();
    EXPECT_TRUE(QFile::exists(path("second.xls")))
        << prompts.informed.join("|").toStdString() << prompts.errors.join("|").toStdString();
    // The save has emptied the table, so the one person here comes from saved.xls, opened after
    // it.
    EXPECT_EQ(personCount(), 1);
}

TEST_F(SaveOpenTest, ARequestSavedOrOpenedAndUnchangedIsNotAskedAbout)
{
    chooseOrganisationAndNames();
    addThreePersons();
    save(path("tres.xls"));
    prompts.openNames.push_back(path("tres.xls"));
    ui.Abrir1->trigger();
    ASSERT_EQ(personCount(), 3);
    EXPECT_TRUE(prompts.questions.isEmpty()) << "the request on screen had just been saved";
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("FileInitostrevia.borrador"))))
        << "the file keeps it: no draft";

    // Opened and not changed: "Abrir" again asks nothing, and neither does the study box; a
    // second save of the same request is never offered.
    prompts.openNames.push_back(path("tres.xls"));
    ui.Abrir1->trigger();
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_EQ(personCount(), 3);

    // A change makes it a request to ask about: the requester's name, then the name back as it was.
    ui.LabeledEdit6->setText(QStringLiteral("Otra persona"));
    prompts.yesNoCancel.push_back(Prompts::Answer::Cancel);
    ui.Abrir1->trigger();
    EXPECT_EQ(prompts.questions.size(), 1);
    ui.LabeledEdit6->setText(QStringLiteral("Marta Solís"));
    // The cancelled file dialog leaves the request on screen for the close below, and the question
    // count stays at 1.
    prompts.openNames.push_back(QString());
    ui.Abrir1->trigger();
    EXPECT_EQ(prompts.questions.size(), 1);

    // Closing an unchanged request asks nothing and leaves no draft to offer at the next start.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(prompts.questions.size(), 1);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("FileInitostrevia.borrador"))));
}

TEST_F(SaveOpenTest, OpenRefusesWhatIsNotAProtectedRequest)
{
    QFile junk(path("junk.xls"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    junk.close();
    // Junk bytes and workbooks that can be read but lack the right protection get the same
    // message, so the clerk sees one text whatever the reason.
    const QString files[] = {path("junk.xls"), foreign("lo_request3_unprotected.xls"),
                             foreign("lo_request3_otherpassword.xls"),
                             foreign("xlwt_request3_otherpassword.xls")};
    for (const QString& file : files) {
        prompts.clear();
        prompts.openNames.push_back(file);
        ui.Abrir1->trigger();
        EXPECT_EQ(prompts.informed, QStringList{kFormato}) << file.toStdString();
        EXPECT_EQ(personCount(), 0);
        // The wait notice must go away when a file is refused too, not just after a successful
        // opening.
        EXPECT_FALSE(ui.waitNoticeShown());
    }
}

TEST_F(SaveOpenTest, OpensRequestsOfOtherProgramsMaking)
{
    for (const char* name : {"lo_request3_protected.xls", "xlwt_request3_protected.xls"}) {
        prompts.clear();
        // The request opened first is on screen unchanged: nothing is asked before the second.
        prompts.openNames.push_back(foreign(name));
        ui.Abrir1->trigger();
        EXPECT_TRUE(prompts.informed.isEmpty()) << name << prompts.informed.join('|').toStdString();
        EXPECT_EQ(personCount(), 3) << name;
        // The grid shows the document text with its extra blanks, as the file has it. Loading the
        // person into the editors below gives the list entry without them.
        EXPECT_EQ(cell(5, 1), QStringLiteral(" Sin  Documentos ")) << name;
        clickRow(1);
        EXPECT_EQ(listItems(), QStringList{QStringLiteral("Sin Documentos")}) << name;
    }
}

TEST_F(SaveOpenTest, RepeatedIdentifiersAndExtraRowsInAFileAreReported)
{
    // A repeated identifier is reported once and does not stop the opening: two persons are still
    // in the table.
    prompts.openNames.push_back(foreign("lo_duplicate_ids.xls"));
    ui.Abrir1->trigger();
    EXPECT_EQ(prompts.informed,
              QStringList{QStringLiteral("El identificador ya está en la tabla, cámbielo!!!!!")});
    EXPECT_EQ(personCount(), 2);

    prompts.clear();
    prompts.openNames.push_back(foreign("lo_request35_rows.xls"));
    ui.Abrir1->trigger();
    // The table takes thirty persons. The rows beyond are left out, and a single message naming
    // that limit tells the clerk.
    EXPECT_EQ(personCount(), 30);
    ASSERT_EQ(prompts.informed.size(), 1);
    EXPECT_TRUE(prompts.informed[0].contains(QStringLiteral("30"))) << prompts.informed[0].toStdString();
}

TEST_F(SaveOpenTest, FailedSaveLeavesTheRequestAndAnyExistingFile)
{
    startWithPackageNumber(4);
    chooseOrganisationAndNames();
    addPersons(2);
    // A folder already bears the chosen name, so the file cannot be put in its place.
    QDir(dir.path()).mkdir("carpeta.xls");
    save(path("carpeta.xls"));
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains(path("carpeta.xls"))) << prompts.errors[0].toStdString();
    EXPECT_EQ(personCount(), 2);
    // This attempt is cancelled at once; it is made to see which number is proposed after the
    // failure.
    prompts.packageAnswers.push_back(std::nullopt);
    ui.Salvar1->trigger();
    EXPECT_EQ(prompts.proposedNumbers, (QList<int>{4, 4})) << "the confirmed number is kept for the next try";
    EXPECT_FALSE(ui.waitNoticeShown());

    QDir(dir.path()).mkdir("ro");
    const QString existing = path("ro/old.xls");
    QFile old(existing);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous");
    old.close();
    {
        ReadOnlyFolder readOnly(path("ro"));
        // GTEST_SKIP returns from the test, so the checks after this block run only if the folder
        // really was made read-only.
        if (!readOnly.active())
            GTEST_SKIP() << "this file system cannot make a folder read-only";
        save(existing);
    }
    // The errors add up over the test: one from the folder named like the file and one from the
    // read-only folder.
    EXPECT_EQ(prompts.errors.size(), 2);
    EXPECT_EQ(personCount(), 2);
    QFile check(existing);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "previous");
    // The exact list shows that the failed save left no partial or temporary file beside the old
    // one.
    EXPECT_EQ(QDir(path("ro")).entryList(QDir::Files), QStringList{"old.xls"});
}

TEST_F(SaveOpenTest, SaveOntoAFullDiskShowsWhyAndKeepsTheRequestAndTheOldFile)
{
    SmallFileSystem disk(48);
    if (!disk.mounted())
        GTEST_SKIP() << "a tmpfs can be mounted only by the superuser; the read-only folder test covers "
                        "failed saves here";
    chooseOrganisationAndNames();
    addThreePersons();
    const QString file = disk.path(QStringLiteral("paquete.xls"));
    save(file, 7);
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray old = saved.readAll();
    // Closed here because the same QFile is opened again at the end, and `open()` fails on a file
    // that is already open.
    saved.close();
    // The disk is filled after the first save, so that a complete older file exists for the second
    // save to endanger.
    ASSERT_TRUE(disk.fill());

    chooseOrganisationAndNames();
    addThreePersons();
    const QStringList rows = gridRows();
    save(file, 9);
    EXPECT_EQ(
        prompts.errors,
        QStringList{QStringLiteral("No se pudo guardar la solicitud en %1.\nNo queda espacio en el disco.")
                        .arg(file)});
    EXPECT_EQ(gridRows(), rows);
    EXPECT_EQ(personCount(), 3);
    EXPECT_EQ(ui.LabeledEdit6->text(), QStringLiteral("Marta Solís"));
    prompts.packageAnswers.push_back(std::nullopt);
    ui.Salvar1->trigger();
    // The first save used 7, so 8 would be next. The failed save had 9 confirmed, and that is what
    // comes back.
    EXPECT_EQ(prompts.proposedNumbers.last(), 9) << "the confirmed number is proposed again";
    EXPECT_FALSE(ui.waitNoticeShown());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), old);
}

TEST_F(SaveOpenTest, DialogsOfferWorkbooksAndANameWithoutExtensionGetsXls)
{
    // The date in "paquete 15.03.2026" has dots, so what follows the last dot cannot be taken for
    // an extension: ".xls" is added unless the name already ends in it, in capitals or not.
    const std::pair<const char*, const char*> names[] = {{"sin_extension", "sin_extension.xls"},
                                                         {"paquete 15.03.2026", "paquete 15.03.2026.xls"},
                                                         {"informe.XLS", "informe.XLS"}};
    for (const auto& [chosen, written] : names) {
        chooseOrganisationAndNames();
        save(path(chosen));
        EXPECT_TRUE(QFile::exists(path(written))) << chosen;
    }
    // The exact list also shows that no file was left under the name without ".xls". `entryList`
    // sorts by name, hence "paquete" first.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("sin_extension*"), QStringLiteral("paquete*")}),
              (QStringList{QStringLiteral("paquete 15.03.2026.xls"), QStringLiteral("sin_extension.xls")}));
    prompts.filters.clear();
    prompts.saveNames.push_back(QString()); // cancelled: no file, not even ".xls"
    prompts.packageAnswers.push_back(0);
    chooseOrganisationAndNames();
    ui.Salvar1->trigger();
    EXPECT_FALSE(QFile::exists(path(".xls")));
    prompts.openNames.push_back(QString());
    ui.Abrir1->trigger();
    // The save filter is recorded first, then that of opening. The two texts differ by a blank
    // before the closing quote, and the comparison is exact.
    EXPECT_EQ(prompts.filters, (QStringList{QStringLiteral("'Libro de Microsoft Office Excel' (*.xls)"),
                                            QStringLiteral("'Libro de Microsoft Office Excel ' (*.xls)")}));
}

// The study-documents box runs its handler only when the file changes it: with the box as the file
// has it, the document list being typed stays; a file that ticks it empties the list.
TEST_F(SaveOpenTest, OpeningEmptiesTheTypedDocumentListOnlyWhenTheStudyBoxChanges)
{
    for (const bool study : {false, true}) {
        SCOPED_TRACE(study ? "study documents" : "general documents");
        request::Request saved;
        saved.studyDocuments = study;
        saved.packageNumber = 1;
        saved.persons.push_back(
            {.Numero = "1", .Identificador = "X123456", .Nombre = "Ana", .Documentos = {}, .CantDoc = 1});
        // The bool becomes 0 or 1 in the name, giving estudio0.xls and estudio1.xls, so the two
        // passes do not share a file.
        const QString file = path(QStringLiteral("estudio%1.xls").arg(study));
        ASSERT_TRUE(workbook::saveRequest(saved, QString(), file, workbook::protectionPassword()).ok());

        // A new window for each pass, so that the box and the editors do not carry over what the
        // pass before left in them.
        createWindow();
        // This person is typed but not added, so the one counted after the opening comes from the
        // file while the list still belongs to the editors.
        fillPerson({.folio = "9", .documents = {{kAB, 2}}});
        ASSERT_EQ(listItems(), QStringList{"2 " + kAB});
        prompts.openNames.push_back(file);
        ui.Abrir1->trigger();
        ASSERT_EQ(personCount(), 1) << prompts.informed.join('|').toStdString();
        EXPECT_EQ(ui.cbtipopaquete->isChecked(), study);
        EXPECT_EQ(listItems(), study ? QStringList() : QStringList{"2 " + kAB});
    }
}
