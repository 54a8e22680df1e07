// The main window under a clerk's keyboard and mouse: the Tab chain, the grid's keys and
// clicks, and the questions that keep a request from being lost by one click.
#include "windowfixture.h"

#include "app/toolkit.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestform.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace
{

const QString kAB = QStringLiteral("AB:Acta de nacimiento1");

} // namespace

class ClerkInputTest : public WindowFixture
{
  protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        showWindow();
    }
    void showWindow()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, k, modifiers);
    }
    // The person editors as text, to tell whether anything overwrote them.
    QString editors() const
    {
        const TForm1& w = *window;
        QStringList texts = {w.LabeledEdit1->text(), w.LabeledEdit2->text(),
                             w.LabeledEdit3->text(), w.LabeledEdit4->text(),
                             w.LabeledEdit5->text(), w.ComboBox2->currentText(),
                             w.Edit1->text(),        w.CheckBox1->isChecked() ? "x" : "-"};
        return texts.join('|') + '|' + listItems().join(',');
    }
    // A person typed key by key into the editors, not yet added.
    void typePerson()
    {
        TForm1& w = *window;
        QTest::mouseClick(w.CheckBox1, Qt::LeftButton, {}, QPoint(6, w.CheckBox1->height() / 2));
        QTest::keyClicks(w.LabeledEdit1, QStringLiteral("77"));
        QTest::keyClicks(w.LabeledEdit2, QStringLiteral("Rosa"));
        QTest::keyClicks(w.LabeledEdit3, QStringLiteral("Mora"));
        QTest::keyClicks(w.LabeledEdit5, QStringLiteral("TYPED77"));
        QTest::keyClicks(w.Edit1, QStringLiteral("a medias"));
    }
    void clickStudyBox()
    {
        QCheckBox* box = window->cbtipopaquete;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    bool rowOnScreen(int row) const
    {
        const toolkit::StringGrid* grid = window->StringGrid1;
        return grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(row, 0)));
    }
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : window->StringGrid1->selectionModel()->selectedRows())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

TEST_F(ClerkInputTest, TabVisitsTheFormInItsOrderAndComesBackWithTheTypedPersonIntact)
{
    TForm1& w = *window;
    const QList<QWidget*> chain = {
        w.ComboBox3,    w.CheckBox1,    w.ComboBox4,    w.LabeledEdit1, w.ComboBox2,    w.LabeledEdit5,
        w.LabeledEdit2, w.LabeledEdit3, w.LabeledEdit4, w.ComboBox1,    w.SpinEdit1,    w.ListBox1,
        w.StringGrid1,  w.Edit1,        w.LabeledEdit6, w.LabeledEdit7, w.cbtipopaquete};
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
        if (w.CheckBox1->isChecked() != c.comparece)
            QTest::mouseClick(w.CheckBox1, Qt::LeftButton, {}, QPoint(6, w.CheckBox1->height() / 2));
        QList<QWidget*> expected = chain;
        if (c.comparece)
            expected.removeOne(w.ComboBox4);
        if (c.modifiers & Qt::ShiftModifier)
            std::reverse(expected.begin() + 1, expected.end());
        w.ComboBox3->setFocus();
        for (qsizetype i = 1; i <= expected.size(); ++i) {
            key(Qt::Key_Tab, c.modifiers);
            QWidget* focused = QApplication::focusWidget();
            QWidget* want = expected[i % expected.size()];
            EXPECT_TRUE(want->hasFocus()) << "step " << i << ": focus on "
                                          << (focused ? focused->objectName().toStdString() : "nothing")
                                          << ", expected " << want->objectName().toStdString();
        }
    }
    QTest::mouseClick(w.CheckBox1, Qt::LeftButton, {}, QPoint(6, w.CheckBox1->height() / 2));
    EXPECT_EQ(editors(), typed) << "leaving the grid by Tab loaded nothing over the typed person";
    EXPECT_EQ(w.state.FilaActual, 0);
}

TEST_F(ClerkInputTest, GridTakesNoTypeToSearchButArrowsStillLoadRows)
{
    addPersons(3);
    typePerson();
    const QString typed = editors();
    window->StringGrid1->setFocus();
    QTest::keyClicks(window->StringGrid1, QStringLiteral("2P3"));
    EXPECT_EQ(window->state.FilaActual, 0);
    EXPECT_EQ(editors(), typed);
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(window->state.FilaActual, 2);
    EXPECT_EQ(window->LabeledEdit1->text(), "2") << "an arrow key loads the row it reaches";
}

TEST_F(ClerkInputTest, RightClickOpensTheMenuOnTheSelectionAsItStands)
{
    TForm1& w = *window;
    addPersons(4);
    selectRows(2, 3);
    QTest::keyClicks(w.LabeledEdit3, QStringLiteral("Corregido"));
    const QString typed = editors();
    clickRow(1, Qt::RightButton);
    EXPECT_TRUE(w.PopupMenu1->isVisible());
    EXPECT_EQ(w.state.FilaActual, 3);
    EXPECT_EQ(selectedRows(), (QList<int>{2, 3}));
    EXPECT_EQ(editors(), typed);
    // "Eliminar" chosen in the menu removes the range chosen before.
    QTest::mouseClick(w.PopupMenu1, Qt::LeftButton, {}, w.PopupMenu1->actionGeometry(w.Eliminar1).center());
    EXPECT_EQ(w.state.CantFilas, 2);
    EXPECT_EQ(cell(0, 1), "1");
    EXPECT_EQ(cell(0, 2), "4");
}

TEST_F(ClerkInputTest, ClickingTheCurrentRowAgainLoadsItAgain)
{
    TForm1& w = *window;
    addPersons(2);
    clickRow(2);
    ASSERT_EQ(w.LabeledEdit5->text(), "X000002");
    w.Modificar1->click(); // stored unchanged; the editors are cleared, row 2 stays current
    ASSERT_EQ(w.LabeledEdit5->text(), "");
    clickRow(2);
    EXPECT_EQ(w.LabeledEdit5->text(), "X000002");

    // After "Agregar" the row that was current is still current, and a click loads it.
    addPerson({.folio = "3", .identificador = "X000003"});
    ASSERT_EQ(w.state.FilaActual, 2);
    clickRow(2);
    EXPECT_EQ(w.LabeledEdit5->text(), "X000002");
}

TEST_F(ClerkInputTest, AnadirWorksAgainAfterTheCategorySwitch)
{
    TForm1& w = *window;
    fillPerson({.documents = {{QStringLiteral("Sin Documentos"), 1}}});
    ASSERT_FALSE(w.Ok1->isEnabled());
    clickStudyBox();
    ASSERT_TRUE(w.cbtipopaquete->isChecked());
    EXPECT_TRUE(w.Ok1->isEnabled());
    toolkit::setComboText(w.ComboBox1, QStringLiteral("TU:Título universitario2"));
    QTest::mouseClick(w.Ok1, Qt::LeftButton);
    EXPECT_EQ(listItems(), QStringList{QStringLiteral("1 TU:Título universitario2")});
}

TEST_F(ClerkInputTest, FolioLimitIsForTypingAndALongerStoredFolioStaysWhole)
{
    TForm1& w = *window;
    QTest::keyClicks(w.LabeledEdit1, QStringLiteral("123456"));
    EXPECT_EQ(w.LabeledEdit1->text(), "1234");

    // A workbook of another program's making with a six-digit folio.
    workbook::RequestContent content;
    content.personRows.push_back({"123456", "Ana", "Gil", "", "X123456", "1AB", "1"});
    const QString file = path(QStringLiteral("ajeno.xls"));
    workbook::saveRequest(content, file, workbook::protectionPassword());
    prompts.openNames.push_back(file);
    w.Abrir1->trigger();
    ASSERT_EQ(w.state.CantFilas, 1);
    clickRow(1);
    EXPECT_EQ(w.LabeledEdit1->text(), "123456");
    w.LabeledEdit1->setFocus();
    w.LabeledEdit1->end(false);
    QTest::keyClicks(w.LabeledEdit1, QStringLiteral("7"));
    EXPECT_EQ(w.LabeledEdit1->text(), "123456") << "typing never lengthens it past the limit";
    QTest::mouseClick(w.CheckBox1, Qt::LeftButton, {}, QPoint(6, w.CheckBox1->height() / 2));
    w.Modificar1->click();
    EXPECT_EQ(w.state.TablaDatos[0].Numero, "123456") << prompts.informed.join('|').toStdString();
    EXPECT_EQ(cell(0, 1), "123456");
}

TEST_F(ClerkInputTest, AgregarAndModificarScrollTheirRowIntoView)
{
    TForm1& w = *window;
    addPersons(8);
    EXPECT_TRUE(rowOnScreen(8)) << "the row just added is shown";
    EXPECT_EQ(w.state.FilaActual, 0) << "and not made current";
    EXPECT_EQ(selectedRows(), QList<int>{0});
    w.StringGrid1->scrollToTop();
    clickRow(2);
    w.StringGrid1->scrollToBottom();
    ASSERT_FALSE(rowOnScreen(2));
    w.Modificar1->click();
    EXPECT_TRUE(rowOnScreen(2));
    EXPECT_EQ(w.state.FilaActual, 2);
}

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
        createWindow();
        showWindow();
        prompts.clear();
        addPersons(c.persons);
        toolkit::setComboText(window->ComboBox3, QStringLiteral("ARCHIVO CENTRAL"));
        window->LabeledEdit6->setText("Marta");
        window->LabeledEdit7->setText("Luis");
        const QString file = path(QStringLiteral("cierre.xls"));
        QFile::remove(file);
        prompts.yesNoCancel.push_back(c.answer);
        if (c.packageAccepted) {
            prompts.packageAnswers.push_back(0);
            prompts.saveNames.push_back(file);
        } else if (c.answer == Prompts::Answer::Yes) {
            prompts.packageAnswers.push_back(std::nullopt); // the package-number dialog cancelled
        }
        EXPECT_EQ(window->close(), c.closes);
        EXPECT_EQ(window->isVisible(), !c.closes);
        EXPECT_EQ(prompts.questions,
                  c.persons ? QStringList{QStringLiteral("¿ Desea guardar los cambios efectuados ?")}
                            : QStringList{});
        EXPECT_EQ(QFile::exists(file), c.saved);
        if (!c.closes) {
            EXPECT_EQ(window->state.CantFilas, c.persons) << "the request is still on screen";
        }
        prompts.yesNoCancel.clear();
        prompts.packageAnswers.clear();
        prompts.saveNames.clear();
    }
}

TEST_F(ClerkInputTest, SwitchingTheCategoryWithPersonsAsksFirst)
{
    TForm1& w = *window;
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
    EXPECT_EQ(w.state.CantFilas, 2);
    EXPECT_EQ(w.ComboBox1->itemText(0), firstDocument);

    w.cbtipopaquete->setFocus();
    prompts.yesNo.push_back(true);
    key(Qt::Key_Space);
    EXPECT_EQ(prompts.questions.size(), 2);
    EXPECT_TRUE(w.cbtipopaquete->isChecked());
    EXPECT_EQ(w.state.CantFilas, 0);
}

TEST_F(ClerkInputTest, EveryFieldTellsAScreenReaderWhatItIs)
{
    TForm1& w = *window;
    const std::pair<QWidget*, const char*> labelled[] = {{w.ComboBox3, "Organismo"},
                                                         {w.ComboBox4, "Relación"},
                                                         {w.ComboBox2, "Tipo de identificador"},
                                                         {w.ComboBox1, "Tipo de documento"}};
    for (const auto& [chooser, caption] : labelled) {
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(chooser);
        ASSERT_NE(access, nullptr);
        QStringList labels;
        for (const auto& [other, relation] : access->relations(QAccessible::Label))
            labels << other->text(QAccessible::Name);
        EXPECT_EQ(labels, QStringList{QString::fromUtf8(caption)}) << chooser->objectName().toStdString();
    }
    const std::pair<QWidget*, const char*> named[] = {
        {w.SpinEdit1, "Cantidad"},           {w.ListBox1, "Documentos"},
        {w.Edit1, "Observaciones"},          {w.StringGrid1, "Personas de la solicitud"},
        {w.LabeledEdit1, "Número de folio"}, {w.LabeledEdit6, "Nombre del que hace la solicitud"}};
    for (const auto& [editor, name] : named) {
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(editor);
        ASSERT_NE(access, nullptr);
        EXPECT_EQ(access->text(QAccessible::Name), QString::fromUtf8(name))
            << editor->objectName().toStdString();
    }
}
