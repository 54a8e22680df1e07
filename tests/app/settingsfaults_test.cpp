// The settings and the draft when their files fail: a settings file that cannot be read is never
// taken for defaults, other sections survive every save, a draft whose request was saved is not
// offered back, and a draft lock that cannot be made is reported once and tried again.
#include "windowfixture.h"

#include "reference/inifile.h"
#include "reference/settings.h"
#include "request/requestdraft.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTest>

class SettingsFaultsTest : public WindowFixture
{
  protected:
    void chooseOrganisationAndNames()
    {
        ui.ComboBox3->setFocus();
        QTest::keyClick(ui.ComboBox3, Qt::Key_Down);
        ui.LabeledEdit6->setText(QStringLiteral("Marta Solís"));
        ui.LabeledEdit7->setText(QStringLiteral("Luis Ñáñez"));
    }
    void save(const QString& fileName)
    {
        prompts.packageAnswers.push_back(0);
        prompts.saveNames.push_back(fileName);
        ui.Salvar1->trigger();
    }
    QString ini() const { return path(reference::kSettingsFileName); }
    QByteArray contents(const QString& file) const
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }
};

// A folder in the settings file's place stands for any file the system cannot read: the start
// says so, "Salvar" refuses with the same message until a read succeeds, and the number then
// comes from the file, never from a guess.
TEST_F(SettingsFaultsTest, SettingsThatCannotBeReadAreRefusedUntilTheyRead)
{
    ASSERT_TRUE(QFile::remove(ini()));
    ASSERT_TRUE(QDir(dir.path()).mkdir(reference::kSettingsFileName));
    createWindow();
    const QString message = QStringLiteral("No se pudo leer %1: es una carpeta, no un archivo").arg(ini());
    EXPECT_EQ(prompts.errors, QStringList{message});

    prompts.clear();
    chooseOrganisationAndNames();
    addPersons(1);
    save(path(QStringLiteral("uno.xls")));
    EXPECT_EQ(prompts.errors, QStringList{message});
    EXPECT_TRUE(prompts.proposedNumbers.isEmpty()) << "no number proposed from a guess";
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("uno.xls"))));
    EXPECT_EQ(personCount(), 1);

    ASSERT_TRUE(QDir(dir.path()).rmdir(reference::kSettingsFileName));
    QFile file(ini());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Instalacion]\r\nOrden_paquete=7\r\n");
    file.close();
    prompts.clear();
    prompts.packageAnswers.clear();
    prompts.saveNames.clear();
    save(path(QStringLiteral("uno.xls")));
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
    EXPECT_EQ(prompts.proposedNumbers, QList<int>{7});
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("uno.xls"))));
    EXPECT_EQ(reference::IniFile(ini()).readInteger(reference::kSection, reference::kKeyOrden, 0), 8);
}

// Sections, keys and comments the program does not own stay byte for byte across saves and the
// close.
TEST_F(SettingsFaultsTest, WhatTheProgramDoesNotOwnSurvivesThreeSaves)
{
    window.reset();
    const QByteArray head = "; instalación de la oficina\r\n[Otra]\r\nClave = valor con  blancos \r\n\r\n";
    const QByteArray tail = "[Mas]\r\n; nota\r\nX=1\r\n";
    QFile file(ini());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(head + "[Instalacion]\r\nOrden_paquete=3\r\nExtra=si\r\n" + tail);
    file.close();
    createWindow();
    for (const char* name : {"a.xls", "b.xls", "c.xls"}) {
        chooseOrganisationAndNames();
        addPersons(1);
        save(path(QString::fromLatin1(name)));
        ASSERT_EQ(personCount(), 0) << prompts.errors.join('|').toStdString();
    }
    window->show();
    window->close();
    const QByteArray after = contents(ini());
    EXPECT_TRUE(after.startsWith(head)) << after.toStdString();
    EXPECT_TRUE(after.endsWith(tail)) << after.toStdString();
    EXPECT_TRUE(after.contains("Orden_paquete=6\r\n"));
    EXPECT_TRUE(after.contains("Extra=si\r\n"));
}

// The program died after the workbook landed and before the draft went: the draft names the
// workbook and its bytes, so the next start drops it instead of offering the request again. A
// draft whose workbook did not land is offered as before.
TEST_F(SettingsFaultsTest, ADraftWhoseRequestWasSavedIsNotOfferedBack)
{
    request::RequestDraft draft;
    draft.savedAt = QDateTime::currentDateTime();
    request::TDatos person;
    person.Numero = QStringLiteral("1");
    person.Nombre = QStringLiteral("Ana");
    person.PrimerApellido = QStringLiteral("Pérez");
    person.Identificador = QStringLiteral("X123");
    person.TipoIdentif = QStringLiteral("Otro pasaporte");
    person.Documentos = {QStringLiteral("1AB")};
    person.CantDoc = 1;
    person.Comparece = true;
    draft.request.persons.push_back(person);
    const QString workbookFile = path(QStringLiteral("paquete.xls"));
    const QByteArray workbookBytes = "the workbook as written";
    QFile out(workbookFile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(workbookBytes);
    out.close();

    draft.saving = request::RequestDraft::Saving{workbookFile, 9, request::savingDigest(workbookBytes)};
    startOverDraft(request::serializeDraft(draft));
    EXPECT_TRUE(prompts.questions.isEmpty()) << prompts.questions.join('|').toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("FileInitostrevia.borrador"))));

    draft.saving->sha256 = request::savingDigest("another workbook");
    window.reset();
    QFile file(path(QStringLiteral("FileInitostrevia.borrador")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(request::serializeDraft(draft));
    file.close();
    createWindow();
    prompts.clear();
    prompts.yesNo.push_back(true);
    window->offerDraft();
    EXPECT_EQ(prompts.questions.size(), 1);
    EXPECT_EQ(personCount(), 1) << "the request is back on screen";
}

// A lock file that cannot be made (a folder stands in its place) is reported once, and taken at
// the next change once it can be.
TEST_F(SettingsFaultsTest, ADraftLockThatCannotBeMadeIsReportedOnceAndTriedAgain)
{
    window.reset();
    const QString lock = path(QStringLiteral("FileInitostrevia.borrador.lock"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("FileInitostrevia.borrador.lock")));
    createWindow();
    window->offerDraft();
    addPersons(1);
    ASSERT_EQ(prompts.informed.size(), 1) << prompts.informed.join('|').toStdString();
    EXPECT_TRUE(prompts.informed[0].startsWith(
        QStringLiteral("No se puede guardar el borrador en %1: ").arg(QDir(dir.path()).absolutePath())))
        << prompts.informed[0].toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("FileInitostrevia.borrador"))));

    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("FileInitostrevia.borrador.lock")));
    addPerson({.folio = "9", .identificador = "B999999"});
    EXPECT_EQ(prompts.informed.size(), 1) << "reported once";
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("FileInitostrevia.borrador"))))
        << "the draft is kept again";
    EXPECT_TRUE(QFile::exists(lock));
}
