// Connections to the office's server and the meaning of its errors.
#include "register/postgresdialect.h"

#include <QRegularExpression>
#include <QStringList>

namespace registry::pgdialect
{

using reference::FailureKind;

// The Busy codes are tested first, so a lock timeout or a deadlock stays Busy whatever type the
// driver gave the error. 57P01 gives Io, 42501 gives Other.
FailureKind kindOf(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    if (code == kLockNotAvailable || code == kSerializationFailure || code == kDeadlock)
        return FailureKind::Busy;
    // No SQLSTATE: the driver lost the server (or never reached it); class 08 is the connection's,
    // 57P the server shutting down.
    if (error.type() == QSqlError::ConnectionError || code.isEmpty() ||
        code.startsWith(QStringLiteral("08")) || code.startsWith(QStringLiteral("57P")) || code == kDiskFull)
        return FailureKind::Io;
    return FailureKind::Other;
}

// Qt keeps the connection in its global list under `name`; the caller opens it and later removes
// it by that name.
QSqlDatabase addConnection(const QString& name, const ServerSettings& settings,
                           const QString& applicationName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(kDriver), name);
    if (!db.isValid())
        return db;
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    // serverConnectOptions gives at least connect_timeout, so the ";" put before application_name
    // stands between two options.
    QString options = serverConnectOptions(settings);
    if (!applicationName.isEmpty())
        options += QStringLiteral(";application_name=%1").arg(applicationName);
    db.setConnectOptions(options);
    return db;
}

// With the type forced, kindOf answers Io even for a code such as 28P01, a wrong password, which
// it would otherwise call Other.
QSqlError connectionError(const QSqlError& error)
{
    return {error.driverText(), error.databaseText(), QSqlError::ConnectionError, error.nativeErrorCode()};
}

// "FATAL:  no such base\nDETAIL: x" comes out as "no such base"; the password is masked last, on
// the line that is kept.
QString serverText(const QSqlError& error, const ServerSettings& settings)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    text = text.section(u'\n', 0, 0).trimmed();
    static const QRegularExpression level(QStringLiteral("^(ERROR|FATAL|PANIC):\\s*"));
    text.remove(level);
    if (!settings.password.isEmpty())
        text.replace(settings.password, QStringLiteral("****"));
    return text;
}

QString missingDriverText()
{
    return QStringLiteral("falta el controlador de PostgreSQL de Qt (paquete libqt6sql6-psql)");
}

} // namespace registry::pgdialect
