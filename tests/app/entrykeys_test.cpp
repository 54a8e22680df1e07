// Entering persons by keys without detours: "Comparece" follows the folio typed, a refusal puts the
// clerk back in the field at fault, Supr deletes the selected rows, and Ctrl+Z takes back the last
// deletion or correction, the grid and the draft following, once a text editor has nothing of its
// own left to undo.
#include "app/widgets/droplists.h"
#include "app/widgets/stringgrid.h"
#include "clerksteps.h"
#include "request/requestdraft.h"
#include "windowfixture.h"

#include "support/savedperson.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>

using clerksteps::kAB;

namespace
{

const QString kNothingToUndo = QStringLiteral("No hay nada que deshacer.");

} // namespace

class EntryKeysTest : public WindowFixture
{
  protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        showWindow();
    }
    void undoKey() { key(Qt::Key_Z, Qt::ControlModifier); }
    void pressAgregar()
    {
        ui.Agregar1->setFocus();
        key(Qt::Key_Return);
    }
    // The rest of a person after its folio, typed into the editors; the document added with
    // "Añadir".
    void typeRestOfPerson(const QString& identifier)
    {
        QTest::keyClicks(ui.LabeledEdit2, QStringLiteral("Rosa"));
        QTest::keyClicks(ui.LabeledEdit3, QStringLiteral("Mora"));
        QTest::keyClicks(ui.LabeledEdit5, identifier);
        toolkit::setComboText(ui.ComboBox2, QStringLiteral("Otro pasaporte"));
        toolkit::setComboText(ui.ComboBox1, kAB);
        QTest::mouseClick(ui.Ok1, Qt::LeftButton);
    }
    QStringList gridIdentifiers() const
    {
        QStringList ids;
        for (int r = 0; r < personCount(); ++r)
            ids << cell(request::kIdentificadorColumn, r);
        return ids;
    }
    // What the draft holds of each person: identifier and first surname; nothing without a draft.
    QStringList draftPersons() const
    {
        QFile file(path(QStringLiteral("FileInitostrevia.borrador")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QString error;
        const std::optional<request::RequestDraft> draft = request::parseDraft(file.readAll(), &error);
        if (!draft) {
            ADD_FAILURE() << error.toStdString();
            return {};
        }
        QStringList persons;
        for (const request::TDatos& datos : draft->request.persons)
            persons << datos.Identificador + QLatin1Char(' ') + datos.PrimerApellido;
        return persons;
    }
    QStringList gridPersons() const
    {
        QStringList persons;
        for (int r = 0; r < personCount(); ++r)
            persons << cell(request::kIdentificadorColumn, r) + QLatin1Char(' ') +
                           cell(request::kPrimerApellidoColumn, r);
        return persons;
    }
};

TEST_F(EntryKeysTest, AFolioTypedTicksComparece)
{
    FormControls& w = ui;
    // The first person, then the next one typed where the cursor waits, Enter on "Agregar" each
    // time and "Comparece" never touched.
    for (const QString& folio : {QStringLiteral("7"), QStringLiteral("8")}) {
        SCOPED_TRACE(folio.toStdString());
        if (folio == QStringLiteral("7"))
            w.LabeledEdit1->setFocus();
        ASSERT_TRUE(w.LabeledEdit1->hasFocus());
        ASSERT_FALSE(w.CheckBox1->isChecked());
        QTest::keyClicks(w.LabeledEdit1, folio);
        EXPECT_TRUE(w.CheckBox1->isChecked());
        EXPECT_FALSE(w.ComboBox4->isEnabled()) << "the relation list is closed to a person who attends";
        typeRestOfPerson(QStringLiteral("X") + folio);
        pressAgregar();
        EXPECT_TRUE(prompts.informed.isEmpty()) << prompts.informed.join('|').toStdString();
        EXPECT_EQ(cell(request::kNumeroColumn, personCount() - 1), folio);
    }
    ASSERT_EQ(personCount(), 2);
    EXPECT_EQ(loadedPerson(1)[2], QStringLiteral("x")) << "stored as attending";

    // A folio erased unticks it again, and the relation list opens.
    w.LabeledEdit1->setFocus();
    w.LabeledEdit1->selectAll(); // the row loaded is typed over
    QTest::keyClicks(w.LabeledEdit1, QStringLiteral("9"));
    ASSERT_TRUE(w.CheckBox1->isChecked());
    key(Qt::Key_Backspace);
    EXPECT_FALSE(w.CheckBox1->isChecked());
    EXPECT_TRUE(w.ComboBox4->isEnabled());

    // The clerk can still untick it: then the message, and the focus on the box to tick it.
    QTest::keyClicks(w.LabeledEdit1, QStringLiteral("9"));
    QTest::mouseClick(w.CheckBox1, Qt::LeftButton, {}, QPoint(6, w.CheckBox1->height() / 2));
    ASSERT_FALSE(w.CheckBox1->isChecked());
    typeRestOfPerson(QStringLiteral("X9"));
    pressAgregar();
    EXPECT_EQ(prompts.informed, QStringList{QStringLiteral("Debe marcar comparecencia")});
    EXPECT_TRUE(w.CheckBox1->hasFocus());
    key(Qt::Key_Space);
    EXPECT_TRUE(w.CheckBox1->isChecked());
    prompts.clear();
    pressAgregar();
    EXPECT_TRUE(prompts.informed.isEmpty()) << prompts.informed.join('|').toStdString();
    EXPECT_EQ(personCount(), 3);
}

TEST_F(EntryKeysTest, AnOpenedRequestTicksAttendanceForItsFolioRows)
{
    FormControls& w = ui;
    request::Request stored;
    stored.organisation = QStringLiteral("Dirección Provincial de Cultura");
    stored.requester = QStringLiteral("Marta");
    stored.processor = QStringLiteral("Luis");
    stored.packageNumber = 3;
    stored.persons = {support::savedPerson("12", "Ana", "Gil", "", "X000012", "1AB", 1),
                      support::savedPerson("Fam", "Luis", "Gil", "", "X000013", "1AB", 1)};
    const QString file = path(QStringLiteral("abierta.xls"));
    ASSERT_TRUE(workbook::saveRequest(stored, QString(), file, workbook::protectionPassword()).ok());
    prompts.openNames.push_back(file);
    w.Abrir1->trigger();
    ASSERT_EQ(personCount(), 2) << prompts.informed.join('|').toStdString();
    // The wait notice shown while the file was read took the activation for a moment.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(loadedPerson(1)[2], QStringLiteral("-")) << "a relation word: the person does not attend";
    EXPECT_EQ(loadedPerson(0)[2], QStringLiteral("x"));

    // "Modificar" of the folio row goes through at once.
    w.LabeledEdit3->selectAll();
    QTest::keyClicks(w.LabeledEdit3, QStringLiteral("Gomez"));
    w.Modificar1->setFocus();
    key(Qt::Key_Return);
    EXPECT_TRUE(prompts.informed.isEmpty()) << prompts.informed.join('|').toStdString();
    EXPECT_EQ(cell(request::kPrimerApellidoColumn, 0), QStringLiteral("Gomez"));
}

TEST_F(EntryKeysTest, ARefusalPutsTheClerkInTheFieldAtFaultWithItsTextSelected)
{
    FormControls& w = ui;
    addPerson({.folio = QStringLiteral("1"), .identificador = QStringLiteral("X1")});
    ASSERT_EQ(personCount(), 1);
    struct Case {
        const char* name;
        PersonInput person;
        bool modifying;
        QWidget* focus;
        QString selected; // for a text editor, its whole text
        QString message;
    };
    const Case cases[] = {
        {"a folio of zero",
         {.folio = "0", .identificador = "X2"},
         false,
         w.LabeledEdit1,
         "0",
         QStringLiteral("El número de folio tiene que ser mayor que cero")},
        {"digits pasted in the second surname",
         {.folio = "2", .segundoApellido = "Gil3", .identificador = "X2"},
         false,
         w.LabeledEdit4,
         "Gil3",
         QStringLiteral("Solo se pueden insertar letras")},
        {"a wrong passport",
         {.folio = "2", .identificador = "D123456", .tipo = QStringLiteral("Pasaporte cubano")},
         false,
         w.LabeledEdit5,
         "D123456",
         QStringLiteral("El número de pasaporte está incorrecto")},
        {"no identifier type",
         {.folio = "2", .identificador = "X2", .tipo = ""},
         false,
         w.ComboBox2,
         "",
         QStringLiteral("El tipo de identificador está incorrecto")},
        {"no documents",
         {.folio = "2", .identificador = "X2", .documents = {}},
         false,
         w.ComboBox1,
         "",
         QStringLiteral("Debe haber algún documento")},
        {"an identifier of the request",
         {.folio = "2", .identificador = "X1"},
         false,
         w.LabeledEdit5,
         "X1",
         QStringLiteral("El identificador ya está en la tabla, cámbielo!!!!!")},
        {"Modificar with no name",
         {.folio = "1", .nombre = "", .identificador = "X1"},
         true,
         w.LabeledEdit2,
         "",
         QStringLiteral("El nombre no puede estar vacío")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.modifying)
            clickRow(0);
        fillPerson(c.person);
        prompts.clear();
        QPushButton* command = c.modifying ? w.Modificar1 : w.Agregar1;
        command->setFocus();
        key(Qt::Key_Return);
        EXPECT_EQ(prompts.informed, QStringList{c.message});
        EXPECT_TRUE(c.focus->hasFocus())
            << "focus on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                            : "nothing");
        if (auto* edit = qobject_cast<QLineEdit*>(c.focus)) {
            EXPECT_EQ(edit->selectedText(), c.selected);
        }
        EXPECT_EQ(personCount(), 1);
    }
}

TEST_F(EntryKeysTest, SuprDeletesTheSelectedRowsAndCtrlZBringsThemBack)
{
    FormControls& w = ui;
    addPersons(4);
    const QStringList all = gridIdentifiers();
    ASSERT_EQ(all, (QStringList{"X000001", "X000002", "X000003", "X000004"}));
    selectRows(1, 2);
    ASSERT_TRUE(w.StringGrid1->hasFocus());
    key(Qt::Key_Delete);
    const QStringList left{"X000001", "X000004"};
    EXPECT_EQ(gridIdentifiers(), left);
    EXPECT_EQ(draftPersons(), gridPersons()) << "the draft follows Supr";

    prompts.clear();
    undoKey();
    EXPECT_EQ(prompts.informed, QStringList{QStringLiteral("Se deshizo la eliminación de 2 personas.")});
    EXPECT_EQ(gridIdentifiers(), all);
    EXPECT_EQ(draftPersons(), gridPersons()) << "the draft follows Ctrl+Z";
    EXPECT_EQ(selectedRows(), (QList<int>{1, 2})) << "the rows given back are selected";
    EXPECT_TRUE(w.Agregar1->isEnabled());

    // One level: nothing more to undo.
    prompts.clear();
    undoKey();
    EXPECT_EQ(prompts.informed, QStringList{kNothingToUndo});
    EXPECT_EQ(gridIdentifiers(), all);

    // In an editor Supr deletes a character and Ctrl+Z undoes the typing, not a command.
    clickRow(0);
    key(Qt::Key_Delete);
    ASSERT_EQ(personCount(), 3);
    w.LabeledEdit3->setFocus();
    QTest::keyClicks(w.LabeledEdit3, QStringLiteral("Gil"));
    key(Qt::Key_Home);
    key(Qt::Key_Delete);
    EXPECT_EQ(w.LabeledEdit3->text(), QStringLiteral("il"));
    EXPECT_EQ(personCount(), 3);
    prompts.clear();
    undoKey();
    EXPECT_EQ(w.LabeledEdit3->text(), QStringLiteral("Gil"));
    EXPECT_EQ(personCount(), 3);
    EXPECT_TRUE(prompts.informed.isEmpty()) << prompts.informed.join('|').toStdString();
    // From the grid's context menu "Deshacer" does it.
    auto* undo = window->findChild<QAction*>(QStringLiteral("Deshacer1"));
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(w.PopupMenu1->actions().contains(undo));
    undo->trigger();
    EXPECT_EQ(prompts.informed, QStringList{QStringLiteral("Se deshizo la eliminación de 1 persona.")});
    EXPECT_EQ(gridIdentifiers(), all);
}

TEST_F(EntryKeysTest, CtrlZTakesBackAModificarButNeverCrossesAnotherChange)
{
    FormControls& w = ui;
    addPersons(2);
    const QStringList before = gridPersons();
    clickRow(1);
    w.LabeledEdit3->selectAll();
    QTest::keyClicks(w.LabeledEdit3, QStringLiteral("Nuevo"));
    w.Modificar1->setFocus();
    key(Qt::Key_Return);
    ASSERT_EQ(cell(request::kPrimerApellidoColumn, 1), QStringLiteral("Nuevo"));
    ASSERT_EQ(draftPersons(), gridPersons());

    // Ctrl+Z where the focus waits, in "Número de folio": first what was typed there, then, with
    // nothing typed left to undo, the "Modificar".
    ASSERT_TRUE(w.LabeledEdit1->hasFocus());
    QTest::keyClicks(w.LabeledEdit1, QStringLiteral("5"));
    prompts.clear();
    undoKey();
    EXPECT_EQ(w.LabeledEdit1->text(), QString());
    EXPECT_TRUE(prompts.informed.isEmpty()) << prompts.informed.join('|').toStdString();
    EXPECT_EQ(cell(request::kPrimerApellidoColumn, 1), QStringLiteral("Nuevo"));
    undoKey();
    EXPECT_EQ(prompts.informed, QStringList{QStringLiteral("Se deshizo la modificación de la fila 2.")});
    EXPECT_EQ(gridPersons(), before);
    EXPECT_EQ(draftPersons(), before);
    EXPECT_EQ(currentRow(), 1);

    // A typed "Agregar" after a deletion: the deletion is no longer undone.
    selectRows(0, 0);
    key(Qt::Key_Delete);
    addPerson({.folio = QStringLiteral("5"), .identificador = QStringLiteral("X5")});
    const QStringList afterAgregar = gridPersons();
    ASSERT_EQ(afterAgregar.size(), 2);
    w.StringGrid1->setFocus();
    prompts.clear();
    undoKey();
    EXPECT_EQ(prompts.informed, QStringList{kNothingToUndo});
    EXPECT_EQ(gridPersons(), afterAgregar);
    EXPECT_EQ(draftPersons(), afterAgregar);
}
