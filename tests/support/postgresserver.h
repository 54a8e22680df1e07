// A throwaway PostgreSQL server for the tests of the register's server engine: a cluster made with
// Debian's initdb in a temporary folder, listening only on a Unix socket there, with fsync off,
// stopped and removed at the end. One server per test program (server()), a fresh
// database per test, copied from a prepared one that holds pg_trgm.
//
// The server binaries missing make the tests fail with a message naming the packages: they are
// never skipped. initdb refuses to run as the superuser: then the server runs as the system user
// `postgres` (Debian's server package makes it), through runuser and setpriv. The server is the
// test program's child and stops with it, also when the program crashes or is killed.
#pragma once

#include "register/requestregister.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace pgtest
{

class PostgresServer
{
  public:
    static inline const QString kBinaries = QStringLiteral("/usr/lib/postgresql/15/bin");
    static inline const QString kSuperuser = QStringLiteral("ostrevia");
    static constexpr int kPort = 54329;

    PostgresServer() = default;
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Makes the cluster and starts the server; why not, when it could not.
    QString start();
    // Stops the server (fast: open connections are closed) and removes its folder.
    void stop();
    bool running() const { return m_running; }
    // Stops the server as a crash would (pg_ctl -m immediate), keeping its data; why not.
    QString stopImmediately();
    // Starts the server stopped by stopImmediately() again, on the same data; why not.
    QString startAgain();

    // The folder of the server's socket.
    QString socketFolder() const { return m_dir ? m_dir->path() : QString(); }

    // A new empty database with pg_trgm, for one test; its name, or nothing (and `why`) on failure.
    QString freshDatabase(QString* why);
    // Runs `statement` as the superuser in `database`; the error's text, or nothing.
    QString execute(const QString& database, const QString& statement) const;

    // Makes the role `user` (when missing) with `password` and has the server ask that role for it
    // (every other role still gets in without one); the error's text, or nothing.
    QString requirePassword(const QString& user, const QString& password);

    // The settings that reach `database` as `user` (the superuser unless given).
    registry::ServerSettings settings(const QString& database, const QString& user = kSuperuser) const;

    // Why the last start failed, or nothing.
    const QString& startError() const { return m_startError; }

  private:
    // Starts the postmaster on the cluster made and waits until it answers; why not.
    QString launch();
    // Runs a server binary (as `postgres` for the superuser); its output when it fails.
    QString run(const QString& binary, const QStringList& arguments, int timeoutMs) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_server; // the postmaster, this program's child
    bool m_running = false;
    bool m_asPostgresUser = false;
    int m_databases = 0;
    QString m_startError;
};

// The test program's one server, started by the first test that needs it (a program run for
// SQLite's cases alone never makes a cluster) and stopped by the test program's end (registermain's
// test environment, or the benchmark's main).
PostgresServer& server();

} // namespace pgtest
