// What both engines' registers (and the server's package numbers) share in running their
// statements: a prepared statement, its run, the name of a new connection and the failure of a
// register that is not open.
#pragma once

#include "reference/result.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <atomic>

namespace registry
{

inline const QString kQueryFailed = QStringLiteral("No se pudo consultar el registro");

// A number no connection of this process has had before, for the name of a new one.
inline int newConnectionNumber()
{
    static std::atomic<int> count{0};
    return ++count;
}

// A statement, forward only, prepared from one of the engine's statements.
inline QSqlQuery prepared(const QSqlDatabase& db, const QString& statement)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(statement);
    return q;
}

// Runs a statement made by prepared(). The server's driver prepares on the server, which takes the
// tables' locks already: a statement that could not be prepared (a lock that did not come in time)
// is not run, and keeps the error that says why.
inline bool execute(QSqlQuery& q)
{
    return !q.lastError().isValid() && q.exec();
}

template <class T> reference::Result<T> notOpen()
{
    return reference::failure(reference::FailureKind::Other,
                              QStringLiteral("%1: el registro no está abierto.").arg(kQueryFailed));
}

} // namespace registry
