// The register in one SQLite file, `Registro.sqlite`, in the settings' folder, shared by every
// copy of the program started there. Private to the register library: the program reaches it
// through RequestRegister (makeSqliteRegister).
#pragma once

#include "register/requestregister.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace registry
{

class SqliteRegister final : public RequestRegister
{
  public:
    // The version of the schema this program writes: the last of schema/sqlite/<n>.sql.
    static constexpr int kSchemaVersion = 4;

    SqliteRegister();
    ~SqliteRegister() override;
    SqliteRegister(const SqliteRegister&) = delete;
    SqliteRegister& operator=(const SqliteRegister&) = delete;

    reference::Result<OpenedRegister> open(const QString& folder) override;
    bool isOpen() const override;
    QString path() const override { return m_path; }
    void close() override;
    // The dialect's kBusyTimeoutMs unless set.
    void setBusyTimeout(int ms) override { m_busyTimeoutMs = ms; }
    // The same device and inode, its write-ahead journal still the one beside it.
    bool stillAtPath() const override;
    void setReplacedHandler(std::function<void(const QString& message)> handler) override
    {
        m_onReplaced = std::move(handler);
    }
    reference::Result<> followPath() override;

    reference::Result<> recordAll(const std::vector<Entry>& entries) override;
    reference::Result<> remove(const QString& file) override;
    reference::Result<> move(const QString& from, const QString& to, const FileStamp& stamp) override;
    reference::Result<QStringList> filesOfPackage(int year, int number,
                                                  const QString& exceptFile = QString()) const override;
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
    reference::Result<OpenedRegister> openFile(const QString& path);
    // Runs `body` in one write transaction, after followPath(); a failure says `what` and why.
    reference::Result<> write(const QString& what, const std::function<std::optional<QSqlError>()>& body);
    void rememberIdentity();
    std::optional<QSqlError> insert(const Entry& entry);
    static reference::Failure failure(reference::FailureKind kind, const QString& what,
                                      const QString& reason);
    bool searchIndexBehind() const;

    QString m_path;
    QString m_connection;
    QSqlDatabase m_db;
    int m_busyTimeoutMs;
    std::optional<FileIdentity> m_identity;    // of the file opened
    std::optional<FileIdentity> m_walIdentity; // of its write-ahead journal, once opened
    bool m_reopenFailed = false;               // a replaced register could not be opened again
    std::function<void(const QString&)> m_onReplaced;
};

} // namespace registry
