// The register's write transaction.
#include "register/writetransaction.h"

#include <QSqlQuery>

namespace registry
{

WriteTransaction::WriteTransaction(const QSqlDatabase& db) : m_db(db)
{
    QSqlQuery begin(m_db);
    if (begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        m_open = true;
    else
        m_beginError = begin.lastError();
}

WriteTransaction::~WriteTransaction()
{
    if (m_open)
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
}

std::optional<QSqlError> WriteTransaction::commit()
{
    if (!m_open)
        return m_beginError ? m_beginError : QSqlError(QStringLiteral("no transaction"));
    QSqlQuery commit(m_db);
    if (commit.exec(QStringLiteral("COMMIT"))) {
        m_open = false;
        return std::nullopt;
    }
    return commit.lastError(); // the destructor rolls back
}

} // namespace registry
