// The main window under a clerk's keyboard and mouse: the Tab chain, the grid's keys and
// clicks, and the questions that keep a request from being lost by one click.
#include "app/widgets/droplists.h"
#include "app/widgets/stringgrid.h"
#include "clerksteps.h"
#include "windowfixture.h"

#include "support/savedperson.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"

#include "app/dialogs/packagenumberdialog.h"
#include "windowcontrols.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <map>

using clerksteps::kAB;
using clerksteps::press;

namespace
{

// A button pressed with its Alt letter shows itself pressed for a moment before it acts.
bool eventually(const std::function<bool()>& condition)
{
    // Runs the event loop while it polls `condition` and returns as soon as it holds, or false
    // after 2000 ms. Reading the state straight after an Alt letter would see it before the button
    // acted, so callers put the check itself into `condition`.
    return QTest::qWaitFor(condition, 2000);
}

} // namespace

// Drives the shown window with key and mouse events. Answers to the window's questions are queued
// in `prompts` before the step that asks them, and what it asked or told is read from there
// afterwards. The helpers come in two kinds: some take a picture of the form to compare later
// (`editors`, `inView`, `rowOnScreen`), others act as a clerk would (`typePerson`,
// `clickStudyBox`).
class ClerkInputTest : public WindowFixture
{
  protected:
    // The window has to be on screen before each test body: keyboard focus, scrolling and row
    // positions mean little on a window that was not shown.
    void SetUp() override
    {
        WindowFixture::SetUp();
        showWindow();
    }
    // The person editors as text, to tell whether anything overwrote them.
    QString editors() const
    {
        // Joins the fields into one string meant only for comparing with an earlier one. After
        // `typePerson` on an empty form it starts "77|Rosa|Mora||TYPED77|", the gap being the
        // second surname, and the documents listed come last. The relation, the document type and
        // the count being prepared are not part of it, so a change there goes unnoticed.
        const FormControls& w = ui;
        QStringList texts = {w.LabeledEdit1->text(), w.LabeledEdit2->text(),
                             w.LabeledEdit3->text(), w.LabeledEdit4->text(),
                             w.LabeledEdit5->text(), w.ComboBox2->currentText(),
                             w.Edit1->text(),        w.CheckBox1->isChecked() ? "x" : "-"};
        return texts.join('|') + '|' + listItems().join(',');
    }
    // A person typed key by key into the editors, not yet added.
    void typePerson()
    {
        // Expects "Comparece" unticked and the editors empty: the click toggles the box, and the
        // keys are added to whatever text is there.
        FormControls& w = ui;
        // The click is aimed at x = 6, half way down, where the box itself is drawn. By default
        // the click goes to the middle of the widget, which on a wide check box with a short text
        // can fall outside the part that reacts.
        QTest::mouseClick(w.CheckBox1, Qt::LeftButton, {}, QPoint(6, w.CheckBox1->height() / 2));
        QTest::keyClicks(w.LabeledEdit1, QStringLiteral("77"));
        QTest::keyClicks(w.LabeledEdit2, QStringLiteral("Rosa"));
        QTest::keyClicks(w.LabeledEdit3, QStringLiteral("Mora"));
        QTest::keyClicks(w.LabeledEdit5, QStringLiteral("TYPED77"));
        QTest::keyClicks(w.Edit1, QStringLiteral("a medias"));
    }
    void clickStudyBox()
    {
        // Toggles the category by a mouse click, so the question asked when the request holds
        // persons comes up as it would for a clerk. Its answer must be in `prompts.yesNo` before
        // the call.
        QCheckBox* box = ui.cbtipopaquete;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // The control is inside the part of the form the window shows; one larger than that part
    // shows at least its top left corner.
    bool inView(const QWidget* control) const
    {
        // Both rectangles are in the viewport's coordinates, so the scroll position is already
        // accounted for. `mapTo` needs the viewport to be an ancestor of `control`; pass only
        // controls that lie inside the scrolled form.
        const auto* scroller = window->findChild<QScrollArea*>("ClientScroller");
        const QRect shown = scroller->viewport()->rect();
        const QRect place(control->mapTo(scroller->viewport(), QPoint(0, 0)), control->size());
        // A control wider or taller than the viewport could not be contained whole at any scroll
        // position, so for it the top left corner is what counts.
        if (place.width() > shown.width() || place.height() > shown.height())
            return shown.contains(place.topLeft());
        return shown.contains(place);
    }
    bool rowOnScreen(int row) const
    {
        // Looks at the first cell of the row, and the whole of it must lie inside the viewport: a
        // row cut by the lower edge counts as not on screen.
        const toolkit::StringGrid* grid = ui.StringGrid1;
        return grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(row, 0)));
    }
};

// Walks the chain three times round: forward, backward, and forward with the relation list
// enabled. The grid has rows and the editors hold a person not yet added, so a grid that loaded a
// row on receiving the focus would show up as changed editors.
TEST_F(ClerkInputTest, TabVisitsTheFormInItsOrderAndComesBackWithTheTypedPersonIntact)
{
    FormControls& w = ui;
    // The order is that of the form and closes on itself: after the category box comes the
    // organisation again. A control added to the form's Tab chain has to be put here at its place.
    const QList<QWidget*> chain = {w.ComboBox3,    w.CheckBox1,    w.ComboBox4,    w.LabeledEdit1,
                                   w.ComboBox2,    w.LabeledEdit5, w.LabeledEdit2, w.LabeledEdit3,
                                   w.LabeledEdit4, w.ComboBox1,    w.SpinEdit1,    w.Ok1,
                                   w.ListBox1,     w.StringGrid1,  w.Edit1,        w.Agregar1,
                                   w.Modificar1,   w.LabeledEdit6, w.LabeledEdit7, w.cbtipopaquete};
    addPersons(2);
    typePerson(); // "Comparece" ticked: the relation list is disabled and skipped
    const QString typed = editors();
    struct Case {
        const char* name;
        bool comparece;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& c : {Case{"Tab", true, {}}, Case{"Shift+Tab", true, Qt::ShiftModifier},
                          Case{"Tab, not attending", false, {}}}) {
        SCOPED_TRACE(c.name);
        // The box is clicked only when its state differs from the case's, as a click toggles. The
        // third case leaves it unticked, which is why it is clicked once more after the loop
        // before the editors are compared.
        if (w.CheckBox1->isChecked() != c.comparece)
            QTest::mouseClick(w.CheckBox1, Qt::LeftButton, {}, QPoint(6, w.CheckBox1->height() / 2));
        // The 20 controls become 19 when "Comparece" is ticked, since the disabled relation list
        // takes no focus.
        QList<QWidget*> expected = chain;
        if (c.comparece)
            expected.removeOne(w.ComboBox4);
        // The first entry stays in place because the walk starts there; only the rest is turned
        // round. Backwards the list reads organisation, category box, `LabeledEdit7` and so on
        // down to "Comparece".
        if (c.modifiers & Qt::ShiftModifier)
            std::reverse(expected.begin() + 1, expected.end());
        w.ComboBox3->setFocus();
        // Runs one step beyond the last entry. With 19 controls, step 19 gives index 19 % 19 = 0,
        // so the last key must bring the focus back to the organisation list.
        for (qsizetype i = 1; i <= expected.size(); ++i) {
            key(Qt::Key_Tab, c.modifiers);
            QWidget* focused = QApplication::focusWidget();
            QWidget* want = expected[i % expected.size()];
            EXPECT_TRUE(want->hasFocus()) << "step " << i << ": focus on "
                                          << (focused ? focused->objectName().toStdString() : "nothing")
                                          << ", expected " << want->objectName().toStdString();
            // The window may be smaller than the form; the focused control is scrolled into view.
            EXPECT_TRUE(inView(want)) << want->objectName().toStdString() << " is out of view";
        }
    }
    QTest::mouseClick(w.CheckBox1, Qt::LeftButton, {}, QPoint(6, w.CheckBox1->height() / 2));
    EXPECT_EQ(editors(), typed) << "leaving the grid by Tab loaded nothing over the typed person";
    // Passing through the grid must not make a row current either; -1 stands for no current row.
    EXPECT_EQ(currentRow(), -1);
}

// Item views in Qt jump to the row whose text starts with the keys typed. Here that would load
// another person over the one being typed, so the grid must ignore characters while the arrows go
// on working.
TEST_F(ClerkInputTest, GridTakesNoTypeToSearchButArrowsStillLoadRows)
{
    addPersons(3);
    typePerson();
    const QString typed = editors();
    ui.StringGrid1->setFocus();
    // "2" and "3" are folios present in the grid, so a search left active would find a row to jump
    // to.
    QTest::keyClicks(ui.StringGrid1, QStringLiteral("2P3"));
    EXPECT_EQ(currentRow(), -1);
    EXPECT_EQ(editors(), typed);
    // With no current row the first Down goes to row 0 and the second to row 1, whose folio is 2.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(currentRow(), 1);
    EXPECT_EQ(ui.LabeledEdit1->text(), "2") << "an arrow key loads the row it reaches";
}

// The right click lands on row 0, outside the selected rows 1 and 2. If it moved the selection,
// "Eliminar" would remove the wrong person, and if it loaded a row, the correction being typed
// would be lost.
TEST_F(ClerkInputTest, RightClickOpensTheMenuOnTheSelectionAsItStands)
{
    FormControls& w = ui;
    addPersons(4);
    selectRows(1, 2);
    // Adds to the surname loaded from row 2 without storing it, so a reload of any row, the same
    // one included, would change what `editors` returns.
    QTest::keyClicks(w.LabeledEdit3, QStringLiteral("Corregido"));
    const QString typed = editors();
    clickRow(0, Qt::RightButton);
    EXPECT_TRUE(w.PopupMenu1->isVisible());
    EXPECT_EQ(currentRow(), 2);
    EXPECT_EQ(selectedRows(), (QList<int>{1, 2}));
    EXPECT_EQ(editors(), typed);
    // "Eliminar" chosen in the menu removes the range chosen before.
    QTest::mouseClick(w.PopupMenu1, Qt::LeftButton, {}, w.PopupMenu1->actionGeometry(w.Eliminar1).center());
    // Folios 2 and 3 are gone, leaving 1 and 4. `cell` takes the column first and then the row, so
    // `cell(0, 1)` is the folio in the second row.
    EXPECT_EQ(w.personCount(), 2);
    EXPECT_EQ(cell(0, 0), "1");
    EXPECT_EQ(cell(0, 1), "4");
}

// A click on the row that is already current does not change the current row, so loading tied to
// that change alone would leave the editors empty after "Modificar". The click itself has to load
// the person.
TEST_F(ClerkInputTest, ClickingTheCurrentRowAgainLoadsItAgain)
{
    FormControls& w = ui;
    addPersons(2);
    clickRow(1);
    ASSERT_EQ(w.LabeledEdit5->text(), "X000002");
    w.Modificar1->click(); // stored unchanged; the editors are cleared, the row stays current
    ASSERT_EQ(w.LabeledEdit5->text(), "");
    clickRow(1);
    EXPECT_EQ(w.LabeledEdit5->text(), "X000002");

    // After "Agregar" the row that was current is still current, and a click loads it.
    addPerson({.folio = "3", .identificador = "X000003"});
    ASSERT_EQ(currentRow(), 1);
    clickRow(1);
    EXPECT_EQ(w.LabeledEdit5->text(), "X000002");
}

// "Sin Documentos" disables "Añadir", and the category switch replaces the list of document types.
// The button must come back with the new list, or no study document could be added. No person has
// been added yet, so the switch asks nothing.
TEST_F(ClerkInputTest, AnadirWorksAgainAfterTheCategorySwitch)
{
    FormControls& w = ui;
    fillPerson({.documents = {{QStringLiteral("Sin Documentos"), 1}}});
    ASSERT_FALSE(w.Ok1->isEnabled());
    clickStudyBox();
    ASSERT_TRUE(w.cbtipopaquete->isChecked());
    EXPECT_TRUE(w.Ok1->isEnabled());
    toolkit::setComboText(w.ComboBox1, QStringLiteral("TU:Título universitario2"));
    QTest::mouseClick(w.Ok1, Qt::LeftButton);
    EXPECT_EQ(listItems(), QStringList{QStringLiteral("1 TU:Título universitario2")});
}

// The four-digit limit applies at three points: typing stops at it, loading a stored person does
// not cut the folio, and storing refuses a longer one. A plain `maxLength` on the edit would not
// do, since `QLineEdit` also cuts text set by the program to that length.
TEST_F(ClerkInputTest, FolioLimitIsForTypingAndALongerStoredFolioStaysWhole)
{
    FormControls& w = ui;
    QTest::keyClicks(w.LabeledEdit1, QStringLiteral("123456"));
    EXPECT_EQ(w.LabeledEdit1->text(), "1234");

    // A workbook of another program's making with a six-digit folio.
    request::Request stored;
    // Written through the workbook code and not through the form, which would not let a six-digit
    // folio be typed.
    stored.packageNumber = 1;
    stored.persons.push_back(support::savedPerson("123456", "Ana", "Gil", "", "X123456", "1AB", 1));
    const QString file = path(QStringLiteral("ajeno.xls"));
    ASSERT_TRUE(workbook::saveRequest(stored, QString(), file, workbook::protectionPassword()).ok());
    prompts.openNames.push_back(file);
    w.Abrir1->trigger();
    ASSERT_EQ(w.personCount(), 1);
    clickRow(0);
    EXPECT_EQ(w.LabeledEdit1->text(), "123456");
    w.LabeledEdit1->setFocus();
    // Puts the cursor at the end with nothing selected. Were the text still selected, the 7 would
    // replace it and the check would say nothing about lengthening.
    w.LabeledEdit1->end(false);
    QTest::keyClicks(w.LabeledEdit1, QStringLiteral("7"));
    EXPECT_EQ(w.LabeledEdit1->text(), "123456") << "typing never lengthens it past the limit";
    EXPECT_TRUE(w.CheckBox1->isChecked()) << "a folio number means the person attends";
    // Drops what was told before, so that the list compared next holds only the refusal by
    // "Modificar". The grid cell is then read to see that the refused person was not stored in
    // part.
    prompts.clear();
    w.Modificar1->click();
    EXPECT_EQ(prompts.informed,
              QStringList{QStringLiteral("El número de folio no puede exceder los cuatro dígitos")});
    EXPECT_EQ(cell(0, 0), "123456");
}

// The two buttons differ: "Agregar" shows the new row but leaves no row current or selected, while
// "Modificar" shows its row and keeps it current.
TEST_F(ClerkInputTest, AgregarAndModificarScrollTheirRowIntoView)
{
    FormControls& w = ui;
    addPersons(8);
    EXPECT_TRUE(rowOnScreen(7)) << "the row just added is shown";
    EXPECT_EQ(currentRow(), -1) << "and not made current";
    EXPECT_EQ(selectedRows(), QList<int>{});
    // Row 1 has to be on screen for the click to reach it. The scroll down afterwards takes it out
    // of view again, so that only "Modificar" can have brought it back.
    w.StringGrid1->scrollToTop();
    clickRow(1);
    w.StringGrid1->scrollToBottom();
    // Holds only while eight rows are more than the grid can show at once. If the grid grows, add
    // more persons above.
    ASSERT_FALSE(rowOnScreen(1));
    w.Modificar1->click();
    EXPECT_TRUE(rowOnScreen(1));
    EXPECT_EQ(currentRow(), 1);
}

// Each case gives the answer to the question and, for "Yes", how the save goes. A save given up in
// the package dialog must also stop the closing, or the request would be lost although the clerk
// asked to keep it.
TEST_F(ClerkInputTest, ClosingWithPersonsAsksToSave)
{
    struct Case {
        const char* name;
        int persons;
        Prompts::Answer answer;
        bool packageAccepted;
        bool closes;
        bool saved;
    };
    const Case cases[] = {
        {"empty request: no question", 0, Prompts::Answer::Cancel, false, true, false},
        {"Cancelar keeps the request", 2, Prompts::Answer::Cancel, false, false, false},
        {"No closes without saving", 2, Prompts::Answer::No, false, true, false},
        {"Si, save cancelled: stays", 2, Prompts::Answer::Yes, false, false, false},
        {"Si, saved: closes", 2, Prompts::Answer::Yes, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, as the previous one may be closed or still hold its persons.
        // What its start told is then cleared, so `questions` holds only what closing asks.
        createWindow();
        showWindow();
        prompts.clear();
        addPersons(c.persons);
        // Saving without an organisation is refused before the package number is asked for, so the
        // organisation and both names are filled in. The "Yes" cases then depend on the dialog's
        // answer alone.
        toolkit::setComboText(ui.ComboBox3, QStringLiteral("ARCHIVO CENTRAL"));
        ui.LabeledEdit6->setText("Marta");
        ui.LabeledEdit7->setText("Luis");
        const QString file = path(QStringLiteral("cierre.xls"));
        QFile::remove(file);
        // Queued for the empty request as well, with Cancel: if the question did come up there,
        // the window would stay open and the case would fail.
        prompts.yesNoCancel.push_back(c.answer);
        if (c.packageAccepted) {
            prompts.packageAnswers.push_back(0);
            prompts.saveNames.push_back(file);
        } else if (c.answer == Prompts::Answer::Yes) {
            prompts.packageAnswers.push_back(std::nullopt); // the package-number dialog cancelled
        }
        // `close` returns false when the window refuses to close, so the result and the visibility
        // must agree.
        EXPECT_EQ(window->close(), c.closes);
        EXPECT_EQ(window->isVisible(), !c.closes);
        EXPECT_EQ(prompts.questions,
                  c.persons ? QStringList{QStringLiteral("¿Desea guardar los cambios efectuados?")}
                            : QStringList{});
        EXPECT_EQ(QFile::exists(file), c.saved);
        if (!c.closes) {
            EXPECT_EQ(personCount(), c.persons) << "the request is still on screen";
        }
        // An answer that was not asked for, as with the empty request, would otherwise be taken by
        // the next case.
        prompts.yesNoCancel.clear();
        prompts.packageAnswers.clear();
        prompts.saveNames.clear();
    }
}

// The switch empties the request, so with persons in it a question comes first. "No" must put
// everything back: the box, the persons and the list of document types.
TEST_F(ClerkInputTest, SwitchingTheCategoryWithPersonsAsksFirst)
{
    FormControls& w = ui;
    // Kept to see after the refusal that the document list is still the general one, and not only
    // that the box looks unticked.
    const QString firstDocument = w.ComboBox1->itemText(0);
    clickStudyBox();
    EXPECT_TRUE(prompts.questions.isEmpty()) << "an empty request switches at once";
    clickStudyBox();
    ASSERT_FALSE(w.cbtipopaquete->isChecked());

    addPersons(2);
    prompts.yesNo.push_back(false);
    clickStudyBox();
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions[0].contains(QStringLiteral("vaciará la solicitud")));
    EXPECT_FALSE(w.cbtipopaquete->isChecked());
    EXPECT_EQ(w.personCount(), 2);
    EXPECT_EQ(w.ComboBox1->itemText(0), firstDocument);

    // The same switch from the keyboard, so the question hangs on the box being toggled and not on
    // the mouse. `questions` was not cleared in between, hence 2.
    w.cbtipopaquete->setFocus();
    prompts.yesNo.push_back(true);
    key(Qt::Key_Space);
    EXPECT_EQ(prompts.questions.size(), 2);
    EXPECT_TRUE(w.cbtipopaquete->isChecked());
    EXPECT_EQ(w.personCount(), 0);
}

TEST_F(ClerkInputTest, EveryFieldTellsAScreenReaderWhatItIs)
{
    FormControls& w = ui;
    addPersons(1);
    // Not attending keeps the relation list enabled so that "Poder" can be chosen. With the
    // organisation set too, each drop-down list has an item chosen, which the loop below requires.
    fillPerson({.folio = "7", .comparece = false, .relation = "Poder", .identificador = "X9"});
    toolkit::setComboText(w.ComboBox3, QStringLiteral("ARCHIVO CENTRAL"));
    // Every control that takes the focus is named by its caption, also once a choice is made: a
    // drop-down list through the label it is labelled by, its own name being the item chosen.
    const std::map<QString, QString> expected = {
        {"ComboBox3", "Organismo"},
        {"cbtipopaquete", "Para documentos de estudio"},
        {"CheckBox1", "Comparece"},
        {"ComboBox4", QStringLiteral("Relación")},
        {"LabeledEdit1", QStringLiteral("Número de folio")},
        {"ComboBox2", "Tipo de identificador"},
        {"LabeledEdit5", QStringLiteral("Número de Identificador")},
        {"LabeledEdit2", "Nombre"},
        {"LabeledEdit3", "Primer Apellido"},
        {"LabeledEdit4", "Segundo Apellido"},
        {"ComboBox1", "Tipo de documento"},
        {"SpinEdit1", "Cantidad"},
        {"Ok1", QStringLiteral("Añadir")},
        {"ListBox1", "Documentos"},
        {"Edit1", "Observaciones"},
        {"LabeledEdit6", "Nombre del que hace la solicitud"},
        {"LabeledEdit7", "Nombre del especialista o tramitador"},
        {"StringGrid1", "Personas de la solicitud"},
        {"Agregar1", "Agregar"},
        {"Modificar1", "Modificar"},
    };
    std::map<QString, QString> names;
    // Only the direct children of the form are looked at, so the inner parts of a compound
    // control, such as the line edit of a spin box, are not taken for fields of their own.
    for (QWidget* control :
         w.window->findChild<QWidget*>("ClientArea")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!(control->focusPolicy() & Qt::TabFocus))
            continue;
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(access, nullptr);
        QString name = access->text(QAccessible::Name);
        // For a list the item chosen is checked as name and value, then `name` is replaced by the
        // text of its label. The map then holds captions for all controls alike; a list without a
        // label gets an empty string and fails the comparison.
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            EXPECT_FALSE(list->currentText().isEmpty()) << list->objectName().toStdString();
            EXPECT_EQ(name, list->currentText()) << "the item chosen is its name";
            EXPECT_EQ(access->text(QAccessible::Value), list->currentText()) << "and its value";
            const auto labels = access->relations(QAccessible::Label);
            name = labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
        }
        names[control->objectName()] = name;
    }
    // The maps must match both ways: a new control that takes Tab fails here until its caption is
    // listed above, and so does one that leaves the form.
    EXPECT_EQ(names, expected);

    // The grid's columns are named by their titles.
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(w.StringGrid1);
    ASSERT_NE(grid->tableInterface(), nullptr);
    QStringList headers;
    QStringList descriptions;
    // The titles are read by two routes, the column's description and the header of a cell in row
    // 0, as screen readers may use either. Row 0 exists because a person was added at the start.
    for (int c = 0; c < 7; ++c) {
        descriptions << grid->tableInterface()->columnDescription(c);
        QAccessibleInterface* cell = grid->tableInterface()->cellAt(0, c);
        ASSERT_NE(cell, nullptr);
        const QList<QAccessibleInterface*> header = cell->tableCellInterface()->columnHeaderCells();
        headers << (header.isEmpty() ? QString() : header[0]->text(QAccessible::Name));
        // The toolkit hands its header cells over without keeping them: they are the caller's, and
        // go the way an accessible interface goes.
        for (QAccessibleInterface* made : header)
            QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(made));
    }
    const QStringList titles = {
        QStringLiteral("Número"), "Nombre",  "Primer Apellido", "Segundo Apellido", "Identificador",
        "Tipos de documentos",    "Cant Doc"};
    EXPECT_EQ(descriptions, titles);
    EXPECT_EQ(headers, titles);
}

// Covers the buttons from the keyboard: distinct Alt letters, a visible focus, and pressing by Alt
// letter, space and both Enter keys. The parts build on one another, as the documents and persons
// added early are still there in the later counts.
TEST_F(ClerkInputTest, ButtonsTakeTheFocusAndTheirOwnAltLetters)
{
    FormControls& w = ui;
    // Each button's underlined letter is its own, and none is the first letter of a menu entry.
    QList<QKeySequence> letters;
    // One list gathers the letters of buttons and menu entries. Two controls sharing a letter
    // would make Alt with that letter ambiguous, and Qt then moves between them without pressing
    // either.
    for (const QPushButton* button : {w.Ok1, w.Agregar1, w.Modificar1}) {
        const QKeySequence letter = QKeySequence::mnemonic(button->text());
        ASSERT_FALSE(letter.isEmpty()) << button->objectName().toStdString();
        EXPECT_FALSE(letters.contains(letter)) << button->text().toStdString();
        letters << letter;
    }
    for (const QAction* entry : w.window->menuBar()->actions()) {
        const QKeySequence letter = QKeySequence::mnemonic(entry->text());
        ASSERT_FALSE(letter.isEmpty()) << entry->text().toStdString();
        EXPECT_FALSE(letters.contains(letter)) << entry->text().toStdString();
        letters << letter;
    }

    // A flat button shows the focus Tab brings it.
    const QImage unfocused = w.Agregar1->grab().toImage();
    // "Agregar" follows the remarks in the Tab chain, so one Tab reaches it. The picture to
    // compare with was taken before, while the button had no focus.
    w.Edit1->setFocus();
    key(Qt::Key_Tab);
    ASSERT_TRUE(w.Agregar1->hasFocus());
    EXPECT_NE(w.Agregar1->grab().toImage(), unfocused) << "no focus frame on a focused button";

    // Alt+R is "Añadir", whichever control has the focus.
    w.LabeledEdit2->setFocus();
    toolkit::setComboText(w.ComboBox1, kAB);
    key(Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(eventually([&] { return listItems() == QStringList{"1 " + kAB}; }));
    // "Sin Documentos" for a person who attends disables "Añadir", and Tab passes over it.
    QTest::mouseClick(w.CheckBox1, Qt::LeftButton, {}, QPoint(6, w.CheckBox1->height() / 2));
    toolkit::setComboText(w.ComboBox1, QStringLiteral("Sin Documentos"));
    key(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(eventually([&] { return !w.Ok1->isEnabled(); })) << prompts.informed.join('|').toStdString();
    // "Añadir" stands between the count and the document list in the chain. Being disabled now, it
    // is skipped and one Tab goes straight to the list.
    w.SpinEdit1->setFocus();
    key(Qt::Key_Tab);
    EXPECT_TRUE(w.ListBox1->hasFocus());

    // Alt+G is "Agregar"; the space bar and Enter press the focused button.
    QTest::keyClicks(w.LabeledEdit1, QStringLiteral("1"));
    QTest::keyClicks(w.LabeledEdit2, QStringLiteral("Ana"));
    QTest::keyClicks(w.LabeledEdit3, QStringLiteral("Gil"));
    QTest::keyClicks(w.LabeledEdit5, QStringLiteral("X1"));
    toolkit::setComboText(w.ComboBox2, QStringLiteral("Otro pasaporte"));
    key(Qt::Key_G, Qt::AltModifier);
    ASSERT_TRUE(eventually([&] { return w.personCount() == 1; })) << prompts.informed.join('|').toStdString();
    struct Case {
        const char* name;
        QPushButton* button;
        Qt::Key key;
        int rows;
    };
    // The row counts run on from the one person added with Alt+G, so the cases depend on their
    // order: 2, 3, 4. The folio and identifier number `n` also starts at 2, so each person differs
    // from those before.
    const Case cases[] = {{"space on Agregar", w.Agregar1, Qt::Key_Space, 2},
                          {"Enter on Agregar", w.Agregar1, Qt::Key_Return, 3},
                          {"keypad Enter on Agregar", w.Agregar1, Qt::Key_Enter, 4}};
    int n = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillPerson({.folio = QString::number(n), .identificador = QStringLiteral("X%1").arg(n)});
        ++n;
        c.button->setFocus();
        key(c.key);
        EXPECT_EQ(w.personCount(), c.rows);
    }
    clickRow(1);
    w.LabeledEdit3->clear();
    QTest::keyClicks(w.LabeledEdit3, QStringLiteral("Nuevo"));
    w.Modificar1->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(cell(2, 1), "Nuevo") << "Enter on Modificar";
    // "Modificar" has emptied the editors, so the row is clicked again to load the person before
    // the second correction. Column 2 is the first surname.
    clickRow(1);
    w.LabeledEdit3->clear();
    w.LabeledEdit3->setFocus();
    QTest::keyClicks(w.LabeledEdit3, QStringLiteral("Otro"));
    key(Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(eventually([&] { return cell(2, 1) == "Otro"; })) << "Alt+M";
}

// Opened by key, the menu has no mouse position to go by: it must appear at the current row and
// leave the selected rows alone, so that "Eliminar" removes just those.
TEST_F(ClerkInputTest, MenuKeyAndShiftF10OpenTheGridMenuAtTheCurrentRow)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& c :
         {Case{"Menu key", Qt::Key_Menu, {}}, Case{"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}}) {
        SCOPED_TRACE(c.name);
        createWindow();
        showWindow();
        addPersons(4);
        // The second and third rows chosen with the arrow keys.
        ui.StringGrid1->setFocus();
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        // Shift extends the selection from row 1 to row 2 and makes row 2 current, the row the
        // menu is expected at.
        key(Qt::Key_Down, Qt::ShiftModifier);
        ASSERT_EQ(selectedRows(), (QList<int>{1, 2}));
        key(c.key, c.modifiers);
        QMenu* menu = ui.PopupMenu1;
        ASSERT_TRUE(menu->isVisible());
        const QRect row = ui.StringGrid1->visualRect(ui.StringGrid1->model()->index(2, 0));
        const QPoint rowOnScreen = ui.StringGrid1->viewport()->mapToGlobal(row.bottomLeft());
        // One row height of play is allowed, so the menu may open at the top or at the bottom edge
        // of the row.
        EXPECT_LE(std::abs(menu->pos().y() - rowOnScreen.y()), row.height()) << "opens at the current row";
        // Down highlights the first entry and Return runs it. Of the folios 1 to 4 the middle two
        // are removed, so 1 and 4 remain.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        EXPECT_FALSE(menu->isVisible());
        EXPECT_EQ(personCount(), 2);
        EXPECT_EQ(cell(0, 0), "1");
        EXPECT_EQ(cell(0, 1), "4");
    }
}

// Types half a name, goes into a menu and out again, then types the rest. This checks that the
// focus returns to the same field and that the text and cursor in it are as they were.
TEST_F(ClerkInputTest, EscapeOutOfAMenuGivesTheFocusBack)
{
    FormControls& w = ui;
    w.LabeledEdit2->setFocus();
    QTest::keyClicks(w.LabeledEdit2, QStringLiteral("An"));
    QMenuBar* bar = w.window->menuBar();
    // Alt alone goes to the menu bar; Right to "Documentación", Down opens it, Esc closes it.
    QTest::keyClick(w.LabeledEdit2, Qt::Key_Alt, Qt::AltModifier);
    ASSERT_TRUE(bar->hasFocus());
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(bar, Qt::Key_Right);
    QTest::keyClick(bar, Qt::Key_Down);
    ASSERT_TRUE(w.Documentacin1->isVisible());
    QTest::keyClick(w.Documentacin1, Qt::Key_Escape);
    EXPECT_FALSE(w.Documentacin1->isVisible());
    w.window->activateWindow(); // as the window system gives the window back the keyboard
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window));
    // Waited for, as the focus need not be back at the very moment the window becomes active.
    EXPECT_TRUE(eventually([&] { return w.LabeledEdit2->hasFocus(); }))
        << "focus on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "-");
    // Gives "Ana" only if the cursor is still after "An". A focus that came back with the text
    // selected, as Tab does, would leave just the new letter.
    key(Qt::Key_A);
    EXPECT_EQ(w.LabeledEdit2->text(), "Ana") << "typing goes on where it was";
}

namespace
{

// Shows the package-number dialog for real, proposing `proposed`, and presses `keys` on it once it
// is on screen; returns the number it answered (nothing when it did not end accepted), and tells
// through `stillOpen` whether it was still open after the keys (it is then cancelled with its close
// box).
std::optional<int> drivePackageDialog(TForm4& dialog, int proposed, const std::function<void()>& keys,
                                      bool* stillOpen)
{
    *stillOpen = false;
    // `ask` blocks in the dialog's own event loop, so the keys are queued first and run from
    // inside that loop. The captured references stay valid because `ask` is still running on this
    // stack meanwhile.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.activateWindow();
        // Keys wait until the dialog is the active window, as they go to whatever has the focus.
        // On failure the dialog is closed before returning, or `ask` would go on waiting and the
        // test would hang.
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; })) {
            ADD_FAILURE() << "the dialog did not become active";
            dialog.close();
            return;
        }
        keys();
        // A button pressed with its Alt letter shows itself pressed for a moment first.
        (void)QTest::qWaitFor([&] { return !dialog.isVisible(); }, 400);
        *stillOpen = dialog.isVisible();
        // Ends a dialog that the keys left open, so that `ask` returns. `stillOpen` is noted
        // before this, so the caller can tell it from a cancel made by the keys.
        if (*stillOpen)
            dialog.close();
    });
    return dialog.ask(proposed);
}

} // namespace

// Enter and Escape must do nothing here, so that a stray key neither accepts a number nor drops
// the save. The dialog ends by its buttons, with space or their Alt letters.
TEST_F(ClerkInputTest, PackageNumberButtonsTakeTheFocusButEnterAndEscapeCloseNothing)
{
    // The dialog as the prompts make it at the first save, over the main window.
    TForm4 dialog(ui.window);
    const PackageDialogControls controls(dialog);
    EXPECT_EQ(unnamedControls(dialog), QStringList());
    EXPECT_EQ(controls.Agregar1->text(), "&Aceptar");
    EXPECT_EQ(controls.Modificar1->text(), "&Cancelar");
    struct Case {
        const char* name;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        bool stillOpen;
        bool accepted;
        int number;
    };
    // Each case starts from 5: Up gives 6, Down gives 4. Cases with `stillOpen` set are closed by
    // the helper and so count as not accepted, yet the number reached is still checked. Typing 1
    // and four zeros gives 10000; the further zero and the X are refused. A typed 0 becomes 1 when
    // accepted.
    const Case cases[] = {
        {"Enter and Escape on the number",
         {{Qt::Key_Up, {}}, {Qt::Key_Return, {}}, {Qt::Key_Escape, {}}},
         true,
         false,
         6},
        {"Tab to Aceptar, space", {{Qt::Key_Up, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Space, {}}}, false, true, 6},
        {"a stray Enter on Aceptar",
         {{Qt::Key_Tab, {}}, {Qt::Key_Return, {}}, {Qt::Key_Enter, {}}},
         true,
         false,
         5},
        {"Tab, Tab to Cancelar, space",
         {{Qt::Key_Tab, {}}, {Qt::Key_Tab, {}}, {Qt::Key_Space, {}}},
         false,
         false,
         5},
        {"Alt+A", {{Qt::Key_Down, {}}, {Qt::Key_A, Qt::AltModifier}}, false, true, 4},
        {"Alt+C", {{Qt::Key_C, Qt::AltModifier}}, false, false, 5},
        // The number is typed: digits replace the selection, and the value follows them.
        {"120 typed, Tab to Aceptar, space",
         {{Qt::Key_A, Qt::ControlModifier},
          {Qt::Key_1, {}},
          {Qt::Key_2, {}},
          {Qt::Key_0, {}},
          {Qt::Key_Tab, {}},
          {Qt::Key_Space, {}}},
         false,
         true,
         120},
        {"120 typed, Alt+A at once",
         {{Qt::Key_A, Qt::ControlModifier},
          {Qt::Key_1, {}},
          {Qt::Key_2, {}},
          {Qt::Key_0, {}},
          {Qt::Key_A, Qt::AltModifier}},
         false,
         true,
         120},
        {"a fifth digit past 10000 is not taken, nor a letter",
         {{Qt::Key_A, Qt::ControlModifier},
          {Qt::Key_1, {}},
          {Qt::Key_0, {}},
          {Qt::Key_0, {}},
          {Qt::Key_0, {}},
          {Qt::Key_0, {}},
          {Qt::Key_0, {}},
          {Qt::Key_X, {}},
          {Qt::Key_Return, {}},
          {Qt::Key_Tab, {}},
          {Qt::Key_Space, {}}},
         false,
         true,
         10000},
        {"0 typed is below the range: 1",
         {{Qt::Key_A, Qt::ControlModifier}, {Qt::Key_0, {}}, {Qt::Key_A, Qt::AltModifier}},
         false,
         true,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool stillOpen = false;
        // The same dialog serves all the cases, so each showing must set the number to 5 again and
        // put the focus on it. The Tab counts in the table are taken from there.
        const std::optional<int> answer = drivePackageDialog(
            dialog, 5,
            [&] {
                EXPECT_TRUE(controls.SpinEdit1->hasFocus()) << "each showing starts on the number";
                for (const auto& [k, modifiers] : c.keys)
                    press(k, modifiers);
            },
            &stillOpen);
        EXPECT_EQ(stillOpen, c.stillOpen);
        EXPECT_EQ(answer.has_value(), c.accepted);
        EXPECT_EQ(controls.SpinEdit1->value(), c.number);
        // Compares the number only when there is one: without an answer `value_or` yields the
        // expected number itself, and the line above has already checked whether an answer was
        // due.
        EXPECT_EQ(answer.value_or(c.number), c.number);
    }
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(controls.SpinEdit1);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("Número de paquete"));
}

// A whole request made with no mouse: two persons typed, one corrected, one deleted, the rest
// saved. The fields are reached by counting Tabs, so a change in the Tab order has to be followed
// here too; the focus checks along the way show where a count went wrong.
TEST_F(ClerkInputTest, ARequestIsTypedCorrectedDeletedAndSavedWithTheKeyboardAlone)
{
    FormControls& w = ui;
    const auto tab = [this](int times = 1) {
        for (int i = 0; i < times; ++i)
            key(Qt::Key_Tab);
    };
    // Types into whatever has the focus at that moment and not into a named field, so the text
    // lands where the clerk's would.
    const auto type = [](const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); };
    ASSERT_TRUE(w.ComboBox3->hasFocus());
    key(Qt::Key_Down); // the first organisation
    const QString organisation = w.ComboBox3->currentText();
    ASSERT_FALSE(organisation.isEmpty());
    for (int person = 1; person <= 2; ++person) {
        w.ComboBox3->setFocus(); // each person starts from "Organismo", as the Tab chain comes round
        // A pause, so that the letters typed into a list start a new search there.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        tab(); // "Comparece"
        key(Qt::Key_Space);
        tab(); // folio (the relation list is disabled)
        type(QString::number(person));
        tab(); // identifier type
        type(QStringLiteral("O"));
        tab();
        type(QStringLiteral("K%1").arg(person));
        tab();
        type(person == 1 ? QStringLiteral("Ana") : QStringLiteral("Luis"));
        tab();
        type(QStringLiteral("Gil"));
        tab();
        type(QStringLiteral("Vera"));
        tab(); // document type
        // The two letters follow each other quickly and are searched as one word, choosing the
        // type that starts with CD. One Up on the count then turns 1 into 2, which gives the "2CD"
        // checked after the loop.
        type(QStringLiteral("CD"));
        tab(); // count
        key(Qt::Key_Up);
        tab(); // "Añadir"
        ASSERT_TRUE(w.Ok1->hasFocus());
        key(Qt::Key_Space);
        tab(3); // list, grid, remarks
        ASSERT_TRUE(w.Edit1->hasFocus());
        type(QStringLiteral("copia"));
        tab(); // "Agregar"
        key(Qt::Key_Return);
        ASSERT_EQ(w.personCount(), person) << prompts.informed.join('|').toStdString();
    }
    EXPECT_EQ(cell(5, 0), QStringLiteral("2CD"));

    // Correct person 1: to the grid, down to the first row, then the remarks and "Modificar".
    w.Edit1->setFocus();
    // The grid comes just before the remarks in the chain. No row is current yet, so the Down that
    // follows goes to the first one and loads it.
    key(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(w.StringGrid1->hasFocus());
    key(Qt::Key_Down);
    ASSERT_EQ(w.LabeledEdit2->text(), "Ana");
    tab();
    // Tab selects the whole text of the field it enters, and typing would replace "copia". End
    // drops the selection and puts the cursor after it.
    key(Qt::Key_End);
    type(QStringLiteral(" y original"));
    tab(2); // "Modificar"
    ASSERT_TRUE(w.Modificar1->hasFocus());
    key(Qt::Key_Space);
    EXPECT_EQ(loadedPerson(0).last(), QStringLiteral("copia y original"));

    // Delete person 2 with the Menu key.
    w.Edit1->setFocus();
    key(Qt::Key_Tab, Qt::ShiftModifier);
    // Row 0 is still current after "Modificar", so one Down reaches person 2.
    key(Qt::Key_Down);
    ASSERT_EQ(currentRow(), 1);
    key(Qt::Key_Menu);
    ASSERT_TRUE(w.PopupMenu1->isVisible());
    QTest::keyClick(w.PopupMenu1, Qt::Key_Down);
    QTest::keyClick(w.PopupMenu1, Qt::Key_Return);
    ASSERT_EQ(w.personCount(), 1);

    // The two names, then "Salvar" from the menu bar and the package number from the keyboard.
    w.Modificar1->setFocus();
    tab();
    type(QStringLiteral("Marta"));
    tab();
    type(QStringLiteral("Rolando"));
    const QString file = path(QStringLiteral("teclado.xls"));
    prompts.saveNames.push_back(file);
    // Starts as true, so the check after the save also fails if the dialog was not shown at all.
    bool dialogStillOpen = true;
    // Takes the place of a queued answer and works the real dialog. The number proposed is 1, Up
    // makes it 2, and 2 is what gets saved; the setting then holds 3 for the next package.
    prompts.packageDialog = [&](TForm4& dialog, int proposed) {
        return drivePackageDialog(
            dialog, proposed,
            [] {
                press(Qt::Key_Up);
                press(Qt::Key_Return); // closes nothing
                press(Qt::Key_Tab);
                press(Qt::Key_Space); // "Aceptar"
            },
            &dialogStillOpen);
    };
    key(Qt::Key_Alt, Qt::AltModifier);
    ASSERT_TRUE(w.window->menuBar()->hasFocus());
    QTest::keyClick(w.window->menuBar(), Qt::Key_Right); // "Salvar"
    QTest::keyClick(w.window->menuBar(), Qt::Key_Return);
    EXPECT_FALSE(dialogStillOpen);
    EXPECT_EQ(prompts.proposedNumbers, QList<int>{1});
    ASSERT_TRUE(QFile::exists(file)) << prompts.informed.join('|').toStdString();
    EXPECT_EQ(w.personCount(), 0) << "the saved request leaves the form";
    EXPECT_EQ(setting("Orden_paquete"), "3") << "package 2 was saved";
    // The organisation chosen by key is the one the next start selects.
    EXPECT_TRUE(w.window->close());
    EXPECT_EQ(setting("Organismo"), organisation);
}

// A chord that belongs to no command must do nothing: neither put its letter into a field nor make
// a list jump to an item starting with it. Characters of the AltGr level have to be told apart
// from such chords, as they can arrive with Ctrl and Alt set.
TEST_F(ClerkInputTest, KeysWithAltCtrlOrMetaNeverTypeIntoAnyEditor)
{
    FormControls& w = ui;
    // Letters that no menu entry or button takes, with each modifier, in every editor and list.
    const std::pair<Qt::Key, char> letters[] = {{Qt::Key_X, 'x'}, {Qt::Key_Q, 'q'}, {Qt::Key_E, 'e'}};
    const Qt::KeyboardModifiers modifiers[] = {Qt::AltModifier, Qt::ControlModifier, Qt::MetaModifier,
                                               Qt::AltModifier | Qt::ShiftModifier,
                                               Qt::ControlModifier | Qt::AltModifier};
    QList<QWidget*> editors = {w.LabeledEdit1, w.LabeledEdit2, w.LabeledEdit3, w.LabeledEdit4, w.LabeledEdit5,
                               w.LabeledEdit6, w.LabeledEdit7, w.Edit1,        w.ComboBox1,    w.ComboBox2,
                               w.ComboBox3,    w.ComboBox4,    w.ListBox1};
    // Puts one document into the list, so that `ListBox1` has a row which a letter could make
    // current.
    toolkit::setComboText(w.ComboBox1, kAB);
    w.Ok1->click();
    // Gives what a stray letter would change: the text of an edit, the item chosen in a drop-down
    // list, or otherwise the current row of `ListBox1`, the only other kind of widget in the list.
    const auto shown = [&](QWidget* editor) {
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            return edit->text();
        if (auto* list = qobject_cast<QComboBox*>(editor))
            return list->currentText();
        return QString::number(w.ListBox1->currentRow());
    };
    for (QWidget* editor : editors) {
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(QStringLiteral("Pedro"));
        editor->setFocus();
        // Read after the text is set and the focus given, so whatever those two steps do is part
        // of the state to compare with.
        const QString before = shown(editor);
        for (const auto& [k, letter] : letters) {
            for (const Qt::KeyboardModifiers mods : modifiers) {
                QTest::keyClick(editor, k, mods);
                EXPECT_EQ(shown(editor), before) << editor->objectName().toStdString() << " took " << letter
                                                 << " with modifiers " << mods.toInt();
            }
        }
        EXPECT_TRUE(prompts.informed.isEmpty()) << prompts.informed.join('|').toStdString();
    }

    // The same key without a modifier still types, and so does a character of the AltGr level,
    // however the system reports that key.
    w.LabeledEdit7->setText(QStringLiteral("Pedro"));
    QTest::keyClick(w.LabeledEdit7, Qt::Key_X);
    // The same AltGr level reported in two ways, by its own modifier and as Ctrl+Alt. With
    // Ctrl+Alt the letters above type nothing while "#" does, so the modifiers alone cannot decide
    // it.
    QTest::keyClick(w.LabeledEdit7, '@', Qt::GroupSwitchModifier);
    QTest::keyClick(w.LabeledEdit7, '#', Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(w.LabeledEdit7->text(), QStringLiteral("Pedrox@#"));
    // Ctrl's own editing keys still work: select all, then a new text over it.
    QTest::keyClick(w.LabeledEdit7, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.LabeledEdit7, QStringLiteral("Luis"));
    EXPECT_EQ(w.LabeledEdit7->text(), QStringLiteral("Luis"));
}

TEST_F(ClerkInputTest, MenuEntriesOpenWithAltLettersAndStandardKeysFromAnyEditor)
{
    FormControls& w = ui;
    const std::pair<QAction*, QKeySequence> keys[] = {{w.Abrir1, QKeySequence(Qt::CTRL | Qt::Key_O)},
                                                      {w.Salvar1, QKeySequence(Qt::CTRL | Qt::Key_S)},
                                                      {w.Imprimir1, QKeySequence(Qt::CTRL | Qt::Key_P)},
                                                      {w.Ayuda1, QKeySequence(Qt::Key_F1)}};
    for (const auto& [action, sequence] : keys) {
        EXPECT_EQ(action->shortcut(), sequence) << action->objectName().toStdString();
        // The tip must show the keys as the platform writes them; "Ayuda" is the one entry excused
        // from this.
        EXPECT_TRUE(action->toolTip().contains(sequence.toString(QKeySequence::NativeText)) ||
                    action == w.Ayuda1)
            << action->toolTip().toStdString();
    }

    // "Pedro" in the processor's name; Alt+S and Ctrl+S run "Salvar" (which finds no
    // organisation) and type nothing.
    w.LabeledEdit7->setText(QStringLiteral("Pedro"));
    w.LabeledEdit7->setFocus();
    // With no organisation "Salvar" stops at its first message. That message is enough to prove
    // the entry ran, and no answers for the package number or file name are needed.
    toolkit::setComboText(w.ComboBox3, QString());
    for (const Qt::KeyboardModifier mods : {Qt::AltModifier, Qt::ControlModifier}) {
        prompts.clear();
        key(Qt::Key_S, mods);
        EXPECT_EQ(prompts.informed, QStringList{QStringLiteral("Elija el organismo")});
        EXPECT_EQ(w.LabeledEdit7->text(), QStringLiteral("Pedro"));
    }
    // Alt+A and Ctrl+O "Abrir", Alt+I and Ctrl+P "Imprimir": each asks for a file (cancelled).
    for (const auto& [k, mods] : {std::pair{Qt::Key_A, Qt::AltModifier},
                                  {Qt::Key_O, Qt::ControlModifier},
                                  {Qt::Key_I, Qt::AltModifier},
                                  {Qt::Key_P, Qt::ControlModifier}}) {
        // An empty name stands for a cancelled file dialog. That the queue is empty afterwards
        // shows the dialog was asked for, and so that the key ran its entry.
        prompts.openNames.push_back(QString());
        key(k, mods);
        EXPECT_TRUE(prompts.openNames.empty()) << "no file dialog for key " << k;
        EXPECT_EQ(w.LabeledEdit7->text(), QStringLiteral("Pedro"));
    }
    // F1 "Ayuda": here there is no manual, and the clerk is told so.
    prompts.clear();
    key(Qt::Key_F1);
    ASSERT_EQ(prompts.informed.size(), 1);
    EXPECT_TRUE(prompts.informed[0].startsWith(QStringLiteral("No se encontró la ayuda")));
    EXPECT_EQ(w.LabeledEdit7->text(), QStringLiteral("Pedro"));
}

// The next person begins with the folio, so a stored one leaves the focus there whether added or
// corrected. A refused one sends it to the field that needs attention instead.
TEST_F(ClerkInputTest, AfterAgregarOrModificarTheFocusWaitsOnTheFolio)
{
    FormControls& w = ui;
    fillPerson({.folio = QStringLiteral("1"), .identificador = QStringLiteral("X1")});
    w.Agregar1->setFocus();
    key(Qt::Key_Space);
    ASSERT_EQ(w.personCount(), 1);
    EXPECT_TRUE(w.LabeledEdit1->hasFocus());

    clickRow(0);
    w.LabeledEdit3->setText(QStringLiteral("Gil"));
    w.Modificar1->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(cell(2, 0), QStringLiteral("Gil"));
    EXPECT_TRUE(w.LabeledEdit1->hasFocus());

    // A person refused sends the focus to the field at fault: here the empty name.
    w.Agregar1->setFocus();
    // "Modificar" has just emptied the editors, so this "Agregar" has no name to store and is
    // refused.
    key(Qt::Key_Space);
    EXPECT_EQ(prompts.informed.last(), QStringLiteral("El nombre no puede estar vacío"));
    EXPECT_TRUE(w.LabeledEdit2->hasFocus());
}
