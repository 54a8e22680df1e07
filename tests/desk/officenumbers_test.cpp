// "Salvar" with the office's package numbers on a real PostgreSQL server the tests start
// (tests/support/postgresserver.h): the proposal, the reservation before the workbook lands, a
// number typed higher, a number another clerk took meanwhile or used before, the server away, its
// session killed at each step of a reservation, and clerks on other PCs as real processes.
#include "desk/registerkeeper.h"
#include "desk/requestfiles.h"
#include "reference/packagenumbers.h"
#include "reference/settings.h"
#include "register/serverpackagesequence.h"
#include "support/postgresserver.h"
#include "support/savedperson.h"
#include "support/scriptedquestions.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <numeric>

// Texts as the clerk reads them in a failure's output.
static void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '"' << texts.join(QStringLiteral("\" \"")).toStdString() << '"';
}

using pgtest::server;
using Outcome = desk::RequestFiles::SaveOutcome;
using Step = registry::ServerPackageSequence::Step;

namespace
{

const QString kOfficeOrganismo = QStringLiteral("DIRECCIÓN PROVINCIAL DE CULTURA");
const QString kTakenElsewhere =
    QStringLiteral("El número de paquete %1 acaba de reservarse en otro equipo de la oficina.");

// Scripted answers, with something another clerk does while a dialog is open.
class OfficeClerk : public ScriptedQuestions
{
  public:
    std::function<void()> whileNumberAsked;
    std::function<void()> whileYesNoAsked;

    bool askYesNo(const QString& text) override
    {
        if (whileYesNoAsked) {
            const std::function<void()> run = std::move(whileYesNoAsked);
            whileYesNoAsked = nullptr;
            run();
        }
        return ScriptedQuestions::askYesNo(text);
    }

    std::optional<int> askPackageNumber(int proposed) override
    {
        if (whileNumberAsked) {
            const std::function<void()> run = std::move(whileNumberAsked);
            whileNumberAsked = nullptr;
            run();
        }
        return ScriptedQuestions::askPackageNumber(proposed);
    }
};

request::Request officeRequestOf(const QString& identifier)
{
    request::Request shown;
    shown.organisation = kOfficeOrganismo;
    shown.requester = QStringLiteral("Marta Solís");
    shown.processor = QStringLiteral("Luis Ñáñez");
    shown.persons.push_back(support::savedPerson(QStringLiteral("1"), QStringLiteral("Ana"),
                                                 QStringLiteral("Gil"), QStringLiteral("Paz"), identifier,
                                                 QStringLiteral("2NACIM"), 2));
    return shown;
}

int numberIn(const QString& file)
{
    return workbook::readRequest(file, workbook::protectionPassword()).request.packageNumber;
}

// A connection of the test's own to the test server, as its superuser.
class Admin
{
  public:
    explicit Admin(const QString& database)
        : m_name(QStringLiteral("oficina-admin-%1").arg(database)),
          m_db(QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name))
    {
        m_db.setHostName(server().socketFolder());
        m_db.setPort(pgtest::PostgresServer::kPort);
        m_db.setDatabaseName(database);
        m_db.setUserName(pgtest::PostgresServer::kSuperuser);
        EXPECT_TRUE(m_db.open()) << m_db.lastError().text().toStdString();
    }
    ~Admin()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    Admin(const Admin&) = delete;
    Admin& operator=(const Admin&) = delete;

    // The rows' columns joined with "|", or the error.
    QStringList rows(const QString& statement)
    {
        QSqlQuery q(m_db);
        if (!q.exec(statement))
            return {QStringLiteral("ERROR ") + q.lastError().text()};
        QStringList found;
        while (q.isSelect() && q.next()) {
            QStringList columns;
            for (int c = 0; c < q.record().count(); ++c)
                columns << q.value(c).toString();
            found << columns.join(u'|');
        }
        return found;
    }

    // Ends the sessions of the office's package numbers (waiting until they are gone).
    void killNumbersSession()
    {
        const QStringList killed =
            rows(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                                "WHERE application_name = '%1'")
                     .arg(registry::ServerPackageSequence::kApplicationName));
        EXPECT_EQ(killed, QStringList{QStringLiteral("true")});
    }

  private:
    QString m_name;
    QSqlDatabase m_db;
};

} // namespace

// One clerk's PC: its folder and settings, its register and its numbers on the server.
struct Desk {
    Desk(const QString& folderPath, const registry::ServerSettings& settings,
         const registry::Workstation& who, const desk::Clock& clock)
        : folder(folderPath)
    {
        QDir().mkpath(folder);
        keeper = std::make_unique<desk::RegisterKeeper>(clerk, clock, folder + QLatin1Char('/'));
        keeper->useRegister(registry::makePostgresRegister(settings));
        keeper->open();
        files = std::make_unique<desk::RequestFiles>(
            clerk, clock, *keeper, folder + QLatin1Char('/') + reference::kSettingsFileName);
        EXPECT_TRUE(files->numbers().start().ok());
        auto made = std::make_unique<registry::ServerPackageSequence>(settings, who);
        numbers = made.get();
        files->setSequence(std::move(made));
    }
    QString file(const QString& name) const { return folder + QLatin1Char('/') + name; }
    // Saves a request of `identifier` as `name`, answering the number dialog with `typed` (0: the
    // number proposed).
    Outcome save(const QString& identifier, const QString& name, int typed = 0)
    {
        clerk.packageAnswers.push_back(typed);
        clerk.saveNames.push_back(file(name));
        return files->save(officeRequestOf(identifier), {kOfficeOrganismo}, {});
    }

    QString folder;
    OfficeClerk clerk;
    std::unique_ptr<desk::RegisterKeeper> keeper;
    std::unique_ptr<desk::RequestFiles> files;
    registry::ServerPackageSequence* numbers = nullptr;
};

class OfficeNumbersTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString why;
        database = server().freshDatabase(&why);
        ASSERT_FALSE(database.isEmpty()) << why.toStdString();
        settings = server().settings(database);
        ana = std::make_unique<Desk>(dir.filePath(QStringLiteral("pc1")), settings,
                                     registry::Workstation{QStringLiteral("ana"), QStringLiteral("PC-1")},
                                     clock);
        admin = std::make_unique<Admin>(database);
    }

    QTemporaryDir dir;
    desk::Clock clock{[] { return QDateTime(QDate(2026, 3, 5), QTime(10, 30)); }};
    QString database;
    registry::ServerSettings settings;
    std::unique_ptr<Desk> ana;
    std::unique_ptr<Admin> admin;
};

// Two clerks on two PCs share one sequence: each is proposed the server's next number, a number
// typed higher moves the sequence for both, and a number the other used in another file is saved
// again only after the warning that names the file, the date, the user and the PC.
TEST_F(OfficeNumbersTest, TwoClerksShareOneSequenceAndARepeatedNumberNamesWhoSavedIt)
{
    Desk luis(dir.filePath(QStringLiteral("pc2")), settings,
              registry::Workstation{QStringLiteral("luis"), QStringLiteral("PC-2")}, clock);
    struct Case {
        Desk* who;
        int typed; // 0: the number proposed
        int proposed;
        int saved;
    };
    const std::vector<Case> cases = {
        {ana.get(), 0, 1, 1}, {&luis, 0, 2, 2}, {ana.get(), 7, 3, 7}, {&luis, 0, 8, 8}, {ana.get(), 0, 9, 9},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(k);
        const QString name = QStringLiteral("p%1.xls").arg(++k);
        c.who->clerk.proposedNumbers.clear();
        ASSERT_EQ(c.who->save(QStringLiteral("K%1").arg(1000000 + k), name, c.typed), Outcome::Saved);
        EXPECT_EQ(c.who->clerk.proposedNumbers, QList<int>{c.proposed});
        EXPECT_EQ(numberIn(c.who->file(name)), c.saved);
        EXPECT_TRUE(c.who->clerk.errors.isEmpty()) << c.who->clerk.errors.join('|').toStdString();
        EXPECT_TRUE(c.who->clerk.questions.isEmpty()) << c.who->clerk.questions.join('|').toStdString();
    }

    // Ana types luis's 2: the warning names his file and PC; "No" saves nothing and moves nothing,
    // "Sí" saves it under 2 and leaves the sequence at 10.
    const QString question =
        QStringLiteral(
            "El paquete 2 de 2026 ya se guardó el 05/03/2026 en %1 (por luis en PC-2). ¿Desea guardar "
            "esta solicitud con el mismo número?")
            .arg(registry::registeredPath(luis.file(QStringLiteral("p2.xls"))));
    ana->clerk.yesNo.push_back(false);
    EXPECT_EQ(ana->save(QStringLiteral("K2000001"), QStringLiteral("repetida.xls"), 2), Outcome::Cancelled);
    EXPECT_EQ(ana->clerk.defaultNoQuestions, QStringList{question});
    EXPECT_FALSE(QFile::exists(ana->file(QStringLiteral("repetida.xls"))));
    ana->clerk.yesNo.push_back(true);
    EXPECT_EQ(ana->save(QStringLiteral("K2000001"), QStringLiteral("repetida.xls"), 2), Outcome::Saved);
    EXPECT_EQ(numberIn(ana->file(QStringLiteral("repetida.xls"))), 2);
    EXPECT_EQ(admin->rows(QStringLiteral("SELECT siguiente FROM paquete_contador")), QStringList{"10"});
    EXPECT_EQ(
        admin->rows(QStringLiteral("SELECT numero, usuario, equipo FROM paquete_reserva ORDER BY id")),
        (QStringList{"1|ana|PC-1", "2|luis|PC-2", "7|ana|PC-1", "8|luis|PC-2", "9|ana|PC-1", "2|ana|PC-1"}));
    luis.clerk.proposedNumbers.clear();
    ASSERT_EQ(luis.save(QStringLiteral("K3000001"), QStringLiteral("ultima.xls")), Outcome::Saved);
    EXPECT_EQ(luis.clerk.proposedNumbers, QList<int>{10});
}

// A person sent from one PC is found from another: "Buscar persona" on luis's PC lists ana's
// request by part of a surname and by the identifier's start, and adding the person again there
// asks the warning, whose "No" keeps the person out.
TEST_F(OfficeNumbersTest, APersonSentFromAnotherPCIsFoundAndWarnedAbout)
{
    ASSERT_EQ(ana->save(QStringLiteral("Y7654321"), QStringLiteral("enviada.xls")), Outcome::Saved);
    Desk luis(dir.filePath(QStringLiteral("pc2")), settings,
              registry::Workstation{QStringLiteral("luis"), QStringLiteral("PC-2")}, clock);
    for (const QString& typed : {QStringLiteral("gil"), QStringLiteral("y7654")}) {
        SCOPED_TRACE(typed.toStdString());
        const auto hits = luis.keeper->reg().search(typed);
        ASSERT_TRUE(hits.ok()) << hits.message().toStdString();
        ASSERT_EQ(hits.value.size(), 1u);
        EXPECT_EQ(hits.value[0].packageNumber, 1);
        EXPECT_EQ(hits.value[0].file, registry::registeredPath(ana->file(QStringLiteral("enviada.xls"))));
    }
    const request::TDatos again = officeRequestOf(QStringLiteral("Y7654321")).persons.front();
    luis.clerk.yesNo.push_back(false);
    EXPECT_FALSE(luis.keeper->personMaySendAgain(again, QString(), registry::SendingCommand::Add, QString()));
    ASSERT_EQ(luis.clerk.defaultNoQuestions.size(), 1);
    const QString question = luis.clerk.defaultNoQuestions.first();
    EXPECT_TRUE(question.startsWith(QStringLiteral("La persona con "))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("Y7654321 ya se incluyó en el paquete 1 del 05/03/2026: Ana "
                                                 "Gil Paz, DIRECCIÓN PROVINCIAL DE CULTURA")))
        << question.toStdString();
    EXPECT_TRUE(question.endsWith(QStringLiteral("¿Desea agregarla de todos modos?")))
        << question.toStdString();
}

// Another clerk takes the number proposed while the dialog is open, or between the dialog and the
// workbook's landing: the clerk is told, confirms the next number, and the workbook carries it.
TEST_F(OfficeNumbersTest, ANumberAnotherClerkTookMeanwhileIsNamedAndTheNextOneConfirmed)
{
    Desk luis(dir.filePath(QStringLiteral("pc2")), settings,
              registry::Workstation{QStringLiteral("luis"), QStringLiteral("PC-2")}, clock);
    int k = 0;
    for (const bool whileDialogOpen : {true, false}) {
        SCOPED_TRACE(whileDialogOpen);
        const int first = 2 * k + 1;
        const auto luisSaves = [&] {
            luis.clerk.proposedNumbers.clear();
            ASSERT_EQ(luis.save(QStringLiteral("L%1").arg(1000000 + k), QStringLiteral("luis%1.xls").arg(k)),
                      Outcome::Saved);
            EXPECT_EQ(luis.clerk.proposedNumbers, QList<int>{first});
        };
        desk::RequestFiles::SaveHooks hooks;
        bool landedOnce = false;
        if (whileDialogOpen)
            ana->clerk.whileNumberAsked = luisSaves;
        else
            hooks.beforeLanding = [&](const QString&, int, const QByteArray&) {
                if (!std::exchange(landedOnce, true))
                    luisSaves();
            };
        ana->clerk.clear();
        ana->clerk.proposedNumbers.clear();
        ana->clerk.packageAnswers = {0, 0};
        const QString name = QStringLiteral("ana%1.xls").arg(k);
        ana->clerk.saveNames.push_back(ana->file(name));
        ASSERT_EQ(ana->files->save(officeRequestOf(QStringLiteral("K%1").arg(1000000 + k)),
                                   {kOfficeOrganismo}, hooks),
                  Outcome::Saved);
        EXPECT_EQ(ana->clerk.informed, QStringList{kTakenElsewhere.arg(first)});
        EXPECT_EQ(ana->clerk.proposedNumbers, (QList<int>{first, first + 1}));
        EXPECT_EQ(numberIn(ana->file(name)), first + 1);
        ++k;
    }
    EXPECT_EQ(admin->rows(QStringLiteral("SELECT numero FROM paquete_reserva ORDER BY numero")),
              (QStringList{"1", "2", "3", "4"}));
}

// A number reserved for a workbook that never landed shows in "Paquetes del año" with who reserved
// it; the numbers go on after it.
TEST_F(OfficeNumbersTest, AReservationWithoutItsWorkbookShowsInThePackagesOfTheYear)
{
    ASSERT_EQ(ana->save(QStringLiteral("K1000001"), QStringLiteral("uno.xls")), Outcome::Saved);
    registry::ServerPackageSequence luis(settings, {QStringLiteral("luis"), QStringLiteral("PC-2")});
    ASSERT_TRUE(luis.proposed(2026).ok());
    const QString lost = registry::registeredPath(dir.filePath(QStringLiteral("pc2/perdida.xls")));
    ASSERT_TRUE(luis.reserve({2026, 2, lost, QUuid::createUuid(), clock.now()}).ok());

    const auto rows = ana->keeper->reg().packagesOfYear(2026);
    ASSERT_TRUE(rows.ok()) << rows.message().toStdString();
    ASSERT_EQ(rows.value.size(), 2u);
    EXPECT_EQ(registry::packageCells(rows.value[1]), (QStringList{"2", "05/03/2026 10:30", "", "0", "0", lost,
                                                                  "Reservado por luis en PC-2, sin libro"}));
    EXPECT_EQ(rows.value[0].warning, QString());
    ana->clerk.proposedNumbers.clear();
    ASSERT_EQ(ana->save(QStringLiteral("K1000002"), QStringLiteral("dos.xls")), Outcome::Saved);
    EXPECT_EQ(ana->clerk.proposedNumbers, QList<int>{3});
}

// A server out of reach refuses the save with the reason and a retry; nothing is written, no number
// of this PC is used instead, and the request stays for the next try.
TEST_F(OfficeNumbersTest, AServerOutOfReachRefusesTheSaveAndNeverFallsBackToALocalNumber)
{
    registry::ServerSettings away = settings;
    away.host = dir.filePath(QStringLiteral("sin-servidor"));
    Desk alone(dir.filePath(QStringLiteral("pc3")), away, {QStringLiteral("eva"), QStringLiteral("PC-3")},
               clock);
    alone.clerk.clear();
    alone.clerk.yesNo = {true, false}; // tries once more, then gives up
    alone.clerk.saveNames.push_back(alone.file(QStringLiteral("nada.xls")));
    // Each try to reach the server runs under the window's wait notice.
    int waits = 0;
    desk::RequestFiles::SaveHooks hooks;
    hooks.whileBusy = [&waits](const std::function<void()>& step) {
        ++waits;
        step();
    };
    EXPECT_EQ(alone.files->save(officeRequestOf(QStringLiteral("K1000001")), {kOfficeOrganismo}, hooks),
              Outcome::Failed);
    EXPECT_EQ(waits, 2);
    alone.clerk.saveNames.clear();
    ASSERT_EQ(alone.clerk.questions.size(), 2);
    for (const QString& asked : alone.clerk.questions) {
        EXPECT_TRUE(asked.startsWith(
            QStringLiteral("No se puede reservar el número de paquete: no se pudo hablar con "
                           "el servidor ")))
            << asked.toStdString();
        EXPECT_TRUE(
            asked.endsWith(QStringLiteral(". La solicitud sigue en pantalla.\n¿Desea intentarlo de nuevo?")))
            << asked.toStdString();
    }
    EXPECT_TRUE(alone.clerk.proposedNumbers.isEmpty()) << "no number is proposed without the server";
    EXPECT_FALSE(QFile::exists(alone.file(QStringLiteral("nada.xls"))));
}

// The session of the numbers killed at each step of a reservation: killed before the counter was
// raised, nothing was reserved and it is made again at once; killed after, the reservation is
// looked up, and when it never committed the clerk is asked whether to try again ("Sí" saves
// under the same number, "No" saves nothing and the next save gets it); a commit whose outcome was
// lost is found and the save goes on without a question. Never a number twice, never a workbook
// without its reservation.
TEST_F(OfficeNumbersTest, ASessionKilledAtEachStepOfTheReservationNeverRepeatsNorLosesANumber)
{
    struct Case {
        Step step;
        bool asked;
        bool retry;
    };
    int expected = 0; // the last number saved
    int k = 0;
    for (const Case c : {Case{Step::Begun, false, true}, Case{Step::CounterRaised, true, true},
                         Case{Step::Reserved, true, true}, Case{Step::CounterRaised, true, false},
                         Case{Step::Reserved, true, false}, Case{Step::AfterCommit, false, true}}) {
        SCOPED_TRACE(
            QStringLiteral("step %1, retry %2").arg(static_cast<int>(c.step)).arg(c.retry).toStdString());
        ++k;
        bool killed = false;
        ana->numbers->setStepHook([&](Step at) {
            if (at != c.step || killed)
                return false;
            killed = true;
            admin->killNumbersSession();
            return true;
        });
        ana->clerk.clear();
        ana->clerk.proposedNumbers.clear();
        if (c.asked)
            ana->clerk.yesNo.push_back(c.retry);
        const QString name = QStringLiteral("k%1.xls").arg(k);
        const Outcome outcome = ana->save(QStringLiteral("K%1").arg(1000000 + k), name);
        ana->numbers->setStepHook({});
        EXPECT_TRUE(killed);
        EXPECT_EQ(ana->clerk.proposedNumbers, QList<int>{expected + 1});
        if (!c.asked) {
            EXPECT_TRUE(ana->clerk.questions.isEmpty()) << ana->clerk.questions.join('|').toStdString();
        } else {
            ASSERT_EQ(ana->clerk.questions.size(), 1);
            EXPECT_TRUE(ana->clerk.questions[0].startsWith(QStringLiteral(
                "No se puede reservar el número de paquete: no se pudo hablar con el servidor")))
                << ana->clerk.questions[0].toStdString();
        }
        if (c.retry) {
            ASSERT_EQ(outcome, Outcome::Saved);
            EXPECT_EQ(numberIn(ana->file(name)), ++expected);
        } else {
            ASSERT_EQ(outcome, Outcome::Failed);
            EXPECT_FALSE(QFile::exists(ana->file(name)));
            // The next save, the session back, takes the number nobody got.
            ana->clerk.clear();
            ana->clerk.proposedNumbers.clear();
            ASSERT_EQ(ana->save(QStringLiteral("K%1").arg(1000000 + k), name), Outcome::Saved);
            EXPECT_EQ(numberIn(ana->file(name)), ++expected);
        }
        EXPECT_EQ(admin->rows(QStringLiteral(
                      "SELECT count(*), count(DISTINCT numero), max(numero) FROM paquete_reserva")),
                  QStringList{QStringLiteral("%1|%1|%1").arg(expected)});
        EXPECT_EQ(admin->rows(QStringLiteral("SELECT siguiente FROM paquete_contador")),
                  QStringList{QString::number(expected + 1)});
        EXPECT_TRUE(ana->clerk.errors.isEmpty()) << ana->clerk.errors.join('|').toStdString();
    }
    const auto numbers = ana->keeper->reg().packageNumbersOfYear(2026);
    ASSERT_TRUE(numbers.ok());
    EXPECT_EQ(numbers.value, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// The server stopped as by a crash (-m immediate) while the number is being reserved: the clerk is
// told, the request stays; once the server is back, "Sí" reconnects and saves under the number the
// crash never handed out, and the register takes it.
TEST_F(OfficeNumbersTest, AServerStoppedMidSaveAndStartedAgainSavesUnderTheSameNumber)
{
    ASSERT_EQ(ana->save(QStringLiteral("K1000001"), QStringLiteral("uno.xls")), Outcome::Saved);
    // The test server commits without waiting for its log (synchronous_commit off): what was
    // committed so far is written before the crash, as a real server would have it.
    EXPECT_EQ(admin->rows(QStringLiteral("CHECKPOINT")), QStringList());
    admin.reset();
    ana->numbers->setStepHook([](Step at) {
        if (at == Step::CounterRaised) {
            EXPECT_EQ(server().stopImmediately(), QString());
        }
        return false;
    });
    ana->clerk.clear();
    ana->clerk.whileYesNoAsked = [this] {
        ana->numbers->setStepHook({});
        ASSERT_EQ(server().startAgain(), QString());
    };
    ana->clerk.yesNo.push_back(true);
    ASSERT_EQ(ana->save(QStringLiteral("K1000002"), QStringLiteral("dos.xls")), Outcome::Saved);
    ASSERT_EQ(ana->clerk.questions.size(), 1);
    EXPECT_TRUE(ana->clerk.questions[0].startsWith(
        QStringLiteral("No se puede reservar el número de paquete: no se pudo hablar con el servidor")))
        << ana->clerk.questions[0].toStdString();
    EXPECT_EQ(numberIn(ana->file(QStringLiteral("dos.xls"))), 2);
    EXPECT_TRUE(ana->clerk.errors.isEmpty()) << ana->clerk.errors.join('|').toStdString();
    admin = std::make_unique<Admin>(database);
    EXPECT_EQ(admin->rows(QStringLiteral("SELECT numero FROM paquete_reserva ORDER BY numero")),
              (QStringList{"1", "2"}));
    EXPECT_EQ(admin->rows(QStringLiteral("SELECT paquete FROM solicitudes ORDER BY paquete")),
              (QStringList{"1", "2"}));
    ana->clerk.proposedNumbers.clear();
    ASSERT_EQ(ana->save(QStringLiteral("K1000003"), QStringLiteral("tres.xls")), Outcome::Saved);
    EXPECT_EQ(ana->clerk.proposedNumbers, QList<int>{3});

    // Restarted while nobody saved: the next save connects again without a word to the clerk.
    EXPECT_EQ(admin->rows(QStringLiteral("CHECKPOINT")), QStringList());
    admin.reset();
    ASSERT_EQ(server().stopImmediately(), QString());
    ASSERT_EQ(server().startAgain(), QString());
    ana->clerk.clear();
    ASSERT_EQ(ana->save(QStringLiteral("K1000004"), QStringLiteral("cuatro.xls")), Outcome::Saved);
    EXPECT_EQ(numberIn(ana->file(QStringLiteral("cuatro.xls"))), 4);
    EXPECT_TRUE(ana->clerk.questions.isEmpty()) << ana->clerk.questions.join('|').toStdString();
    EXPECT_TRUE(ana->clerk.errors.isEmpty()) << ana->clerk.errors.join('|').toStdString();
    admin = std::make_unique<Admin>(database);
    EXPECT_EQ(admin->rows(QStringLiteral("SELECT paquete FROM solicitudes ORDER BY paquete")),
              (QStringList{"1", "2", "3", "4"}));
}

namespace
{

// Starts a clerk on another PC saving `count` requests as `name`-k.xls in `folder`, at `clock`.
void startCopy(QProcess& copy, const QString& database, const QString& folder, const QString& name, int count,
               const QDateTime& clock)
{
    copy.setProcessChannelMode(QProcess::SeparateChannels);
    copy.start(QStringLiteral(DESK_SAVING_COPY),
               {server().socketFolder(), QString::number(pgtest::PostgresServer::kPort), database, folder,
                name, QString::number(count), clock.toString(Qt::ISODate), name,
                QStringLiteral("PC-") + name});
    ASSERT_TRUE(copy.waitForStarted()) << copy.errorString().toStdString();
}

// What each copy printed it saved: file → number; its exit code and the clerk's messages checked.
std::map<QString, int> savedBy(QProcess& copy)
{
    EXPECT_TRUE(copy.waitForFinished(120000));
    const QString errors = QString::fromLocal8Bit(copy.readAllStandardError());
    EXPECT_FALSE(errors.contains(QStringLiteral("ERROR"))) << errors.toStdString();
    EXPECT_EQ(copy.exitCode(), 0) << errors.toStdString();
    std::map<QString, int> saved;
    for (const QString& line :
         QString::fromLocal8Bit(copy.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u' ');
        if (parts.size() == 3 && parts[0] == QStringLiteral("saved"))
            saved[parts[1]] = parts[2].toInt();
    }
    return saved;
}

} // namespace

// Four clerks on four PCs saving 25 requests each at once: the numbers 1 to 100, each in exactly
// one workbook and one register entry.
TEST_F(OfficeNumbersTest, FourClerksSavingAtOnceGetTheNumbersOneToAHundredEachOnce)
{
    const QString folder = dir.filePath(QStringLiteral("oficina"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess copies[4];
    for (int c = 0; c < 4; ++c)
        startCopy(copies[c], database, folder, QStringLiteral("c%1").arg(c), 25, clock.now());
    QFile go(folder + QStringLiteral("/go"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();

    std::vector<int> inWorkbooks;
    for (QProcess& copy : copies) {
        for (const auto& [file, number] : savedBy(copy)) {
            EXPECT_EQ(numberIn(file), number) << file.toStdString();
            inWorkbooks.push_back(numberIn(file));
        }
    }
    std::sort(inWorkbooks.begin(), inWorkbooks.end());
    std::vector<int> oneToAHundred(100);
    std::iota(oneToAHundred.begin(), oneToAHundred.end(), 1);
    EXPECT_EQ(inWorkbooks, oneToAHundred);
    EXPECT_EQ(
        admin->rows(QStringLiteral("SELECT count(*), count(DISTINCT paquete), min(paquete), max(paquete) "
                                   "FROM solicitudes WHERE anio = 2026")),
        QStringList{QStringLiteral("100|100|1|100")});
    EXPECT_EQ(admin->rows(QStringLiteral("SELECT count(*), count(DISTINCT numero) FROM paquete_reserva")),
              QStringList{QStringLiteral("100|100")});
}

// The New Year between two clerks: one whose clock says 31 December 23:59:59, the other 1 January
// 00:00:01; each year numbers from 1, the reservations and the register under the right year.
TEST_F(OfficeNumbersTest, TheNewYearStartsTheNumbersAgainByTheProgramsClock)
{
    const QString folder = dir.filePath(QStringLiteral("oficina"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess old;
    QProcess next;
    startCopy(old, database, folder, QStringLiteral("viejo"), 5,
              QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
    startCopy(next, database, folder, QStringLiteral("nuevo"), 5,
              QDateTime(QDate(2027, 1, 1), QTime(0, 0, 1)));
    QFile go(folder + QStringLiteral("/go"));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    for (QProcess* copy : {&old, &next}) {
        std::vector<int> numbers;
        for (const auto& [file, number] : savedBy(*copy))
            numbers.push_back(numberIn(file));
        std::sort(numbers.begin(), numbers.end());
        EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5}));
    }
    EXPECT_EQ(admin->rows(QStringLiteral("SELECT anio, siguiente FROM paquete_contador ORDER BY anio")),
              (QStringList{"2026|6", "2027|6"}));
    EXPECT_EQ(admin->rows(QStringLiteral(
                  "SELECT anio, count(*), bool_and(archivo LIKE '%viejo%')::text FROM solicitudes "
                  "GROUP BY anio ORDER BY anio")),
              (QStringList{"2026|5|true", "2027|5|false"}));
}
