// The register's write transaction.
#include "register/writetransaction.h"

#include <QSqlQuery>

namespace registry
{

WriteTransaction::WriteTransaction(const QSqlDatabase& db, const QString& begin) : m_db(db)
{
    QSqlQuery beginning(m_db);
    if (beginning.exec(begin))
        m_open = true;
    else
        m_beginError = beginning.lastError();
}

WriteTransaction::~WriteTransaction()
{
    // This also runs after a failed COMMIT, since m_open is still set then.
    if (m_open)
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
}

std::optional<QSqlError> WriteTransaction::commit()
{
    // A second commit() after a successful one ends here too, with "no transaction".
    if (!m_open)
        return m_beginError ? m_beginError : QSqlError(QStringLiteral("no transaction"));
    QSqlQuery commit(m_db);
    if (commit.exec(QStringLiteral("COMMIT"))) {
        // Cleared only once COMMIT has succeeded, so that the destructor does not roll back.
        m_open = false;
        return std::nullopt;
    }
    return commit.lastError(); // the destructor rolls back
}

} // namespace registry
