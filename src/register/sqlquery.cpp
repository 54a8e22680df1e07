// Statements prepared, bound and run; schema files read.
#include "register/sqlquery.h"

#include <atomic>

namespace registry::sqlquery
{

namespace
{

// Prepares, runs and keeps Qt SQL queries for both engines. A statement goes from prepared() to
// execute(), directly or by way of KeptStatements; schemaStatements() works on text alone and
// needs no connection.
std::atomic<int> connectionCount{0};

} // namespace

QString connectionName(const QString& prefix)
{
    return QStringLiteral("%1-%2").arg(prefix).arg(connectionCount.fetch_add(1));
}

QSqlQuery prepared(const QSqlDatabase& db, const QString& statement)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(statement);
    return q;
}

bool execute(QSqlQuery& q)
{
    return !q.lastError().isValid() && q.exec();
}

std::optional<QSqlError> run(const QSqlDatabase& db, const QString& statement)
{
    QSqlQuery q(db);
    if (q.exec(statement))
        return std::nullopt;
    return q.lastError();
}

QSqlQuery& KeptStatements::get(const QSqlDatabase& db, const QString& statement)
{
    auto found = m_kept.find(statement);
    if (found == m_kept.end())
        found = m_kept.emplace(statement, prepared(db, statement)).first;
    else
        found->second.finish();
    // A map's entries stay in place when others are added, so a reference given out earlier holds
    // until clear().
    return found->second;
}

QStringList schemaStatements(const QString& text)
{
    QStringList statements;
    QString statement;
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("--")))
            continue;
        if (!statement.isEmpty())
            statement += u'\n';
        statement += line;
        // Inside a trigger, lines ending in ";" belong to its body, so just a line "END;" closes
        // it.
        const bool trigger = statement.trimmed().startsWith(QStringLiteral("CREATE TRIGGER"));
        if (trimmed.endsWith(u';') && (!trigger || trimmed == QStringLiteral("END;"))) {
            // Cuts from the last ";" on: "DROP TABLE a;" is kept as "DROP TABLE a".
            statement.chop(statement.size() - statement.lastIndexOf(u';'));
            statements << statement;
            statement.clear();
        }
    }
    return statements;
}

} // namespace registry::sqlquery
