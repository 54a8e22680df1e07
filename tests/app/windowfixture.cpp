// A main window in a temporary folder holding small catalogs, with scripted prompts.
#include "windowfixture.h"
#include "app/widgets/droplists.h"
#include "app/widgets/stringgrid.h"

#include "reference/inifile.h"
#include "reference/settings.h"
#include "request/requestmodel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>
#include <QWindow>

#include <algorithm>

// Gives each test its own temporary folder, made the current one, with two catalogs and a main
// window built over them. Tests then work through the real widgets, filling editors and clicking
// buttons and rows, and read the outcome back from the controls, the files or the scripted
// prompts. Building the window again over the same folder stands for a restart of the program,
// which is how stored settings and drafts are exercised. `ui` points into the current window, so
// the two are always replaced together.
QByteArray WindowFixture::defaultDocs()
{
    QStringEncoder toAnsi("windows-1252");
    return toAnsi(QStringLiteral("AB:Acta de nacimiento1\r\n"
                                 "CD:Certificado de matrimonio1\r\n"
                                 "EF:Escritura de propiedad1\r\n"
                                 "TU:Título universitario2\r\n"
                                 "CN:Certificación de notas2\r\n"
                                 "AE:Acta de estudios2\r\n"
                                 "ZZ:Sin categoría\r\n"));
}

// "ARCHIVO CENTRAL" is the last line here, yet tests reach it as the first entry of the list: the
// file's order is not the list's.
QByteArray WindowFixture::defaultOrgs()
{
    QStringEncoder toAnsi("windows-1252");
    return toAnsi(QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA\r\n"
                                 "EMPRESA DE SERVICIOS TÉCNICOS\r\n"
                                 "ARCHIVO CENTRAL\r\n"));
}

void WindowFixture::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    previousDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    writeCatalogs(defaultDocs(), defaultOrgs());
    createWindow();
}

void WindowFixture::TearDown()
{
    // The window goes while its folder still exists and is current; the answers are counted only
    // after that. Leaving the folder comes last, before `dir` removes it, as some platforms refuse
    // to delete a current folder.
    window.reset();
    prompts.expectAllAnswersUsed();
    QDir::setCurrent(previousDir);
}

// Replaces what the files held. Both are flushed and closed on return, so a window must be created
// after this call, not during it.
void WindowFixture::writeCatalogs(const QByteArray& docs, const QByteArray& orgs)
{
    QFile d(path(QStringLiteral("TiposDocs.txt")));
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write(docs);
    QFile o(path(QStringLiteral("TiposOrgs.txt")));
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write(orgs);
}

void WindowFixture::createWindow()
{
    WindowEnvironment environment;
    environment.appDir = dir.path() + QLatin1Char('/');
    // Reads `today` at each call, so a test can change the date under an open window.
    environment.today = [this] { return today; };
    // The register's own tests keep it; the others, which save the same persons again and again,
    // would meet its questions at every turn.
    environment.keepsRegister = keepsRegister;
    // Like `keepsRegister`, taken over only here: a test that changes it after SetUp must create
    // the window again.
    environment.registerWaitMs = registerWaitMs;
    // The same store goes to each window, so it outlives a restart.
    environment.passwords = passwords;
    // One window at a time, as one running program: the old one lets go of its draft first.
    ui = FormControls();
    window.reset();
    window = std::make_unique<TForm1>(prompts, environment);
    ui = FormControls(*window);
}

void WindowFixture::startWithPackageNumber(int number)
{
    // Closed first, so nothing the old window may write on its way out lands over the new number.
    window.reset();
    ASSERT_TRUE(reference::IniFile(path(reference::kSettingsFileName))
                    .writeString(reference::kSection, reference::kKeyOrden, QString::number(number)));
    createWindow();
}

QString WindowFixture::setting(const QString& key) const
{
    // Read afresh from the file at each call: this is what is on disk, not what the window holds
    // in memory.
    return reference::IniFile(path(reference::kSettingsFileName))
        .readString(reference::kSection, key, QString());
}

// Triggers a real save and cancels it at the number dialog. What it fills in stays in the form
// afterwards.
int WindowFixture::proposedNumber(TForm1& form)
{
    const FormControls w(form);
    if (w.ComboBox3->currentIndex() < 0)
        toolkit::setComboText(w.ComboBox3, w.ComboBox3->itemText(0));
    for (QLineEdit* name :
         {static_cast<QLineEdit*>(w.LabeledEdit6), static_cast<QLineEdit*>(w.LabeledEdit7)}) {
        if (name->text().trimmed().isEmpty())
            name->setText(QStringLiteral("Marta"));
    }
    // The count tells whether the dialog opened: with one number noted before, two afterwards
    // means the last is the answer, while still one gives -1.
    const qsizetype before = prompts.proposedNumbers.size();
    prompts.packageAnswers.push_back(std::nullopt);
    w.Salvar1->trigger();
    if (prompts.proposedNumbers.size() == before) {
        // The save stopped before the dialog, so the cancel is still queued; left there, it would
        // answer the next save or fail the check in TearDown.
        prompts.packageAnswers.pop_back();
        return -1;
    }
    return prompts.proposedNumbers.last();
}

void WindowFixture::startOverDraft(const QByteArray& bytes)
{
    // The old window must let go of its draft before the file is overwritten, and the file must be
    // closed before the new window looks at it.
    window.reset();
    QFile file(path(QStringLiteral("FileInitostrevia.borrador")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    createWindow();
    // Drops what was recorded during start-up, so that what the test reads comes from the offer
    // alone.
    prompts.clear();
    window->offerDraft();
}

QStringList WindowFixture::setAsideDrafts() const
{
    return QDir(dir.path()).entryList({QStringLiteral("FileInitostrevia.borrador.ilegible-*")}, QDir::Files);
}

void WindowFixture::fillPerson(TForm1& window, const PersonInput& person)
{
    const FormControls w(window);
    w.CheckBox1->setChecked(person.comparece);
    toolkit::setComboText(w.ComboBox4, person.relation);
    w.LabeledEdit1->setText(person.folio);
    w.LabeledEdit2->setText(person.nombre);
    w.LabeledEdit3->setText(person.primerApellido);
    w.LabeledEdit4->setText(person.segundoApellido);
    w.LabeledEdit5->setText(person.identificador);
    toolkit::setComboText(w.ComboBox2, person.tipo);
    // Documents left from an earlier person would otherwise be added to this one's.
    w.ListBox1->clear();
    for (const auto& [line, count] : person.documents) {
        toolkit::setComboText(w.ComboBox1, line);
        w.SpinEdit1->setValue(count);
        w.Ok1->click();
    }
    w.Edit1->setText(person.observaciones);
}

// The click may be refused by the window; callers learn it from personCount() or the prompts.
void WindowFixture::addPerson(TForm1& window, const PersonInput& person)
{
    fillPerson(window, person);
    FormControls(window).Agregar1->click();
}

void WindowFixture::addPersons(int count)
{
    for (int i = 1; i <= count; ++i) {
        PersonInput person;
        person.folio = QString::number(i);
        // Letters, because a name with digits is refused. They repeat after 26, so persons 1 and
        // 27 are both "PersonaA", but the identifiers X000001 and X000027 keep them apart.
        person.nombre = QStringLiteral("Persona%1").arg(QChar('A' + (i - 1) % 26));
        person.identificador = QStringLiteral("X%1").arg(i, 6, 10, QLatin1Char('0'));
        addPerson(person);
    }
}

QPoint WindowFixture::rowPoint(int row, int column) const
{
    toolkit::StringGrid* grid = ui.StringGrid1;
    // Scrolling comes first, as the cell's rectangle depends on the scroll position.
    grid->scrollTo(grid->model()->index(row, column));
    return grid->visualRect(grid->model()->index(row, column)).center();
}

void WindowFixture::clickRow(int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QWidget* viewport = ui.StringGrid1->viewport();
    // In viewport coordinates: the hidden window's path uses them as they are, the shown one's
    // maps them to the whole window.
    const QPoint point = rowPoint(row);
    // On a shown window the click goes through the window system's path, which also raises the
    // context-menu event of a right click.
    if (QWindow* handle = window->windowHandle(); handle && window->isVisible())
        QTest::mouseClick(handle, button, modifiers, viewport->mapTo(window.get(), point));
    else
        QTest::mouseClick(viewport, button, modifiers, point);
}

void WindowFixture::selectRows(int top, int bottom)
{
    clickRow(top);
    clickRow(bottom, Qt::LeftButton, Qt::ShiftModifier);
}

// Not a mere reading: the click moves the selection and overwrites whatever the editors held.
QStringList WindowFixture::loadedPerson(int row)
{
    clickRow(row);
    return {ui.LabeledEdit1->text(),
            ui.ComboBox4->currentText(),
            ui.CheckBox1->isChecked() ? QStringLiteral("x") : QStringLiteral("-"),
            ui.LabeledEdit2->text(),
            ui.LabeledEdit3->text(),
            ui.LabeledEdit4->text(),
            ui.LabeledEdit5->text(),
            ui.ComboBox2->currentText(),
            listItems().join(u','),
            ui.Edit1->text()};
}

QList<QStringList> WindowFixture::loadedPersons()
{
    QList<QStringList> persons;
    for (int row = 0; row < personCount(); ++row)
        persons << loadedPerson(row);
    return persons;
}

QStringList WindowFixture::listItems() const
{
    QStringList items;
    for (int i = 0; i < ui.ListBox1->count(); ++i)
        items << ui.ListBox1->item(i)->text();
    return items;
}

void WindowFixture::showWindow()
{
    window->show();
    window->activateWindow();
    // Activation arrives later, from the window system; without the wait, key() could find no
    // focused control.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void WindowFixture::key(Qt::Key k, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, k, modifiers);
}

QList<int> WindowFixture::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : ui.StringGrid1->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model lists rows in no promised order, such as that of the clicks.
    std::sort(rows.begin(), rows.end());
    return rows;
}
