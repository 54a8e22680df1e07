// "Salvar" and "Abrir" as the desk runs them, with scripted answers, real workbooks, a real settings
// file shared with another copy of the program and a real SQLite register: no window.
#include "desk/pendingqueue.h"
#include "desk/registerkeeper.h"
#include "desk/requestfiles.h"
#include "reference/inifile.h"
#include "reference/packagenumbers.h"
#include "reference/requestfolders.h"
#include "reference/settings.h"
#include "reference/wholefile.h"
#include "register/requestregister.h"
#include "support/savedperson.h"
#include "support/scriptedquestions.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace
{

const QString kOrganismo = QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA");
const QString kNumeroEnOtraCopia =
    QStringLiteral("El número de paquete %1 acaba de usarse en otra copia del programa.");
const QString kGuardarCambios = QStringLiteral("¿Desea guardar los cambios efectuados?");

// Scripted answers, with something another copy does while a dialog is open.
class Clerk : public ScriptedQuestions
{
  public:
    std::function<void()> whileNumberAsked;
    std::function<void()> whileFileAsked;

    std::optional<int> askPackageNumber(int proposed) override
    {
        runOnce(whileNumberAsked);
        return ScriptedQuestions::askPackageNumber(proposed);
    }
    QString saveFileName(const QString& filter, const QString& startFile) override
    {
        runOnce(whileFileAsked);
        return ScriptedQuestions::saveFileName(filter, startFile);
    }

  private:
    static void runOnce(std::function<void()>& step)
    {
        if (!step)
            return;
        const std::function<void()> run = std::move(step);
        step = nullptr;
        run();
    }
};

request::Request requestOf(const std::vector<QString>& identifiers)
{
    request::Request shown;
    shown.organisation = kOrganismo;
    shown.requester = QStringLiteral("  Marta Solís ");
    shown.processor = QStringLiteral("Luis Ñáñez");
    int folio = 1;
    for (const QString& identifier : identifiers)
        shown.persons.push_back(support::savedPerson(QString::number(folio++), QStringLiteral("Ana"),
                                                     QStringLiteral("Gil"), QStringLiteral("Paz"), identifier,
                                                     QStringLiteral("2NACIM,1ANTPEN"), 3));
    return shown;
}

} // namespace

class RequestFilesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("solicitudes")));
        start();
    }

    // The program started in the folder: its register, its package numbers read.
    void start(int registerWaitMs = 0)
    {
        files.reset();
        keeper = std::make_unique<desk::RegisterKeeper>(clerk, clock, folder(), true, registerWaitMs);
        files = std::make_unique<desk::RequestFiles>(clerk, clock, *keeper, settingsPath());
        const reference::Result<> started = files->numbers().start();
        ASSERT_TRUE(started.ok()) << started.message().toStdString();
        keeper->open();
    }

    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QString settingsPath() const { return folder() + reference::kSettingsFileName; }
    QString workbook(const QString& name) const
    {
        return dir.filePath(QStringLiteral("solicitudes/") + name);
    }

    // Saves `shown`, accepting the number proposed, as `name`.
    desk::RequestFiles::SaveOutcome save(const request::Request& shown, const QString& name)
    {
        clerk.packageAnswers.push_back(0);
        clerk.saveNames.push_back(workbook(name));
        return files->save(shown, {kOrganismo}, hooks);
    }

    // The number a new request would be proposed by another copy started now.
    int nextInSettings() const
    {
        reference::PackageNumbers probe(settingsPath(), [this] { return clock.today(); });
        EXPECT_TRUE(probe.start().ok());
        const reference::Result<int> next = probe.proposed();
        return next.ok() ? next.value : -1;
    }

    // What the register holds, read as another copy of the program would.
    std::vector<int> registeredNumbers() const
    {
        const std::unique_ptr<registry::RequestRegister> reg = registry::makeSqliteRegister();
        EXPECT_TRUE(reg->open(folder()).ok());
        return reg->packageNumbersOfYear(2026).value;
    }
    bool registered(const QString& file) const
    {
        const std::unique_ptr<registry::RequestRegister> reg = registry::makeSqliteRegister();
        EXPECT_TRUE(reg->open(folder()).ok());
        const auto stamp = reg->stampOf(registry::registeredPath(file));
        return stamp.ok() && stamp.value.has_value();
    }

    static int numberIn(const QString& file)
    {
        return workbook::readRequest(file, workbook::protectionPassword()).request.packageNumber;
    }

    QTemporaryDir dir;
    Clerk clerk;
    desk::Clock clock{[] { return QDateTime(QDate(2026, 3, 5), QTime(10, 30)); }};
    std::unique_ptr<desk::RegisterKeeper> keeper;
    std::unique_ptr<desk::RequestFiles> files;
    desk::RequestFiles::SaveHooks hooks;
};

// Another copy notes the number proposed at any moment between the proposal and the workbook's
// landing: the clerk is told, confirms the next free number, and the workbook carries that one.
TEST_F(RequestFilesTest, ANumberAnotherCopyTookMeanwhileIsNamedAndTheNextOneConfirmed)
{
    enum class Moment { NumberDialog, FileDialog, BeforeLanding };
    for (const Moment moment : {Moment::NumberDialog, Moment::FileDialog, Moment::BeforeLanding}) {
        SCOPED_TRACE(static_cast<int>(moment));
        QFile::remove(settingsPath());
        start();
        clerk.clear();
        clerk.proposedNumbers.clear();
        reference::PackageNumbers other(settingsPath(), [this] { return clock.today(); });
        ASSERT_TRUE(other.start().ok());
        const auto otherCopySaves = [&other] { ASSERT_TRUE(other.noteUsed(1).ok()); };
        QList<int> landed;
        hooks = {};
        hooks.beforeLanding = [&](const QString&, int number, const QByteArray& bytes) {
            EXPECT_FALSE(bytes.isEmpty());
            if (moment == Moment::BeforeLanding && landed.isEmpty())
                otherCopySaves();
            landed << number;
        };
        if (moment == Moment::NumberDialog)
            clerk.whileNumberAsked = otherCopySaves;
        if (moment == Moment::FileDialog)
            clerk.whileFileAsked = otherCopySaves;
        clerk.packageAnswers.push_back(0); // accepts 1, then the next number proposed
        const QString name = QStringLiteral("copia%1.xls").arg(static_cast<int>(moment));
        QFile::remove(workbook(name));

        EXPECT_EQ(save(requestOf({QStringLiteral("K1234567")}), name),
                  desk::RequestFiles::SaveOutcome::Saved);
        EXPECT_EQ(clerk.informed, QStringList{kNumeroEnOtraCopia.arg(1)});
        EXPECT_TRUE(clerk.errors.isEmpty()) << clerk.errors.join('|').toStdString();
        EXPECT_EQ(clerk.proposedNumbers, (QList<int>{1, 2}));
        EXPECT_EQ(numberIn(workbook(name)), 2);
        EXPECT_EQ(landed.last(), 2);
        EXPECT_EQ(nextInSettings(), 3);
        EXPECT_EQ(registeredNumbers(), std::vector<int>{2});
        EXPECT_EQ(files->lastFile(), workbook(name));
        ASSERT_TRUE(keeper->reg().remove(registry::registeredPath(workbook(name))).ok());
    }
}

// A register another program holds while a request is saved: the workbook is saved, the clerk told,
// the file queued; a search right after does not wait on the register again, the next save records
// every file still there (a file gone meanwhile just leaves the queue).
TEST_F(RequestFilesTest, ARegisterThatCannotBeWrittenKeepsTheWorkbookAndCatchesUpAtTheNextSave)
{
    start(100);
    ASSERT_EQ(save(requestOf({QStringLiteral("L1111111")}), QStringLiteral("uno.xls")),
              desk::RequestFiles::SaveOutcome::Saved);
    ASSERT_TRUE(clerk.errors.isEmpty()) << clerk.errors.join('|').toStdString();

    const QString lockName = QStringLiteral("otro programa");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockName);
        other.setDatabaseName(folder() + registry::RequestRegister::kFileName);
        ASSERT_TRUE(other.open());
        ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));

        ASSERT_EQ(save(requestOf({QStringLiteral("L2222222")}), QStringLiteral("dos.xls")),
                  desk::RequestFiles::SaveOutcome::Saved);
        EXPECT_EQ(numberIn(workbook(QStringLiteral("dos.xls"))), 2);
        ASSERT_EQ(clerk.errors.size(), 1);
        EXPECT_TRUE(clerk.errors[0].startsWith(
            QStringLiteral(
                "La solicitud se guardó en %1, pero no se pudo anotar en el registro de solicitudes.\n")
                .arg(registry::registeredPath(workbook(QStringLiteral("dos.xls"))))))
            << clerk.errors[0].toStdString();
        EXPECT_EQ(keeper->pending().files(),
                  QStringList{registry::registeredPath(workbook(QStringLiteral("dos.xls")))});
        desk::PendingQueue(folder()).add(workbook(QStringLiteral("borrada.xls")));

        // Still held at the search: the register refuses, and is not tried again right away.
        keeper->catchUp();
        EXPECT_EQ(keeper->pending().files().size(), 2);
        QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
        keeper->catchUp();
        EXPECT_EQ(keeper->pending().files().size(), 2) << "a search waits a while before trying again";
        other.close();
    }
    QSqlDatabase::removeDatabase(lockName);

    clerk.clear();
    ASSERT_EQ(save(requestOf({QStringLiteral("L3333333")}), QStringLiteral("tres.xls")),
              desk::RequestFiles::SaveOutcome::Saved);
    EXPECT_TRUE(clerk.errors.isEmpty()) << clerk.errors.join('|').toStdString();
    EXPECT_FALSE(QFile::exists(keeper->pending().path()));
    EXPECT_EQ(registeredNumbers(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(registered(workbook(QStringLiteral("dos.xls"))));
}

// "Abrir" over a request changed since it was settled: "Cancelar", or "Sí" with a save that does not
// end in a workbook, leave the request, the settings, the workbook and the register as they were;
// "No" opens the file chosen.
TEST_F(RequestFilesTest, AbrirOverAChangedRequestAsksFirstAndOnlyNoOrASaveLetsItGo)
{
    request::Request stored = requestOf({QStringLiteral("M7654321")});
    stored.requester = QStringLiteral("Marta Solís");
    stored.packageNumber = 7;
    const QString file = workbook(QStringLiteral("abierta.xls"));
    ASSERT_TRUE(
        workbook::saveRequest(stored, QStringLiteral("05 / 03 / 2026"), file, workbook::protectionPassword())
            .ok());
    const QByteArray workbookBytes = reference::readWholeFile(file).value;
    const QByteArray settingsBytes = reference::readWholeFile(settingsPath()).value;

    const request::Request settled = requestOf({QStringLiteral("K1234567")});
    request::Request changed = settled;
    changed.persons.push_back(support::savedPerson(QStringLiteral("2"), QStringLiteral("Rosa"),
                                                   QStringLiteral("Paz"), QStringLiteral("Gil"),
                                                   QStringLiteral("K7654321"), QStringLiteral("1NACIM"), 1));
    using Answer = desk::Questions::Answer;
    const struct {
        Answer answer;
        bool saved; // what the window's save says, when the clerk answers "Sí"
        bool opened;
    } cases[] = {{Answer::Cancel, false, false}, {Answer::Yes, false, false}, {Answer::No, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        start();
        files->settle(settled);
        clerk.clear();
        clerk.yesNoCancel.push_back(c.answer);
        if (c.opened)
            clerk.openNames.push_back(file);
        int saves = 0;
        std::optional<request::Request> shown;
        desk::RequestFiles::OpenHooks open;
        open.save = [&] {
            ++saves;
            return c.saved;
        };
        open.show = [&](const request::Request& read) {
            shown = read;
            return read;
        };

        EXPECT_EQ(files->open(changed, open), c.opened);
        EXPECT_EQ(clerk.questions, QStringList{kGuardarCambios});
        EXPECT_EQ(saves, c.answer == Answer::Yes ? 1 : 0);
        EXPECT_EQ(reference::readWholeFile(file).value, workbookBytes);
        EXPECT_EQ(reference::readWholeFile(settingsPath()).value, settingsBytes);
        if (!c.opened) {
            EXPECT_FALSE(shown.has_value());
            EXPECT_EQ(files->settled(), settled);
            EXPECT_TRUE(files->changed(changed));
            EXPECT_TRUE(files->openedFile().isEmpty());
            EXPECT_TRUE(registeredNumbers().empty());
            continue;
        }
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->persons.size(), 1u);
        EXPECT_EQ(files->openedFile(), registry::registeredPath(file));
        EXPECT_EQ(files->openedNumber(), 7);
        EXPECT_FALSE(files->changed(*shown));
        EXPECT_EQ(registeredNumbers(), std::vector<int>{7}) << "a request the register did not hold is added";
    }
}

// A request opened is proposed its own number and file, and saved again with them it leaves the
// settings' sequence alone.
TEST_F(RequestFilesTest, AnOpenedRequestIsSavedAgainUnderItsOwnNumberAndFile)
{
    request::Request stored = requestOf({QStringLiteral("M7654321")});
    stored.packageNumber = 7;
    const QString file = workbook(QStringLiteral("abierta.xls"));
    ASSERT_TRUE(
        workbook::saveRequest(stored, QStringLiteral("05 / 03 / 2026"), file, workbook::protectionPassword())
            .ok());
    clerk.openNames.push_back(file);
    desk::RequestFiles::OpenHooks open;
    request::Request shown;
    open.show = [&](const request::Request& read) { return shown = read; };
    ASSERT_TRUE(files->open(request::Request(), open));

    shown.persons.front().Nombre = QStringLiteral("Ana María");
    clerk.packageAnswers.push_back(0);
    clerk.saveNames.push_back(file);
    ASSERT_EQ(files->save(shown, {kOrganismo}, hooks), desk::RequestFiles::SaveOutcome::Saved);
    EXPECT_EQ(clerk.proposedNumbers, QList<int>{7});
    EXPECT_EQ(clerk.saveStarts, QStringList{registry::registeredPath(file)});
    EXPECT_EQ(numberIn(file), 7);
    EXPECT_EQ(workbook::readRequest(file, workbook::protectionPassword()).request.persons.front().Nombre,
              QStringLiteral("Ana María"));
    EXPECT_EQ(nextInSettings(), 1);
    EXPECT_TRUE(files->openedFile().isEmpty());
    EXPECT_EQ(files->openedNumber(), 0);
    EXPECT_TRUE(clerk.errors.isEmpty()) << clerk.errors.join('|').toStdString();
}

// A file that is no request is refused with its reason (an error when the system cannot read it)
// and the request on screen, the file opened and the register stay as they were.
TEST_F(RequestFilesTest, AFileThatIsNoRequestIsRefusedAndChangesNothing)
{
    const QString garbage = workbook(QStringLiteral("basura.xls"));
    QFile made(garbage);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.write("no es un libro");
    made.close();
    const QString folderNamed = workbook(QStringLiteral("carpeta.xls"));
    ASSERT_TRUE(QDir().mkdir(folderNamed));
    const struct {
        QString file;
        bool error;
        QString told; // what the clerk is told begins so
    } cases[] = {{garbage, false, QStringLiteral("El documento no tiene el formato correcto")},
                 {folderNamed, true, QStringLiteral("No se pudo leer")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        clerk.clear();
        clerk.openNames.push_back(c.file);
        bool shown = false;
        desk::RequestFiles::OpenHooks open;
        open.show = [&](const request::Request& read) {
            shown = true;
            return read;
        };
        EXPECT_FALSE(files->open(request::Request(), open));
        EXPECT_FALSE(shown);
        const QStringList& told = c.error ? clerk.errors : clerk.informed;
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].startsWith(c.told)) << told[0].toStdString();
        EXPECT_EQ((c.error ? clerk.informed : clerk.errors).size(), 0);
        EXPECT_TRUE(files->openedFile().isEmpty());
        EXPECT_TRUE(files->lastFile().isEmpty());
    }
    EXPECT_TRUE(registeredNumbers().empty());
}

// A new request is proposed "Paquete <n> - <organisation>.xls" in the year's folder of the folder of
// requests, made for it; the folder the clerk chooses instead is kept in the settings and used from
// the next save on, also by the next start. What the window says follows: the file, number and time
// just saved, then the package and file opened.
TEST_F(RequestFilesTest, ANewRequestIsProposedItsPackageNameInTheYearsFolder)
{
    const QString defaultYear = dir.filePath(QStringLiteral("Solicitudes/2026"));
    EXPECT_EQ(files->heading(), QStringLiteral("Solicitud nueva"));
    ASSERT_EQ(save(requestOf({QStringLiteral("K1234567")}), QStringLiteral("uno.xls")),
              desk::RequestFiles::SaveOutcome::Saved);
    EXPECT_EQ(clerk.saveStarts,
              QStringList{defaultYear + QStringLiteral("/Paquete 1 - DIRECCIÓN PROVINCIAL DE CULTURA.xls")});
    EXPECT_TRUE(QFileInfo(defaultYear).isDir());
    EXPECT_EQ(files->heading(), QStringLiteral("Solicitud nueva")) << "the form is emptied after a save";
    EXPECT_EQ(files->status(), QStringLiteral("Guardada como %1, paquete 1, 10:30")
                                   .arg(QDir::toNativeSeparators(workbook(QStringLiteral("uno.xls")))));
    ASSERT_TRUE(files->justSaved().has_value());
    EXPECT_EQ(files->justSaved()->file, workbook(QStringLiteral("uno.xls")));
    EXPECT_EQ(files->startFile(), workbook(QStringLiteral("uno.xls"))) << "Imprimir starts on it";

    const QString chosen = dir.filePath(QStringLiteral("otra carpeta"));
    ASSERT_TRUE(files->folders().setRequests(chosen).ok());
    EXPECT_EQ(reference::IniFile(settingsPath())
                  .readString(reference::kFoldersSection, reference::kKeySolicitudes, QString()),
              chosen);
    start();
    clerk.saveStarts.clear();
    clerk.packageAnswers.push_back(0);
    clerk.saveNames.push_back(workbook(QStringLiteral("dos.xls")));
    // Saved under its own name, as the clerk typed it, whatever was proposed.
    ASSERT_EQ(files->save(requestOf({QStringLiteral("K7654321")}), {kOrganismo}, hooks),
              desk::RequestFiles::SaveOutcome::Saved);
    EXPECT_EQ(clerk.saveStarts,
              QStringList{chosen + QStringLiteral("/2026/Paquete 2 - DIRECCIÓN PROVINCIAL DE CULTURA.xls")});

    // An opened request: its package and file, then its own file proposed again.
    request::Request stored = requestOf({QStringLiteral("M7654321")});
    stored.packageNumber = 7;
    const QString file = workbook(QStringLiteral("Paquete 7 - Archivo.xls"));
    ASSERT_TRUE(
        workbook::saveRequest(stored, QStringLiteral("05 / 03 / 2025"), file, workbook::protectionPassword())
            .ok());
    clerk.openNames.push_back(file);
    ASSERT_TRUE(files->open(request::Request(), {}));
    EXPECT_EQ(clerk.openStarts.last(), workbook(QStringLiteral("dos.xls"))) << "the folder used last";
    EXPECT_EQ(files->heading(), QStringLiteral("Paquete 7 de 2025 – Paquete 7 - Archivo.xls"));
    EXPECT_EQ(files->status(), QStringLiteral("Paquete 7 de 2025 – ") + QDir::toNativeSeparators(file));
    EXPECT_FALSE(files->justSaved().has_value());
    EXPECT_TRUE(clerk.errors.isEmpty()) << clerk.errors.join('|').toStdString();
}

// A year's folder that cannot be made is named, and the name is proposed in the folder used last,
// where the clerk saves it.
TEST_F(RequestFilesTest, AYearFolderThatCannotBeMadeIsToldAndTheSaveGoesOn)
{
    // A file where the folder of requests should be.
    const QString blocked = dir.filePath(QStringLiteral("bloqueada"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(files->folders().setRequests(blocked).ok());
    files->folders().used(dir.filePath(QStringLiteral("solicitudes")));

    ASSERT_EQ(save(requestOf({QStringLiteral("K1234567")}), QStringLiteral("uno.xls")),
              desk::RequestFiles::SaveOutcome::Saved);
    ASSERT_EQ(clerk.errors.size(), 1);
    EXPECT_TRUE(clerk.errors[0].startsWith(
        QStringLiteral("No se pudo crear la carpeta %1.\n").arg(QDir::toNativeSeparators(blocked + "/2026"))))
        << clerk.errors[0].toStdString();
    EXPECT_EQ(clerk.saveStarts,
              QStringList{workbook(QStringLiteral("Paquete 1 - DIRECCIÓN PROVINCIAL DE CULTURA.xls"))});
    EXPECT_EQ(numberIn(workbook(QStringLiteral("uno.xls"))), 1);
}

// "Nueva solicitud" asks as "Abrir" does: "Cancelar", or a save that does not end in a workbook,
// keep the request and the file it was opened from; "No" empties the form and forgets the file, so
// that "Salvar" proposes a new number and name.
TEST_F(RequestFilesTest, NuevaSolicitudAsksAboutChangesAndForgetsTheFileOpened)
{
    request::Request stored = requestOf({QStringLiteral("M7654321")});
    stored.packageNumber = 7;
    const QString file = workbook(QStringLiteral("abierta.xls"));
    ASSERT_TRUE(
        workbook::saveRequest(stored, QStringLiteral("05 / 03 / 2026"), file, workbook::protectionPassword())
            .ok());
    using Answer = desk::Questions::Answer;
    const struct {
        Answer answer;
        bool started;
    } cases[] = {{Answer::Cancel, false}, {Answer::Yes, false}, {Answer::No, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        clerk.clear();
        clerk.openNames.push_back(file);
        request::Request shown;
        desk::RequestFiles::OpenHooks open;
        open.show = [&](const request::Request& read) { return shown = read; };
        ASSERT_TRUE(files->open(request::Request(), open));
        shown.persons.front().Nombre = QStringLiteral("Ana María");
        EXPECT_TRUE(files->unsaved(shown));

        clerk.yesNoCancel.push_back(c.answer);
        int saves = 0;
        int emptied = 0;
        request::Request empty;
        empty.organisation = kOrganismo;
        EXPECT_EQ(files->newRequest(
                      shown,
                      [&] {
                          ++saves;
                          return false;
                      },
                      [&] {
                          ++emptied;
                          return empty;
                      }),
                  c.started);
        EXPECT_EQ(clerk.questions, QStringList{kGuardarCambios});
        EXPECT_EQ(saves, c.answer == Answer::Yes ? 1 : 0);
        EXPECT_EQ(emptied, c.started ? 1 : 0);
        if (!c.started) {
            EXPECT_EQ(files->openedFile(), registry::registeredPath(file));
            EXPECT_EQ(files->heading(), QStringLiteral("Paquete 7 de 2026 – abierta.xls"));
            continue;
        }
        EXPECT_TRUE(files->openedFile().isEmpty());
        EXPECT_EQ(files->openedNumber(), 0);
        EXPECT_EQ(files->settled(), empty);
        EXPECT_FALSE(files->unsaved(empty));
        EXPECT_EQ(files->heading(), QStringLiteral("Solicitud nueva"));
        EXPECT_EQ(files->status(), QStringLiteral("Solicitud nueva"));
        // Saved now, it is a new package: the next number, a new name.
        clerk.saveStarts.clear();
        ASSERT_EQ(save(requestOf({QStringLiteral("K1234567")}), QStringLiteral("nueva.xls")),
                  desk::RequestFiles::SaveOutcome::Saved);
        EXPECT_EQ(clerk.proposedNumbers.last(), 1);
        EXPECT_TRUE(clerk.saveStarts.value(0).endsWith(
            QStringLiteral("/2026/Paquete 1 - DIRECCIÓN PROVINCIAL DE CULTURA.xls")))
            << clerk.saveStarts.value(0).toStdString();
    }
}

// The folder used last is written to the settings at close, when it changed, and is where the next
// start's dialogs begin.
TEST_F(RequestFilesTest, TheFolderUsedLastIsKeptForTheNextStart)
{
    EXPECT_TRUE(files->startFile().isEmpty())
        << "the folder of requests, not made yet: the dialog's own start";
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Solicitudes"))));
    EXPECT_EQ(files->startFile(), dir.filePath(QStringLiteral("Solicitudes")))
        << "the folder of requests first";
    const QByteArray before = reference::readWholeFile(settingsPath()).value;
    files->setLastFile(workbook(QStringLiteral("impresa.xls")));
    EXPECT_EQ(files->startFile(), workbook(QStringLiteral("impresa.xls")));
    EXPECT_EQ(reference::readWholeFile(settingsPath()).value, before) << "nothing written before close";
    ASSERT_TRUE(files->folders().keep().ok());
    EXPECT_TRUE(reference::readWholeFile(settingsPath()).value.startsWith(before)) << "the numbers untouched";
    start();
    EXPECT_EQ(files->startFile(), dir.filePath(QStringLiteral("solicitudes")));
    const QByteArray kept = reference::readWholeFile(settingsPath()).value;
    ASSERT_TRUE(files->folders().keep().ok());
    EXPECT_EQ(reference::readWholeFile(settingsPath()).value, kept) << "no write when nothing changed";
}
