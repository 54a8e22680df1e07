// The draft of the request on screen, kept by the desk in a real settings folder: what a copy
// killed with SIGKILL leaves for the next start, a request whose workbook landed before the copy
// died, and a second copy that keeps no draft.
#include "desk/catalogs.h"
#include "desk/draftkeeper.h"
#include "reference/identifiertypes.h"
#include "request/requestdraft.h"
#include "support/readonlyfolder.h"
#include "support/scriptedquestions.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"
#include "workbook/requestform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Both the catalogues and the sample requests use this name, so a draft of twoPersons() is
// accepted until a test takes the name out of the list.
const QString kOrganisation = QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA");

desk::Catalogs catalogs()
{
    desk::Catalogs lists;
    lists.identifierTypes = reference::identifierTypes();
    lists.documents = {QStringLiteral("AB:Acta de nacimiento1"), QStringLiteral("TU:Título universitario2")};
    lists.organisations = {kOrganisation};
    return lists;
}

// The quotes, the comma and the accented letters go through the draft's text form and back, since
// tests compare the whole recovered request with the one built here.
request::TDatos person(const QString& folio, const QString& passport, const QString& name)
{
    request::TDatos datos;
    datos.Numero = folio;
    datos.Comparece = true;
    datos.TipoIdentif = reference::kPasaporteCubano;
    datos.Identificador = passport;
    datos.Nombre = name;
    datos.PrimerApellido = QStringLiteral("Ruiz");
    datos.Documentos = {QStringLiteral("2AB")};
    datos.CantDoc = 2;
    datos.Observaciones = QStringLiteral("trae copia, \"legalizada\"");
    return datos;
}

// Each call builds an equal, independent value, so one call can be kept and another used as the
// expected result. It carries no package number; the saving test sets one itself.
request::Request twoPersons()
{
    request::Request request;
    request.organisation = kOrganisation;
    request.requester = QStringLiteral("Marta Solís");
    request.processor = QStringLiteral("Luis Ñáñez");
    request.persons = {person(QStringLiteral("12"), QStringLiteral("A123456"), QStringLiteral("Ana")),
                       person(QStringLiteral("13"), QStringLiteral("B654321"), QStringLiteral("José"))};
    return request;
}

} // namespace

// Each test gets its own settings folder, and its keepers share one clock and one script of
// answers. Ending a keeper's scope without close() or drop() stands for a copy that died: the
// draft stays and the lock is free for the next keeper.
class DraftKeeperTest : public ::testing::Test
{
  protected:
    QTemporaryDir dir;
    // Built from dir, so it must be declared after it. The trailing slash lets a file name be
    // appended directly.
    QString folder = dir.path() + QLatin1Char('/');
    QDateTime now = QDateTime(QDate(2026, 12, 16), QTime(10, 30));
    // Reads now at each call, so assigning to now moves the time for keepers that already exist.
    desk::Clock clock{[this] { return now; }};
    desk::Catalogs lists = catalogs();
    ScriptedQuestions questions;

    QString draftFile() const { return folder + desk::DraftKeeper::kFileName; }
    // Reads the file itself instead of asking a keeper, so the tests see what a later start would
    // find. A file that cannot be opened gives nullopt.
    std::optional<request::RequestDraft> draftOnDisk() const
    {
        QFile file(draftFile());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return request::parseDraft(file.readAll());
    }

    // A keeper started as the window starts it, offering what it finds; the request it shows.
    std::optional<request::Request> offerAtStart(desk::DraftKeeper& keeper)
    {
        // The order matters: start() ties the keeper to the folder, and only then can offer() find
        // a draft there. The result stays empty when the callback is not called, which is how
        // tests tell that nothing was recovered.
        keeper.start(folder);
        std::optional<request::Request> shown;
        keeper.offer(lists, request::Request(), [&shown](const request::Request& recovered) {
            shown = recovered;
            return recovered;
        });
        return shown;
    }
};

TEST_F(DraftKeeperTest, ADraftLeftByACopyKilledWithSigkillIsOfferedBackAtTheNextStart)
{
    // The child writes one byte here once its draft is kept, so the parent never kills it too
    // early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    // The child gets its own copy of the fixture, including the temporary folder object. It ends
    // only by SIGKILL or _exit, neither of which runs destructors, so it cannot delete the folder
    // the parent still needs.
    const pid_t copy = ::fork();
    ASSERT_GE(copy, 0);
    if (copy == 0) {
        // The other copy: it keeps the draft of the request on screen and works on until killed.
        ::close(ready[0]);
        desk::DraftKeeper keeper(questions, clock);
        keeper.start(folder);
        keeper.keep(twoPersons());
        const char done = keeper.keeps() ? 'k' : 'n';
        if (::write(ready[1], &done, 1) != 1)
            ::_exit(1);
        // pause() returns after a handled signal, so the loop keeps the child alive until it is
        // killed.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char done = 0;
    // The parent has closed its own write end, so if the child ends early this returns 0 and the
    // test fails instead of waiting forever.
    ASSERT_EQ(::read(ready[0], &done, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(done, 'k') << "the killed copy kept the draft";
    ASSERT_EQ(::kill(copy, SIGKILL), 0);
    int status = 0;
    // Until it is waited for, the killed child stays a zombie whose process number still counts as
    // existing. Reaping it makes the copy truly gone before the next keeper starts.
    ASSERT_EQ(::waitpid(copy, &status, 0), copy);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // Its lock file is left behind, and stands in nobody's way.
    EXPECT_TRUE(QFile::exists(draftFile() + QStringLiteral(".lock")));
    // The next start happens at 11:30, yet the question must show 10:30, the time stored in the
    // draft.
    now = now.addSecs(3600);
    desk::DraftKeeper next(questions, clock);
    // The answer is queued before the offer, because offer() asks its question during the call.
    questions.yesNo.push_back(true);
    const std::optional<request::Request> shown = offerAtStart(next);
    EXPECT_EQ(questions.questions,
              QStringList{QStringLiteral(
                  "Hay una solicitud sin guardar del 16/12/2026 10:30 con 2 personas. ¿Desea recuperarla?")});
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown, twoPersons());
    EXPECT_TRUE(next.keeps());
    EXPECT_TRUE(QFile::exists(draftFile())) << "the recovered request is still kept by its draft";
    EXPECT_TRUE(questions.informed.isEmpty()) << questions.informed.join('|').toStdString();
}

TEST_F(DraftKeeperTest, NoDiscardsTheDraftAndAnEmptyDraftIsNotOffered)
{
    {
        desk::DraftKeeper first(questions, clock);
        first.start(folder);
        first.keep(twoPersons());
    }
    ASSERT_TRUE(QFile::exists(draftFile()));
    {
        desk::DraftKeeper next(questions, clock);
        questions.yesNo.push_back(false);
        EXPECT_FALSE(offerAtStart(next));
        EXPECT_EQ(questions.questions.size(), 1);
        EXPECT_FALSE(QFile::exists(draftFile()));
    }

    // A draft without persons (written by hand) is removed without a question.
    request::RequestDraft empty = request::toDraft(request::Request(), now);
    // The file is written past any keeper, at a moment when none is alive in this folder, and
    // closed so that its bytes are on disk before the third keeper reads it.
    QFile file(draftFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(request::serializeDraft(empty));
    file.close();
    // Forgets the question put to the second keeper, so the checks below speak of the third alone.
    questions.clear();
    desk::DraftKeeper third(questions, clock);
    EXPECT_FALSE(offerAtStart(third));
    EXPECT_TRUE(questions.questions.isEmpty());
    EXPECT_TRUE(questions.informed.isEmpty()) << questions.informed.join('|').toStdString();
    EXPECT_FALSE(QFile::exists(draftFile()));
}

// The save marks the draft with the workbook's bytes just before they replace the file, as the
// window's save does; the copy dies before it removes the draft.
TEST_F(DraftKeeperTest, ADraftMarkedSavingIsOfferedOnlyWhenItsWorkbookDidNotLand)
{
    struct Case {
        const char* name;
        bool workbookLands;
    };
    for (const Case& c : {Case{"the workbook landed", true}, Case{"the copy died before it landed", false}}) {
        SCOPED_TRACE(c.name);
        QFile::remove(draftFile());
        const QString workbookFile = folder + QStringLiteral("paquete.xls");
        // Both cases use the same folder. Without this the second case would find the workbook
        // that the first one landed.
        QFile::remove(workbookFile);
        {
            desk::DraftKeeper keeper(questions, clock);
            keeper.start(folder);
            request::Request onScreen = twoPersons();
            keeper.keep(onScreen);
            onScreen.packageNumber = 7;
            onScreen.packageYear = 2026;
            // saveRequest hands the finished bytes to the callback before replacing the file, and
            // a false result stops the save. Returning workbookLands therefore leaves a marked
            // draft in both cases, but a workbook only in the first.
            const bool written =
                workbook::saveRequest(onScreen, workbook::formatSaveDate(now.date()), workbookFile,
                                      workbook::protectionPassword(),
                                      [&](const QByteArray& bytes) {
                                          keeper.markSaving(onScreen, workbookFile, 7, bytes);
                                          return c.workbookLands;
                                      })
                    .ok();
            ASSERT_EQ(written, c.workbookLands);
            const std::optional<request::RequestDraft> marked = draftOnDisk();
            ASSERT_TRUE(marked && marked->saving);
            EXPECT_EQ(marked->saving->packageNumber, 7);
        }
        questions.clear();
        desk::DraftKeeper next(questions, clock);
        // An answer is queued only for the case that must ask; with a landed workbook the draft
        // goes without a question.
        if (!c.workbookLands)
            questions.yesNo.push_back(true);
        const std::optional<request::Request> shown = offerAtStart(next);
        EXPECT_EQ(shown.has_value(), !c.workbookLands);
        EXPECT_EQ(questions.questions.size(), c.workbookLands ? 0 : 1);
        EXPECT_EQ(QFile::exists(draftFile()), !c.workbookLands);
    }
}

TEST_F(DraftKeeperTest, KeepWritesOnlyAChangedRequestAndRemovesAnEmptyOrSettledOne)
{
    desk::DraftKeeper keeper(questions, clock);
    keeper.start(folder);
    request::Request onScreen = twoPersons();
    keeper.keep(onScreen);
    ASSERT_TRUE(draftOnDisk());
    EXPECT_EQ(draftOnDisk()->savedAt, now);

    // The same request again: the draft is not written anew.
    now = now.addSecs(60);
    keeper.keep(onScreen);
    // now is already 10:31, so a stamp still at 10:30 proves the second keep() wrote nothing.
    EXPECT_EQ(draftOnDisk()->savedAt, now.addSecs(-60));
    onScreen.requester = QStringLiteral("Otra persona");
    keeper.keep(onScreen);
    EXPECT_EQ(draftOnDisk()->savedAt, now);
    EXPECT_EQ(draftOnDisk()->request.requester, QStringLiteral("Otra persona"));

    // A request saved or opened, and not changed since, is kept by its file.
    const request::Request settled = onScreen;
    // The second argument is the request as its file holds it. While the two are equal the draft
    // is redundant and is removed; one person fewer, below, makes them differ and brings it back.
    keeper.keep(onScreen, settled);
    EXPECT_FALSE(QFile::exists(draftFile()));
    onScreen.persons.pop_back();
    keeper.keep(onScreen, settled);
    EXPECT_TRUE(QFile::exists(draftFile()));
    onScreen.persons.clear();
    keeper.keep(onScreen);
    EXPECT_FALSE(QFile::exists(draftFile())) << "a request without persons leaves no draft";

    keeper.keep(twoPersons());
    keeper.drop();
    EXPECT_FALSE(QFile::exists(draftFile()));

    // At close the request is kept for the next start, and nothing is written any more.
    keeper.close(twoPersons(), {}, false);
    // onScreen has no persons by now, so a keep() that still worked would delete the draft.
    // Finding it with two persons shows that close() ended all writing.
    keeper.keep(onScreen);
    EXPECT_TRUE(QFile::exists(draftFile()));
    EXPECT_EQ(draftOnDisk()->request.persons.size(), 2u);
    // The lock was given back: the next start takes it and offers the draft; a request the clerk
    // drops at close leaves none.
    desk::DraftKeeper next(questions, clock);
    questions.yesNo.push_back(true);
    ASSERT_TRUE(offerAtStart(next));
    next.close(twoPersons(), {}, true);
    EXPECT_FALSE(QFile::exists(draftFile()));
    EXPECT_TRUE(questions.informed.isEmpty()) << questions.informed.join('|').toStdString();
}

TEST_F(DraftKeeperTest, ASecondCopyIsToldOnceThatItKeepsNoDraftAndWritesNone)
{
    desk::DraftKeeper first(questions, clock);
    first.start(folder);
    first.keep(twoPersons());

    // A separate script, so what the second copy is told can be counted apart from the first.
    ScriptedQuestions secondQuestions;
    desk::DraftKeeper second(secondQuestions, clock);
    EXPECT_FALSE(offerAtStart(second));
    EXPECT_FALSE(second.keeps());
    ASSERT_EQ(secondQuestions.informed.size(), 1);
    // Both keepers live in this process, so the lock's holder named in the message is the test's
    // own process number.
    EXPECT_EQ(
        secondQuestions.informed[0],
        QStringLiteral("Otra copia del programa (proceso %1) está abierta con la misma configuración: esta "
                       "copia no guarda borrador de la solicitud.\nGuarde su trabajo con «Salvar».")
            .arg(::getpid()));

    // One person instead of two: if the second copy ever wrote, the draft on disk would count 1
    // and not 2.
    request::Request other = twoPersons();
    other.persons.pop_back();
    second.keep(other);
    second.drop();
    second.offer(lists, other, [](const request::Request& r) { return r; });
    EXPECT_EQ(secondQuestions.informed.size(), 1) << "told once";
    ASSERT_TRUE(draftOnDisk());
    EXPECT_EQ(draftOnDisk()->request.persons.size(), 2u) << "the first copy's draft is untouched";

    // The first copy closes, leaving its draft for the next start: the second does not take it over.
    first.close(twoPersons(), {}, false);
    // The lock is free now, but taking it would overwrite the draft the first copy left for the
    // next start.
    second.keep(other);
    EXPECT_FALSE(second.keeps());
    EXPECT_EQ(draftOnDisk()->request.persons.size(), 2u);
}

TEST_F(DraftKeeperTest, AFolderWhereNoLockCanBeMadeIsToldOnceAndTheLockIsTakenOnceItCan)
{
    // Declared outside the block so that the same keeper meets the folder first read-only and
    // then, once readOnly is destroyed, writable.
    desk::DraftKeeper keeper(questions, clock);
    {
        const ReadOnlyFolder readOnly(dir.path());
        if (!readOnly.active())
            GTEST_SKIP() << "no way to make a folder read-only here";
        EXPECT_FALSE(offerAtStart(keeper));
        keeper.keep(twoPersons());
        keeper.offer(lists, twoPersons(), [](const request::Request& r) { return r; });
        // The start with its offer, the keep() and the second offer() all met the same obstacle,
        // and only one message came of them.
        ASSERT_EQ(questions.informed.size(), 1) << "told once";
        EXPECT_TRUE(questions.informed[0].startsWith(QStringLiteral("No se puede guardar el borrador en %1: ")
                                                         .arg(QDir::toNativeSeparators(dir.path()))))
            << questions.informed[0].toStdString();
        EXPECT_FALSE(keeper.keeps());
    }
    EXPECT_FALSE(QFile::exists(draftFile()));
    // No new start() is needed: keep() itself tries again for the lock, unlike in a copy that was
    // refused because another one held it.
    keeper.keep(twoPersons());
    EXPECT_TRUE(keeper.keeps());
    ASSERT_TRUE(draftOnDisk());
    EXPECT_EQ(draftOnDisk()->request, twoPersons());
}

TEST_F(DraftKeeperTest, ADraftTheCatalogsRefuseIsSetAsideAndNotOffered)
{
    {
        desk::DraftKeeper first(questions, clock);
        first.start(folder);
        first.keep(twoPersons());
    }
    // The draft on disk still names the old organisation, which this list no longer contains, so
    // the recovered request fails the check against the catalogues.
    lists.organisations = {QStringLiteral("MINISTERIO DE CULTURA")};
    desk::DraftKeeper next(questions, clock);
    EXPECT_FALSE(offerAtStart(next));
    EXPECT_TRUE(questions.questions.isEmpty());
    ASSERT_EQ(questions.informed.size(), 1);
    const QString told = questions.informed[0];
    const QString setAside =
        QStringLiteral("El borrador de una solicitud sin guardar no se recupera: se ha apartado como ");
    ASSERT_TRUE(told.contains(setAside)) << told.toStdString();
    EXPECT_FALSE(QFile::exists(draftFile()));
    // The name is whatever follows the fixed sentence, up to the end of the message. It is taken
    // from there because the test does not know in advance what is appended to the draft's own
    // path.
    QString asideName = told.mid(told.indexOf(setAside) + setAside.size());
    asideName.chop(1); // the sentence's full stop
    EXPECT_TRUE(asideName.startsWith(draftFile())) << asideName.toStdString();
    ASSERT_TRUE(QFile::exists(asideName)) << "kept whole under another name";
    EXPECT_TRUE(next.keeps()) << "the next change is kept again";
}
