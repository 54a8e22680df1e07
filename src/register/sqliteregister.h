// The register in one SQLite file, `Registro.sqlite`, in the settings' folder, shared by every
// copy of the program started there. Private to the register library: the program reaches it
// through RequestRegister (makeSqliteRegister). What it shares with the server's register is in
// SqlRegister; here are the file (opening, setting aside an unreadable one, following a replaced
// one), its schema, SQLite's errors, the full-text index of the names and the search through it.
#pragma once

#include "register/sqlregister.h"

namespace registry
{

class SqliteRegister final : public SqlRegister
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
    // The dialect's kBusyTimeoutMs unless set.
    void setBusyTimeout(int ms) override { m_busyTimeoutMs = ms; }
    // The same device and inode, its write-ahead journal still the one beside it.
    bool stillAtPath() const override;
    void setReplacedHandler(std::function<void(const QString& message)> handler) override
    {
        m_onReplaced = std::move(handler);
    }
    reference::Result<> followPath() override;
    reference::Result<> updateSearchIndex() const override;

  private:
    reference::Failure failure(const QString& what, const QSqlError& error) const override;
    QString beginStatement() const override;
    QSqlQuery searchQuery(const QStringList& words, int limit) const override;
    void connectionClosed() override;

    reference::Result<OpenedRegister> openFile(const QString& path);
    void rememberIdentity();
    static reference::Failure failureOf(reference::FailureKind kind, const QString& what,
                                        const QString& reason);
    bool searchIndexBehind() const;

    QString m_path;
    int m_busyTimeoutMs;
    std::optional<FileIdentity> m_identity;    // of the file opened
    std::optional<FileIdentity> m_walIdentity; // of its write-ahead journal, once opened
    bool m_reopenFailed = false;               // a replaced register could not be opened again
    std::function<void(const QString&)> m_onReplaced;
};

} // namespace registry
