// The register on a PostgreSQL server shared by an office: the same tables, keys and answers as the
// SQLite register, reached through Qt's QPSQL driver. Private to the register library: the program
// reaches it through RequestRegister (makePostgresRegister).
#pragma once

#include "register/requestregister.h"

#include <QSqlDatabase>
#include <QSqlError>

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

class PostgresRegister final : public RequestRegister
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
    void close() override;
    // Also for the open connection.
    void setBusyTimeout(int ms) override;
    bool stillAtPath() const override { return true; }
    void setReplacedHandler(std::function<void(const QString& message)> /*handler*/) override {}
    reference::Result<> followPath() override { return {}; }

    reference::Result<> recordAll(const std::vector<Entry>& entries) override;
    reference::Result<> remove(const QString& file) override;
    reference::Result<> move(const QString& from, const QString& to, const FileStamp& stamp) override;
    reference::Result<QStringList> filesOfPackage(int year, int number,
                                                  const QString& exceptFile = QString()) const override;
    // The trigram indexes follow every write: nothing is left for later.
    reference::Result<> updateSearchIndex() const override;
    reference::Result<std::vector<PersonHit>> search(const QString& text,
                                                     int limit = kDefaultSearchLimit) const override;
    reference::Result<std::vector<PackageRow>> packagesOfYear(int year) const override;
    reference::Result<std::optional<EarlierSending>>
    personSentBefore(const QString& identifier, const QDateTime& since,
                     const QString& exceptFile = QString()) const override;
    reference::Result<std::optional<PackageUse>>
    packageUsed(int year, int number, const QString& exceptFile = QString()) const override;
    reference::Result<std::vector<int>> packageNumbersOfYear(int year) const override;
    reference::Result<std::optional<FileStamp>> stampOf(const QString& file) const override;
    reference::Result<std::optional<RegisteredRequest>> requestOf(const QString& file) const override;
    reference::Result<int> requestCount() const override;
    reference::Result<QStringList> files() const override;

  private:
    // Runs `body` in one transaction; a failure says `what` and why.
    reference::Result<> write(const QString& what, const std::function<std::optional<QSqlError>()>& body);
    std::optional<QSqlError> insert(const Entry& entry);
    // The busy timeout, and the server's notices kept out of the program's output.
    std::optional<QSqlError> applyConnectionSettings() const;
    // The schema brought up to this program's version, in one transaction per step; why not.
    std::optional<reference::Failure> migrate();
    // A failure for the clerk: `what`, and why in Spanish, the password never in it.
    reference::Failure failure(const QString& what, const QSqlError& error) const;
    template <class T> reference::Result<T> queryFailed(const QSqlError& error) const;
    // After a connection was lost, connects again before the next statement; false when it cannot.
    bool reconnected() const;

    ServerSettings m_settings;
    QString m_path;
    QString m_connection;
    mutable QSqlDatabase m_db;
    int m_busyTimeoutMs = kBusyTimeoutMs;
    mutable bool m_lost = false; // the last statement found the connection gone
};

} // namespace registry
