// What both register engines (and the office's package numbers) do with Qt SQL the same way: a
// statement prepared with its values bound, run, and a schema file cut into its statements.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

namespace registry::sqlquery
{

// A name for a new connection: `prefix` and a number no other connection of the program has.
QString connectionName(const QString& prefix);

// A statement prepared on `db`, forward only, its values to be bound by name.
QSqlQuery prepared(const QSqlDatabase& db, const QString& statement);

// Runs a statement made by prepared(). A server's driver prepares on the server, which may take the
// tables' locks already: a statement that could not be prepared (a lock that did not come in time)
// is not run, and keeps the error that says why.
bool execute(QSqlQuery& q);

// Runs `statement`, which binds nothing; why it failed, if it did.
std::optional<QSqlError> run(const QSqlDatabase& db, const QString& statement);

// Statements prepared once on a connection and kept, by their text: a server is asked to prepare
// each once, not at every use. Each use starts from a finished statement, and should end with
// finish(), so that a kept statement holds no rows (nor, on SQLite, a read of its own). Every kept
// one is let go (clear()) before the connection closes or is made again, and after a statement
// failed: it keeps its error.
class KeptStatements
{
  public:
    QSqlQuery& get(const QSqlDatabase& db, const QString& statement);
    void clear() { m_kept.clear(); }

  private:
    std::map<QString, QSqlQuery> m_kept;
};

// The statements of a schema file, each whole, in order: a statement ends with the line that ends
// in ";" (a trigger's with "END;"); lines of comment alone are left out.
QStringList schemaStatements(const QString& text);

} // namespace registry::sqlquery
