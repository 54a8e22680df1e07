// The register on a PostgreSQL server shared by an office: the same tables, keys and answers as the
// SQLite register, reached through Qt's QPSQL driver. Private to the register library: the program
// reaches it through RequestRegister (makePostgresRegister). What it shares with the SQLite register
// is in SqlRegister; here are the connection (made again after the server dropped it), the schema's
// steps, the server's errors, the record lock, the notice to the other clerks and the search's
// statement.
#pragma once

#include "register/sqlregister.h"

namespace registry
{

// The schema's files, schema/postgresql/NNN-*.sql in the program's resources: the first makes a
// register at version NNN from nothing; each later one takes version NNN - 1 to NNN.
struct PostgresSchemaStep {
    int version = 0;
    QString file; // the file's name, "004-registro.sql"
    QStringList statements;
};
std::vector<PostgresSchemaStep> postgresSchemaSteps();

class PostgresRegister final : public SqlRegister
{
  public:
    // The version of the schema this program writes: the SQLite register's.
    static constexpr int kSchemaVersion = 4;
    // How long a statement waits for a lock another clerk holds, unless set.
    static constexpr int kBusyTimeoutMs = 10000;

    explicit PostgresRegister(ServerSettings settings);
    ~PostgresRegister() override;
    PostgresRegister(const PostgresRegister&) = delete;
    PostgresRegister& operator=(const PostgresRegister&) = delete;

    // Connects with the settings given at making; `folder` is not used.
    reference::Result<OpenedRegister> open(const QString& folder) override;
    bool isOpen() const override;
    // "postgresql://<user>@<host>:<port>/<database>"
    QString path() const override { return m_path; }
    // Also for the open connection.
    void setBusyTimeout(int ms) override;
    bool stillAtPath() const override { return true; }
    void setReplacedHandler(std::function<void(const QString& message)> /*handler*/) override {}
    reference::Result<> followPath() override { return {}; }
    // The trigram indexes follow every write: nothing is left for later.
    reference::Result<> updateSearchIndex() const override;

  private:
    // A failure for the clerk: `what`, and why in Spanish, the password never in it. An Io one
    // marks the connection lost: the next statement connects again.
    reference::Failure failure(const QString& what, const QSqlError& error) const override;
    QString beginStatement() const override;
    // After a connection was lost, connects again; false when it cannot.
    bool connectionReady() const override;
    bool connectionWasOpen() const override { return !m_lost && m_db.isOpen(); }
    // Two clerks' persons saved in the same second must not take the same ids.
    std::optional<QSqlError> beforeRecording() override;
    // The other clerks' watches hear of the write when it commits (ServerWatch).
    std::optional<QSqlError> beforeCommit() override;
    QSqlQuery searchQuery(const QStringList& words, int limit) const override;
    void connectionClosed() override { m_lost = false; }

    // The busy timeout, and the server's notices kept out of the program's output.
    std::optional<QSqlError> applyConnectionSettings() const;
    // The schema brought up to this program's version, in one transaction per step; why not.
    std::optional<reference::Failure> migrate();

    ServerSettings m_settings;
    QString m_path;
    int m_busyTimeoutMs = kBusyTimeoutMs;
    mutable bool m_lost = false; // the last statement found the connection gone
};

} // namespace registry
