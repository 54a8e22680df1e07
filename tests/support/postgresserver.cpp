// The throwaway PostgreSQL server of the register's tests.
#include "support/postgresserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

#include <pwd.h>
#include <unistd.h>

namespace pgtest
{

namespace
{

// Runs a private PostgreSQL cluster in a temporary folder, reached through a Unix socket. `start`
// creates and configures the cluster, launches it and prepares a template database;
// `freshDatabase` and `requirePassword` call it themselves. `stopImmediately` and `startAgain`
// take the server down and up over the same data, while `stop` also deletes the folder. Steps
// report failure as text, empty for success, except `freshDatabase`, which returns a name and puts
// the reason in `why`. `m_running` and `m_dir` tell the methods which of these states they are in.
constexpr const char* kTemplate = "plantilla";
constexpr int kStartTimeoutMs = 60000;

QString binary(const QString& name)
{
    return QDir(PostgresServer::kBinaries).filePath(name);
}

} // namespace

PostgresServer::~PostgresServer()
{
    stop();
}

// Waits for a server tool to end and returns its combined output only on failure. Under root the
// tool goes through runuser, where "--" ends runuser's own options so that the rest reach the
// tool.
QString PostgresServer::run(const QString& name, const QStringList& arguments, int timeoutMs) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (m_asPostgresUser)
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                             QStringLiteral("--"), binary(name)} +
                                                     arguments);
    else
        process.start(binary(name), arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return QStringLiteral("%1 did not finish: %2").arg(name, process.errorString());
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(name, QString::fromLocal8Bit(process.readAll()));
    return {};
}

// Does nothing while the server runs. After `stopImmediately`, call `startAgain` before this or
// `freshDatabase`: with `m_running` false, this would replace `m_dir` and its data with an empty
// cluster.
QString PostgresServer::start()
{
    if (m_running)
        return {};
    if (!m_startError.isEmpty())
        return m_startError; // tried once in this program
    const auto fail = [this](const QString& why) {
        m_startError = why;
        return why;
    };
    if (!QFileInfo(binary(QStringLiteral("initdb"))).isExecutable() ||
        !QFileInfo(binary(QStringLiteral("pg_ctl"))).isExecutable())
        return fail(QStringLiteral("The PostgreSQL 15 server is not installed (no %1): install postgresql-15 "
                                   "and postgresql-contrib (scripts/deps.sh test).")
                        .arg(binary(QStringLiteral("initdb"))));
    m_dir = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("pg-XXXXXX")));
    // The check below leaves 91 bytes for the folder's path: 91 + 16 is 107 and passes, 92 + 16 is
    // 108 and is refused.
    if (!m_dir->isValid())
        return fail(QStringLiteral("No temporary folder for the server: %1").arg(m_dir->errorString()));
    // A Unix socket's path holds at most 107 bytes.
    if (QFile::encodeName(m_dir->path()).size() + 16 > 107)
        return fail(
            QStringLiteral("The temporary folder %1 is too long a path for the server's socket: set TMPDIR "
                           "to a shorter one.")
                .arg(m_dir->path()));
    // initdb refuses the superuser: the cluster then belongs to Debian's `postgres` user.
    m_asPostgresUser = geteuid() == 0;
    // The folder must change hands before initdb runs, because QTemporaryDir opens it to its owner
    // alone and initdb will run as postgres.
    if (m_asPostgresUser) {
        const passwd* postgres = getpwnam("postgres");
        if (postgres == nullptr)
            return fail(
                QStringLiteral("The tests run as root and there is no system user postgres to run the "
                               "test server: run them as an ordinary user."));
        if (chown(QFile::encodeName(m_dir->path()).constData(), postgres->pw_uid, postgres->pw_gid) != 0)
            return fail(QStringLiteral("Cannot give the test server's folder to postgres."));
    }
    // The data gets a subfolder of its own because initdb wants an empty directory, and the socket
    // and the log live beside it.
    const QString data = QDir(m_dir->path()).filePath(QStringLiteral("datos"));
    if (QString error = run(QStringLiteral("initdb"),
                            {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"),
                             QStringLiteral("-U"), kSuperuser, QStringLiteral("-E"), QStringLiteral("UTF8"),
                             QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")},
                            kStartTimeoutMs);
        !error.isEmpty())
        return fail(error);
    // Only the socket in the folder; nothing written to disk for safety.
    const QString settings =
        QStringLiteral("\nlisten_addresses = ''\nunix_socket_directories = '%1'\nport = %2\n"
                       "fsync = off\nfull_page_writes = off\nsynchronous_commit = off\n")
            .arg(m_dir->path())
            .arg(kPort);
    // Appending is enough to override what initdb wrote, since PostgreSQL takes the last value
    // given for a setting.
    QFile conf(QDir(data).filePath(QStringLiteral("postgresql.conf")));
    if (!conf.open(QIODevice::Append) || conf.write(settings.toUtf8()) < 0)
        return fail(QStringLiteral("Cannot write the test server's postgresql.conf"));
    conf.close();
    if (const QString error = launch(); !error.isEmpty())
        return fail(error);
    // The database every test's own is copied from.
    if (const QString error = execute(QStringLiteral("postgres"),
                                      QStringLiteral("CREATE DATABASE %1").arg(QLatin1String(kTemplate)));
        !error.isEmpty())
        return fail(error);
    // Installed once here, the extension comes along in each copy made by `freshDatabase`.
    // PostgreSQL refuses to copy a template that has sessions open, so nothing may stay connected
    // to it; `execute` closes its connection before returning.
    if (const QString error = execute(QLatin1String(kTemplate), QStringLiteral("CREATE EXTENSION pg_trgm"));
        !error.isEmpty())
        return fail(QStringLiteral("pg_trgm: %1 (install postgresql-contrib)").arg(error));
    return {};
}

QString PostgresServer::launch()
{
    const QString data = QDir(m_dir->path()).filePath(QStringLiteral("datos"));
    // The server is this program's child, told to stop fast (SIGINT) when the program ends however
    // it ends: a test program that crashes or is killed leaves no server running.
    const QString log = QDir(m_dir->path()).filePath(QStringLiteral("servidor.log"));
    m_server = std::make_unique<QProcess>();
    // The server speaks its own language (English here), never the one the test program asked
    // for its client library: what the server says is the same under any locale the tests run in.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("LANGUAGE"));
    m_server->setProcessEnvironment(environment);
    m_server->setStandardOutputFile(log);
    m_server->setStandardErrorFile(log, QIODevice::Append);
    if (m_asPostgresUser) {
        // setpriv switches the user first and then sets the death signal, which Linux clears when
        // a process changes user. It then becomes postgres in place, so `m_server` stays the
        // server's own process.
        m_server->start(QStringLiteral("setpriv"),
                        {QStringLiteral("--reuid=postgres"), QStringLiteral("--regid=postgres"),
                         QStringLiteral("--init-groups"), QStringLiteral("--pdeathsig=INT"),
                         binary(QStringLiteral("postgres")), QStringLiteral("-D"), data});
    } else {
        // Runs in the child between fork and exec, where little more than plain system calls is
        // allowed; the setting survives the exec.
        m_server->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGINT); });
        m_server->start(binary(QStringLiteral("postgres")), {QStringLiteral("-D"), data});
    }
    const auto serverLog = [&log]() {
        QFile text(log);
        return text.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(text.readAll()) : QString();
    };
    if (!m_server->waitForStarted(kStartTimeoutMs))
        return QStringLiteral("The test server did not start: %1").arg(m_server->errorString());
    // Set before the server has answered, because `stop` shuts nothing down while this is false
    // and the loop below relies on it when giving up.
    m_running = true;
    // Ready once it answers.
    QDeadlineTimer deadline(kStartTimeoutMs);
    for (QString error = execute(QStringLiteral("postgres"), QStringLiteral("SELECT 1")); !error.isEmpty();
         error = execute(QStringLiteral("postgres"), QStringLiteral("SELECT 1"))) {
        if (m_server->state() != QProcess::Running || deadline.hasExpired()) {
            // The log is read before `stop`, which deletes the folder holding it.
            QString why = QStringLiteral("The test server did not answer: %1\n%2").arg(error, serverLog());
            stop();
            return why;
        }
        QThread::msleep(50);
    }
    return {};
}

// Ends the server without a checkpoint, as a crash would, so the next launch has to recover from
// its log. The folder stays for `startAgain`, and `m_running` becomes false even if pg_ctl failed,
// since destroying the QProcess kills a server still alive.
QString PostgresServer::stopImmediately()
{
    if (!m_running || !m_dir)
        return QStringLiteral("the server is not running");
    QString failed =
        run(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), QDir(m_dir->path()).filePath(QStringLiteral("datos")),
             QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
            kStartTimeoutMs);
    if (m_server)
        m_server->waitForFinished(kStartTimeoutMs);
    m_running = false;
    m_server.reset();
    return failed;
}

QString PostgresServer::startAgain()
{
    if (m_running)
        return {};
    if (!m_dir)
        return QStringLiteral("the server was never started");
    return launch();
}

void PostgresServer::stop()
{
    if (m_running && m_dir) {
        const QString failed =
            run(QStringLiteral("pg_ctl"),
                {QStringLiteral("-D"), QDir(m_dir->path()).filePath(QStringLiteral("datos")),
                 QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")},
                kStartTimeoutMs);
        // If pg_ctl already failed, the server is killed at once instead of being waited for
        // another 60 seconds.
        if (m_server && (!failed.isEmpty() || !m_server->waitForFinished(kStartTimeoutMs))) {
            m_server->kill();
            m_server->waitForFinished();
        }
    }
    m_running = false;
    m_server.reset();
    // Last, so that the folder is deleted after the server writing in it has gone.
    m_dir.reset();
}

QString PostgresServer::execute(const QString& database, const QString& statement) const
{
    const QString connection = QStringLiteral("pgtest-admin");
    QString error;
    {
        // The connection and its query must be gone before removeDatabase, or Qt warns that the
        // connection is still in use; this block ends their lives, and `error` outside it keeps
        // the text. The connection's name is fixed, so calls must not overlap.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(socketFolder());
        db.setPort(kPort);
        db.setDatabaseName(database);
        db.setUserName(kSuperuser);
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(statement))
                error = q.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return error.isEmpty() ? QString() : statement + QStringLiteral(": ") + error;
}

QString PostgresServer::freshDatabase(QString* why)
{
    const QString error = start();
    QString name;
    if (error.isEmpty()) {
        // Counts up within the program, giving registro_1, then registro_2, so tests do not share
        // a database. A number is spent even when the creation fails.
        name = QStringLiteral("registro_%1").arg(++m_databases);
        if (const QString failed =
                execute(QStringLiteral("postgres"),
                        QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, QLatin1String(kTemplate)));
            !failed.isEmpty()) {
            if (why)
                *why = failed;
            return {};
        }
    } else if (why) {
        *why = error;
    }
    return name;
}

QString PostgresServer::requirePassword(const QString& user, const QString& password)
{
    if (QString error = start(); !error.isEmpty())
        return error;
    // Names and texts are quoted by doubling their own quote mark: a user a"b becomes "a""b", a
    // password o'k becomes o''k. The copies are needed because replace changes the string it is
    // called on.
    const QString role = QStringLiteral("\"%1\"").arg(QString(user).replace(u'"', QStringLiteral("\"\"")));
    const QString literal = QString(password).replace(u'\'', QStringLiteral("''"));
    // CREATE ROLE has no IF NOT EXISTS, hence the block. A second call for the same user keeps the
    // role and just sets the new password.
    QString error =
        execute(QStringLiteral("postgres"),
                QStringLiteral("DO $$BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') "
                               "THEN CREATE ROLE %2 LOGIN; END IF; END$$")
                    .arg(QString(user).replace(u'\'', QStringLiteral("''")), role));
    // Both texts go in through one arg call, so a password that itself holds %1 or %2 is not
    // filled in again.
    if (error.isEmpty())
        error = execute(QStringLiteral("postgres"),
                        QStringLiteral("ALTER ROLE %1 PASSWORD '%2'").arg(role, literal));
    if (!error.isEmpty())
        return error;
    // The first line that matches decides: this role's line goes before the others.
    QFile hba(QDir(m_dir->path()).filePath(QStringLiteral("datos/pg_hba.conf")));
    if (!hba.open(QIODevice::ReadOnly))
        return hba.errorString();
    const QByteArray lines = hba.readAll();
    hba.close();
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return hba.errorString();
    // Without this line in front, initdb's trust rule would match first and let the role in with
    // no password. Other roles keep that rule, which `execute` depends on since it gives no
    // password. Closing the file comes before the reload so that the server reads it complete.
    hba.write("local all " + role.toUtf8() + " scram-sha-256\n" + lines);
    hba.close();
    return execute(QStringLiteral("postgres"), QStringLiteral("SELECT pg_reload_conf()"));
}

// Describes a connection without opening one or starting the server; a database from
// `freshDatabase` is already running behind it.
registry::ServerSettings PostgresServer::settings(const QString& database, const QString& user) const
{
    registry::ServerSettings settings;
    settings.host = socketFolder();
    settings.port = kPort;
    settings.database = database;
    settings.user = user;
    return settings;
}

// Created on first use and shared by the whole test program, so initdb is paid for once; its
// destructor stops the server at a normal exit.
PostgresServer& server()
{
    static PostgresServer instance;
    return instance;
}

} // namespace pgtest
