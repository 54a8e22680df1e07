// Where the register and the package numbers are kept, decided below the window: the start with the
// password from the keychain or asked, the clerk's choice written and switched to, the server reached
// off the thread with a use meanwhile waiting for it, and the copy's refusals. A real PostgreSQL
// server started by the tests, real settings files and SQLite registers.
#include "desk/office.h"

#include "desk/registerkeeper.h"
#include "desk/requestfiles.h"
#include "reference/inifile.h"
#include "reference/settings.h"
#include "register/packagesequence.h"
#include "support/memorypasswords.h"
#include "support/postgresserver.h"
#include "support/scriptedquestions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

const desk::Clock kClock{[] { return QDateTime(QDate(2026, 3, 5), QTime(10, 30)); }};

class OfficeTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString why;
        database = pgtest::server().freshDatabase(&why);
        ASSERT_FALSE(database.isEmpty()) << why.toStdString();
        onServer.shared = true;
        onServer.host = pgtest::server().socketFolder();
        onServer.port = pgtest::PostgresServer::kPort;
        onServer.database = database;
        onServer.user = pgtest::PostgresServer::kSuperuser;
        make(settingsFile());
    }

    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QString settingsFile() const { return dir.filePath(reference::kSettingsFileName); }
    QString localRegister() const { return dir.filePath(registry::RequestRegister::kFileName); }

    // This PC's desk over the settings file `settingsPath`, started.
    void make(const QString& settingsPath)
    {
        office.reset();
        files.reset();
        keeper = std::make_unique<desk::RegisterKeeper>(clerk, kClock, folder());
        files = std::make_unique<desk::RequestFiles>(clerk, kClock, *keeper, settingsPath);
        static_cast<void>(files->numbers().start()); // the settings file made when missing
        office = std::make_unique<desk::Office>(clerk, *keeper, *files, folder(), settingsPath, passwords);
        office->start();
    }

    // [Oficina] of the settings file set to `settings`, then the program started again.
    void restartWith(const desk::OfficeSettings& settings)
    {
        reference::IniFile ini(settingsFile());
        ASSERT_TRUE(desk::writeOfficeSettings(ini, settings));
        make(settingsFile());
    }

    QTemporaryDir dir;
    QString database;
    desk::OfficeSettings onServer;
    ScriptedQuestions clerk;
    std::shared_ptr<MemoryPasswords> passwords = std::make_shared<MemoryPasswords>();
    std::unique_ptr<desk::RegisterKeeper> keeper;
    std::unique_ptr<desk::RequestFiles> files;
    std::unique_ptr<desk::Office> office;
};

// At start the register and the numbers follow [Oficina]: on the server both, with the password from
// the keychain, or asked when no keychain answers (nothing typed: the client library's password file).
TEST_F(OfficeTest, StartTakesTheRegisterAndNumbersOfTheChoiceWithThePasswordKeptOrAsked)
{
    struct Case {
        const char* name;
        bool shared;
        bool keychain;                               // a keychain answers
        std::optional<QString> kept;                 // what it holds
        std::optional<std::optional<QString>> typed; // the clerk's answer, when asked
        QString password;
    };
    const std::vector<Case> cases = {
        {"this PC alone", false, true, std::nullopt, std::nullopt, QString()},
        {"kept in the keychain", true, true, QStringLiteral("guardada"), std::nullopt,
         QStringLiteral("guardada")},
        {"none kept", true, true, std::nullopt, std::nullopt, QString()},
        {"no keychain, typed", true, false, std::nullopt, std::optional<QString>(QStringLiteral("tecleada")),
         QStringLiteral("tecleada")},
        {"no keychain, cancelled", true, false, std::nullopt, std::optional<QString>(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desk::OfficeSettings settings = onServer;
        settings.shared = c.shared;
        passwords->kept.clear();
        passwords->available = c.keychain;
        if (c.kept)
            passwords->kept.insert(desk::passwordKey(settings), *c.kept);
        clerk.passwordQuestions.clear();
        if (c.typed)
            clerk.passwords.push_back(*c.typed);
        restartWith(settings);
        EXPECT_EQ(keeper->onServer(), c.shared);
        EXPECT_EQ(files->sequence().shared(), c.shared);
        EXPECT_EQ(office->settings(), settings);
        EXPECT_EQ(office->password(), c.password);
        ASSERT_EQ(clerk.passwordQuestions.size(), c.typed ? 1 : 0);
        if (c.typed) {
            const QString& asked = clerk.passwordQuestions.first();
            EXPECT_TRUE(asked.startsWith(QStringLiteral("El llavero del sistema no responde")))
                << asked.toStdString();
            EXPECT_TRUE(asked.contains(settings.user) && asked.contains(settings.host))
                << asked.toStdString();
        }
    }
    EXPECT_EQ(clerk.errors, QStringList());
}

// "Oficina compartida…" accepted: the settings file holds the choice and never the password, the
// keychain holds that (the clerk told when it cannot), and the register changes only when the choice
// did or the register is not open.
TEST_F(OfficeTest, AChoiceIsWrittenThePasswordKeptAndTheRegisterSwitchedOnlyWhenItChanged)
{
    const QString password = QStringLiteral("S3creta-oficina");
    ASSERT_FALSE(keeper->onServer());
    ASSERT_TRUE(office->choose({onServer, password}));
    EXPECT_TRUE(keeper->onServer());
    EXPECT_TRUE(files->sequence().shared());
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("[Oficina]\r\nModo=oficina")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains(password.toUtf8()));
    EXPECT_EQ(passwords->kept.value(desk::passwordKey(onServer)), password);

    // Not open yet: the same choice again switches (and connects) again; once open, it changes nothing.
    EXPECT_TRUE(office->choose({onServer, password}));
    office->connect(nullptr);
    keeper->open();
    ASSERT_TRUE(keeper->reg().isOpen());
    EXPECT_FALSE(office->choose({onServer, password}));
    EXPECT_TRUE(keeper->reg().isOpen());

    // No keychain: a password typed is told not kept; an empty one needs no word.
    passwords->available = false;
    EXPECT_TRUE(office->choose({onServer, QStringLiteral("otra")}));
    ASSERT_EQ(clerk.informed.size(), 1);
    EXPECT_TRUE(clerk.informed.first().endsWith(
        QStringLiteral("La contraseña no se guardó: se pedirá cada vez que se abra el programa.")));
    EXPECT_FALSE(clerk.informed.first().contains(QStringLiteral("otra")));
    EXPECT_TRUE(office->choose({onServer, QString()}));
    EXPECT_EQ(clerk.informed.size(), 1);

    // Back to this PC alone.
    desk::OfficeSettings alone = onServer;
    alone.shared = false;
    EXPECT_TRUE(office->choose({alone, QString()}));
    EXPECT_FALSE(keeper->onServer());
    EXPECT_FALSE(files->sequence().shared());
    EXPECT_EQ(clerk.errors, QStringList());

    // A settings file that cannot be written: told, and nothing switched.
    make(dir.path());
    EXPECT_FALSE(office->choose({onServer, password}));
    ASSERT_EQ(clerk.errors.size(), 1);
    EXPECT_TRUE(clerk.errors.first().startsWith(QStringLiteral("No se guardó la elección del registro.")));
    EXPECT_FALSE(keeper->onServer());
}

// The server is reached in a thread of its own: the register opens once it answered, without a use
// waiting; a use before the answer waits for it (under the wait notice), and the clerk hears of a
// server out of reach once, however the answer arrives.
TEST_F(OfficeTest, TheServerIsReachedOffTheThreadAndAUseMeanwhileWaitsForTheAnswer)
{
    restartWith(onServer);
    int waits = 0;
    int done = 0;
    const desk::Office::Busy busy = [&waits](const std::function<void()>& step) {
        ++waits;
        step();
    };
    office->connect(busy, [&done] { ++done; });
    EXPECT_TRUE(office->connecting());
    EXPECT_TRUE(keeper->connecting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return done == 1; }, 8000));
    EXPECT_TRUE(keeper->reg().isOpen());
    EXPECT_FALSE(office->connecting());
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(clerk.errors, QStringList());

    desk::OfficeSettings away = onServer;
    away.host = dir.filePath(QStringLiteral("sin-servidor"));
    ASSERT_TRUE(QDir().mkpath(away.host));
    restartWith(away);
    done = 0;
    office->connect(busy, [&done] { ++done; });
    keeper->open(); // "Buscar persona" before the answer
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(keeper->reg().isOpen());
    QTest::qWait(200);
    ASSERT_EQ(clerk.errors.size(), 1);
    EXPECT_TRUE(clerk.errors.first().startsWith(
        QStringLiteral("No se puede llegar al registro de la oficina (postgresql://%1@%2:")
            .arg(away.user, away.host)))
        << clerk.errors.first().toStdString();
    EXPECT_EQ(done, 1);
    keeper->open(); // a later use within the pause: not told again
    EXPECT_EQ(clerk.errors.size(), 1);
}

// "Copiar el registro de este equipo a la oficina…" refused, nothing read: not on the office's
// server, no register on this PC, the server out of reach, this PC's register unopenable.
TEST_F(OfficeTest, TheCopyIsRefusedWithoutAServerOrARegisterToCopy)
{
    desk::OfficeSettings away = onServer;
    away.host = dir.filePath(QStringLiteral("sin-servidor"));
    ASSERT_TRUE(QDir().mkpath(away.host));
    desk::OfficeSettings alone = onServer;
    alone.shared = false;
    struct Case {
        const char* name;
        desk::OfficeSettings settings;
        bool localFile;      // a register file on this PC
        bool localReadable;  // ... that opens
        QString errorStart;  // the last error told
        QString informStart; // or what the clerk is told
    };
    const std::vector<Case> cases = {
        {"this PC alone", alone, true, true,
         QStringLiteral("El registro de este equipo se copia al registro de la oficina"), QString()},
        {"no register here", onServer, false, false, QString(),
         QStringLiteral("Este equipo no tiene registro de solicitudes (%1) que copiar.")
             .arg(localRegister())},
        {"server away", away, true, true, QStringLiteral("No se puede llegar al registro de la oficina ("),
         QString()},
        {"register here unopenable", onServer, true, false,
         QStringLiteral("No se pudo abrir el registro de este equipo "), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(localRegister());
        QDir(localRegister()).removeRecursively();
        if (c.localFile && c.localReadable) {
            const auto local = registry::makeSqliteRegister();
            ASSERT_TRUE(local->open(folder()).ok());
        } else if (c.localFile) {
            ASSERT_TRUE(QDir().mkpath(localRegister()));
        }
        restartWith(c.settings);
        office->connect(nullptr);
        clerk.clear();
        int steps = 0;
        desk::Office::Progress progress;
        progress.step = [&steps](int, int) {
            ++steps;
            return true;
        };
        EXPECT_FALSE(office->copyThisComputersRegister(progress, nullptr));
        EXPECT_EQ(steps, 0);
        if (c.errorStart.isEmpty()) {
            EXPECT_EQ(clerk.errors, QStringList());
        } else {
            ASSERT_FALSE(clerk.errors.isEmpty());
            EXPECT_TRUE(clerk.errors.last().startsWith(c.errorStart)) << clerk.errors.last().toStdString();
        }
        EXPECT_EQ(clerk.informed, c.informStart.isEmpty() ? QStringList() : QStringList{c.informStart});
    }
}

} // namespace
