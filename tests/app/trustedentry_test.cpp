// What enters a request other than by typing: pasted text, a recovered draft; and the package
// number noted in the settings file the moment a save uses it.
#include "windowfixture.h"

#include "reference/inifile.h"
#include "reference/settings.h"
#include "request/requestdraft.h"
#include "support/fullfilesystem.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace
{

const QString kCI = QStringLiteral("Carné de identidad");

QByteArray contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TrustedEntryTest : public WindowFixture
{
  protected:
    // Ctrl+V into the editor, as the clerk pastes.
    void paste(QLineEdit* edit, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }
    // The organisation chosen with the keyboard: the first of the list, "ARCHIVO CENTRAL".
    void chooseOrganisationAndNames()
    {
        ui.ComboBox3->setFocus();
        QTest::keyClick(ui.ComboBox3, Qt::Key_Down);
        ui.LabeledEdit6->setText(QStringLiteral("Marta Solís"));
        ui.LabeledEdit7->setText(QStringLiteral("Luis Ñáñez"));
    }
    void save(const QString& fileName, int number = 0)
    {
        prompts.packageAnswers.push_back(number);
        prompts.saveNames.push_back(fileName);
        ui.Salvar1->trigger();
    }
    QString settingsFile() const { return path(reference::kSettingsFileName); }
    int storedNumber() const
    {
        return reference::IniFile(settingsFile()).readInteger(reference::kSection, reference::kKeyOrden, -1);
    }
};

TEST_F(TrustedEntryTest, PastedTextIsJudgedAsTypedText)
{
    window->show();
    addPerson({.folio = "1", .identificador = "85010112345", .tipo = kCI});
    ASSERT_EQ(personCount(), 1) << prompts.informed.join('|').toStdString();

    // Line breaks and tabs pasted into any one-line editor become blanks.
    paste(ui.LabeledEdit2, QStringLiteral("Ana\r\nMaría"));
    EXPECT_EQ(ui.LabeledEdit2->text(), QStringLiteral("Ana María"));
    paste(ui.Edit1, QStringLiteral("trae\tcopia\n"));
    EXPECT_EQ(ui.Edit1->text(), QStringLiteral("trae copia "));

    struct Case {
        const char* name;
        QLineEdit* edit;
        QString pasted;
        QString message;
    };
    const Case cases[] = {
        {"duplicate with a trailing blank", ui.LabeledEdit5, QStringLiteral("85010112345 "),
         QStringLiteral("El identificador ya está en la tabla, cámbielo!!!!!")},
        {"digits in a name", ui.LabeledEdit2, QStringLiteral("Ana 2"),
         QStringLiteral("Solo se pueden insertar letras")},
        {"a name of blanks", ui.LabeledEdit3, QStringLiteral("   "),
         QStringLiteral("El primer apellido no puede estar vacío")},
        {"letters in an identity card", ui.LabeledEdit5, QStringLiteral("8501011234X"),
         QStringLiteral("El número de CI está incorrecto")},
        {"a hexadecimal folio", ui.LabeledEdit1, QStringLiteral("$999"),
         QStringLiteral("El número de folio está incorrecto")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillPerson({.folio = "2", .identificador = "85010112346", .tipo = kCI});
        paste(c.edit, c.pasted);
        prompts.clear();
        QTest::mouseClick(ui.Agregar1, Qt::LeftButton);
        EXPECT_EQ(prompts.informed, QStringList{c.message});
        EXPECT_EQ(personCount(), 1);
    }

    // What remains once the blanks are gone is what the request keeps.
    fillPerson({.folio = "2", .identificador = "85010112346", .tipo = kCI});
    paste(ui.LabeledEdit1, QStringLiteral("2 "));
    paste(ui.LabeledEdit2, QStringLiteral(" Rosa\n"));
    prompts.clear();
    QTest::mouseClick(ui.Agregar1, Qt::LeftButton);
    EXPECT_TRUE(prompts.informed.isEmpty()) << prompts.informed.join('|').toStdString();
    ASSERT_EQ(personCount(), 2);
    EXPECT_EQ(cell(0, 1), QStringLiteral("2"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("Rosa"));
}

TEST_F(TrustedEntryTest, TheNumberIsNotedTheMomentASaveUsesIt)
{
    ASSERT_EQ(storedNumber(), 0);
    chooseOrganisationAndNames();
    addPersons(1);
    save(path("uno.xls"));
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
    EXPECT_EQ(prompts.proposedNumbers, QList<int>{1});
    EXPECT_EQ(storedNumber(), 2) << "noted at once, not at close";
    EXPECT_EQ(
        reference::IniFile(settingsFile()).readString(reference::kSection, reference::kKeyOrganismo, {}),
        QStringLiteral("ARCHIVO CENTRAL"));

    // A save that fails notes nothing.
    const QByteArray before = contents(settingsFile());
    chooseOrganisationAndNames();
    addPersons(1);
    save(path("no/existe/dos.xls"));
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(contents(settingsFile()), before);
}

// A draft changed by hand is set aside with the first problem and its person; nothing is loaded.
TEST_F(TrustedEntryTest, ATamperedDraftIsSetAsideWithItsReason)
{
    request::RequestDraft draft;
    draft.savedAt = QDateTime(QDate(2026, 12, 16), QTime(9, 0));
    draft.request.organisation = QStringLiteral("ARCHIVO CENTRAL");
    for (int i = 1; i <= 3; ++i) {
        request::TDatos person;
        person.Numero = QString::number(i);
        person.Comparece = true;
        person.Nombre = QStringLiteral("Ana");
        person.PrimerApellido = QStringLiteral("Pérez");
        person.Identificador = QStringLiteral("8501011234%1").arg(i);
        person.TipoIdentif = kCI;
        person.Documentos = {QStringLiteral("2AB")};
        person.CantDoc = 2;
        draft.request.persons.push_back(person);
    }
    draft.request.persons[2].Identificador = QStringLiteral("123");
    const QByteArray bytes = request::serializeDraft(draft);
    startOverDraft(bytes);
    EXPECT_TRUE(prompts.questions.isEmpty());
    ASSERT_EQ(prompts.informed.size(), 1);
    EXPECT_TRUE(prompts.informed[0].startsWith(
        QStringLiteral("La persona 3 del borrador: El número de CI está incorrecto.\n")))
        << prompts.informed[0].toStdString();
    EXPECT_EQ(personCount(), 0);
    const QStringList aside = setAsideDrafts();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(prompts.informed[0].contains(aside[0]));
    EXPECT_EQ(contents(path(aside[0])), bytes) << "kept whole: nothing typed is lost";
}

// The settings folder full: the number cannot be noted before the workbook lands, so nothing is
// saved (a workbook whose number is not on record could be numbered again); the request stays on
// screen and the settings file as it was.
TEST_F(TrustedEntryTest, ANumberThatCannotBeNotedStopsTheSaveWithTheReason)
{
    SmallFileSystem disk(16);
    if (!disk.mounted())
        GTEST_SKIP() << "a tmpfs can be mounted only by the superuser";
    WindowEnvironment environment;
    environment.appDir = disk.path() + QLatin1Char('/');
    environment.today = [this] { return today; };
    environment.keepsRegister = false; // the settings alone on the small disk
    window.reset();
    window = std::make_unique<TForm1>(prompts, environment);
    ui = FormControls(*window);
    const QString ini = disk.path(reference::kSettingsFileName);
    const QByteArray before = contents(ini);
    ASSERT_TRUE(before.contains("Orden_paquete=0"));
    ASSERT_TRUE(disk.fill());

    chooseOrganisationAndNames();
    addPersons(1);
    const QString file = path(QStringLiteral("paquete.xls"));
    save(file);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(personCount(), 1) << "the request stays on screen";
    EXPECT_EQ(
        prompts.errors,
        QStringList{QStringLiteral("No se pudo guardar la solicitud en %1: no se pudo anotar el número del "
                                   "paquete en la configuración.\nNo se puede escribir en %2\n"
                                   "No queda espacio en el disco.")
                        .arg(file, ini)});
    EXPECT_EQ(contents(ini), before);
    EXPECT_EQ(proposedNumber(*window), 1) << "nothing was handed out";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("paquete")),
              QStringList())
        << "no temporary file left";
    window.reset(); // before the small disk goes
}
