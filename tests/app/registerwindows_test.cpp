// The register's windows driven as the clerk drives them: "Buscar persona" by keyboard alone,
// "Paquetes del año" with its warnings and its export, "Incorporar carpeta…" with its summary.
#include "app/dialogs/qtprompts.h"
#include "app/registerwindows/registercommands.h"
#include "app/registerwindows/registerimport.h"
#include "app/registerwindows/registerpackageswindow.h"
#include "app/registerwindows/registersearchwindow.h"
#include "clerksteps.h"
#include "fakeprompts.h"
#include "windowcontrols.h"

#include "register/requestregister.h"
#include "request/request.h"
#include "support/savedperson.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"
#include "workbook/xlsformat.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using clerksteps::press;

namespace
{

// Takes the persons by value and moves them in, so a test can pass a braced list. The package
// number and year are not set here: saveNumbered() and saveAndRecord() put them on their own
// copies.
request::Request savedRequest(std::vector<request::TDatos> persons)
{
    request::Request r;
    r.organisation = QStringLiteral("MINISTERIO DE CULTURA");
    r.requester = QStringLiteral("Marta Quintana");
    r.processor = QStringLiteral("Rolando Fuentes");
    r.persons = std::move(persons);
    return r;
}

// The second surname is "Díaz" for everybody built here, so tests tell people apart by first name,
// first surname and identifier. A test that needs other surnames calls support::savedPerson()
// itself.
request::TDatos person(const QString& nombre, const QString& primer, const QString& identificador)
{
    return support::savedPerson(QStringLiteral("7"), nombre, primer, QStringLiteral("Díaz"), identificador,
                                QStringLiteral("2NACIM"), 2);
}

// Saves `saved` as "Salvar" writes it, under package number `number` on the date `dateText`.
void saveNumbered(request::Request saved, int number, const QString& dateText, const QString& file)
{
    // `saved` is a copy, so the caller's request keeps its own number. The ASSERT below returns
    // from this helper alone: if the save fails, the failure is recorded but the calling test goes
    // on.
    saved.packageNumber = number;
    ASSERT_TRUE(workbook::saveRequest(saved, dateText, file, workbook::protectionPassword()).ok());
}

// Reads the text through the view's model, one entry per row from top to bottom. A cell without
// data gives an empty string, so the entries stay in step with the rows, and an empty table gives
// an empty list.
QStringList column(const QTableView* table, int column)
{
    QStringList cells;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        cells << table->model()->index(row, column).data().toString();
    return cells;
}

// Titles come from the horizontal header data in the model's column order, which is also the order
// of the column numbers the tests pass to column().
QStringList headers(const QTableView* table)
{
    QStringList titles;
    for (int c = 0; c < table->model()->columnCount(); ++c)
        titles << table->model()->headerData(c, Qt::Horizontal).toString();
    return titles;
}

// The texts in list order, so that comparing them with a QStringList checks the order as well as
// the content.
QStringList items(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// A key pressed on the keyboard: it goes to whatever has the focus.
void type(const QString& text)
{
    // Without an active window there is no focus widget. That is why tests wait for a window to
    // become active before they type, as openSearch() does for them.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "nothing has the keyboard";
    QTest::keyClicks(focus, text);
}

// Gives each test its own folder, register, prompts and main window. Members are destroyed in
// reverse order of declaration: the commands go first, while the register, prompts and window they
// refer to still exist, and the temporary folder goes last, after the register in it. Keep that
// order when adding members.
class RegisterWindowsTest : public ::testing::Test
{
  protected:
    // The register lives in "ajustes", beside "solicitudes" and not inside it, so importing
    // "solicitudes" does not come across the register's own files. If an ASSERT fails here,
    // googletest skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const reference::Result<registry::OpenedRegister> outcome =
            reg.open(dir.filePath(QStringLiteral("ajustes")));
        ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("solicitudes/2025")));
        mainWindow.resize(400, 300);
        mainWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    }

    // Joins the path without creating anything. "2025/p3.xls" can be written because SetUp() made
    // that subfolder; another subfolder would have to be made first.
    QString inFolder(const QString& name) const
    {
        return dir.filePath(QStringLiteral("solicitudes/") + name);
    }

    // Saves the request as "Salvar" does and records it as saved at `when`.
    QString saveAndRecord(const QString& name, const request::Request& saved, int number,
                          const QDateTime& when)
    {
        // The order matters: the workbook is written first, because the stamp that goes into the
        // register is read from the file on disk.
        const QString file = inFolder(name);
        saveNumbered(saved, number, when.toString("dd / MM / yyyy"), file);
        const auto stamp = registry::fileStamp(file);
        EXPECT_TRUE(stamp.has_value());
        // The register gets a copy carrying the number and the year taken from `when`. A request
        // recorded at 5 March 2025 under number 3 is therefore package 3 of 2025.
        request::Request recorded = saved;
        recorded.packageNumber = number;
        recorded.packageYear = when.date().year();
        // The function returns a value, so it cannot use ASSERT. A missing stamp fails the EXPECT
        // above, and a default one stands in so that the call can still finish.
        const QString error =
            reg.record(recorded, file, when, stamp.value_or(registry::FileStamp{})).message();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return file;
    }

    // The commands over the stand-in main window; the workbooks asked for are noted, and opened
    // when `opens` says so.
    RegisterCommands& commands()
    {
        // Built on first use and then kept, so repeated commands in a test act on the same object
        // and can bring back the same window.
        if (!m_commands)
            m_commands = std::make_unique<RegisterCommands>(
                reg, prompts,
                [this](const QString& file) {
                    // The file is noted before the answer is given, so `opened` also lists
                    // requests that the main window declined. `opens` is read at each call, which
                    // lets a test change the answer half way through.
                    opened << file;
                    return opens;
                },
                &mainWindow);
        return *m_commands;
    }

    // Shows the search and waits until it is the active window, because the keys that follow go to
    // the focus widget. It returns null after a recorded failure, so callers assert on the result
    // before using it.
    PersonSearchWindow* openSearch()
    {
        commands().searchPerson();
        PersonSearchWindow* window = windowOf<PersonSearchWindow>(mainWindow);
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }));
        }
        return window;
    }

    QTemporaryDir dir;
    std::unique_ptr<registry::RequestRegister> registerHandle = registry::makeSqliteRegister();
    // Bound to the object held by registerHandle, which therefore has to be declared before it.
    registry::RequestRegister& reg = *registerHandle;
    FakePrompts prompts;
    QWidget mainWindow;
    // Files handed to the main window, in order, including those it declined.
    QStringList opened;
    bool opens = true;

  private:
    // Reached through commands(), which creates it when first asked. Declared last so that it is
    // destroyed before the things it refers to.
    std::unique_ptr<RegisterCommands> m_commands;
};

} // namespace

// One continuous session at the keyboard: type, move into the results, have an opening declined,
// go back, search by identifier, open, and search again. Each step depends on the focus, the
// current row and the `opened` list left by the one before, so steps cannot be reordered or
// dropped on their own.
TEST_F(RegisterWindowsTest, SearchByKeyboardAloneOpensTheChosenRequest)
{
    // The older request has the higher package number, 3 in 2025 against 1 in 2026. Sorting by
    // number would put it first, so the expected order proves that the date decides.
    const QString older = saveAndRecord("2025/p3.xls", savedRequest({person("José", "Pérez", "B123456")}), 3,
                                        QDateTime(QDate(2025, 3, 5), QTime(9, 0)));
    const QString newer = saveAndRecord(
        "p1.xls", savedRequest({person("Ana", "Gómez", "85010112345"), person("Josefa", "PEREZ", "C654321")}),
        1, QDateTime(QDate(2026, 1, 8), QTime(11, 30)));

    PersonSearchWindow* window = openSearch();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Buscar persona"));
    EXPECT_EQ(QApplication::focusWidget(), PersonSearchControls(*window).searchField)
        << "the field is ready for typing";
    // The numbers given to column() below are positions in this list: 0 "Paquete", 1 "Año", 2
    // "Fecha", 5 "Nombre", 10 "Archivo".
    EXPECT_EQ(headers(PersonSearchControls(*window).results),
              (QStringList{"Paquete", "Año", "Fecha", "Organismo", "Folio", "Nombre", "Primer Apellido",
                           "Segundo Apellido", "Identificador", "Documentos", "Archivo", "Aviso"}));

    // Accents and case ignored, newest first.
    type(QStringLiteral("perez"));
    // A result is a person, not a request: the newer workbook also holds Ana Gómez, who does not
    // match, so three saved persons give two rows.
    EXPECT_EQ(column(PersonSearchControls(*window).results, 5), (QStringList{"Josefa", "José"}));
    EXPECT_EQ(PersonSearchControls(*window).files(), (QStringList{newer, older}));
    EXPECT_EQ(column(PersonSearchControls(*window).results, 0), (QStringList{"1", "3"}));
    EXPECT_EQ(column(PersonSearchControls(*window).results, 1), (QStringList{"2026", "2025"}));
    EXPECT_EQ(column(PersonSearchControls(*window).results, 2),
              (QStringList{"08/01/2026 11:30", "05/03/2025 09:00"}));
    EXPECT_EQ(column(PersonSearchControls(*window).results, 10),
              (QStringList{QDir::toNativeSeparators(newer), QDir::toNativeSeparators(older)}));
    EXPECT_EQ(PersonSearchControls(*window).status->text(), QStringLiteral("2 personas encontradas."));

    // Enter in the field opens nothing; Down goes into the results, Down again to the second row.
    press(Qt::Key_Return);
    EXPECT_TRUE(opened.isEmpty());
    press(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), PersonSearchControls(*window).results);
    // value(0) gives an invalid index, whose row is -1, when nothing is selected. The check then
    // fails instead of reading past the end of the list.
    EXPECT_EQ(PersonSearchControls(*window).results->selectionModel()->selectedRows().value(0).row(), 0);
    press(Qt::Key_Down);
    EXPECT_EQ(PersonSearchControls(*window).results->currentIndex().row(), 1);

    // The main window declines (the clerk kept the request on screen): the search stays.
    opens = false;
    press(Qt::Key_Return);
    // The second row is the older request. It is listed although the main window declined, because
    // the callback notes the file before it answers.
    EXPECT_EQ(opened, QStringList{older});
    EXPECT_TRUE(window->isVisible());

    // Up from the first row goes back to the field; an identifier's beginning finds its person.
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), PersonSearchControls(*window).searchField);
    PersonSearchControls(*window).searchField->selectAll();
    type(QStringLiteral("b1234"));
    EXPECT_EQ(PersonSearchControls(*window).files(), QStringList{older});
    press(Qt::Key_Down);
    opens = true;
    // Key_Enter is the key of the numeric keypad, a different code from the Key_Return pressed
    // earlier. Both have to open the row.
    press(Qt::Key_Enter);
    // The same file twice: once from the declined attempt and once from this one.
    EXPECT_EQ(opened, (QStringList{older, older}));
    EXPECT_FALSE(window->isVisible()) << "the request opened, the search gives way to it";
    EXPECT_TRUE(prompts.errors.isEmpty());

    // Opened again: the field holds the last search, selected, so that typing replaces it.
    PersonSearchWindow* again = openSearch();
    // Closing hides the window and the next search shows the same object again, which is how it
    // can still hold the last text.
    EXPECT_EQ(again, window);
    EXPECT_EQ(PersonSearchControls(*window).searchField->selectedText(), QStringLiteral("b1234"));
    type(QStringLiteral("zzz"));
    EXPECT_EQ(PersonSearchControls(*window).results->model()->rowCount(), 0);
    EXPECT_EQ(PersonSearchControls(*window).status->text(), QStringLiteral("Ninguna persona encontrada."));
    EXPECT_FALSE(PersonSearchControls(*window).openButton->isEnabled());
    press(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible()) << "Esc closes the window";
}

// Opening with the mouse and with the button's Alt letter. The main window declines throughout, so
// the search stays on screen after the first opening and can be used for the second.
TEST_F(RegisterWindowsTest, SearchOpensByDoubleClickAndByTheButton)
{
    const QString first = saveAndRecord("p1.xls", savedRequest({person("Luisa", "Pérez", "B111111")}), 1,
                                        QDateTime(QDate(2026, 1, 8), QTime(9, 0)));
    const QString second = saveAndRecord("p2.xls", savedRequest({person("Luis", "Pérez", "B222222")}), 2,
                                         QDateTime(QDate(2026, 1, 9), QTime(9, 0)));
    opens = false;
    PersonSearchWindow* window = openSearch();
    ASSERT_NE(window, nullptr);
    type(QStringLiteral("luis"));
    ASSERT_EQ(PersonSearchControls(*window).files(), (QStringList{second, first}));

    QTableView* table = PersonSearchControls(*window).results;
    // Row 1 is Luisa, the earlier of the two, since the newest comes first. Column 5 is "Nombre";
    // it merely gives a cell to aim at.
    const QRect row1 = table->visualRect(table->model()->index(1, 5));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, row1.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, row1.center());
    // Exactly one entry: the single click opened nothing, and the double click opened the request
    // once.
    EXPECT_EQ(opened, QStringList{first});
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(0, 5)).center());
    press(Qt::Key_A, Qt::AltModifier); // "&Abrir", pressed after its short animation
    // The Alt letter does not press the button at once, so the second opening is waited for before
    // the list is compared.
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened, (QStringList{first, second}));
}

// Enter in the field opens the person selected in the results, or the only one found; with several
// found and none chosen it opens nothing. The main window is told which person was opened.
TEST_F(RegisterWindowsTest, EnterInTheFieldOpensTheSelectedOrTheOnlyPersonFound)
{
    const QString first = saveAndRecord("p1.xls", savedRequest({person("Luisa", "Pérez", "B111111")}), 1,
                                        QDateTime(QDate(2026, 1, 8), QTime(9, 0)));
    const QString second = saveAndRecord("p2.xls", savedRequest({person("Luis", "Pérez", "B222222")}), 2,
                                         QDateTime(QDate(2026, 1, 9), QTime(9, 0)));
    // Rosa is the second person of this request. Telling the main window about the first person in
    // the workbook instead of the one found would give B333333 and fail.
    const QString third = saveAndRecord(
        "p3.xls", savedRequest({person("Ana", "Gómez", "B333333"), person("Rosa", "Martí", "C765432")}), 3,
        QDateTime(QDate(2026, 1, 10), QTime(9, 0)));
    QStringList told; // the identifiers of the persons the main window was told about
    // This also creates the commands object, before the first search. `told` is captured by
    // reference, so the openings that fill it have to happen within this body.
    QObject::connect(&commands(), &RegisterCommands::personOpened,
                     [&](const request::TDatos& found) { told << found.Identificador; });

    struct Case {
        QString typed;
        int clickedRow; // the result the clerk clicks before going back to the field; -1 none
        QStringList opened;
        QStringList told;
    };
    // "luis" finds both Luis and Luisa. With nothing clicked the choice is open and Enter does
    // nothing; a click on row 1 picks Luisa in p1.xls and one on row 0 picks Luis in p2.xls.
    // "rosa" has a single result, which needs no click.
    const Case cases[] = {
        {"rosa", -1, {third}, {"C765432"}},
        {"luis", -1, {}, {}}, // newest first: Luis, then Luisa
        {"luis", 1, {first}, {"B111111"}},
        {"luis", 0, {second}, {"B222222"}},
        {"nadie", -1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " " + std::to_string(c.clickedRow));
        // Both lists start empty in each case, so what they hold afterwards comes from that case's
        // Enter.
        opened.clear();
        told.clear();
        PersonSearchWindow* window = openSearch();
        ASSERT_NE(window, nullptr);
        const PersonSearchControls controls(*window);
        // The window is the same in each round and still holds the previous text, but selected, so
        // typing replaces it.
        type(c.typed);
        if (c.clickedRow >= 0) {
            QTest::mouseClick(
                controls.results->viewport(), Qt::LeftButton, Qt::NoModifier,
                controls.results->visualRect(controls.results->model()->index(c.clickedRow, 5)).center());
            // Returns the keyboard to the field while the row clicked stays selected. The Enter
            // that follows is thus pressed in the field and not in the table.
            QTest::mouseClick(controls.searchField, Qt::LeftButton);
        }
        ASSERT_EQ(QApplication::focusWidget(), controls.searchField);
        press(Qt::Key_Return);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(window->isVisible(), c.opened.isEmpty()) << "the search gives way to the request opened";
        window->close();
    }

    // The main window declines to open it: nobody is told of a person opened, the search stays.
    opens = false;
    told.clear();
    PersonSearchWindow* window = openSearch();
    ASSERT_NE(window, nullptr);
    type(QStringLiteral("rosa"));
    press(Qt::Key_Enter);
    // The last case, "nadie", cleared the list and opened nothing, so this single entry is the
    // attempt just declined.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(window->isVisible());
}

// "Paquetes del año" opens on today's year (the date the program is given), whatever year was
// viewed last; Enter or a double click on a package opens its request as "Abrir" does.
TEST_F(RegisterWindowsTest, PackagesOpenOnTodaysYearAndAPackageOpensByEnterOrDoubleClick)
{
    // Records straight into the register, with an empty file on disk so that the entry does not
    // count as missing. The stamp is made up, as these tests do not import the files. The number
    // also gives the identifier and the day: package 3 of 2031 has B333333 and the date 3 March
    // 2031.
    const auto rec = [&](const QString& name, int number, int year) {
        request::Request r =
            savedRequest({person("Ana", "Pérez", QStringLiteral("B%1").arg(number * 111111))});
        r.packageNumber = number;
        r.packageYear = year;
        const QDateTime when(QDate(year, 3, number), QTime(9, 15));
        QFile made(inFolder(name));
        EXPECT_TRUE(made.open(QIODevice::WriteOnly));
        const reference::Result<> recorded =
            reg.record(r, inFolder(name), when, {100, when.toMSecsSinceEpoch()});
        EXPECT_TRUE(recorded.ok()) << recorded.message().toStdString();
        return inFolder(name);
    };
    const QString one = rec("a.xls", 1, 2031);
    const QString two = rec("b.xls", 2, 2031);
    const QString gone = rec("c.xls", 3, 2031);
    // The entry stays in the register while its file is gone. Package 3 is the last row of 2031,
    // which is used at the end of the test.
    ASSERT_TRUE(QFile::remove(gone));
    const QString earlier = rec("d.xls", 1, 2030);
    // A fixed day, set before the window is first opened, keeps the test independent of the
    // computer's clock.
    commands().setToday([] { return QDate(2031, 6, 15); });

    // Every call is expected to bring back the same window, which the test asserts. That is what
    // allows `controls`, made once after the first opening, to be used up to the end.
    const auto openPackages = [&] {
        commands().packagesOfYear();
        PackagesWindow* window = windowOf<PackagesWindow>(mainWindow);
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }));
        }
        return window;
    };
    PackagesWindow* window = openPackages();
    ASSERT_NE(window, nullptr);
    const PackagesControls controls(*window);
    EXPECT_EQ(controls.yearBox->value(), 2031);
    EXPECT_EQ(column(controls.table, 0), (QStringList{"1", "2", "3"}));

    // Another year viewed, the window closed and opened again: today's year.
    controls.yearBox->selectAll();
    // The whole content of "Año" is selected first, so the four digits replace the year instead of
    // being added to it.
    type(QStringLiteral("2030"));
    press(Qt::Key_Return);
    ASSERT_EQ(column(controls.table, 5), QStringList{earlier});
    press(Qt::Key_Escape);
    ASSERT_EQ(openPackages(), window);
    EXPECT_EQ(controls.yearBox->value(), 2031);
    EXPECT_EQ(column(controls.table, 5), (QStringList{one, two, gone}));

    // Enter on the second package opens it; the window gives way to the request.
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), controls.table);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{two});
    EXPECT_FALSE(window->isVisible());

    // A double click on the first, declined by the main window: the list stays.
    opens = false;
    ASSERT_EQ(openPackages(), window);
    const QRect first = controls.table->visualRect(controls.table->model()->index(0, 0));
    QTest::mouseClick(controls.table->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QTest::mouseDClick(controls.table->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    // `two` is left from the opening with Enter; `one` was added by the double click even though
    // it was declined.
    EXPECT_EQ(opened, (QStringList{two, one}));
    EXPECT_TRUE(window->isVisible());

    // A file that has gone is named, not opened.
    controls.table->setFocus(Qt::TabFocusReason);
    // Ctrl+End goes to the last row, package 3, whose file was removed above.
    press(Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(controls.table->currentIndex().row(), 2);
    press(Qt::Key_Enter);
    // Still two: the main window was not asked about the missing file, so its present answer of
    // "no" has no part in this result.
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(
        prompts.errors,
        QStringList{QStringLiteral("El archivo %1 ya no existe: se movió, se cambió de nombre o se borró.")
                        .arg(QDir::toNativeSeparators(gone))});
    EXPECT_TRUE(window->isVisible());
}

// At 1024 × 768 the columns that explain a row are seen without scrolling: "Aviso" and "Archivo"
// of "Buscar persona", "Aviso" of "Paquetes del año"; and no control of the register's windows,
// the progress of "Incorporar carpeta…" included, is left without a name.
TEST_F(RegisterWindowsTest, TheExplainingColumnsAreInViewAndEveryControlIsNamed)
{
    // Long names and a long path, as a clerk's folder of requests gives them.
    const request::TDatos longNames = support::savedPerson(
        QStringLiteral("7"), QStringLiteral("Maximiliano de los Ángeles"),
        QStringLiteral("Villavicencio Echevarría"), QStringLiteral("Fernández de Castro"),
        QStringLiteral("B111111"), QStringLiteral("2NACIM"), 2);
    // Package 4 with no 2 or 3 before it and with its file removed below earns two warnings at
    // once, which makes for a long "Aviso" text to fit.
    const QString gone =
        saveAndRecord("Paquete 4 - Dirección Provincial de Cultura y Patrimonio de la Provincia.xls",
                      savedRequest({longNames}), 4, QDateTime(QDate(2026, 1, 8), QTime(9, 0)));
    ASSERT_TRUE(QFile::remove(gone));
    saveAndRecord("p1.xls", savedRequest({person("Maximiliana", "Villaverde", "B222222")}), 1,
                  QDateTime(QDate(2026, 1, 9), QTime(9, 0)));
    // Puts "Paquetes del año" on 2026, the year of both packages, without typing it.
    commands().setToday([] { return QDate(2026, 2, 1); });

    PersonSearchWindow* search = openSearch();
    ASSERT_NE(search, nullptr);
    search->resize(1000, 520); // its size on a screen of 1024 × 768
    // The common beginning of "Maximiliano" and "Maximiliana", so both rows are shown.
    type(QStringLiteral("maximilian"));
    const PersonSearchControls found(*search);
    ASSERT_EQ(found.results->model()->rowCount(), 2);
    // The position is looked up by title, so this part of the test still holds if columns are
    // moved or added.
    const int archivo = static_cast<int>(registry::personHitColumns().indexOf(QStringLiteral("Archivo")));
    const int aviso = static_cast<int>(registry::personHitColumns().indexOf(QStringLiteral("Aviso")));
    EXPECT_TRUE(columnInView(*found.results, aviso));
    EXPECT_TRUE(columnInView(*found.results, archivo));
    for (const char* shown : {"Nombre", "Primer Apellido", "Identificador"})
        EXPECT_TRUE(columnInView(
            *found.results, static_cast<int>(registry::personHitColumns().indexOf(QString::fromUtf8(shown)))))
            << shown;
    // Row 1 is the earlier request, of 8 January, whose file was removed.
    EXPECT_EQ(found.results->model()->index(1, aviso).data().toString(), registry::fileMissingMark());
    EXPECT_EQ(unnamedControls(*search), QStringList()) << "the field's clear button shows once it holds text";
    search->close();

    commands().packagesOfYear();
    PackagesWindow* packages = windowOf<PackagesWindow>(mainWindow);
    ASSERT_NE(packages, nullptr);
    packages->resize(900, 480);
    const PackagesControls listed(*packages);
    // Package 1 has nothing to warn about. Package 4 follows it directly, so 2 and 3 are reported
    // missing, and the notice about its file is joined on with a semicolon.
    ASSERT_EQ(column(listed.table, 6), (QStringList{"", "Faltan los paquetes 2 y 3; Archivo no encontrado"}));
    EXPECT_TRUE(columnInView(*listed.table, 6));
    EXPECT_TRUE(columnInView(*listed.table, 5)) << "Archivo";
    EXPECT_EQ(unnamedControls(*packages), QStringList());
    packages->close();

    // Starts with a text instead of an empty list: if the watcher sees no progress dialog, the
    // comparison with an empty list below fails instead of passing by default.
    QStringList progressUnnamed{"no progress dialog showed"};
    QTimer watcher;
    // importFolder() does not return until the import is over, so the dialog has to be examined
    // from inside the call. A timer of interval 0 fires whenever events are processed, and its
    // last look at the visible dialog is the one kept.
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(top); progress && progress->isVisible())
                progressUnnamed = unnamedControls(*progress);
    });
    watcher.start();
    prompts.folderNames.push_back(dir.filePath(QStringLiteral("solicitudes")));
    commands().importFolder();
    watcher.stop();
    EXPECT_EQ(progressUnnamed, QStringList());
    ImportSummaryDialog* summary = windowOf<ImportSummaryDialog>(mainWindow);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(unnamedControls(*summary), QStringList());
    // The removed workbook is not on disk to be counted, which leaves one, and with it the
    // singular wording.
    EXPECT_TRUE(ImportSummaryControls(*summary).heading->text().contains(
        QStringLiteral(": 1 libro de Excel (.xls).")))
        << ImportSummaryControls(*summary).heading->text().toStdString();
}

// The search reads the register, not the disk, so the person is still found. The missing file is
// noticed on opening: the clerk gets a message, the main window is not called, and the search
// stays open for another choice.
TEST_F(RegisterWindowsTest, AFileThatHasGoneIsNamedAndNotOpened)
{
    const QString gone = saveAndRecord("p7.xls", savedRequest({person("Rosa", "Martí", "C765432")}), 7,
                                       QDateTime(QDate(2026, 2, 2), QTime(10, 0)));
    ASSERT_TRUE(QFile::remove(gone));
    PersonSearchWindow* window = openSearch();
    ASSERT_NE(window, nullptr);
    type(QStringLiteral("rosa marti"));
    ASSERT_EQ(PersonSearchControls(*window).files(), QStringList{gone});
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(
        prompts.errors,
        QStringList{QStringLiteral("El archivo %1 ya no existe: se movió, se cambió de nombre o se borró.")
                        .arg(QDir::toNativeSeparators(gone))});
    EXPECT_TRUE(window->isVisible());
}

// Puts the three windows through the same checks: Tab order and names, distinct Alt letters,
// smallest size and Esc. They are first opened with some content, and the loop then shows and
// activates each in turn.
TEST_F(RegisterWindowsTest, EveryWindowIsWalkedWithTabNamedAndFitsASmallScreen)
{
    saveAndRecord("p1.xls", savedRequest({person("Ana", "Pérez", "B111111")}), 1,
                  QDateTime(QDate(2026, 1, 8), QTime(9, 0)));
    PersonSearchWindow* search = openSearch();
    ASSERT_NE(search, nullptr);
    // One result in the list, so that the buttons acting on a result take part in the Tab round.
    type(QStringLiteral("ana"));
    search->close();
    commands().packagesOfYear();
    prompts.folderNames.push_back(dir.filePath(QStringLiteral("solicitudes")));
    commands().importFolder();

    struct Case {
        QDialog* window;
        QWidget* first;
        QStringList names; // of the controls Tab reaches, in its order, round to the first
    };
    const Case cases[] = {
        {search,
         PersonSearchControls(*search).searchField,
         {"Buscar", "Resultados", "Abrir", "Quitar del registro", "Cerrar"}},
        {windowOf<PackagesWindow>(mainWindow),
         PackagesControls(*windowOf<PackagesWindow>(mainWindow)).yearBox,
         {"Año", "Paquetes", "Exportar…", "Quitar del registro", "Cerrar"}},
        {windowOf<ImportSummaryDialog>(mainWindow),
         ImportSummaryControls(*windowOf<ImportSummaryDialog>(mainWindow)).addedList,
         {"Agregadas", "Ya estaban en el registro", "No son solicitudes", "Cerrar"}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.window, nullptr);
        SCOPED_TRACE(c.window->windowTitle().toStdString());
        c.window->show();
        c.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.window->isActiveWindow(); }));
        c.first->setFocus(Qt::TabFocusReason);
        QStringList names;
        // Each name is noted before Tab is pressed, and the loop ends when the focus is back on
        // the first control. With the five controls of the search that happens in the fifth round.
        // The limit of 8 stops a round that does not close, and the surplus names then fail the
        // comparison.
        for (int i = 0; i < 8; ++i) {
            QAccessibleInterface* access = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
            ASSERT_NE(access, nullptr);
            names << access->text(QAccessible::Name);
            press(Qt::Key_Tab);
            if (QApplication::focusWidget() == c.first)
                break;
        }
        EXPECT_EQ(names, c.names);

        // Each Alt letter once in the window.
        QStringList letters;
        for (QWidget* control : c.window->findChildren<QWidget*>()) {
            QString text;
            if (auto* label = qobject_cast<QLabel*>(control))
                text = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(control))
                text = button->text();
            // In "&Abrir" the ampersand is at 0 and the letter noted is "a". Lower case makes "A"
            // and "a" count as the same key. An ampersand at the very end has no letter after it
            // and is passed over.
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            if (amp >= 0 && amp + 1 < text.size())
                letters << text.mid(amp + 1, 1).toLower();
        }
        // removeDuplicates() returns how many entries it took out, so 0 means that no letter
        // occurs twice. The next check makes sure that letters were found at all.
        EXPECT_EQ(letters.removeDuplicates(), 0) << letters.join(' ').toStdString();
        EXPECT_GE(letters.size(), 3);

        // Smaller than a small screen's free area.
        const QSize least = c.window->minimumSizeHint();
        EXPECT_LE(least.width(), 640);
        EXPECT_LE(least.height(), 440);
        press(Qt::Key_Escape);
        EXPECT_FALSE(c.window->isVisible()) << "Esc closes the window";
    }

    // The results' columns carry their titles; Alt and a caption's letter move the keyboard.
    QAccessibleInterface* table =
        QAccessible::queryAccessibleInterface(PersonSearchControls(*search).results);
    // A screen reader takes the column titles from this interface; the numbers 0 and 10 are places
    // in the results' header.
    ASSERT_NE(table->tableInterface(), nullptr);
    EXPECT_EQ(table->tableInterface()->columnDescription(0), QStringLiteral("Paquete"));
    EXPECT_EQ(table->tableInterface()->columnDescription(10), QStringLiteral("Archivo"));
    // The loop closed the window with Esc, so it is shown again before its Alt letters are tried.
    ASSERT_EQ(openSearch(), search);
    press(Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), PersonSearchControls(*search).results);
    press(Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), PersonSearchControls(*search).searchField);
}

// Follows one year's list from the register to the screen and on to the exported file, then tries
// a year with no packages and a folder that does not exist. The rows are recorded directly, so
// numbers, dates and document counts are exactly those given here.
TEST_F(RegisterWindowsTest, PackagesOfAYearWarnAndExportAsCsv)
{
    const auto rec = [&](const QString& name, int number, int month, int day) {
        request::Request r;
        // The semicolon is the separator of the exported file and the quotes are its quoting sign,
        // so this one name tests both kinds of escaping.
        r.organisation = QStringLiteral("MINISTERIO DE CULTURA; SEDE \"CENTRAL\"");
        r.persons = {{}, {}};
        r.persons[0].Nombre = QStringLiteral("Ana");
        // Two persons with 2 and 3 documents: the list has to show 2 under "Personas" and the sum,
        // 5, under "Documentos".
        r.persons[0].CantDoc = 2;
        r.persons[1].Nombre = QStringLiteral("Luis");
        r.persons[1].CantDoc = 3;
        r.packageNumber = number;
        r.packageYear = 2025;
        const QDateTime when(QDate(2025, month, day), QTime(9, 15));
        QFile made(inFolder(name)); // the file is where the register says
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        const QString error = reg.record(r, inFolder(name), when, {100, when.toMSecsSinceEpoch()}).message();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    };
    // Numbers 1, 2, 2 and 5 bring out both warnings about numbering: the two packages numbered 2
    // are each marked as repeated, and 5 is marked because 3 and 4 are missing before it. Package
    // 1 has none.
    rec("a.xls", 1, 1, 10);
    rec("b.xls", 2, 2, 3);
    rec("c.xls", 2, 2, 4);
    rec("d.xls", 5, 3, 1);

    commands().packagesOfYear();
    PackagesWindow* window = windowOf<PackagesWindow>(mainWindow);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }));
    EXPECT_EQ(QApplication::focusWidget(), PackagesControls(*window).yearBox);
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(PackagesControls(*window).yearBox)->text(QAccessible::Name),
        QStringLiteral("Año"));
    EXPECT_EQ(headers(PackagesControls(*window).table),
              (QStringList{"Paquete", "Fecha", "Organismo", "Personas", "Documentos", "Archivo", "Aviso"}));

    // The year typed in "Año".
    PackagesControls(*window).yearBox->selectAll();
    type(QStringLiteral("2025"));
    press(Qt::Key_Return); // takes the year, exports nothing
    ASSERT_EQ(PackagesControls(*window).yearBox->value(), 2025);
    EXPECT_EQ(column(PackagesControls(*window).table, 0), (QStringList{"1", "2", "2", "5"}));
    EXPECT_EQ(column(PackagesControls(*window).table, 3), (QStringList{"2", "2", "2", "2"}));
    EXPECT_EQ(column(PackagesControls(*window).table, 4), (QStringList{"5", "5", "5", "5"}));
    EXPECT_EQ(column(PackagesControls(*window).table, 6),
              (QStringList{"", "Número repetido", "Número repetido", "Faltan los paquetes 3 y 4"}));
    // Three of the four rows have a warning: both packages numbered 2, and package 5.
    EXPECT_EQ(PackagesControls(*window).status->text(),
              QStringLiteral("4 paquetes registrados en 2025; 3 con aviso."));

    // "Exportar…" with Alt+E: the file asked for, written whole, read back as a spreadsheet would.
    const QString csv = dir.filePath(QStringLiteral("lista.csv"));
    prompts.csvNames.push_back(csv);
    press(Qt::Key_E, Qt::AltModifier);
    // The button is pressed a moment after the key, so the test waits until a file name has been
    // asked for before it looks at the file.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts.csvProposals.isEmpty(); }));
    ASSERT_EQ(prompts.csvProposals.size(), 1);
    EXPECT_EQ(QFileInfo(prompts.csvProposals[0]).fileName(), QStringLiteral("Paquetes 2025.csv"));
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The three bytes are the UTF-8 byte order mark, by which spreadsheets recognise the encoding
    // and show the accents properly. They are cut off with mid(3) before the text is decoded.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // The last row ends in a line break too, and SkipEmptyParts drops the empty piece after it.
    // What remains is the header and four packages, five lines.
    const QStringList lines =
        QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Paquete;Fecha;Organismo;Personas;Documentos;Archivo;Aviso"));
    // The organisation is put in quotes because it contains a semicolon, and each quote inside it
    // is doubled: \"CENTRAL\" becomes \"\"CENTRAL\"\". The other fields need no quoting and are
    // written bare.
    EXPECT_EQ(lines[4],
              QStringLiteral("5;01/03/2025 09:15;\"MINISTERIO DE CULTURA; SEDE \"\"CENTRAL\"\"\";2;5;%1;"
                             "Faltan los paquetes 3 y 4")
                  .arg(inFolder("d.xls")));
    EXPECT_TRUE(prompts.errors.isEmpty());
    EXPECT_TRUE(PackagesControls(*window).status->text().contains(QDir::toNativeSeparators(csv)));

    // A year without packages, then an export to a folder that does not exist: the clerk is told,
    // nothing is written.
    press(Qt::Key_Up);
    EXPECT_EQ(PackagesControls(*window).table->model()->rowCount(), 0);
    EXPECT_EQ(PackagesControls(*window).status->text(), QStringLiteral("Ningún paquete registrado en 2026."));
    const QString nowhere = dir.filePath(QStringLiteral("no-existe/lista.csv"));
    prompts.csvNames.push_back(nowhere);
    // click() acts at once, unlike the Alt letter used above, so the error can be checked without
    // waiting.
    PackagesControls(*window).exportButton->click();
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].startsWith(
        QStringLiteral("No se pudo guardar la lista en %1.\n").arg(QDir::toNativeSeparators(nowhere))))
        << prompts.errors[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    press(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

// With the prompts the program shows: the question "Buscar persona" raises through the main window
// and the save dialog of "Exportar…" belong to the window that asked, which has the keyboard again
// once they close; the main window behind never comes in front of it.
TEST_F(RegisterWindowsTest, PromptsBelongToTheRegisterWindowThatAskedAndGiveItTheKeyboardBack)
{
    saveAndRecord("p1.xls", savedRequest({person("Luisa", "Pérez", "B111111")}), 1,
                  QDateTime(QDate(2026, 1, 8), QTime(9, 0)));
    QtPrompts shown(&mainWindow);
    // The main window asks before a changed request on screen is replaced; "Cancelar" keeps it.
    RegisterCommands shownCommands(
        reg, shown,
        [&](const QString& file) {
            // Noted before the question is asked, so the list has one entry even though the
            // question is then dismissed with Esc.
            opened << file;
            // Anything but "Sí" counts as declined, so Esc on the question leaves the search open.
            return shown.askYesNoCancel(QStringLiteral("¿Desea guardar los cambios efectuados?")) ==
                   Prompts::Answer::Yes;
        },
        &mainWindow);
    // Runs `step` on the next message box or file dialog, once it is on screen.
    QWidget* owner = nullptr;
    bool answered = false;
    // To be called before the key that raises the prompt: a modal prompt runs its own event loop,
    // and code after that key press may not run until the prompt has closed. The timer works
    // inside that loop, and looks again every 20 ms until a visible modal window of the class
    // `kind` appears.
    const auto answerNext = [&](const char* kind, Qt::Key key) {
        owner = nullptr;
        answered = false;
        auto* timer = new QTimer(&mainWindow); // gone with the test, should the prompt never come
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [&owner, &answered, timer, kind, key] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->inherits(kind) || !modal->isVisible())
                return;
            // The timer is stopped before the key is sent, so that it answers one prompt and no
            // more. The parent is read before the key as well, since the prompt may no longer
            // exist once it has closed.
            timer->stop();
            timer->deleteLater();
            owner = modal->parentWidget();
            QTest::keyClick(modal, key);
            answered = true;
        });
        timer->start();
    };

    shownCommands.searchPerson();
    PersonSearchWindow* search = windowOf<PersonSearchWindow>(mainWindow);
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return search->isActiveWindow(); }));
    type(QStringLiteral("luisa"));
    press(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), PersonSearchControls(*search).results);
    answerNext("QMessageBox", Qt::Key_Escape);
    press(Qt::Key_Return);
    // `owner` is meaningful only after this wait; until the prompt is answered it is null.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(owner, search) << "the question belongs to the main window";
    // The window system hands activation back some time after the prompt closes, hence a wait and
    // not an immediate check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == search; }));
    EXPECT_EQ(QApplication::focusWidget(), PersonSearchControls(*search).results)
        << "the keyboard is back on the results";
    EXPECT_TRUE(search->isVisible());

    shownCommands.packagesOfYear();
    PackagesWindow* packages = windowOf<PackagesWindow>(mainWindow);
    ASSERT_NE(packages, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return packages->isActiveWindow(); }));
    answerNext("QFileDialog", Qt::Key_Escape);
    press(Qt::Key_E, Qt::AltModifier); // "&Exportar…"
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }));
    EXPECT_EQ(owner, packages) << "the save dialog belongs to the main window";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == packages; }));
    // It is enough that the focus is somewhere inside the packages window; which control has it is
    // left open. The Esc that follows needs this to reach that window.
    EXPECT_TRUE(packages->isAncestorOf(QApplication::focusWidget()));
    // Esc goes to the packages window, which closes.
    press(Qt::Key_Escape);
    EXPECT_FALSE(packages->isVisible());
}

// A registered file that has gone is marked in both windows; "Quitar del registro" takes its entry
// out after a question whose default is "No", from the keyboard: Supr on the list, or Alt+Q.
TEST_F(RegisterWindowsTest, AMissingFileIsMarkedAndItsEntryRemovedByKeyboard)
{
    // The three packages share the same moment, so the date cannot order them. In the results the
    // highest number comes first (Luis, Rosa, Ana), while the year's list runs from 1 to 3.
    const QDateTime when(QDate(2026, 1, 8), QTime(9, 0));
    saveAndRecord("p1.xls", savedRequest({person("Ana", "Pérez", "B111111")}), 1, when);
    const QString gone = saveAndRecord("p2.xls", savedRequest({person("Rosa", "Pérez", "B222222")}), 2, when);
    saveAndRecord("p3.xls", savedRequest({person("Luis", "Pérez", "B333333")}), 3, when);
    ASSERT_TRUE(QFile::remove(gone));

    PersonSearchWindow* search = openSearch();
    ASSERT_NE(search, nullptr);
    type(QStringLiteral("perez"));
    const int aviso = static_cast<int>(registry::personHitColumns().indexOf(QStringLiteral("Aviso")));
    // indexOf() gives -1 for a title that is not there, and that must not be used as a column
    // number.
    ASSERT_GT(aviso, 0);
    EXPECT_EQ(headers(PersonSearchControls(*search).results).value(aviso), QStringLiteral("Aviso"));
    EXPECT_EQ(column(PersonSearchControls(*search).results, 5), (QStringList{"Luis", "Rosa", "Ana"}));
    EXPECT_EQ(column(PersonSearchControls(*search).results, aviso),
              (QStringList{"", "Archivo no encontrado", ""}));
    press(Qt::Key_Escape);

    commands().packagesOfYear();
    PackagesWindow* window = windowOf<PackagesWindow>(mainWindow);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }));
    // The year is set directly, so the test does not depend on the day on which it is run.
    PackagesControls(*window).yearBox->setValue(2026);
    EXPECT_EQ(column(PackagesControls(*window).table, 6), (QStringList{"", "Archivo no encontrado", ""}));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(PackagesControls(*window).removeButton)
                  ->text(QAccessible::Name),
              QStringLiteral("Quitar del registro"));

    // Alt+Q on the row of package 2, "No" (the default): nothing changes.
    press(Qt::Key_P, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), PackagesControls(*window).table);
    press(Qt::Key_Down);
    ASSERT_EQ(PackagesControls(*window).table->currentIndex().row(), 1);
    const QString question =
        QStringLiteral("¿Desea quitar del registro el paquete 2 de 2026 guardado en %1? El "
                       "archivo no se borra; se puede incorporar de nuevo con "
                       "«Incorporar carpeta…».")
            .arg(QDir::toNativeSeparators(gone));
    // The answer has to be waiting before the key is pressed, because the prompt takes it the
    // moment it is asked.
    prompts.yesNo.push_back(false);
    press(Qt::Key_Q, Qt::AltModifier); // a button's letter presses it once it has been seen down
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts.defaultNoQuestions.isEmpty(); }));
    EXPECT_EQ(prompts.defaultNoQuestions, QStringList{question});
    EXPECT_EQ(column(PackagesControls(*window).table, 0), (QStringList{"1", "2", "3"}));
    // The register is checked along with the table: a "No" must leave the stored entries alone,
    // not merely the rows on screen.
    EXPECT_EQ(reg.requestCount().value, 3);

    // Supr on the table, "Sí": the entry goes, the file of package 3 stays where it is.
    prompts.defaultNoQuestions.clear();
    prompts.yesNo.push_back(true);
    // Supr works on the list, and keys go to whatever has the focus, so the table is given the
    // keyboard explicitly after the button was used.
    PackagesControls(*window).table->setFocus(Qt::OtherFocusReason);
    press(Qt::Key_Delete);
    EXPECT_EQ(prompts.defaultNoQuestions, QStringList{question});
    EXPECT_EQ(column(PackagesControls(*window).table, 0), (QStringList{"1", "3"}));
    // With package 2 out of the register, 3 follows 1. The row of package 3, which had no warning
    // before, now reports the gap, in the singular because one number is missing.
    EXPECT_EQ(column(PackagesControls(*window).table, 6), (QStringList{"", "Falta el paquete 2"}));
    EXPECT_EQ(QApplication::focusWidget(), PackagesControls(*window).table);
    EXPECT_EQ(reg.requestCount().value, 2);
    EXPECT_TRUE(reg.search(QStringLiteral("B222222")).value.empty());
    EXPECT_TRUE(QFile::exists(inFolder("p3.xls")));
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
    press(Qt::Key_Escape);

    // From the search's results too.
    ASSERT_EQ(openSearch(), search);
    // The search still holds "perez" and is run afresh when shown, so Rosa, removed in the other
    // window, is no longer listed.
    EXPECT_EQ(column(PersonSearchControls(*search).results, 5), (QStringList{"Luis", "Ana"}));
    // Down from the field lands on the first row, Luis, who is in package 3; that is the number
    // the question has to name.
    press(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), PersonSearchControls(*search).results);
    prompts.clear();
    prompts.defaultNoQuestions.clear();
    prompts.yesNo.push_back(true);
    press(Qt::Key_Delete);
    ASSERT_EQ(prompts.defaultNoQuestions.size(), 1);
    EXPECT_TRUE(prompts.defaultNoQuestions[0].startsWith(
        QStringLiteral("¿Desea quitar del registro el paquete 3 de 2026 guardado en ")));
    EXPECT_EQ(column(PersonSearchControls(*search).results, 5), QStringList{"Ana"});
    EXPECT_EQ(reg.requestCount().value, 1);
}

// Four files of three kinds go in: two saved requests, a workbook that is not a request, and a
// file that is not a workbook. Importing twice checks the sorting of files into the three lists
// and then that nothing is added again.
TEST_F(RegisterWindowsTest, ImportingAFolderEndsWithASummaryNamingEveryFile)
{
    const QString p1 = inFolder("p1.xls");
    const QString p2 = inFolder("2025/p2.xls");
    // Saved but not recorded, so the register knows nothing of them until the import. One lies in
    // the subfolder "2025", which makes the import look below the chosen folder.
    saveNumbered(savedRequest({person("Ana", "Pérez", "B123456")}), 1, "05 / 03 / 2025", p1);
    saveNumbered(savedRequest({person("Luis", "Gómez", "C654321")}), 2, "06 / 03 / 2025", p2);
    workbook::Application app;
    workbook::Workbook& book = app.WorkBooks().Add(1);
    // A genuine workbook with a name in one cell, whose sheet was not protected. Its missing
    // protection is the reason the summary has to give.
    book.WorkSheets(1).Cells(7, 2).setValue(QStringLiteral("Ana"));
    const QString foreign = inFolder("ajena.xls");
    {
        // The inner block closes the file at its end, so the bytes are on disk before the import
        // reads them.
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(workbook::writeXls(book));
    }
    const QString garbage = inFolder("2025/roto.xls");
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 2000 equal bytes under the extension .xls: the name gets the file picked up, and its
        // content has to be rejected.
        f.write(QByteArray(2000, 'x'));
    }

    const QString folder = dir.filePath(QStringLiteral("solicitudes"));
    prompts.folderNames.push_back(folder);
    commands().importFolder();
    ImportSummaryDialog* summary = windowOf<ImportSummaryDialog>(mainWindow);
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->isVisible());
    // The order follows the paths: "2025/p2.xls" comes before "p1.xls". For the same reason
    // "2025/roto.xls" comes before "ajena.xls" in the list of rejected files.
    EXPECT_EQ(items(ImportSummaryControls(*summary).addedList),
              (QStringList{QDir::toNativeSeparators(p2), QDir::toNativeSeparators(p1)}));
    EXPECT_EQ(ImportSummaryControls(*summary).alreadyThereList->count(), 0);
    // Each with its reason: rubbish, and a workbook that is no request.
    EXPECT_EQ(
        items(ImportSummaryControls(*summary).notRequestsList),
        (QStringList{QDir::toNativeSeparators(garbage) +
                         QStringLiteral(" — No es un libro de Excel 97-2003 que el programa pueda leer "
                                        "(otro formato, dañado o cifrado)"),
                     QDir::toNativeSeparators(foreign) +
                         QStringLiteral(" — Es un libro de Excel, pero no una solicitud: su primera hoja "
                                        "no está protegida")}));
    // The heading counts the files looked at, the two rejected ones included, whereas the register
    // below holds just the two requests.
    EXPECT_TRUE(ImportSummaryControls(*summary).heading->text().contains(
        QStringLiteral(": 4 libros de Excel (.xls).")))
        << ImportSummaryControls(*summary).heading->text().toStdString();
    for (QListWidget* list :
         {ImportSummaryControls(*summary).addedList, ImportSummaryControls(*summary).alreadyThereList,
          ImportSummaryControls(*summary).notRequestsList})
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(reg.requestCount().value, 2);

    // The same folder again, the folder dialog starting where the clerk left it: nothing new.
    prompts.folderNames.push_back(folder);
    commands().importFolder();
    // Entry 1 is the starting folder of the second dialog. value() gives an empty string if the
    // dialog was asked for once only, which fails the comparison without a crash.
    EXPECT_EQ(prompts.folderStarts.value(1), folder);
    // Looked up again, since the pointer from the first import need not be the summary now
    // showing.
    summary = windowOf<ImportSummaryDialog>(mainWindow);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(ImportSummaryControls(*summary).addedList->count(), 0);
    EXPECT_EQ(items(ImportSummaryControls(*summary).alreadyThereList),
              (QStringList{QDir::toNativeSeparators(p2), QDir::toNativeSeparators(p1)}));
    EXPECT_EQ(ImportSummaryControls(*summary).notRequestsList->count(), 2);
}

// The folder of saved requests moved, and a backup copy made of it: incorporating either adds
// nothing, and "Paquetes del año" shows no number twice.
TEST_F(RegisterWindowsTest, AMovedOrCopiedFolderIsNotAddedTwice)
{
    const QDateTime when(QDate(2025, 3, 5), QTime(9, 0));
    saveAndRecord("p1.xls", savedRequest({person("Ana", "Pérez", "B111111")}), 1, when);
    saveAndRecord("p2.xls", savedRequest({person("Luis", "Pérez", "B222222")}), 2, when);
    const QString moved = dir.filePath(QStringLiteral("movida"));
    // The rename happens behind the register's back: its entries still point into "solicitudes".
    // From here on inFolder() gives the former paths, which no longer exist and serve as the
    // "trasladada desde" part of the texts.
    ASSERT_TRUE(QDir(dir.path()).rename(QStringLiteral("solicitudes"), QStringLiteral("movida")));
    const QString copy = dir.filePath(QStringLiteral("copia"));
    ASSERT_TRUE(QDir().mkpath(copy));
    // Only p1.xls is copied, from the folder's new place, so the second import has exactly one
    // file to report.
    ASSERT_TRUE(QFile::copy(moved + QStringLiteral("/p1.xls"), copy + QStringLiteral("/p1.xls")));

    // The moved folder has to be imported before the copy. This import brings the entries to the
    // new paths, and the copy is then compared with a registered file that does exist, which makes
    // it a copy and not another move.
    prompts.folderNames.push_back(moved);
    commands().importFolder();
    ImportSummaryDialog* summary = windowOf<ImportSummaryDialog>(mainWindow);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(ImportSummaryControls(*summary).addedList->count(), 0);
    EXPECT_EQ(
        items(ImportSummaryControls(*summary).alreadyThereList),
        (QStringList{QDir::toNativeSeparators(moved + "/p1.xls") + QStringLiteral(" — trasladada desde ") +
                         QDir::toNativeSeparators(inFolder("p1.xls")),
                     QDir::toNativeSeparators(moved + "/p2.xls") + QStringLiteral(" — trasladada desde ") +
                         QDir::toNativeSeparators(inFolder("p2.xls"))}));

    prompts.folderNames.push_back(copy);
    commands().importFolder();
    summary = windowOf<ImportSummaryDialog>(mainWindow);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(ImportSummaryControls(*summary).addedList->count(), 0);
    EXPECT_EQ(items(ImportSummaryControls(*summary).alreadyThereList),
              QStringList{QDir::toNativeSeparators(copy + "/p1.xls") + QStringLiteral(" — copia de ") +
                          QDir::toNativeSeparators(moved + "/p1.xls") +
                          QStringLiteral(", que es la registrada")});
    summary->close();

    commands().packagesOfYear();
    PackagesWindow* window = windowOf<PackagesWindow>(mainWindow);
    ASSERT_NE(window, nullptr);
    PackagesControls(*window).yearBox->setValue(2025);
    EXPECT_EQ(column(PackagesControls(*window).table, 0), (QStringList{"1", "2"}));
    // The entries point to the moved files. Neither the old paths nor the backup copy appear, and
    // so there is no repeated number and no missing file to warn about.
    EXPECT_EQ(column(PackagesControls(*window).table, 5),
              (QStringList{QDir::toNativeSeparators(moved + "/p1.xls"),
                           QDir::toNativeSeparators(moved + "/p2.xls")}));
    EXPECT_EQ(column(PackagesControls(*window).table, 6), (QStringList{"", ""}));
}

// The import runs inside a single call, so a timer plays the clerk and presses "Cancelar" from
// within it. Of three requests the first has been read by then: it has to stay in the register,
// and the summary has to say that the import was cancelled.
TEST_F(RegisterWindowsTest, CancellingTheImportKeepsWhatWasAddedAndSaysSo)
{
    for (int n = 1; n <= 3; ++n)
        saveNumbered(savedRequest({person("Ana", "Pérez", QStringLiteral("B12345%1").arg(n))}), n,
                     "05 / 03 / 2025", inFolder(QStringLiteral("p%1.xls").arg(n)));
    // The clerk watches the count and presses "Cancelar" once the first file is read.
    QStringList shown;
    QTimer watcher;
    // With interval 0 the timer fires each time the import lets events through, often enough to
    // see the count at 1 before the next file is read.
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(top);
            if (!progress || !progress->isVisible())
                continue;
            // Just the first line of the label is compared, because that is the one with the
            // count.
            const QString label = progress->labelText().section(QLatin1Char('\n'), 0, 0);
            // The timer sees the same label many times over; noting it when it changes keeps one
            // entry per step, such as 0 and then 1.
            if (shown.isEmpty() || shown.back() != label)
                shown << label;
            if (label == QStringLiteral("Leídos 1 de 3 archivos.")) {
                auto* button = progress->findChild<QPushButton*>();
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->text(), QStringLiteral("Cancelar"));
                button->click();
            }
        }
    });
    watcher.start();
    prompts.folderNames.push_back(dir.filePath(QStringLiteral("solicitudes")));
    commands().importFolder();
    watcher.stop();
    ASSERT_FALSE(shown.isEmpty()) << "no progress dialog showed";
    // Nothing after "1 de 3" was shown, so the import stopped without going on to the second file.
    EXPECT_EQ(shown.back(), QStringLiteral("Leídos 1 de 3 archivos.")) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Leídos 0 de 3 archivos."))) << shown.join('|').toStdString();
    ImportSummaryDialog* summary = windowOf<ImportSummaryDialog>(mainWindow);
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(ImportSummaryControls(*summary).heading->text().contains(QStringLiteral("Se canceló")));
    // The first file in path order is p1.xls, the one read before the cancellation.
    EXPECT_EQ(items(ImportSummaryControls(*summary).addedList),
              QStringList{QDir::toNativeSeparators(inFolder("p1.xls"))});
    EXPECT_EQ(reg.requestCount().value, 1);
}

// The register is closed before the commands are first used. Each of the three has to report an
// error and stop there: no window is created, and the import does not even ask for a folder.
TEST_F(RegisterWindowsTest, ARegisterThatIsNotOpenIsReportedForEveryCommand)
{
    reg.close();
    commands().searchPerson();
    commands().packagesOfYear();
    commands().importFolder();
    EXPECT_EQ(prompts.errors.size(), 3);
    EXPECT_EQ(windowOf<PersonSearchWindow>(mainWindow), nullptr);
    EXPECT_EQ(windowOf<PackagesWindow>(mainWindow), nullptr);
    EXPECT_TRUE(prompts.folderStarts.isEmpty());
}

namespace
{

// Runs `ask` while the file dialog it shows gets `typed` in its name field and Enter; a question
// on top of the dialog is answered Yes and noted. The dialog's title and the folder it started
// in are noted too.
struct FileDialogRun {
    // What the prompt gave back to its caller once the dialog had closed.
    QString returned;
    QString title;
    QString startFolder;
    // Texts of the questions answered. It stays empty when the dialog closed without asking.
    QStringList questions;
};

// ask() blocks while its dialog is open, so the typing is queued beforehand with a timer of 0 ms,
// which fires inside the dialog's own event loop. The results are gathered in `run` by reference
// while this function waits in ask().
FileDialogRun typeInFileDialog(const std::function<QString()>& ask, const QString& typed)
{
    FileDialogRun run;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        run.title = dialog->windowTitle();
        run.startFolder = dialog->directory().absolutePath();
        // Qt's own file dialog gives its name field this object name. Should the field not be
        // found, the dialog is rejected, so that ask() returns and the test can fail instead of
        // waiting.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) {
            dialog->reject();
            return;
        }
        // Queued before Enter is pressed, because a question about replacing a file holds up that
        // key press until it is answered. If there is no question, no message box is found and
        // nothing is done.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                run.questions << box->text();
                box->button(QMessageBox::Yes)->click();
            }
        });
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, typed);
        QTest::keyClick(name, Qt::Key_Return);
        // A dialog that did not accept the name would stay open and keep ask() from returning, so
        // it is closed here.
        if (dialog->isVisible())
            dialog->reject();
    });
    run.returned = ask();
    return run;
}

} // namespace

// Types names into the real save dialog, proposed as "Paquetes 2025.csv" in a temporary folder. A
// bare name gains ".csv" and a name with an extension is left as typed, even when that is .txt or
// .xls.
TEST(RegisterPrompts, TheCsvSaveDialogAddsCsvOnlyToANameWithoutExtension)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        // An empty file is enough for the dialog to ask before replacing it. It is closed at the
        // end of the block, before the dialogs run.
        QFile existing(folder.filePath(QStringLiteral("Paquetes 2025.csv")));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char* typed;
        const char* returned;
        bool asked; // the file exists: the dialog asks before replacing it
    };
    // "lista" comes back as "lista.csv", and "paquetes.txt" comes back unchanged. The existing
    // file is the one case with a question, which the helper answers with Yes, so its name is
    // still returned.
    const Case cases[] = {
        {"lista", "lista.csv", false},
        {"Paquetes 2025.csv", "Paquetes 2025.csv", true},
        {"paquetes.txt", "paquetes.txt", false},
        {"viejo.xls", "viejo.xls", false},
    };
    QtPrompts prompts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const FileDialogRun run = typeInFileDialog(
            [&] { return prompts.saveCsvFileName(folder.filePath(QStringLiteral("Paquetes 2025.csv"))); },
            QString::fromUtf8(c.typed));
        // The prompt returns a full path, built on the folder of the name it was given as a
        // proposal.
        EXPECT_EQ(run.returned, folder.filePath(QString::fromUtf8(c.returned)));
        EXPECT_EQ(run.title, QStringLiteral("Guardar como"));
        EXPECT_EQ(run.startFolder, QDir(folder.path()).absolutePath());
        EXPECT_EQ(run.questions.size(), c.asked ? 1 : 0) << run.questions.join('|').toStdString();
    }
}

// The dialog starts in the folder passed to it, and the name of a subfolder, with spaces in it, is
// typed in. The result has to be the full path of that subfolder and not the starting folder.
TEST(RegisterPrompts, TheFolderDialogReturnsTheFolderChosen)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("paquetes de marzo")));
    QtPrompts prompts;
    const FileDialogRun run = typeInFileDialog([&] { return prompts.folderName(folder.path()); },
                                               QStringLiteral("paquetes de marzo"));
    EXPECT_EQ(run.title, QStringLiteral("Elegir carpeta"));
    EXPECT_EQ(run.startFolder, QDir(folder.path()).absolutePath());
    EXPECT_EQ(run.returned, folder.filePath(QStringLiteral("paquetes de marzo")));
}
