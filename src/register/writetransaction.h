// One write transaction on a register connection: begun when made, kept by commit(), and undone
// when it goes out of scope uncommitted: an early return or an exception leaves the register as it
// was. On SQLite it takes the write lock at once (BEGIN IMMEDIATE, the default), so that two copies
// never both read and then both want to write, which SQLite would refuse to one of them instead of
// making it wait; a server's register begins it with its own statement.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <optional>

namespace registry
{

class WriteTransaction
{
  public:
    explicit WriteTransaction(const QSqlDatabase& db,
                              const QString& begin = QStringLiteral("BEGIN IMMEDIATE"));
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    // Why the transaction could not begin; nothing when it did.
    const std::optional<QSqlError>& beginError() const { return m_beginError; }

    // Makes the writes permanent: nothing, or why they could not be (they are undone then).
    std::optional<QSqlError> commit();

  private:
    QSqlDatabase m_db;
    std::optional<QSqlError> m_beginError;
    bool m_open = false;
};

} // namespace registry
