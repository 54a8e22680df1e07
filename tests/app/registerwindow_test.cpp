// The register seen from the main window: every request saved or opened is found again with
// Ctrl+F, a person or a package number about to go out twice is asked about, and a register that
// cannot be written never costs a saved workbook.
#include "app/widgets/droplists.h"
#include "clerksteps.h"
#include "windowcontrols.h"
#include "windowfixture.h"

#include "app/registerwindows/registerpackageswindow.h"
#include "app/registerwindows/registersearchwindow.h"
#include "reference/settings.h"
#include "reference/windowsizes.h"
#include "register/requestregister.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using clerksteps::kOrganismo;

namespace
{

} // namespace

class RegisterWindowTest : public WindowFixture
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
    // Saves the request on screen as `file` with the package number `number` (0: as proposed).
    void save(const QString& file, int number = 0)
    {
        prompts.packageAnswers.push_back(number);
        prompts.saveNames.push_back(file);
        ui.Salvar1->trigger();
    }
    // The program started as the clerk starts it: its window on screen.
    void startShown()
    {
        createWindow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Ctrl+F from the main window, made the clerk's again after the wait notice of a save: the
    // search window it opens, active, in `search`.
    void openSearchWithCtrlF(PersonSearchWindow** search)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.get(); }));
        QTest::mouseClick(ui.LabeledEdit2, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), ui.LabeledEdit2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        *search = window->findChild<PersonSearchWindow*>();
        ASSERT_NE(*search, nullptr) << prompts.errors.join('|').toStdString()
                                    << prompts.informed.join('|').toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == *search; }));
    }
    // What the register holds, read as another copy of the program would.
    std::vector<registry::PersonHit> found(const QString& text)
    {
        const std::unique_ptr<registry::RequestRegister> reg = registry::makeSqliteRegister();
        EXPECT_TRUE(reg->open(dir.path()).ok());
        return reg->search(text).value;
    }
};

TEST_F(RegisterWindowTest, ASavedRequestIsFoundWithCtrlFAndOpenedFromTheResults)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    chooseOrganisationAndNames();
    addPerson({.folio = "1",
               .nombre = QStringLiteral("Yusimí"),
               .primerApellido = QStringLiteral("Echevarría"),
               .identificador = QStringLiteral("B123456"),
               .tipo = QStringLiteral("Pasaporte cubano")});
    save(path("uno.xls"));
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
    ASSERT_EQ(found(QStringLiteral("echevarria")).size(), 1u);

    // The wait notice of the save has come and gone: the main window is the clerk's again.
    PersonSearchWindow* search = nullptr;
    ASSERT_NO_FATAL_FAILURE(openSearchWithCtrlF(&search));
    QWidget* field = QApplication::focusWidget();
    EXPECT_EQ(field->accessibleName(), QStringLiteral("Buscar"));
    QTest::keyClicks(field, QStringLiteral("B1234"));
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return personCount() == 1; }));
    EXPECT_EQ(cell(1, 0), QStringLiteral("Yusimí"));
    EXPECT_EQ(ui.LabeledEdit6->text(), QStringLiteral("Marta Solís"));
    EXPECT_TRUE(prompts.questions.isEmpty()) << "nothing was on screen to ask about";
}

// A person found and opened with Enter is the row selected in the grid, scrolled into view though
// the grid shows only a few rows; the group around the documents is named for a screen reader.
TEST_F(RegisterWindowTest, ThePersonOpenedFromTheSearchIsTheRowSelectedAndInView)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    chooseOrganisationAndNames();
    addPersons(14);
    save(path("catorce.xls"));
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
    ASSERT_EQ(personCount(), 0) << "the saved request has left the form";

    PersonSearchWindow* search = nullptr;
    ASSERT_NO_FATAL_FAILURE(openSearchWithCtrlF(&search));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X000012"));
    ASSERT_EQ(PersonSearchControls(*search).files(), QStringList{path("catorce.xls")});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // the only one found
    ASSERT_TRUE(QTest::qWaitFor([&] { return personCount() == 14; }));
    EXPECT_FALSE(search->isVisible());

    const QModelIndexList selected = ui.StringGrid1->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), 11);
    EXPECT_EQ(cell(4, 11), QStringLiteral("X000012"));
    const QRect place = ui.StringGrid1->visualRect(ui.StringGrid1->model()->index(11, 0));
    EXPECT_TRUE(ui.StringGrid1->viewport()->rect().contains(place)) << "the row is in view";
    EXPECT_EQ(QStringList(), unnamedControls(*window));
}

// "Paquetes del año" starts from the program's date, not the last year viewed.
TEST_F(RegisterWindowTest, PackagesOfTheYearOpenOnTheProgramsYear)
{
    today = QDate(2031, 1, 5);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* packagesOfYear = window->findChild<QAction*>(QStringLiteral("PaquetesAnio1"));
    ASSERT_NE(packagesOfYear, nullptr);
    packagesOfYear->trigger();
    auto* packages = window->findChild<PackagesWindow*>();
    ASSERT_NE(packages, nullptr);
    EXPECT_EQ(PackagesControls(*packages).yearBox->value(), 2031);
    PackagesControls(*packages).yearBox->setValue(2029);
    packages->close();
    today = QDate(2032, 1, 2); // the program left running over the new year
    packagesOfYear->trigger();
    EXPECT_EQ(PackagesControls(*packages).yearBox->value(), 2032);
    EXPECT_EQ(PackagesControls(*packages).status->text(),
              QStringLiteral("Ningún paquete registrado en 2032."));
}

TEST_F(RegisterWindowTest, TheRegisterWaitsForTheWindowOnScreenOrForItsFirstUse)
{
    // Made, not yet on screen: the register's file is not touched.
    EXPECT_FALSE(QFile::exists(path("Registro.sqlite")));
    // "Buscar persona…" before the window was ever painted finds the register open.
    window->findChild<QAction*>(QStringLiteral("BuscarPersona1"))->trigger();
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
    EXPECT_NE(window->findChild<PersonSearchWindow*>(), nullptr);
    EXPECT_TRUE(QFile::exists(path("Registro.sqlite")));
}

TEST_F(RegisterWindowTest, APersonAlreadySentIsAskedAboutAndNoAddsNothing)
{
    chooseOrganisationAndNames();
    addPerson({.folio = "1",
               .identificador = QStringLiteral("85010112345"),
               .tipo = QStringLiteral("Carné de identidad")});
    save(path("enero.xls"));
    ASSERT_EQ(personCount(), 0);

    const QString question = QStringLiteral(
        "La persona con carné de identidad 85010112345 ya se incluyó en el paquete 1 del 16/12/2026");
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer ? "Sí" : "No");
        prompts.clear();
        prompts.yesNo.push_back(answer);
        fillPerson({.folio = "2",
                    .identificador = QStringLiteral("85010112345"),
                    .tipo = QStringLiteral("Carné de identidad")});
        ui.Agregar1->click();
        ASSERT_EQ(prompts.questions.size(), 1);
        EXPECT_TRUE(prompts.questions[0].startsWith(question)) << prompts.questions[0].toStdString();
        EXPECT_EQ(personCount(), answer ? 1 : 0);
        EXPECT_EQ(ui.LabeledEdit5->text(), answer ? QString() : QStringLiteral("85010112345"))
            << "\"No\" keeps the editors as they are";
    }
    // An invoice number may repeat: nobody is asked.
    prompts.clear();
    addPerson({.folio = "3",
               .identificador = QStringLiteral("12345"),
               .tipo = QStringLiteral("Número de factura")});
    chooseOrganisationAndNames();
    save(path("febrero.xls"));
    addPerson({.folio = "3",
               .identificador = QStringLiteral("12345"),
               .tipo = QStringLiteral("Número de factura")});
    EXPECT_TRUE(prompts.questions.isEmpty()) << prompts.questions.join('|').toStdString();
}

TEST_F(RegisterWindowTest, APackageNumberUsedThisYearIsAskedAboutBeforeAnythingIsWritten)
{
    chooseOrganisationAndNames();
    addPersons(1);
    save(path("a.xls"), 5);
    ASSERT_TRUE(QFile::exists(path("a.xls")));

    // The clerk lowers the number to 5 again: "No" ends the save, nothing is written.
    chooseOrganisationAndNames();
    addPerson({.folio = "9", .identificador = QStringLiteral("Z9")});
    prompts.yesNo.push_back(false);
    save(path("b.xls"), 5);
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_EQ(prompts.questions[0],
              QStringLiteral("El paquete 5 de 2026 ya se guardó el 16/12/2026 en %1. ¿Desea guardar esta "
                             "solicitud con el mismo número?")
                  .arg(QDir::toNativeSeparators(path("a.xls"))));
    EXPECT_FALSE(QFile::exists(path("b.xls")));
    EXPECT_EQ(personCount(), 1);

    // "Sí" goes on.
    prompts.yesNo.push_back(true);
    save(path("b.xls"), 5);
    EXPECT_TRUE(QFile::exists(path("b.xls")));
    EXPECT_EQ(found(QStringLiteral("Z9")).size(), 1u);
}

TEST_F(RegisterWindowTest, ARegisterThatCannotBeWrittenNeverCostsTheWorkbookAndCatchesUpAtTheNextStart)
{
    // A folder where the register's file should be: it cannot be opened.
    window.reset();
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("Registro.sqlite*")}))
        QFile::remove(path(name));
    ASSERT_TRUE(QDir(dir.path()).mkdir(registry::RequestRegister::kFileName));
    startShown();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts.errors.isEmpty(); }))
        << "the start tells the clerk once the window is on screen";
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].startsWith(QStringLiteral("No se pudo abrir el registro de solicitudes")));
    prompts.clear();

    chooseOrganisationAndNames();
    addPerson({.folio = "1", .identificador = QStringLiteral("K7788990")});
    save(path("guardada.xls"));
    EXPECT_TRUE(QFile::exists(path("guardada.xls")));
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].startsWith(
        QStringLiteral("La solicitud se guardó en %1, pero no se pudo anotar en el registro de solicitudes.")
            .arg(path("guardada.xls"))))
        << prompts.errors[0].toStdString();
    EXPECT_EQ(personCount(), 0) << "the save went through";

    // Once the register can be written, the next start adds the request, once its window is on
    // screen, without anything asked of the register.
    window.reset();
    ASSERT_TRUE(QDir(dir.path()).rmdir(registry::RequestRegister::kFileName));
    prompts.clear();
    startShown();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(path("Registro.pendiente")); }));
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
    const auto hits = found(QStringLiteral("K7788990"));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].file, path("guardada.xls"));
    EXPECT_FALSE(QFile::exists(path("Registro.pendiente")));
}

TEST_F(RegisterWindowTest, AnOpenedRequestTheRegisterDoesNotHoldIsAdded)
{
    chooseOrganisationAndNames();
    addPerson({.folio = "4",
               .identificador = QStringLiteral("C654321"),
               .tipo = QStringLiteral("Pasaporte cubano")});
    save(path("antes.xls"));
    // Registered elsewhere: the register here starts empty.
    window.reset();
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("Registro.sqlite*")}))
        QFile::remove(path(name));
    createWindow();
    ASSERT_TRUE(found(QStringLiteral("C654321")).empty());
    prompts.openNames.push_back(path("antes.xls"));
    ui.Abrir1->trigger();
    ASSERT_EQ(personCount(), 1);
    const auto hits = found(QStringLiteral("C654321"));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].packageNumber, 1);
    // The person of the request opened is not asked about when it is corrected.
    clickRow(0);
    ui.CheckBox1->setChecked(true);
    ui.LabeledEdit3->setText(QStringLiteral("Gil"));
    ui.Modificar1->click();
    EXPECT_EQ(cell(2, 0), QStringLiteral("Gil"));
    EXPECT_TRUE(prompts.questions.isEmpty()) << prompts.questions.join('|').toStdString();
}

// The register's files deleted under the running program (or a backup put in their place): the
// next save is recorded in the register at the path, the clerk is told once, and nothing waits.
TEST_F(RegisterWindowTest, ARegisterDeletedUnderTheRunningProgramKeepsTheNextSavesAndSaysSoOnce)
{
    chooseOrganisationAndNames();
    addPerson({.folio = "1", .identificador = QStringLiteral("K1111111")});
    save(path("uno.xls"));
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
    ASSERT_EQ(found(QStringLiteral("K1111111")).size(), 1u);

    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("Registro.sqlite*")}))
        ASSERT_TRUE(QFile::remove(path(name)));
    const auto replacedNotices = [this] {
        return prompts.informed.filter(QStringLiteral("fue borrado o reemplazado mientras el programa"));
    };
    for (const char* identifier : {"K2222222", "K3333333"}) {
        chooseOrganisationAndNames();
        addPerson({.folio = "2", .identificador = QString::fromLatin1(identifier)});
        save(path(QString::fromLatin1(identifier) + QStringLiteral(".xls")));
        EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
        EXPECT_EQ(replacedNotices(),
                  QStringList{registry::RequestRegister::replacedMessage(path("Registro.sqlite"))})
            << "told once";
    }
    EXPECT_FALSE(QFile::exists(path("Registro.pendiente")));
    window.reset();
    const auto hits = found(QStringLiteral("K2222222"));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].file, path("K2222222.xls"));
    EXPECT_EQ(found(QStringLiteral("K3333333")).size(), 1u);
    EXPECT_TRUE(found(QStringLiteral("K1111111")).empty()) << "it went with the deleted register";
}

// Another program holds the register's write lock while a request is saved: the save is kept
// pending, and recorded at the next save or the next search once the lock has gone, not only at
// the next start.
TEST_F(RegisterWindowTest, APendingSaveIsRecordedAtTheNextSaveOrSearchOnceTheLockGoes)
{
    registerWaitMs = 100;
    createWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    chooseOrganisationAndNames();
    addPerson({.folio = "1", .identificador = QStringLiteral("L1111111")});
    save(path("uno.xls"));
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();

    const QString lockName = QStringLiteral("otro programa");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockName);
        other.setDatabaseName(path("Registro.sqlite"));
        ASSERT_TRUE(other.open());
        const auto hold = [&other] { return QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")); };
        const auto release = [&other] { QSqlQuery(other).exec(QStringLiteral("ROLLBACK")); };

        // Held: the workbook is saved, the clerk told, the file noted as pending.
        ASSERT_TRUE(hold());
        chooseOrganisationAndNames();
        addPerson({.folio = "2", .identificador = QStringLiteral("L2222222")});
        save(path("dos.xls"));
        EXPECT_TRUE(QFile::exists(path("dos.xls")));
        ASSERT_EQ(prompts.errors.size(), 1);
        EXPECT_TRUE(prompts.errors[0].contains(QStringLiteral("no se pudo anotar en el registro")));
        EXPECT_TRUE(QFile::exists(path("Registro.pendiente")));
        prompts.clear();

        // Released: the next save records both.
        release();
        chooseOrganisationAndNames();
        addPerson({.folio = "3", .identificador = QStringLiteral("L3333333")});
        save(path("tres.xls"));
        EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
        EXPECT_FALSE(QFile::exists(path("Registro.pendiente")));
        EXPECT_EQ(found(QStringLiteral("L2222222")).size(), 1u);
        EXPECT_EQ(found(QStringLiteral("L3333333")).size(), 1u);

        // Held again, then released: a search alone records it, and finds it.
        ASSERT_TRUE(hold());
        chooseOrganisationAndNames();
        addPerson({.folio = "4", .identificador = QStringLiteral("L4444444")});
        save(path("cuatro.xls"));
        ASSERT_EQ(prompts.errors.size(), 1);
        prompts.clear();
        release();
        other.close();
    }
    QSqlDatabase::removeDatabase(lockName);
    ASSERT_TRUE(QFile::exists(path("Registro.pendiente")));
    PersonSearchWindow* search = nullptr;
    ASSERT_NO_FATAL_FAILURE(openSearchWithCtrlF(&search));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("L4444"));
    EXPECT_EQ(PersonSearchControls(*search).files(), QStringList{path("cuatro.xls")});
    EXPECT_FALSE(QFile::exists(path("Registro.pendiente")));
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
}

// The list windows keep the size the clerk gives them from one run of the program to the next, in
// the settings file; a size noted for a larger screen is cut down to this one.
TEST_F(RegisterWindowTest, TheListWindowsKeepTheirSizeFromOneRunToTheNext)
{
    const QString settings = path(reference::kSettingsFileName);
    startShown();
    PersonSearchWindow* search = nullptr;
    ASSERT_NO_FATAL_FAILURE(openSearchWithCtrlF(&search));
    const QSize room = search->screen()->availableGeometry().size().shrunkBy(QMargins(8, 40, 8, 8));
    EXPECT_EQ(search->size(), QSize(1000, 520).boundedTo(room)) << "the first run: the window's own size";
    search->resize(640, 410);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_FALSE(search->isVisible());
    ui.PaquetesAnio1->trigger();
    auto* packages = window->findChild<PackagesWindow*>();
    ASSERT_NE(packages, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == packages; }));
    packages->resize(600, 380);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_FALSE(packages->isVisible());
    EXPECT_EQ(reference::readWindowSize(reference::IniFile(settings), "BuscarPersona"), QSize(640, 410));
    EXPECT_EQ(reference::readWindowSize(reference::IniFile(settings), "PaquetesDelAnio"), QSize(600, 380));
    window->close();
    EXPECT_EQ(setting(reference::kKeyOrden), "0") << "the installation's keys are kept";

    // The next run, after a run on a larger screen noted a larger search window.
    window.reset();
    reference::IniFile ini(settings);
    ASSERT_TRUE(reference::writeWindowSize(ini, "BuscarPersona", QSize(5000, 4000)));
    startShown();
    ASSERT_NO_FATAL_FAILURE(openSearchWithCtrlF(&search));
    EXPECT_EQ(search->size(), room);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(reference::readWindowSize(reference::IniFile(settings), "BuscarPersona"), room);
    ui.PaquetesAnio1->trigger();
    packages = window->findChild<PackagesWindow*>();
    ASSERT_NE(packages, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return packages->isVisible(); }));
    EXPECT_EQ(packages->size(), QSize(600, 380));
}
