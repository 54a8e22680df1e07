// What only the server engine has: its schema made and checked on a real PostgreSQL server, a role
// without the right to make it, a server out of reach or gone, a lock another clerk holds, two
// clerks recording at once, and the search's conditions served by the indexes.
#include "register/postgresregister.h"
#include "registerfixture.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>
#include <thread>

using namespace registry;
using pgtest::server;
using registertest::at;
using registertest::person;
using registertest::requestOf;

namespace
{

// A connection of the test's own to `database` of the test server, as its superuser.
class Admin
{
  public:
    explicit Admin(const QString& database)
        : m_name(QStringLiteral("admin-%1").arg(database)),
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

    // Runs `statement`; its rows' first column, or the error's text as the only row.
    QStringList run(const QString& statement)
    {
        QSqlQuery q(m_db);
        if (!q.exec(statement))
            return {QStringLiteral("ERROR ") + q.lastError().text()};
        QStringList rows;
        while (q.isSelect() && q.next())
            rows << q.value(0).toString();
        return rows;
    }

  private:
    QString m_name;
    QSqlDatabase m_db;
};

// The test server commits without waiting for its log (synchronous_commit off): what was committed
// so far is written, as a real server would have it, before the server is made to crash.
void restartable(const QString& database)
{
    Admin admin(database);
    EXPECT_EQ(admin.run(QStringLiteral("CHECKPOINT")), QStringList());
}

class PostgresRegisterTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        QString why;
        database = server().freshDatabase(&why);
        ASSERT_FALSE(database.isEmpty()) << why.toStdString();
        ASSERT_TRUE(dir.isValid());
    }

    std::unique_ptr<RequestRegister> opened(const ServerSettings& settings)
    {
        std::unique_ptr<RequestRegister> reg = makePostgresRegister(settings);
        const reference::Result<OpenedRegister> result = reg->open(dir.path());
        EXPECT_TRUE(result.ok()) << result.message().toStdString();
        return reg;
    }

    QString database;
    QTemporaryDir dir;
};

request::Request oneAna(int number)
{
    return requestOf(number, {person("Ana", "Pérez", "", "B123456", reference::kPasaporteCubano)});
}

} // namespace

TEST_F(PostgresRegisterTest, ANewDatabaseGetsTheSchemaOnceAndANewerOneIsLeftAlone)
{
    {
        const auto reg = opened(server().settings(database));
        EXPECT_EQ(reg->path(), QStringLiteral("postgresql://%1@%2:%3/%4")
                                   .arg(pgtest::PostgresServer::kSuperuser, server().socketFolder())
                                   .arg(pgtest::PostgresServer::kPort)
                                   .arg(database));
        ASSERT_TRUE(reg->record(oneAna(1), dir.filePath("a.xls"), at(2024, 1, 2), {}).ok());
    }
    Admin admin(database);
    EXPECT_EQ(admin.run("SELECT version FROM registro_esquema"),
              QStringList{QString::number(PostgresRegister::kSchemaVersion)});
    EXPECT_EQ(PostgresRegister::kSchemaVersion, SqliteRegister::kSchemaVersion);
    // Opened again, nothing is made twice and nothing is lost.
    {
        const auto again = opened(server().settings(database));
        EXPECT_EQ(again->requestCount().value, 1);
        EXPECT_EQ(admin.run("SELECT COUNT(*) FROM registro_esquema"), QStringList{"1"});
    }
    // A register a later version of the program wrote.
    admin.run("UPDATE registro_esquema SET version = 99");
    const std::unique_ptr<RequestRegister> reg = makePostgresRegister(server().settings(database));
    const reference::Result<OpenedRegister> refused = reg->open(dir.path());
    EXPECT_EQ(refused.kind(), reference::FailureKind::Newer);
    EXPECT_EQ(refused.message(),
              QStringLiteral("No se pudo abrir el registro %1: es de una versión más nueva del programa.")
                  .arg(reg->path()));
    EXPECT_FALSE(reg->isOpen());
    EXPECT_FALSE(reg->record(oneAna(2), dir.filePath("b.xls"), at(2024, 1, 3), {}).ok());
    EXPECT_EQ(admin.run("SELECT COUNT(*) FROM solicitudes"), QStringList{"1"});
}

// A role that may connect but not create tables: the clerk is told which script an administrator
// must run; once it has been run (and the role may use the tables), the same role opens it.
TEST_F(PostgresRegisterTest, ARoleWithoutTheRightToMakeTheSchemaIsToldWhichScriptToRun)
{
    Admin admin(database);
    ASSERT_EQ(admin.run("CREATE ROLE empleado LOGIN"), QStringList());
    const std::unique_ptr<RequestRegister> reg =
        makePostgresRegister(server().settings(database, "empleado"));
    const reference::Result<OpenedRegister> refused = reg->open(dir.path());
    EXPECT_EQ(refused.kind(), reference::FailureKind::Other);
    EXPECT_EQ(
        refused.message(),
        QStringLiteral("No se pudo abrir el registro %1: el usuario empleado no tiene permiso para crear las "
                       "tablas del registro en la base %2; quien administre el servidor debe ejecutar en "
                       "ella el guion 004-registro.sql del programa (o dar ese permiso) antes de usarla.")
            .arg(reg->path(), database));
    EXPECT_FALSE(reg->isOpen());
    EXPECT_EQ(admin.run("SELECT to_regclass('solicitudes') IS NULL"),
              QStringList{"true"}); // nothing half made

    // The administrator runs the schema's file, as the superuser, and lets the role write.
    {
        const auto made = opened(server().settings(database));
        EXPECT_TRUE(made->isOpen());
    }
    admin.run("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO empleado");
    const auto clerk = opened(server().settings(database, "empleado"));
    ASSERT_TRUE(clerk->isOpen());
    EXPECT_TRUE(clerk->record(oneAna(1), dir.filePath("a.xls"), at(2024, 1, 2), {}).ok());
    EXPECT_EQ(clerk->search("perez").value.size(), 1u);
}

// A server out of reach, and one that went away while the register was open: the failure is an I/O
// one, says so in Spanish around the server's own words, and never shows the password; once the
// server is back the connection is made again for the next statement.
TEST_F(PostgresRegisterTest, AServerOutOfReachOrGoneIsAnIoFailureWithoutThePassword)
{
    const QString password = QStringLiteral("clave-secreta-7731");
    QTemporaryDir empty; // a folder where no server listens
    ServerSettings nowhere = server().settings(database);
    nowhere.host = empty.path();
    nowhere.password = password;
    nowhere.connectTimeoutSeconds = 2;
    const std::unique_ptr<RequestRegister> reg = makePostgresRegister(nowhere);
    const reference::Result<OpenedRegister> refused = reg->open(dir.path());
    EXPECT_EQ(refused.kind(), reference::FailureKind::Io);
    EXPECT_TRUE(refused.message().startsWith(
        QStringLiteral("No se pudo abrir el registro %1: no se pudo hablar con el servidor (")
            .arg(reg->path())))
        << refused.message().toStdString();
    EXPECT_FALSE(refused.message().contains(password));
    EXPECT_FALSE(reg->path().contains(password));
    EXPECT_FALSE(reg->isOpen());

    ServerSettings here = server().settings(database);
    here.password = password; // the test server trusts its socket: the password is not needed
    const auto open = opened(here);
    ASSERT_TRUE(open->record(oneAna(1), dir.filePath("a.xls"), at(2024, 1, 2), {}).ok());
    restartable(database);
    ASSERT_EQ(server().stopImmediately(), QString());
    const reference::Result<int> lost = open->requestCount();
    const QString restarted = server().startAgain();
    ASSERT_EQ(restarted, QString());
    EXPECT_EQ(lost.kind(), reference::FailureKind::Io);
    EXPECT_TRUE(
        lost.message().startsWith(QStringLiteral("No se pudo consultar el registro: no se pudo hablar "
                                                 "con el servidor (")))
        << lost.message().toStdString();
    EXPECT_FALSE(lost.message().contains(password));
    // The next statement connects again.
    const reference::Result<int> again = open->requestCount();
    ASSERT_TRUE(again.ok()) << again.message().toStdString();
    EXPECT_EQ(again.value, 1);
    EXPECT_TRUE(open->record(oneAna(2), dir.filePath("b.xls"), at(2024, 1, 3), {}).ok());
}

// The server restarted, or the register's session ended by an administrator, while the register sat
// idle: the first read after it answers with the rows and the first write goes through, once (the
// statement that found the connection gone is made again at once on a new one).
TEST_F(PostgresRegisterTest, AfterARestartOrAnEndedSessionTheFirstReadAndWriteGoThrough)
{
    const auto reg = opened(server().settings(database));
    ASSERT_TRUE(reg->record(oneAna(1), dir.filePath("a.xls"), at(2024, 1, 2), {}).ok());
    struct Way {
        const char* name;
        std::function<QString()> lose; // why the connection could not be taken away
    };
    const std::vector<Way> ways = {
        {"restart",
         [this] {
             restartable(database);
             const QString stopped = server().stopImmediately();
             return stopped.isEmpty() ? server().startAgain() : stopped;
         }},
        {"session ended",
         [this] {
             Admin admin(database);
             return admin
                 .run(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                                     "WHERE datname = '%1' AND pid <> pg_backend_pid()")
                          .arg(database))
                 .filter(QStringLiteral("ERROR"))
                 .join(u'\n');
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_EQ(way.lose(), QString());
        const reference::Result<std::vector<PersonHit>> found = reg->search(QStringLiteral("perez"));
        ASSERT_TRUE(found.ok()) << found.message().toStdString();
        EXPECT_EQ(found.value.size(), 1u);

        ASSERT_EQ(way.lose(), QString());
        const reference::Result<> recorded =
            reg->record(oneAna(2), dir.filePath("b.xls"), at(2024, 1, 3), {});
        ASSERT_TRUE(recorded.ok()) << recorded.message().toStdString();
        EXPECT_EQ(reg->packageNumbersOfYear(2024).value, (std::vector<int>{1, 2}));
        EXPECT_EQ(reg->search(QStringLiteral("perez")).value.size(), 2u);

        ASSERT_EQ(way.lose(), QString());
        const reference::Result<> removed = reg->remove(dir.filePath("b.xls"));
        ASSERT_TRUE(removed.ok()) << removed.message().toStdString();
        EXPECT_EQ(reg->files().value, QStringList{dir.filePath("a.xls")});
    }
}

// Another clerk's transaction holding the requests past the busy timeout makes a write fail as
// busy (a caller may try again later), while reads go on.
TEST_F(PostgresRegisterTest, AWriteWhileAnotherClerkHoldsTheRequestsIsBusy)
{
    const auto reg = opened(server().settings(database));
    reg->setBusyTimeout(100);
    ASSERT_TRUE(reg->record(oneAna(1), dir.filePath("a.xls"), at(2024, 1, 2), {}).ok());
    Admin other(database);
    ASSERT_EQ(other.run("BEGIN"), QStringList());
    ASSERT_EQ(other.run("LOCK TABLE solicitudes IN EXCLUSIVE MODE"), QStringList());
    const reference::Result<> recorded = reg->record(oneAna(2), dir.filePath("b.xls"), at(2024, 1, 3), {});
    EXPECT_EQ(recorded.kind(), reference::FailureKind::Busy) << recorded.message().toStdString();
    EXPECT_EQ(
        recorded.message(),
        QStringLiteral("No se pudo anotar la solicitud en el registro: otra copia del programa lo tiene "
                       "ocupado."));
    EXPECT_EQ(reg->requestCount().value, 1);
    EXPECT_EQ(reg->search("perez").value.size(), 1u);
    other.run("ROLLBACK");
    EXPECT_TRUE(reg->record(oneAna(2), dir.filePath("b.xls"), at(2024, 1, 3), {}).ok());
    EXPECT_EQ(reg->requestCount().value, 2);
}

// Two clerks recording at the same moment, every request saved in the same second: their persons'
// ids never collide and no entry is lost.
TEST_F(PostgresRegisterTest, TwoClerksRecordingAtOnceInTheSameSecondKeepEveryEntry)
{
    { // the schema made first, as the first clerk's start does
        const auto made = opened(server().settings(database));
    }
    constexpr int kEach = 15;
    const QDateTime same = at(2024, 5, 1);
    const auto clerk = [&](const QString& name, QString* failed) {
        // A connection belongs to the thread that makes it.
        const std::unique_ptr<RequestRegister> reg = makePostgresRegister(server().settings(database));
        if (const auto result = reg->open(dir.path()); !result.ok()) {
            *failed = result.message();
            return;
        }
        for (int n = 1; n <= kEach; ++n) {
            std::vector<request::TDatos> persons;
            persons.reserve(5);
            for (int k = 0; k < 5; ++k)
                persons.push_back(person(name, "Pérez", "", QStringLiteral("%1%2-%3").arg(name).arg(n).arg(k),
                                         reference::kOtroPasaporte));
            const reference::Result<> result = reg->record(
                requestOf(n, persons), dir.filePath(QStringLiteral("%1-%2.xls").arg(name).arg(n)), same, {});
            if (!result.ok()) {
                *failed = result.message();
                return;
            }
        }
    };
    QString firstFailed;
    QString secondFailed;
    std::thread first(clerk, QStringLiteral("ana"), &firstFailed);
    std::thread second(clerk, QStringLiteral("luis"), &secondFailed);
    first.join();
    second.join();
    EXPECT_TRUE(firstFailed.isEmpty()) << firstFailed.toStdString();
    EXPECT_TRUE(secondFailed.isEmpty()) << secondFailed.toStdString();

    const auto reg = opened(server().settings(database));
    EXPECT_EQ(reg->requestCount().value, 2 * kEach);
    for (const QString& name : {QStringLiteral("ana"), QStringLiteral("luis")}) {
        const auto found = reg->search(name, 1000);
        ASSERT_TRUE(found.ok()) << found.message().toStdString();
        EXPECT_EQ(found.value.size(), static_cast<std::size_t>(kEach * 5)) << name.toStdString();
        const auto last = reg->requestOf(dir.filePath(QStringLiteral("%1-%2.xls").arg(name).arg(kEach)));
        ASSERT_TRUE(last.value);
        EXPECT_EQ(last.value->request.persons.size(), 5u);
    }
}

// Any part of a name and an identifier's beginning are looked for through an index, not by reading
// every person; values with quotes and LIKE's own characters are stored and found as they are.
TEST_F(PostgresRegisterTest, TheSearchConditionsAreServedByTheIndexes)
{
    const auto reg = opened(server().settings(database));
    const QString odd = dir.filePath(QStringLiteral("l'año; DROP TABLE personas; --.xls"));
    ASSERT_TRUE(reg->record(requestOf(1, {person("Ana", "O'Farrill", "de%_x", "XK-998877",
                                                 reference::kOtroPasaporte)}),
                            odd, at(2024, 1, 2), {})
                    .ok());
    EXPECT_EQ(reg->requestOf(odd).value->request.persons.at(0).SegundoApellido, QStringLiteral("de%_x"));
    EXPECT_EQ(reg->search("ofarrill").value.size(), 1u);
    EXPECT_EQ(reg->search("e%_").value.size(), 1u);
    EXPECT_EQ(reg->search("e__").value.size(), 0u);
    EXPECT_EQ(reg->search("xk99").value.size(), 1u);

    Admin admin(database);
    admin.run("SET enable_seqscan = off");
    struct Case {
        const char* condition;
        const char* index;
    };
    const std::vector<Case> cases = {
        {"p.busqueda LIKE '%farr%'", "personas_busqueda_trigramas"},
        {"p.clave LIKE 'XK99%'", "personas_"}, // the key's index or its trigrams
        {"p.clave = 'XK998877'", "personas_por_clave"},
    };
    for (const Case& c : cases) {
        const QString plan = admin
                                 .run(QStringLiteral("EXPLAIN SELECT p.id FROM personas p WHERE %1")
                                          .arg(QLatin1String(c.condition)))
                                 .join(u'\n');
        EXPECT_TRUE(plan.contains(QLatin1String(c.index)) && !plan.contains(QStringLiteral("Seq Scan")))
            << c.condition << "\n"
            << plan.toStdString();
    }
}
