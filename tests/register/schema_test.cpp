// The SQLite register's schema files and migrator on real files: registers of older versions with
// local-time texts taken to UTC milliseconds, their rows and search intact; persons deleted with
// their request by the database itself; the write transaction that undoes what it does not
// commit; and, on both engines, the order of saves either side of a change of the clocks.
#include "register/searchtext.h"
#include "register/sqliteschema.h"
#include "register/writetransaction.h"
#include "registerfixture.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <ctime>
#include <stdexcept>

using namespace registry;
using registertest::at;
using registertest::identifiers;
using registertest::person;
using registertest::requestOf;

namespace
{

// A connection of its own to the file at `path`, named `name`, closed when it goes.
class Connection
{
  public:
    Connection(const QString& path, const QString& name) : m_name(name)
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        m_db.setDatabaseName(path);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        m_db.open();
    }
    ~Connection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QSqlDatabase& db() const { return m_db; }

    // Runs `statement`; its error text, empty when it ran.
    QString run(const QString& statement) const
    {
        QSqlQuery q(m_db);
        return q.exec(statement) ? QString() : q.lastError().text() + QStringLiteral(" in ") + statement;
    }

    // The first column of every row `statement` gives.
    QVariantList column(const QString& statement) const
    {
        QVariantList values;
        QSqlQuery q(m_db);
        if (q.exec(statement)) {
            while (q.next())
                values << q.value(0);
        }
        return values;
    }

  private:
    QString m_name;
    QSqlDatabase m_db;
};

int countOf(const Connection& c, const QString& statement)
{
    const QVariantList values = c.column(statement);
    return values.isEmpty() ? -1 : values.constFirst().toInt();
}

// A person row as an earlier version wrote it, its keys as given.
QString personRow(qint64 id, int request, const QString& identifier, const QString& names, const QString& key,
                  const QString& search)
{
    const QStringList parts = names.split(u' ');
    return QStringLiteral("INSERT INTO personas VALUES (%1, %2, 0, '3', '%3', 'Pasaporte cubano', '%4', "
                          "'%5', '%6', '[\"1NACIM\"]', 1, '', 1, '%7', '%8')")
        .arg(id)
        .arg(request)
        .arg(identifier, parts.value(0), QString(parts.value(1)).replace(u'\'', QStringLiteral("''")),
             parts.value(2), key, QString(search).replace(u'\'', QStringLiteral("''")));
}

// The machine's time zone set to `zone` while it lives, then back.
class LocalZone
{
  public:
    explicit LocalZone(const char* zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

  private:
    bool m_had;
    QByteArray m_old;
};

} // namespace

// Registers written by the versions that kept the time of a save as a local-time text: opened,
// each is taken to the current version, the times read as this machine's local time and kept as
// UTC milliseconds, every row, field and search as before.
TEST(RegisterSchema, OlderRegistersKeepTheirRowsWithTheirTimesInUtc)
{
    for (const int version : {2, 3}) {
        SCOPED_TRACE(version);
        QTemporaryDir dir;
        const QString path = dir.filePath(RequestRegister::kFileName);
        const QString a = dir.filePath("a.xls");
        const QString b = dir.filePath("b.xls");
        {
            Connection old(path, QStringLiteral("old"));
            QStringList statements;
            for (int step = 1; step <= version; ++step)
                statements << sqliteSchemaStep(step);
            ASSERT_GT(statements.size(), 10);
            // The second version kept the punctuation in the keys; the third did not.
            const bool punctuated = version == 2;
            statements
                << "INSERT INTO solicitudes VALUES (1, '" + a +
                       "', 2024, 7, '2024-05-02T10:00:00.000', 'DIRECCIÓN PROVINCIAL DE CULTURA', 0, '', '', "
                       "1000, 0, 1, 1)"
                << "INSERT INTO solicitudes VALUES (2, '" + b +
                       "', 2024, 8, '2024-12-30T23:59:59.250', 'DIRECCIÓN PROVINCIAL DE CULTURA', 0, '', '', "
                       "1000, 0, 1, 1)"
                << personRow(109000000000063, 1, "B123456", "Ana Paz Soto", "B123456", "ana paz soto")
                << personRow(109000100000063, 2, "B-654321", "Rita O'Farrill García-López",
                             punctuated ? "B-654321" : identifierKey("B-654321"),
                             punctuated ? "rita o'farrill garcia-lopez"
                                        : namesSearchText("Rita", "O'Farrill", "García-López"))
                << QStringLiteral("PRAGMA user_version = %1").arg(version);
            for (const QString& statement : statements)
                ASSERT_EQ(old.run(statement), QString());
        }

        SqliteRegister reg;
        const reference::Result<registry::OpenedRegister> opened = reg.open(dir.path());
        ASSERT_TRUE(opened.ok()) << opened.message().toStdString();
        const QDateTime firstSaved(QDate(2024, 5, 2), QTime(10, 0));
        const QDateTime lastSaved(QDate(2024, 12, 30), QTime(23, 59, 59, 250));
        {
            Connection check(path, QStringLiteral("check"));
            EXPECT_EQ(countOf(check, "PRAGMA user_version"), SqliteRegister::kSchemaVersion);
            EXPECT_EQ(check.column("SELECT typeof(guardado) FROM solicitudes ORDER BY id"),
                      (QVariantList{"integer", "integer"}));
            EXPECT_EQ(check.column("SELECT guardado FROM solicitudes ORDER BY id"),
                      (QVariantList{firstSaved.toMSecsSinceEpoch(), lastSaved.toMSecsSinceEpoch()}));
            EXPECT_EQ(check.column("SELECT on_delete FROM pragma_foreign_key_list('personas')"),
                      QVariantList{"CASCADE"});
        }
        EXPECT_EQ(reg.requestCount().value, 2);
        const auto rita = reg.requestOf(b).value;
        ASSERT_TRUE(rita);
        EXPECT_EQ(rita->savedAt, lastSaved);
        EXPECT_EQ(rita->savedAt.toString("yyyy-MM-dd HH:mm:ss.zzz"),
                  QStringLiteral("2024-12-30 23:59:59.250"));
        ASSERT_EQ(rita->request.persons.size(), 1u);
        EXPECT_EQ(rita->request.persons[0].PrimerApellido, QStringLiteral("O'Farrill"));
        EXPECT_EQ(rita->request.packageNumber, 8);

        EXPECT_EQ(identifiers(reg.search("paz soto").value), QStringList{"7:B123456"});
        EXPECT_EQ(identifiers(reg.search("ofarrill").value), QStringList{"8:B-654321"});
        EXPECT_EQ(identifiers(reg.search("b654").value), QStringList{"8:B-654321"});
        EXPECT_EQ(identifiers(reg.search("b").value), (QStringList{"8:B-654321", "7:B123456"}));
        // Several words, each shape of search with the others' conditions.
        EXPECT_EQ(identifiers(reg.search("rita b654").value), QStringList{"8:B-654321"});
        EXPECT_EQ(identifiers(reg.search("pa b1").value), QStringList{"7:B123456"});
        EXPECT_EQ(identifiers(reg.search("b654 b65").value), QStringList{"8:B-654321"});
        EXPECT_EQ(identifiers(reg.search("b1 b6").value), QStringList());
        EXPECT_EQ(identifiers(reg.search("an pa").value), QStringList{"7:B123456"});
        EXPECT_EQ(identifiers(reg.search("ri pa").value), QStringList());
        const auto packages = reg.packagesOfYear(2024).value;
        ASSERT_EQ(packages.size(), 2u);
        EXPECT_EQ(packages[0].savedAt, firstSaved);
        EXPECT_EQ(packages[1].number, 8);
        // A save time is compared to the millisecond.
        EXPECT_TRUE(reg.personSentBefore("B123456", firstSaved).value);
        EXPECT_FALSE(reg.personSentBefore("B123456", firstSaved.addMSecs(1)).value);
        const auto used = reg.packageUsed(2024, 8).value;
        ASSERT_TRUE(used);
        EXPECT_EQ(used->savedAt, lastSaved);

        // New saves go in beside them, in order of time.
        ASSERT_TRUE(
            reg.record(requestOf(8, {person("Luz", "Mar", "", "B777777", reference::kPasaporteCubano)}, 2024),
                       dir.filePath("c.xls"), lastSaved.addSecs(1), {})
                .ok());
        EXPECT_EQ(reg.packageUsed(2024, 8).value->file, dir.filePath("c.xls"));
        EXPECT_EQ(identifiers(reg.search("b").value), (QStringList{"8:B777777", "8:B-654321", "7:B123456"}));
    }
}

// The persons belong to their request: taking it out of the register, or replacing it, takes its
// persons with it, in the database itself, whoever deletes it.
TEST(RegisterSchema, PersonsGoWithTheirRequest)
{
    QTemporaryDir dir;
    SqliteRegister reg;
    ASSERT_TRUE(reg.open(dir.path()).ok());
    const auto two = requestOf(1, {person("Ana", "Paz", "", "B111111", reference::kPasaporteCubano),
                                   person("Luz", "Mar", "", "B222222", reference::kPasaporteCubano)});
    const auto one = requestOf(2, {person("Rita", "Gil", "", "B333333", reference::kPasaporteCubano)});
    ASSERT_TRUE(reg.record(two, dir.filePath("a.xls"), at(2024, 1, 2), {}).ok());
    ASSERT_TRUE(reg.record(one, dir.filePath("b.xls"), at(2024, 1, 3), {}).ok());
    ASSERT_TRUE(reg.record(one, dir.filePath("c.xls"), at(2024, 1, 4), {}).ok());
    Connection check(reg.path(), QStringLiteral("check"));
    EXPECT_EQ(countOf(check, "SELECT COUNT(*) FROM personas"), 4);

    ASSERT_TRUE(reg.record(one, dir.filePath("a.xls"), at(2024, 1, 5), {}).ok()); // replaced
    EXPECT_EQ(countOf(check, "SELECT COUNT(*) FROM personas"), 3);
    ASSERT_TRUE(reg.remove(dir.filePath("b.xls")).ok());
    EXPECT_EQ(countOf(check, "SELECT COUNT(*) FROM personas"), 2);
    EXPECT_EQ(identifiers(reg.search("b").value), (QStringList{"2:B333333", "2:B333333"}));

    // Another connection that deletes a request, foreign keys on, takes its persons too; and no
    // person can name a request that is not there.
    ASSERT_EQ(check.run("PRAGMA foreign_keys = ON"), QString());
    ASSERT_EQ(check.run("DELETE FROM solicitudes WHERE archivo = '" + dir.filePath("c.xls") + "'"),
              QString());
    EXPECT_EQ(countOf(check, "SELECT COUNT(*) FROM personas"), 1);
    EXPECT_NE(check.run("UPDATE personas SET solicitud = 999"), QString());
    EXPECT_EQ(identifiers(reg.search("rita").value), QStringList{"2:B333333"});
}

// What a write transaction did is kept only when committed: returning early or an exception
// undoes it; while it is open, it holds the write lock.
TEST(RegisterSchema, AWriteTransactionUndoesWhatItDoesNotCommit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.sqlite");
    Connection c(path, QStringLiteral("writer"));
    ASSERT_EQ(c.run("CREATE TABLE t (x INTEGER)"), QString());
    const auto insert = [&c](int x, bool commit) {
        WriteTransaction transaction(c.db());
        if (transaction.beginError() || !c.run(QStringLiteral("INSERT INTO t VALUES (%1)").arg(x)).isEmpty())
            return false;
        if (!commit)
            return true; // an early return
        return !transaction.commit().has_value();
    };
    EXPECT_TRUE(insert(1, true));
    EXPECT_TRUE(insert(2, false));
    try {
        WriteTransaction transaction(c.db());
        ASSERT_EQ(c.run("INSERT INTO t VALUES (3)"), QString());
        throw std::runtime_error("a failure half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(c.column("SELECT x FROM t"), QVariantList{1});

    {
        WriteTransaction transaction(c.db());
        ASSERT_FALSE(transaction.beginError());
        Connection other(path, QStringLiteral("other"));
        EXPECT_NE(other.run("BEGIN IMMEDIATE"), QString()); // busy: the lock is taken at once
        WriteTransaction second(other.db());
        EXPECT_TRUE(second.beginError().has_value());
        EXPECT_TRUE(second.commit().has_value());
    }
    // Released once the transaction is gone.
    Connection other(path, QStringLiteral("other"));
    EXPECT_EQ(other.run("BEGIN IMMEDIATE"), QString());
    EXPECT_EQ(other.run("ROLLBACK"), QString());
}

// Two saves either side of the hour the clocks go back (New York, 3 November 2024: 01:40 summer
// time, then 01:10 winter time half an hour later): the later one is the later one, in the warning
// about a package number used before, in the packages of the year and in a person sent before.
// On both engines, which keep the time of a save the same way.
class RegisterClocksTest : public registertest::EngineFixture
{
};

INSTANTIATE_TEST_SUITE_P(Engines, RegisterClocksTest,
                         ::testing::Values(registertest::Engine::Sqlite, registertest::Engine::Postgres),
                         registertest::engineName);

TEST_P(RegisterClocksTest, SavesKeepTheirOrderWhenTheClocksGoBack)
{
    const LocalZone zone("America/New_York");
    const QDateTime first = QDateTime::fromMSecsSinceEpoch(
        QDateTime(QDate(2024, 11, 3), QTime(5, 40), Qt::UTC).toMSecsSinceEpoch());
    const QDateTime second = first.addSecs(30 * 60);
    ASSERT_EQ(first.toString("HH:mm"), QStringLiteral("01:40"));
    ASSERT_EQ(second.toString("HH:mm"), QStringLiteral("01:10"));

    const auto sending =
        requestOf(9, {person("Ana", "Paz", "", "B111111", reference::kPasaporteCubano)}, 2024);
    ASSERT_TRUE(reg.record(sending, dir.filePath("a.xls"), first, {}).ok());
    ASSERT_TRUE(reg.record(sending, dir.filePath("b.xls"), second, {}).ok());

    const auto used = reg.packageUsed(2024, 9).value;
    ASSERT_TRUE(used);
    EXPECT_EQ(used->file, dir.filePath("b.xls"));
    EXPECT_EQ(used->savedAt, second);
    const auto packages = reg.packagesOfYear(2024).value;
    ASSERT_EQ(packages.size(), 2u);
    EXPECT_EQ(packages[0].file, dir.filePath("a.xls"));
    EXPECT_EQ(packages[1].file, dir.filePath("b.xls"));
    const auto sent = reg.personSentBefore("B111111", first.addSecs(60)).value;
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->file, dir.filePath("b.xls"));
}
