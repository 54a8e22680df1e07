// What every connection to the office's server shares (the register, its package numbers, the
// watch of the other clerks' saves and the dialog's test): how it is made from the settings, the
// meaning of PostgreSQL's errors, and the server's words in a message without the password.
#pragma once

#include "reference/result.h"
#include "register/requestregister.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace registry::pgdialect
{

// The Qt driver.
inline constexpr const char* kDriver = "QPSQL";

// SQLSTATE codes the program tells apart.
inline const QString kLockNotAvailable = QStringLiteral("55P03");
inline const QString kSerializationFailure = QStringLiteral("40001");
inline const QString kDeadlock = QStringLiteral("40P01");
inline const QString kInsufficientPrivilege = QStringLiteral("42501");
inline const QString kDiskFull = QStringLiteral("53100");

// What kind of failure an error is: Busy (a lock not had in time, a collision with another clerk's
// transaction), Io (the server out of reach, the connection lost, the server shutting down or its
// disk full), Other.
reference::FailureKind kindOf(const QSqlError& error);

// A connection named `name` to the server `settings` say, not opened yet (invalid when Qt has no
// PostgreSQL driver). `applicationName`, when given, is how the server lists the session.
QSqlDatabase addConnection(const QString& name, const ServerSettings& settings,
                           const QString& applicationName = QString());

// An error of a connection that did not open, as a connection error whatever the driver said: the
// server out of reach.
QSqlError connectionError(const QSqlError& error);

// The server's (or the driver's) first line, without its level, the password never in it.
QString serverText(const QSqlError& error, const ServerSettings& settings);

// "falta el controlador de PostgreSQL de Qt (paquete libqt6sql6-psql)"
QString missingDriverText();

} // namespace registry::pgdialect
