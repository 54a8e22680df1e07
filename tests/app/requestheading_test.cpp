// "Nueva solicitud", the name and folder "Salvar" proposes, and the title and status line that say
// what the window holds, driven with the keys and clicks of the clerk.
#include "clerksteps.h"
#include "windowfixture.h"

#include "reference/inifile.h"
#include "reference/settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using clerksteps::kOrganismo;

namespace
{

const QString kGuardarCambios = QStringLiteral("¿Desea guardar los cambios efectuados?");
const QString kNueva = QStringLiteral("Solicitud nueva[*] – Ostrevia Quendar");

} // namespace

class RequestHeadingTest : public WindowFixture
{
  protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        showWindow();
    }
    void activate()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 2000));
    }
    // A key pressed where the keyboard is, the window active again as the window system makes it
    // once the wait notice of a save or an opening has gone.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        activate();
        WindowFixture::key(k, modifiers);
    }
    // The organisation chosen by its first letter, the two names typed and one person added.
    void enterRequest(const QString& identifier)
    {
        activate();
        ui.ComboBox3->setFocus();
        // A letter typed soon after another one goes on the same search.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        key(Qt::Key_D);
        ASSERT_EQ(ui.ComboBox3->currentText(), kOrganismo);
        QTest::keyClicks(ui.LabeledEdit6, QStringLiteral("Marta"));
        QTest::keyClicks(ui.LabeledEdit7, QStringLiteral("Luis"));
        addPerson({.folio = "1", .identificador = identifier});
    }
    // Ctrl+S with the number proposed accepted and `file` typed in the save dialog.
    void saveAs(const QString& file)
    {
        prompts.packageAnswers.push_back(0);
        prompts.saveNames.push_back(file);
        key(Qt::Key_S, Qt::ControlModifier);
    }
    QString yearFolder() const { return path(QStringLiteral("Solicitudes/2026")); }
    static QString packageName(int number)
    {
        return QStringLiteral("Paquete %1 - DIRECCIÓN PROVINCIAL DE CULTURA.xls").arg(number);
    }
};

// Ctrl+S of a new request proposes its package's name in the year's folder; afterwards the form is
// empty, the title says so and the status line names the file, number and time, with "Imprimir",
// which prints that file; Ctrl+P opens "Imprimir una solicitud" on it.
TEST_F(RequestHeadingTest, SalvarProposesThePackageNameAndTheWindowSaysWhatWasSaved)
{
    EXPECT_EQ(window->windowTitle(), kNueva);
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(ui.Estado1->text(), QStringLiteral("Solicitud nueva"));
    EXPECT_FALSE(ui.ImprimirGuardada1->isVisible());

    enterRequest(QStringLiteral("X1"));
    EXPECT_TRUE(window->isWindowModified()) << "a person no file keeps";
    const QString file = yearFolder() + QLatin1Char('/') + packageName(1);
    saveAs(file);
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join('|').toStdString();
    EXPECT_EQ(prompts.saveStarts, QStringList{file});
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(personCount(), 0);
    EXPECT_EQ(window->windowTitle(), kNueva);
    EXPECT_FALSE(window->isWindowModified());
    static const QRegularExpression saved(QStringLiteral("^Guardada como (.*), paquete 1, \\d\\d:\\d\\d$"));
    const QRegularExpressionMatch match = saved.match(ui.Estado1->text());
    ASSERT_TRUE(match.hasMatch()) << ui.Estado1->text().toStdString();
    EXPECT_EQ(match.captured(1), QDir::toNativeSeparators(file));
    ASSERT_TRUE(ui.ImprimirGuardada1->isVisible());

    QTest::mouseClick(ui.ImprimirGuardada1, Qt::LeftButton);
    EXPECT_EQ(prompts.previews.size(), 1) << "the file just saved, without a dialog";
    EXPECT_TRUE(prompts.openStarts.isEmpty());
    EXPECT_EQ(prompts.previewPdfFiles.value(0),
              yearFolder() + QStringLiteral("/Paquete 1 - ") + kOrganismo + QStringLiteral(".pdf"));

    prompts.openNames.push_back(QString());
    key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(prompts.openTitles, QStringList{QStringLiteral("Imprimir una solicitud")});
    EXPECT_EQ(prompts.openStarts, QStringList{file}) << "Enter prints the file just saved";

    // The next request, typed: the status line keeps the save until another request is opened.
    enterRequest(QStringLiteral("X2"));
    EXPECT_TRUE(window->isWindowModified());
    EXPECT_TRUE(ui.Estado1->text().startsWith(QStringLiteral("Guardada como ")));
}

// Ctrl+N after Ctrl+O: with changes, the question of "Abrir" first ("Cancelar" keeps everything);
// then an empty form with the organisation chosen last, titled "Solicitud nueva", and "Salvar"
// proposes a new number and name, not the file opened.
TEST_F(RequestHeadingTest, CtrlNAfterAbrirAsksThenEmptiesTheFormWithTheOrganisationKept)
{
    enterRequest(QStringLiteral("X1"));
    const QString file = yearFolder() + QLatin1Char('/') + packageName(1);
    saveAs(file);
    ASSERT_TRUE(QFile::exists(file));

    prompts.openNames.push_back(file);
    key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(personCount(), 1);
    EXPECT_EQ(prompts.openStarts, QStringList{file}) << "the folder used last, on the file saved";
    EXPECT_EQ(prompts.openTitles, QStringList{QString()}) << "the dialog's own title, \"Abrir\"";
    const QString opened = QStringLiteral("Paquete 1 de 2026 – ") + packageName(1);
    EXPECT_EQ(window->windowTitle(), opened + QStringLiteral("[*] – Ostrevia Quendar"));
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(ui.Estado1->text(), QStringLiteral("Paquete 1 de 2026 – ") + QDir::toNativeSeparators(file));
    EXPECT_FALSE(ui.ImprimirGuardada1->isVisible());

    activate();
    ui.LabeledEdit6->setFocus();
    key(Qt::Key_A);
    EXPECT_TRUE(window->isWindowModified()) << "a name typed marks the title at once";

    prompts.yesNoCancel.push_back(FakePrompts::Answer::Cancel);
    key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(prompts.questions, QStringList{kGuardarCambios});
    EXPECT_EQ(personCount(), 1);
    EXPECT_EQ(ui.LabeledEdit6->text(), QStringLiteral("Martaa"));
    EXPECT_EQ(window->windowTitle(), opened + QStringLiteral("[*] – Ostrevia Quendar"));
    EXPECT_TRUE(window->isWindowModified());

    prompts.yesNoCancel.push_back(FakePrompts::Answer::No);
    key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(prompts.questions.size(), 2);
    EXPECT_EQ(personCount(), 0);
    EXPECT_EQ(ui.ComboBox3->currentText(), kOrganismo) << "the organisation chosen last";
    EXPECT_TRUE(ui.LabeledEdit6->text().isEmpty());
    EXPECT_TRUE(ui.LabeledEdit7->text().isEmpty());
    EXPECT_EQ(window->windowTitle(), kNueva);
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_EQ(ui.Estado1->text(), QStringLiteral("Solicitud nueva"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("FileInitostrevia.borrador")))) << "no draft is left";

    // An empty form asks nothing.
    key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(prompts.questions.size(), 2);

    QTest::keyClicks(ui.LabeledEdit6, QStringLiteral("Marta"));
    QTest::keyClicks(ui.LabeledEdit7, QStringLiteral("Luis"));
    addPerson({.folio = "1", .identificador = QStringLiteral("X2")});
    prompts.saveStarts.clear();
    saveAs(path(QStringLiteral("otra.xls")));
    EXPECT_EQ(prompts.proposedNumbers.last(), 2);
    EXPECT_EQ(prompts.saveStarts, QStringList{yearFolder() + QLatin1Char('/') + packageName(2)});
}

// The folder of requests chosen in "Documentación": the next save proposes its year's folder, and
// the settings keep it. "Incorporar carpeta…" starts in the folder used last.
TEST_F(RequestHeadingTest, TheFolderOfRequestsIsChosenFromTheMenu)
{
    keepsRegister = true;
    createWindow();
    showWindow();
    const QString chosen = path(QStringLiteral("Archivo de solicitudes"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    prompts.folderNames.push_back(chosen);
    key(Qt::Key_D, Qt::AltModifier); // "Documentación"
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui.Documentacin1->isVisible(); }, 2000));
    QTest::keyClick(ui.Documentacin1, Qt::Key_S); // "Carpeta de solicitudes…"
    EXPECT_EQ(prompts.folderStarts, QStringList{path(QStringLiteral("Solicitudes"))});
    EXPECT_EQ(reference::IniFile(path(reference::kSettingsFileName))
                  .readString(reference::kFoldersSection, reference::kKeySolicitudes, QString()),
              chosen);

    enterRequest(QStringLiteral("X1"));
    const QString file = chosen + QStringLiteral("/2026/") + packageName(1);
    saveAs(file);
    ASSERT_TRUE(QFile::exists(file)) << prompts.errors.join('|').toStdString();

    prompts.folderNames.push_back(QString());
    key(Qt::Key_E, Qt::AltModifier); // "Registro"
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui.Registro1->isVisible(); }, 2000));
    QTest::keyClick(ui.Registro1, Qt::Key_I); // "Incorporar carpeta…"
    EXPECT_EQ(prompts.folderStarts.value(1), chosen + QStringLiteral("/2026"));
}
