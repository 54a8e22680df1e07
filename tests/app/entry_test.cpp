// Entering a request through the main window: the document list, adding, loading, correcting
// and deleting persons, switching the document category.
#include "app/widgets/droplists.h"
#include "app/widgets/stringgrid.h"
#include "clerksteps.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using EntryTest = WindowFixture;

using clerksteps::kAB;
using clerksteps::kCD;

namespace
{
// A property document text of the category that is on while cbtipopaquete is unticked.
const QString kEF = QStringLiteral("EF:Escritura de propiedad1");
} // namespace

TEST_F(EntryTest, AddingMergesRepeatedTypesAndTheMarkerStandsAlone)
{
    FormControls& w = ui;
    toolkit::setComboText(w.ComboBox1, kAB);
    // A type added again raises the count of its item: 3 and then 2 give the single item "5 " with
    // the text of kAB, still ahead of kCD.
    w.SpinEdit1->setValue(3);
    w.Ok1->click();
    w.SpinEdit1->setValue(2);
    w.Ok1->click();
    toolkit::setComboText(w.ComboBox1, kCD);
    w.SpinEdit1->setValue(1);
    w.Ok1->click();
    EXPECT_EQ(listItems(), (QStringList{"5 " + kAB, "1 " + kCD}));

    // With CheckBox1 unticked the marker is refused and the two items stay. Once the box is
    // ticked, the same marker replaces them both and Ok1 is disabled.
    toolkit::setComboText(w.ComboBox1, QStringLiteral("Sin Documentos"));
    w.Ok1->click();
    EXPECT_EQ(prompts.informed, QStringList{QStringLiteral("Debe tener algún documento")});
    EXPECT_EQ(listItems().size(), 2);

    w.CheckBox1->setChecked(true);
    w.Ok1->click();
    EXPECT_EQ(listItems(), QStringList{QStringLiteral("Sin Documentos")});
    EXPECT_FALSE(w.Ok1->isEnabled());

    // The text is emptied first so that the check below shows Eliminar2 filling it again from the
    // last item, which is the marker.
    toolkit::setComboText(w.ComboBox1, QString());
    w.Eliminar2->trigger(); // nothing selected: the list stays, "Añadir" comes back
    EXPECT_TRUE(w.Ok1->isEnabled());
    EXPECT_EQ(w.ComboBox1->currentText(), QStringLiteral("Sin Documentos"));
    toolkit::setComboText(w.ComboBox1, kCD);
    w.Ok1->click();
    EXPECT_EQ(listItems(), QStringList{"1 " + kCD}) << "a real type replaces the marker";
}

TEST_F(EntryTest, RemovingSelectedDocumentsFollowsTheLastItem)
{
    FormControls& w = ui;
    fillPerson({.documents = {{kAB, 3}, {kCD, 2}, {QStringLiteral("EF:Escritura de propiedad1"), 4}}});
    // The middle item is removed, so the last one stays last. SpinEdit1 and ComboBox1 show that
    // item split into its count 4 and its text.
    w.ListBox1->item(1)->setSelected(true);
    w.Eliminar2->trigger();
    EXPECT_EQ(listItems(), (QStringList{"3 " + kAB, QStringLiteral("4 EF:Escritura de propiedad1")}));
    EXPECT_EQ(w.SpinEdit1->value(), 4);
    EXPECT_EQ(w.ComboBox1->currentText(), QStringLiteral("EF:Escritura de propiedad1"));
    w.ListBox1->selectAll();
    w.Eliminar2->trigger();
    EXPECT_TRUE(listItems().isEmpty());
    // With no item left to follow, the count goes back to 1 and no type is chosen.
    EXPECT_EQ(w.SpinEdit1->value(), 1);
    EXPECT_EQ(w.ComboBox1->currentIndex(), -1);
}

TEST_F(EntryTest, RejectedPersonKeepsWhatWasTyped)
{
    FormControls& w = ui;
    // Only the name is wrong here. The folio, the identifier and the one document must all survive
    // the refusal, so the clerk need not enter them again.
    addPerson({.folio = "12", .nombre = "", .identificador = "P1"});
    EXPECT_EQ(prompts.informed, QStringList{QStringLiteral("El nombre no puede estar vacío")});
    EXPECT_EQ(personCount(), 0);
    EXPECT_EQ(w.LabeledEdit1->text(), "12");
    EXPECT_EQ(w.LabeledEdit5->text(), "P1");
    EXPECT_EQ(listItems().size(), 1);
}

TEST_F(EntryTest, AddingShowsThePersonInTheNextRowAndRefusesARepeatedIdentifier)
{
    addPerson({.folio = "7",
               .segundoApellido = "Ruiz",
               .identificador = "K123",
               .documents = {{kAB, 2}, {kCD, 1}},
               .observaciones = "urgente"});
    FormControls& w = ui;
    ASSERT_EQ(personCount(), 1);
    QStringList row;
    // cell() takes the column first and the row second.
    for (int c = 0; c < 7; ++c)
        row << cell(c, 0);
    // The documents are shortened to count and code, and the last column is their sum: 2 of AB and
    // 1 of CD give "2AB,1CD" and 3.
    EXPECT_EQ(row, (QStringList{"7", "Ana", QStringLiteral("Pérez"), "Ruiz", "K123", "2AB,1CD", "3"}));
    EXPECT_EQ(w.personCount(), 1);
    EXPECT_TRUE(w.LabeledEdit2->text().isEmpty()) << "the editors are cleared";
    // The seven cells above don't include the remarks, so they are read by loading the person.
    // They are the last field of the loaded person.
    EXPECT_EQ(loadedPerson(0).last(), "urgente") << "the remarks are kept with the person";

    // The folio differs on purpose, so that the refusal can only come from the repeated
    // identifier.
    addPerson({.folio = "8", .identificador = "K123"});
    EXPECT_EQ(prompts.informed,
              QStringList{QStringLiteral("El identificador ya está en la tabla, cámbielo!!!!!")});
    EXPECT_EQ(personCount(), 1);
    EXPECT_EQ(w.LabeledEdit1->text(), "8");
}

TEST_F(EntryTest, ThirtyPersonsDisableAgregarUntilARowLeaves)
{
    addPersons(30);
    FormControls& w = ui;
    EXPECT_TRUE(prompts.informed.isEmpty()) << prompts.informed.join('|').toStdString();
    EXPECT_EQ(personCount(), 30);
    EXPECT_FALSE(w.Agregar1->isEnabled());
    // Should the button be pressed all the same, the command refuses.
    w.Agregar1->setEnabled(true);
    // click() does nothing on a disabled button, which is why the button is enabled first. The
    // command must then refuse by its own check of the limit.
    w.Agregar1->click();
    EXPECT_EQ(prompts.informed,
              QStringList{QStringLiteral("La tabla está completa, no puede agregar más datos")});
    // One person fewer, 29, is below the limit, so the button comes back without any other step.
    clickRow(3);
    w.Eliminar1->trigger();
    EXPECT_TRUE(w.Agregar1->isEnabled());
    EXPECT_EQ(w.personCount(), 29);
}

TEST_F(EntryTest, LoadingARowFillsTheEditors)
{
    addPerson({.folio = "15",
               .identificador = "A123456",
               .tipo = "Pasaporte cubano",
               .documents = {{kEF, 2}, {kCD, 3}},
               .observaciones = "nota"});
    // The three persons cover the three ways the editors are filled: a folio with several
    // documents, the marker in place of documents, and a relation word in place of a folio.
    addPerson({.folio = "2",
               .comparece = true,
               .identificador = "B1",
               .documents = {{QStringLiteral("Sin Documentos"), 1}}});
    addPerson({.comparece = false, .relation = "Poder", .identificador = "C1"});
    FormControls& w = ui;
    ASSERT_EQ(personCount(), 3) << prompts.informed.join('|').toStdString();

    clickRow(0);
    EXPECT_EQ(currentRow(), 0);
    EXPECT_EQ(w.LabeledEdit1->text(), "15");
    EXPECT_EQ(w.ComboBox4->currentIndex(), -1);
    EXPECT_TRUE(w.CheckBox1->isChecked());
    EXPECT_FALSE(w.ComboBox4->isEnabled());
    EXPECT_EQ(w.ComboBox2->currentText(), "Pasaporte cubano");
    EXPECT_EQ(listItems(), (QStringList{"2 " + kEF, "3 " + kCD}));
    // The document editors follow the last item of the list, here 3 of kCD, and not the first.
    EXPECT_EQ(w.ComboBox1->currentText(), kCD);
    EXPECT_EQ(w.SpinEdit1->value(), 3);
    EXPECT_EQ(w.Edit1->text(), "nota");

    clickRow(1);
    EXPECT_EQ(listItems(), QStringList{QStringLiteral("Sin Documentos")});
    // The marker's item carries no number, so the count falls back to 1; the 3 of the row loaded
    // before must not remain.
    EXPECT_EQ(w.SpinEdit1->value(), 1);
    EXPECT_EQ(w.ComboBox1->currentText(), QStringLiteral("Sin Documentos"));

    clickRow(2);
    EXPECT_EQ(w.ComboBox4->currentText(), "Poder");
    // The row loaded before had folio 2 and a ticked box. Loading a person with a relation has to
    // clear both and open ComboBox4 again.
    EXPECT_TRUE(w.LabeledEdit1->text().isEmpty());
    EXPECT_FALSE(w.CheckBox1->isChecked());
    EXPECT_TRUE(w.ComboBox4->isEnabled());
}

TEST_F(EntryTest, ModifyingOverwritesTheCurrentRowOnly)
{
    addPersons(3);
    FormControls& w = ui;
    fillPerson({.folio = "99", .identificador = "NEW"});
    // No row has been clicked, so there is nothing to overwrite: the command does nothing, without
    // a message, and the editors keep their text.
    w.Modificar1->click();
    EXPECT_TRUE(prompts.informed.isEmpty());
    EXPECT_EQ(w.LabeledEdit1->text(), "99") << "nothing happens with no person current";
    EXPECT_EQ(cell(0, 2), "3");

    // Loading the row replaces the 99 and NEW left in the editors, so only the surname typed next
    // differs from the stored person.
    clickRow(1);
    w.LabeledEdit3->setText(QStringLiteral("Gómez"));
    w.Modificar1->click();
    EXPECT_EQ(cell(2, 1), QStringLiteral("Gómez"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("Pérez"));
    EXPECT_EQ(currentRow(), 1);
    EXPECT_TRUE(w.LabeledEdit3->text().isEmpty());
    // Loaded persons number their fields differently from the grid: the surname is field 4 here
    // but column 2 in the grid, and the identifier is field 6 but column 4.
    EXPECT_EQ(loadedPerson(1)[4], QStringLiteral("Gómez")) << "the person itself was corrected";

    clickRow(2);
    // The identifier of row 0 is typed into row 2. A repeated identifier is refused outright,
    // while a repeated folio is only asked about, as the next test shows.
    w.LabeledEdit5->setText(cell(4, 0));
    w.Modificar1->click();
    EXPECT_EQ(prompts.informed.last(),
              QStringLiteral("El número de folio y/o el identificador ya están en la tabla, cámbielo !!!!"));
}

// A folio number already given to another person is asked about; "No" changes nothing and keeps
// what was typed.
TEST_F(EntryTest, AFolioNumberGivenTwiceIsAskedAbout)
{
    FormControls& w = ui;
    addPerson({.folio = "5", .identificador = "P1"});
    addPerson({.comparece = false, .relation = "Fam", .identificador = "P2"});
    addPerson({.folio = "6", .identificador = "P3"});
    ASSERT_EQ(w.personCount(), 3);
    const QString question =
        QStringLiteral("El número de folio 05 ya está en la fila 1. ¿Desea agregarlo de todos modos?");

    // "05" repeats the folio "5" because the two are compared as numbers. The question quotes the
    // folio as typed and counts rows from 1, so row 0 is "fila 1".
    fillPerson({.folio = "05", .identificador = "P4"});
    prompts.yesNo.push_back(false);
    QTest::mouseClick(w.Agregar1, Qt::LeftButton);
    EXPECT_EQ(prompts.questions, QStringList{question});
    EXPECT_EQ(w.personCount(), 3);
    EXPECT_EQ(w.LabeledEdit1->text(), "05") << "the editors keep what was typed";
    EXPECT_EQ(w.LabeledEdit5->text(), "P4");

    // The editors still hold the refused person, so a second click with the answer "Yes" is
    // enough. The folio then goes into the grid as typed, with its zero.
    prompts.yesNo.push_back(true);
    QTest::mouseClick(w.Agregar1, Qt::LeftButton);
    EXPECT_EQ(w.personCount(), 4);
    EXPECT_EQ(cell(0, 3), "05");

    // A relation word is no folio: it repeats without a question.
    prompts.clear();
    addPerson({.comparece = false, .relation = "Fam", .identificador = "P5"});
    EXPECT_EQ(w.personCount(), 5);
    EXPECT_TRUE(prompts.questions.isEmpty());

    // Modifying: the row's own folio is no repetition; another row's is.
    clickRow(2);
    w.LabeledEdit2->setText(QStringLiteral("Eva"));
    // The row being modified is left out of the comparison; otherwise correcting the name alone
    // would raise a question about its own folio 6.
    QTest::mouseClick(w.Modificar1, Qt::LeftButton);
    EXPECT_TRUE(prompts.questions.isEmpty());
    EXPECT_EQ(cell(1, 2), "Eva");

    // The row is loaded again because a successful Modificar1 clears the editors.
    clickRow(2);
    w.LabeledEdit1->setText("5");
    prompts.yesNo.push_back(false);
    QTest::mouseClick(w.Modificar1, Qt::LeftButton);
    // Folio 5 now stands in rows 0 and 3, the latter as "05". The question names the first of
    // them.
    EXPECT_EQ(prompts.questions,
              QStringList{QStringLiteral(
                  "El número de folio 5 ya está en la fila 1. ¿Desea agregarlo de todos modos?")});
    EXPECT_EQ(cell(0, 2), "6");
    EXPECT_EQ(w.LabeledEdit1->text(), "5");
    prompts.yesNo.push_back(true);
    // After the "No" the row is still current and the editors still hold 5, so the same click now
    // goes through.
    QTest::mouseClick(w.Modificar1, Qt::LeftButton);
    EXPECT_EQ(cell(0, 2), "5");
}

TEST_F(EntryTest, DeletingRangesKeepsGridAndTableInStep)
{
    addPersons(9);
    FormControls& w = ui;
    // Rows count from 0, so rows 1 and 2 are the persons X000002 and X000003.
    selectRows(1, 2);
    w.Eliminar1->trigger();
    QStringList ids;
    QStringList slotIds;
    for (int r = 0; r < personCount(); ++r) {
        ids << cell(4, r);
        // The identifier is read twice, from the grid cell and from the person that loading the
        // row brings up. If one side had removed other rows than the other, the two lists would
        // differ.
        slotIds << loadedPerson(r)[6];
    }
    EXPECT_EQ(ids,
              (QStringList{"X000001", "X000004", "X000005", "X000006", "X000007", "X000008", "X000009"}));
    EXPECT_EQ(slotIds, ids);
    EXPECT_EQ(w.personCount(), 7);

    // The first two rows: the titles stay above the rest.
    selectRows(0, 1);
    w.Eliminar1->trigger();
    // X000001 and X000004 were the first two rows left after the earlier deletion, so X000005
    // moves to the top and five of the seven persons remain.
    EXPECT_EQ(cell(4, 0), "X000005");
    EXPECT_EQ(w.StringGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Número"));
    EXPECT_EQ(w.personCount(), 5);
}

TEST_F(EntryTest, DeletingTheCurrentLastRowLoadsTheNewLastRowThenClears)
{
    addPersons(3);
    FormControls& w = ui;
    clickRow(2);
    w.Eliminar1->trigger();
    EXPECT_EQ(personCount(), 2);
    // The current row was the last one, so the mark moves up to the new last row, 1. That person
    // doesn't stay in the editors.
    EXPECT_EQ(currentRow(), 1);
    EXPECT_TRUE(w.LabeledEdit5->text().isEmpty()) << "the editors end up cleared";
    selectRows(0, 1);
    w.Eliminar1->trigger();
    EXPECT_EQ(personCount(), 0);
    EXPECT_EQ(currentRow(), -1);
    EXPECT_EQ(w.personCount(), 0);
    // On an empty table the message says that there are no rows, not that none is selected.
    w.Eliminar1->trigger();
    EXPECT_EQ(prompts.informed.last(), QStringLiteral("No hay filas para eliminar"));
}

TEST_F(EntryTest, TheTitlesAloneAreNoSelectionToDelete)
{
    addPersons(2);
    // A click on the titles selects no row.
    QHeaderView* titles = ui.StringGrid1->horizontalHeader();
    // The click goes to the header's viewport, which is the widget that receives mouse events, 5
    // pixels inside the second title and halfway down.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(1) + 5, titles->height() / 2));
    EXPECT_EQ(currentRow(), -1);
    ui.Eliminar1->trigger();
    EXPECT_EQ(prompts.informed.last(), QStringLiteral("Seleccione alguna(s) fila(s) para eliminar"));
    EXPECT_EQ(personCount(), 2);
}

TEST_F(EntryTest, SwitchingTheCategoryEmptiesTheRequestAndOffersStudyDocuments)
{
    // Thirty persons leave Agregar1 disabled, so finding it enabled after the switch shows that
    // emptying the request restored it.
    addPersons(30);
    FormControls& w = ui;
    fillPerson({.folio = "5", .identificador = "KEEP"});
    w.cbtipopaquete->setChecked(true);
    EXPECT_EQ(personCount(), 0);
    EXPECT_EQ(w.personCount(), 0);
    // The documents chosen for the person being typed belong to the old category, so they go,
    // although the other editors stay.
    EXPECT_TRUE(listItems().isEmpty());
    EXPECT_TRUE(w.Agregar1->isEnabled());
    EXPECT_EQ(w.LabeledEdit5->text(), "KEEP") << "the person editors keep their contents";
    QStringList docs;
    for (int i = 0; i < w.ComboBox1->count(); ++i)
        docs << w.ComboBox1->itemText(i);
    // The marker is sorted in among the study types, between CN and TU, instead of standing at one
    // end.
    EXPECT_EQ(docs, (QStringList{QStringLiteral("AE:Acta de estudios2"),
                                 QStringLiteral("CN:Certificación de notas2"), "Sin Documentos",
                                 QStringLiteral("TU:Título universitario2")}));
    addPerson({.folio = "1",
               .identificador = "S1",
               .documents = {{QStringLiteral("TU:Título universitario2"), 1}}});
    EXPECT_EQ(cell(4, 0), "S1");
    // QCheckBox emits toggled only when its state changes, so setting the same state must not
    // empty the request a second time.
    w.cbtipopaquete->setChecked(true); // the same state: nothing happens
    EXPECT_EQ(w.personCount(), 1);
}

TEST_F(EntryTest, KeyFiltersRefuseOneMessagePerCharacter)
{
    FormControls& w = ui;
    w.LabeledEdit1->setFocus();
    // The letter is dropped with one message, while the digits before and after it go in.
    QTest::keyClicks(w.LabeledEdit1, QStringLiteral("1a2"));
    EXPECT_EQ(w.LabeledEdit1->text(), "12");
    EXPECT_EQ(prompts.informed, QStringList{QStringLiteral("Solo se pueden insertar dígitos")});
    // The folio ticked "Comparece"; unticked, a relation chosen closes the folio to typing.
    w.CheckBox1->setChecked(false);
    toolkit::setComboText(w.ComboBox4, QStringLiteral("Fam"));
    QTest::keyClicks(w.LabeledEdit1, QStringLiteral("34"));
    // Backspace is not refused like the digits: it shortens "12" to "1" and adds no message, so
    // the count stays at the 2 raised by "3" and "4".
    QTest::keyClick(w.LabeledEdit1, Qt::Key_Backspace);
    EXPECT_EQ(w.LabeledEdit1->text(), "1");
    EXPECT_EQ(prompts.informed.count(QStringLiteral("Su número de folio ya fue asignado ")), 2);
    QTest::keyClicks(w.LabeledEdit3, QStringLiteral("Lo3pez"));
    EXPECT_EQ(w.LabeledEdit3->text(), "Lopez");
    EXPECT_EQ(prompts.informed.last(), QStringLiteral("Solo se pueden insertar letras"));
}

// The titles are the grid's header: with more persons than the grid shows, scrolled down to the
// last one, they are still there above the rows; the first row holds the first person.
TEST_F(EntryTest, TheTitlesStayAboveThePersonsWhenTheGridScrolls)
{
    addPersons(8);
    // Positions and scrolling have to be real for the checks below, so the window is shown and
    // waited for.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    toolkit::StringGrid* grid = ui.StringGrid1;
    clickRow(7);
    ASSERT_EQ(currentRow(), 7);
    // A row counts as shown if any part of it lies within the viewport.
    const auto shown = [grid](int row) {
        return grid->viewport()->rect().intersects(grid->visualRect(grid->model()->index(row, 0)));
    };
    ASSERT_TRUE(shown(7));
    // Without this precondition the test would prove nothing, because titles that were mere cells
    // of the table would also be visible in an unscrolled grid.
    ASSERT_FALSE(shown(0)) << "the grid has scrolled";

    QHeaderView* titles = grid->horizontalHeader();
    EXPECT_TRUE(titles->isVisible());
    EXPECT_GT(titles->height(), 0);
    // Both edges are converted to the grid's coordinates: the lower edge of the titles may touch
    // the top of the viewport, but not reach into it.
    EXPECT_LE(titles->mapTo(grid, QPoint(0, titles->height())).y(),
              grid->viewport()->mapTo(grid, QPoint(0, 0)).y())
        << "the titles lie above the rows";
    QStringList texts;
    for (int c = 0; c < request::kGridColumns; ++c) {
        EXPECT_GT(titles->sectionSize(c), 0);
        texts << grid->model()->headerData(c, Qt::Horizontal).toString();
    }
    EXPECT_EQ(texts, request::columnTitles());
    // One title is also compared with a literal, so the check doesn't rest on columnTitles()
    // alone.
    EXPECT_EQ(texts.first(), QStringLiteral("Número"));

    EXPECT_EQ(cell(0, 0), "1") << "row 0 is the first person";
    EXPECT_EQ(cell(1, 0), QStringLiteral("PersonaA"));
    // addPersons letters the names from A, so the eighth person, in row 7, is PersonaH.
    EXPECT_EQ(cell(1, 7), QStringLiteral("PersonaH"));
}
