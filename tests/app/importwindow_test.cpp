// Lists of persons from the main window: rows pasted on the grid or read from a file, looked at in
// the preview, the correct ones added as one change; the rows left out saved as a list; a list
// that cannot be read changes nothing.
#include "app/widgets/droplists.h"
#include "windowcontrols.h"
#include "windowfixture.h"

#include "app/dialogs/qtprompts.h"
#include "app/importwindows/importpreview.h"
#include "import/listfile.h"
#include "import/listmessages.h"
#include "import/ziptestfiles.h"
#include "reference/settings.h"
#include "reference/windowsizes.h"
#include "request/personrecord.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace
{

constexpr int kCompareceColumn = 11; // "Comparece" in the preview's table
constexpr int kResultColumn = 12;    // "Resultado"
constexpr int kRemarkColumn = 13;    // "Aviso"

QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

void writeBytes(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(bytes);
}

// An identity card number of a person born on 1 January 1985, told apart by `k`.
QString carne(int k)
{
    return QStringLiteral("850101%1").arg(k, 5, 10, QLatin1Char('0'));
}

} // namespace

class ImportWindowTest : public WindowFixture
{
  protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        WindowFixture::TearDown();
    }
    // The clipboard's text pasted with Ctrl+V on the grid; the preview that opened, if any.
    ImportPreview* pasteOnGrid(const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        ui.StringGrid1->setFocus(Qt::MouseFocusReason);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == ui.StringGrid1; }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        return openPreview();
    }
    ImportPreview* openPreview()
    {
        auto* preview = window->findChild<ImportPreview*>();
        if (preview) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(preview));
        }
        return preview;
    }
    QStringList results(const ImportPreview& preview, int column = kResultColumn) const
    {
        const ImportPreviewControls controls(preview);
        QStringList texts;
        for (int row = 0; row < controls.rowsTable->model()->rowCount(); ++row)
            texts << controls.cell(row, column);
        return texts;
    }
    // "Agregar" pressed in the preview, which closes.
    void add(ImportPreview* preview)
    {
        QPointer<ImportPreview> watched(preview);
        QTest::mouseClick(ImportPreviewControls(*preview).addButton, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }));
    }
    void chooseOrganisationAndNames()
    {
        toolkit::setComboText(ui.ComboBox3, QStringLiteral("ARCHIVO CENTRAL"));
        ui.LabeledEdit6->setText(QStringLiteral("Marta Solís"));
        ui.LabeledEdit7->setText(QStringLiteral("Luis Ñáñez"));
    }
    QString draftPath() const { return path(QStringLiteral("FileInitostrevia.borrador")); }
};

// Cells copied from a spreadsheet, pasted on the grid: each row judged as typed entry, the correct
// ones added in order, and the saved workbook holds them.
TEST_F(ImportWindowTest, RowsPastedOnTheGridAreJudgedAddedAndSaved)
{
    const QString pasted = QStringLiteral("Folio\tNombre\tPrimer apellido\tSegundo apellido\tCI\tDocumentos\n"
                                          "1\tAna\tPérez\tGómez\t85010112345\t2AB\n"
                                          "2\tLuis\tSoto\t\t90021554321\tAB, 1 CD\n"
                                          "3\tEva\tRuiz\tLeal\t8501011234\tAB\n"
                                          "Menor\tJosé\tPaz\t\t10031512345\t\"Acta de\nnacimiento\"\n");
    ImportPreview* preview = pasteOnGrid(pasted);
    ASSERT_NE(preview, nullptr) << prompts.errors.join('|').toStdString();
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Importar personas"));
    EXPECT_EQ(results(*preview),
              (QStringList{"Correcta", "Correcta", "El número de CI está incorrecto", "Correcta"}));
    EXPECT_EQ(results(*preview, 0), (QStringList{"2", "3", "4", "5"}));
    // A folio makes the person attend, a relation word not.
    EXPECT_EQ(results(*preview, kCompareceColumn),
              (QStringList{QStringLiteral("Sí"), QStringLiteral("Sí"), QStringLiteral("Sí"), "No"}));
    // Nothing is added before "Agregar".
    EXPECT_EQ(personCount(), 0);
    EXPECT_FALSE(QFile::exists(draftPath()));

    add(preview);
    EXPECT_EQ(prompts.informed,
              QStringList{QStringLiteral("Se agregaron 3 personas a la solicitud; 1 fila quedó fuera.")});
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
    EXPECT_EQ(gridRows().mid(0, 3), (QStringList{QStringLiteral("1|Ana|Pérez|Gómez|85010112345|2AB|2"),
                                                 QStringLiteral("2|Luis|Soto||90021554321|1AB,1CD|2"),
                                                 QStringLiteral("Menor|José|Paz||10031512345|1AB|1")}));
    // The draft follows the change.
    ASSERT_TRUE(QFile::exists(draftPath()));
    const std::optional<request::RequestDraft> draft = request::parseDraft(fileBytes(draftPath()), nullptr);
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft->request.persons.size(), 3u);

    chooseOrganisationAndNames();
    prompts.packageAnswers.push_back(0);
    prompts.saveNames.push_back(path(QStringLiteral("lista.xls")));
    ui.Salvar1->trigger();
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
    const workbook::RequestReading reading =
        workbook::readRequest(path(QStringLiteral("lista.xls")), workbook::protectionPassword());
    ASSERT_FALSE(reading.refusal.has_value());
    ASSERT_EQ(reading.request.persons.size(), 3u);
    const auto& persons = reading.request.persons;
    EXPECT_EQ(persons[0].Numero, "1");
    EXPECT_EQ(persons[0].Identificador, "85010112345");
    EXPECT_EQ(request::documentSummary(persons[0].Documentos), "2AB");
    EXPECT_EQ(persons[1].SegundoApellido, "");
    EXPECT_EQ(request::documentSummary(persons[1].Documentos), "1AB,1CD");
    EXPECT_EQ(persons[1].CantDoc, 2);
    EXPECT_EQ(persons[2].Numero, "Menor");
    EXPECT_EQ(persons[2].Nombre, QStringLiteral("José"));
}

// Rows added to a request that already has persons go below them, and the person half typed in the
// editors stays there.
TEST_F(ImportWindowTest, AddedRowsKeepThePersonBeingTyped)
{
    addPerson({.folio = QStringLiteral("9"), .identificador = QStringLiteral("X9")});
    fillPerson({.folio = QStringLiteral("8"), .nombre = QStringLiteral("Remigio")});
    ImportPreview* preview = pasteOnGrid(QStringLiteral("1\tAna\tPérez\tGómez\t85010112345\t2AB\n"));
    ASSERT_NE(preview, nullptr) << prompts.errors.join('|').toStdString();
    add(preview);
    ASSERT_EQ(personCount(), 2) << prompts.informed.join('|').toStdString();
    EXPECT_EQ(cell(1, 1), QStringLiteral("Ana"));
    EXPECT_EQ(ui.LabeledEdit2->text(), QStringLiteral("Remigio"));
    EXPECT_EQ(ui.LabeledEdit1->text(), QStringLiteral("8"));
}

// "Pegar personas" beside "Eliminar" on the grid's menu, opened with the Menu key; "Cancelar"
// then adds nothing.
TEST_F(ImportWindowTest, PasteFromTheGridsMenuAndCancel)
{
    QStringList items;
    for (QAction* action : ui.PopupMenu1->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{"Eliminar", "Pegar personas", "Deshacer"}));

    QGuiApplication::clipboard()->setText(QStringLiteral("7\tAna\tPérez\tGómez\t85010112345\tAB\t1\n"));
    ui.StringGrid1->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == ui.StringGrid1; }));
    QTest::keyClick(ui.StringGrid1, Qt::Key_Menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui.PopupMenu1->isVisible(); }));
    QTest::keyClick(ui.PopupMenu1, Qt::Key_Down);
    QTest::keyClick(ui.PopupMenu1, Qt::Key_Down);
    ASSERT_EQ(ui.PopupMenu1->activeAction(), ui.PegarPersonas1);
    QTest::keyClick(ui.PopupMenu1, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->findChild<ImportPreview*>() != nullptr; }));
    ImportPreview* preview = openPreview();
    EXPECT_EQ(results(*preview), QStringList{"Correcta"});

    QPointer<ImportPreview> watched(preview);
    QTest::mouseClick(ImportPreviewControls(*preview).cancelButton, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }));
    EXPECT_EQ(personCount(), 0);
    EXPECT_TRUE(prompts.informed.isEmpty());
    EXPECT_FALSE(QFile::exists(draftPath()));
}

// At 1024 × 768 "Resultado", which says why a row is refused, and "Aviso" are seen without
// scrolling, however many fields come before them; the window opens again at the size the clerk gave
// it (in this run and the next), and no control in it is left without a name.
TEST_F(ImportWindowTest, TheResultIsInViewAndTheWindowKeepsItsSize)
{
    const QString pasted =
        QStringLiteral("1\tAna María de los Ángeles\tPérez Villavicencio\tGómez Echevarría\t"
                       "85010112345\t2AB, 1 CD\tVecina de la calle Martí\n"
                       "Fam\tLuis Alberto\tSoto\t\t9002155432\tAB\t\n");
    ImportPreview* preview = pasteOnGrid(pasted);
    ASSERT_NE(preview, nullptr) << prompts.errors.join('|').toStdString();
    preview->resize(960, 640); // its size on a screen of 1024 × 768
    QTest::keyClick(ImportPreviewControls(*preview).headerRowBox, Qt::Key_Up); // judged again, fitted
    QTest::keyClick(ImportPreviewControls(*preview).headerRowBox, Qt::Key_Down);
    QTableView* table = ImportPreviewControls(*preview).rowsTable;
    ASSERT_EQ(table->model()->rowCount(), 2);
    EXPECT_NE(ImportPreviewControls(*preview).cell(1, kResultColumn), QStringLiteral("Correcta"));
    EXPECT_TRUE(columnInView(*table, kResultColumn));
    EXPECT_TRUE(columnInView(*table, kRemarkColumn));
    EXPECT_EQ(unnamedControls(*preview), QStringList());

    preview->resize(preview->width(), 450); // no narrower than its fields allow
    const QSize given = preview->size();
    ASSERT_EQ(given.height(), 450);
    QPointer<ImportPreview> watched(preview);
    QTest::mouseClick(ImportPreviewControls(*preview).cancelButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }));
    EXPECT_EQ(
        reference::readWindowSize(reference::IniFile(path(reference::kSettingsFileName)), "ImportarPersonas"),
        given)
        << "kept in the settings file for the next run";
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ImportPreview* again = pasteOnGrid(pasted);
    ASSERT_NE(again, nullptr);
    // Its width fitted again to the test's small screen.
    EXPECT_EQ(again->height(), given.height());
    QTest::mouseClick(ImportPreviewControls(*again).cancelButton, Qt::LeftButton);
}

// With two persons on screen, 28 rows fit; the rows beyond and a repeated identifier are saved as
// a list to correct, the preview staying open, and then the 28 are added.
TEST_F(ImportWindowTest, RowsBeyondThirtyAreLeftOutAndSavedAsAList)
{
    addPersons(2);
    ASSERT_EQ(personCount(), 2);

    QString pasted;
    for (int k = 1; k <= 31; ++k) {
        // Row 5 repeats the identity card of row 4.
        const QString id = carne(k == 5 ? 4 : k);
        pasted += QStringLiteral("%1\tNombre\tApellido\t\t%2\tAB\t1\n").arg(k + 10).arg(id);
    }
    ImportPreview* preview = pasteOnGrid(pasted);
    ASSERT_NE(preview, nullptr) << prompts.errors.join('|').toStdString();
    const QStringList shown = results(*preview);
    ASSERT_EQ(shown.size(), 31);
    EXPECT_EQ(shown.count("Correcta"), 28);
    EXPECT_EQ(shown[4], request::kMsgIdentificadorRepetido);
    EXPECT_EQ(shown.mid(29), (QStringList{"No cabe en esta solicitud", "No cabe en esta solicitud"}));
    EXPECT_TRUE(ImportPreviewControls(*preview).summary->text().contains(QStringLiteral("2 que no caben")))
        << ImportPreviewControls(*preview).summary->text().toStdString();

    const QString remaining = path(QStringLiteral("restantes.csv"));
    prompts.csvNames.push_back(remaining);
    QTest::mouseClick(ImportPreviewControls(*preview).saveButton, Qt::LeftButton);
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(prompts.informed, QStringList{QStringLiteral("Se guardaron 3 filas en %1.").arg(remaining)});
    EXPECT_EQ(personCount(), 2);

    // The list read back as the program reads any list: a header, then the three rows with why.
    const import::ListReading back = import::readListFile(remaining);
    ASSERT_TRUE(back.ok()) << back.message().toStdString();
    const auto& rows = back.sheets.at(0).rows;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].cells.last(), "Resultado");
    QStringList ids, why;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        ids << rows[r].cells.value(6);
        why << rows[r].cells.last();
    }
    EXPECT_EQ(ids, (QStringList{carne(4), carne(30), carne(31)}));
    EXPECT_EQ(why, (QStringList{request::kMsgIdentificadorRepetido, "No cabe en esta solicitud",
                                "No cabe en esta solicitud"}));

    prompts.clear();
    add(preview);
    EXPECT_EQ(prompts.informed, QStringList{QStringLiteral(
                                    "Se agregaron 28 personas a la solicitud; 3 filas quedaron fuera.")});
    EXPECT_EQ(personCount(), 30);
    EXPECT_EQ(cell(4, 2), carne(1));
    EXPECT_EQ(cell(4, 29), carne(29));
    EXPECT_FALSE(ui.Agregar1->isEnabled());
}

// A list that cannot be read, from a file or from the clipboard, gets the reader's message and
// changes nothing: no preview, the same grid, the same draft.
TEST_F(ImportWindowTest, AListThatCannotBeReadLeavesTheRequestUntouched)
{
    addPerson({.folio = "1", .identificador = "P1"});
    const QStringList grid = gridRows();
    const QByteArray draft = fileBytes(draftPath());

    const QString notXlsx = path(QStringLiteral("lista.xlsx"));
    writeBytes(notXlsx, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const QString missing = path(QStringLiteral("no-existe.csv"));
    struct Case {
        const char* what;
        QString file; // empty: the clipboard's text
        QString clipboard;
    };
    const Case cases[] = {
        {"a file that is not what its name says", notXlsx, {}},
        {"a file that does not exist", missing, {}},
        {"an empty clipboard", {}, QStringLiteral(" \n\t\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        QString expected;
        if (!c.file.isEmpty()) {
            expected = import::readListFile(c.file).message();
            prompts.listNames.push_back(c.file);
            // Alt+P opens "Importar personas…" from the menu bar.
            QTest::keyClick(window.get(), Qt::Key_P, Qt::AltModifier);
            EXPECT_TRUE(prompts.listNames.empty());
        } else {
            expected = import::msgEmptyList(import::kPastedSubject);
            EXPECT_EQ(pasteOnGrid(c.clipboard), nullptr);
        }
        EXPECT_FALSE(expected.isEmpty());
        if (!c.file.isEmpty()) {
            EXPECT_TRUE(expected.contains(QFileInfo(c.file).fileName())) << expected.toStdString();
        }
        EXPECT_EQ(prompts.errors, QStringList{expected});
        EXPECT_EQ(window->findChild<ImportPreview*>(), nullptr);
        EXPECT_EQ(gridRows(), grid);
        EXPECT_EQ(fileBytes(draftPath()), draft);
    }
}

// The preview of a file with two sheets: the clerk picks the other sheet and the column of the
// identifier with the keyboard; every control on the way is named for a screen reader, and the
// window fits a small screen.
TEST_F(ImportWindowTest, ThePreviewIsWorkedWithTheKeyboardAndNamed)
{
    QByteArray tables = "<table:table table:name=\"Portada\"><table:table-row>"
                        "<table:table-cell office:value-type=\"string\"><text:p>Personas de marzo</text:p>"
                        "</table:table-cell></table:table-row></table:table>"
                        "<table:table table:name=\"Personas\">";
    const auto row = [&tables](const QStringList& cells) {
        tables += "<table:table-row>";
        for (const QString& text : cells)
            tables += "<table:table-cell office:value-type=\"string\"><text:p>" + text.toUtf8() +
                      "</text:p></table:table-cell>";
        tables += "</table:table-row>";
    };
    row({"Folio", "Nombre", "Primer apellido", "Carnet", "Documentos"});
    row({"1", "Ana", QStringLiteral("Pérez"), "85010112345", "AB"});
    row({"2", "Luis", "Soto", "B123456", "CD"});
    tables += "</table:table>";
    const QString file = path(QStringLiteral("personas.ods"));
    writeBytes(file, import::testing::odsOf(tables));

    prompts.listNames.push_back(file);
    ui.ImportarPersonas1->trigger();
    ImportPreview* preview = openPreview();
    ASSERT_NE(preview, nullptr) << prompts.errors.join('|').toStdString();
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Importar personas - personas.ods"));
    // The first sheet with data is shown: its one line is no person.
    EXPECT_EQ(ImportPreviewControls(*preview).sheetBox->currentText(), QStringLiteral("Portada"));
    EXPECT_EQ(results(*preview).size(), 1);
    EXPECT_FALSE(ImportPreviewControls(*preview).addButton->isEnabled());

    // The other sheet chosen with the arrow keys; "Carnet" names no field, so the identifier is
    // missing and no row is correct yet.
    preview->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
    ImportPreviewControls(*preview).sheetBox->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ImportPreviewControls(*preview).sheetBox, Qt::Key_Down);
    EXPECT_EQ(ImportPreviewControls(*preview).sheetBox->currentText(), QStringLiteral("Personas"));
    EXPECT_EQ(ImportPreviewControls(*preview).headerRowBox->value(), 1);
    EXPECT_EQ(results(*preview).size(), 2);
    EXPECT_EQ(results(*preview).count("Correcta"), 0);
    EXPECT_FALSE(ImportPreviewControls(*preview).addButton->isEnabled());

    // The identifier's column chosen with the arrow keys: the rows are judged again.
    QComboBox* identifier = ImportPreviewControls(*preview).columnBox(import::Field::Identificador);
    EXPECT_EQ(identifier->currentText(), QStringLiteral("(ninguna)"));
    identifier->setFocus(Qt::TabFocusReason);
    for (int k = 0; k < 4; ++k)
        QTest::keyClick(identifier, Qt::Key_Down);
    EXPECT_EQ(identifier->currentText(), QStringLiteral("Columna 4: Carnet"));
    EXPECT_EQ(results(*preview), (QStringList{"Correcta", "Correcta"}));
    EXPECT_EQ(results(*preview, 6), (QStringList{QStringLiteral("Carné de identidad"), "Pasaporte cubano"}));
    EXPECT_TRUE(ImportPreviewControls(*preview).addButton->isEnabled());
    // Every row goes in: there is nothing left to save.
    EXPECT_FALSE(ImportPreviewControls(*preview).saveButton->isEnabled());

    // The Tab chain, all round: every stop named, a drop-down list by the label it is labelled by
    // (its own name is the column chosen).
    ImportPreviewControls(*preview).sheetBox->setFocus(Qt::TabFocusReason);
    QStringList names;
    QWidget* start = QApplication::focusWidget();
    ASSERT_EQ(start, ImportPreviewControls(*preview).sheetBox);
    for (int k = 0; k < 40; ++k) {
        QWidget* at = QApplication::focusWidget();
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(at);
        if (auto* list = qobject_cast<QComboBox*>(at)) {
            EXPECT_EQ(access->text(QAccessible::Name), list->currentText());
            const auto labels = access->relations(QAccessible::Label);
            names << (labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name));
        } else {
            names << access->text(QAccessible::Name);
        }
        QTest::keyClick(at, Qt::Key_Tab);
        if (QApplication::focusWidget() == start)
            break;
    }
    EXPECT_EQ(QApplication::focusWidget(), start) << names.join('|').toStdString();
    EXPECT_FALSE(names.contains(QString())) << names.join('|').toStdString();
    // In the order of the window: the sheet, the titles, each field's column, the rows, the
    // buttons ("Guardar las restantes…" has nothing to save here, so it is passed over).
    QStringList expected{"Hoja:", QStringLiteral("Fila de títulos")};
    for (const char* field :
         {"Folio", "Relación", "Comparece", "Nombre", "Primer apellido", "Segundo apellido", "Apellidos",
          "Identificador", "Tipo", "Documentos", "Cantidad", "Observaciones"})
        expected << QString::fromUtf8(field) + QLatin1Char(':');
    expected << QStringLiteral("Filas leídas") << "Agregar"
             << "Cancelar";
    EXPECT_EQ(names, expected);

    // A small screen (1024 x 600) holds the whole window.
    const QSize least = preview->minimumSizeHint();
    EXPECT_LE(least.width(), 1024);
    EXPECT_LE(least.height(), 560);

    // Alt+A presses "Agregar".
    QPointer<ImportPreview> watched(preview);
    QTest::keyClick(preview, Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }));
    EXPECT_EQ(personCount(), 2);
    EXPECT_EQ(prompts.informed, QStringList{QStringLiteral(
                                    "Se agregaron 2 personas a la solicitud; no quedó fuera ninguna fila.")});
}

// The main window over the prompts the program shows, not scripted ones.
class ImportWithShownPromptsTest : public ImportWindowTest
{
  protected:
    void SetUp() override
    {
        ImportWindowTest::SetUp();
        WindowEnvironment environment;
        environment.appDir = dir.path() + QLatin1Char('/');
        environment.today = [this] { return today; };
        ui = FormControls();
        window.reset();
        window = std::make_unique<TForm1>(shown, environment);
        shown.setParent(window.get());
        ui = FormControls(*window);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Runs `step` on the next dialog of class `kind` once it is on screen; sets `done` after it.
    void whenShown(const char* kind, std::function<void(QWidget*)> step, bool& done)
    {
        done = false;
        auto* timer = new QTimer(window.get()); // gone with the window, should the dialog never come
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, kind, step = std::move(step), &done] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->inherits(kind) || !modal->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            step(modal);
            done = true;
        });
        timer->start();
    }

    QtPrompts shown;
};

// "Guardar las restantes…" and then "Agregar", from the keyboard: the save dialog and each message
// belong to "Importar personas", which has the keyboard again after each, so that Alt+A still
// reaches its "Agregar"; the main window never comes in front of the window it waits for.
TEST_F(ImportWithShownPromptsTest, ThePreviewKeepsTheKeyboardAfterItsPrompts)
{
    ImportPreview* preview = pasteOnGrid(QStringLiteral("Folio\tNombre\tPrimer apellido\tCI\tDocumentos\n"
                                                        "1\tAna\tPérez\t85010112345\tAB\n"
                                                        "2\tEva\tRuiz\t12345\tAB\n"));
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->isActiveWindow(); }));
    ASSERT_EQ(results(*preview), (QStringList{"Correcta", "El número de CI está incorrecto"}));

    const QString list = path(QStringLiteral("restantes.csv"));
    QWidget* dialogOwner = nullptr;
    QWidget* boxOwner = nullptr;
    QString told;
    bool saved = false;
    bool informed = false;
    whenShown(
        "QFileDialog",
        [&](QWidget* dialog) {
            dialogOwner = dialog->parentWidget();
            whenShown(
                "QMessageBox",
                [&](QWidget* box) {
                    boxOwner = box->parentWidget();
                    told = qobject_cast<QMessageBox*>(box)->text();
                    QTest::keyClick(box, Qt::Key_Return);
                },
                informed);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(list);
            QTest::keyClick(name, Qt::Key_Return);
        },
        saved);
    ASSERT_TRUE(preview->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier); // "&Guardar las restantes…"
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved && informed; }));
    EXPECT_EQ(dialogOwner, preview);
    EXPECT_EQ(boxOwner, preview);
    EXPECT_TRUE(told.startsWith(QStringLiteral("Se guardó 1 fila en "))) << told.toStdString();
    EXPECT_TRUE(QFile::exists(list));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == preview; }))
        << "the main window came in front of the preview";
    ASSERT_TRUE(preview->isAncestorOf(QApplication::focusWidget())) << "the preview lost the keyboard";

    // Alt+A reaches "Agregar"; its message belongs to the preview too, and the grid is where the
    // main window's keyboard goes once the preview has gone.
    QPointer<ImportPreview> watched(preview);
    boxOwner = nullptr;
    whenShown(
        "QMessageBox",
        [&](QWidget* box) {
            boxOwner = box->parentWidget();
            told = qobject_cast<QMessageBox*>(box)->text();
            QTest::keyClick(box, Qt::Key_Return);
        },
        informed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return informed && watched.isNull(); }));
    EXPECT_EQ(boxOwner, preview);
    EXPECT_EQ(told, QStringLiteral("Se agregó 1 persona a la solicitud; 1 fila quedó fuera."));
    EXPECT_EQ(personCount(), 1);
    EXPECT_EQ(window->focusWidget(), ui.StringGrid1);
}

class ImportWithRegisterTest : public ImportWindowTest
{
  protected:
    void SetUp() override
    {
        keepsRegister = true;
        ImportWindowTest::SetUp();
    }
};

// A person the register knows as sent is added all the same: the preview only remarks on it.
TEST_F(ImportWithRegisterTest, APersonAlreadySentIsARemarkNotARefusal)
{
    addPerson({.folio = "1",
               .identificador = QStringLiteral("85010112345"),
               .tipo = QStringLiteral("Carné de identidad")});
    chooseOrganisationAndNames();
    prompts.packageAnswers.push_back(7);
    prompts.saveNames.push_back(path(QStringLiteral("anterior.xls")));
    ui.Salvar1->trigger();
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();

    // The next start, with an empty request.
    createWindow();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ImportPreview* preview = pasteOnGrid(QStringLiteral("3\tAna\tPérez\t\t85010112345\tAB\t1\n"
                                                        "4\tLuis\tSoto\t\t90021554321\tAB\t1\n"));
    ASSERT_NE(preview, nullptr) << prompts.errors.join('|').toStdString();
    EXPECT_EQ(results(*preview), (QStringList{"Correcta", "Correcta"}));
    EXPECT_EQ(results(*preview, kRemarkColumn),
              (QStringList{QStringLiteral("Ya se incluyó en el paquete 7 del 16/12/2026"), QString()}));
    add(preview);
    EXPECT_TRUE(prompts.questions.isEmpty()) << prompts.questions.join('|').toStdString();
    EXPECT_EQ(personCount(), 2);
}

// A colleague's list with a title above its column names: the preview finds the names in row 3,
// the clerk moves "Fila de títulos" with the keys and back, and the persons go in as not attending,
// with their surnames and identity cards as typed entry would have them.
TEST_F(ImportWindowTest, TheTitleRowIsFoundAndChosenWithTheKeys)
{
    // The colleague's list brings the catalog's code for a birth certificate.
    writeCatalogs(defaultDocs() + "NACIM:Certificaci\xF3n de nacimiento1\r\n", defaultOrgs());
    createWindow();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    prompts.listNames.push_back(QStringLiteral(OSTREVIA_TEST_DATA "/import/data/colega.xlsx"));
    QTest::keyClick(window.get(), Qt::Key_P, Qt::AltModifier);
    ImportPreview* preview = openPreview();
    ASSERT_NE(preview, nullptr) << prompts.errors.join('|').toStdString();
    QSpinBox* titles = ImportPreviewControls(*preview).headerRowBox;
    EXPECT_EQ(titles->value(), 3);
    const QStringList found = {QStringLiteral("Correcta (se añadió el cero inicial del CI)"), "Correcta",
                               "Correcta", "Revise los apellidos"};
    EXPECT_EQ(results(*preview), found);
    EXPECT_EQ(results(*preview, 0), (QStringList{"4", "5", "6", "7"}));
    EXPECT_EQ(results(*preview, kCompareceColumn), (QStringList{"No", "No", "No", "No"}));
    EXPECT_EQ(ImportPreviewControls(*preview).columnBox(import::Field::Apellidos)->currentText(),
              QStringLiteral("Columna 2: Apellidos"));

    // Alt+T reaches the box; Down takes the empty row 2 (the columns stay), then none at all.
    preview->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
    QTest::keyClick(preview, Qt::Key_T, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), titles);
    QTest::keyClick(titles, Qt::Key_Down);
    EXPECT_EQ(titles->value(), 2);
    EXPECT_EQ(results(*preview, 0), (QStringList{"3", "4", "5", "6", "7"}));
    EXPECT_EQ(ImportPreviewControls(*preview).columnBox(import::Field::Apellidos)->currentText(),
              QStringLiteral("Columna 2 (Apellidos)"));
    QTest::keyClick(titles, Qt::Key_Down);
    QTest::keyClick(titles, Qt::Key_Down);
    EXPECT_EQ(titles->value(), 0);
    EXPECT_EQ(titles->text(), QStringLiteral("ninguna"));
    EXPECT_EQ(results(*preview, 0), (QStringList{"1", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(ImportPreviewControls(*preview).summary->text(),
              QStringLiteral("6 filas leídas: 2 correctas, 4 con problemas."));
    // Back to row 3 with Up.
    for (int k = 0; k < 3; ++k)
        QTest::keyClick(titles, Qt::Key_Up);
    EXPECT_EQ(titles->value(), 3);
    EXPECT_EQ(results(*preview), found);

    QPointer<ImportPreview> watched(preview);
    QTest::keyClick(preview, Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }));
    EXPECT_EQ(gridRows().mid(0, 3),
              (QStringList{QStringLiteral("|Ana|De la Torre|Pérez|01010112345|1NACIM|1"),
                           QStringLiteral("|Luis|Del Valle|Soto|85010112345|2NACIM|2"),
                           QStringLiteral("|Rosa|Pérez|de la Torre|90020254321|2NACIM|2")}));
    EXPECT_EQ(prompts.informed,
              QStringList{QStringLiteral("Se agregaron 3 personas a la solicitud; 1 fila quedó fuera.")});
}
