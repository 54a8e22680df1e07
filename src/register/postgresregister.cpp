// The register on a PostgreSQL server: connecting, the schema, the server's errors and the search's
// statement.
#include "register/postgresregister.h"

#include "register/postgresdialect.h"
#include "register/postgresstatements.h"
#include "register/searchtext.h"
#include "register/sqlquery.h"
#include "register/storedvalues.h"
#include "register/writetransaction.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace registry
{

using reference::FailureKind;
using reference::Result;
using sqlquery::execute;
using sqlquery::prepared;
using stored::likePattern;

namespace
{

const QString kSchemaFolder = QStringLiteral(":/ostrevia/register/schema/postgresql");

std::optional<QSqlError> takeLock(const QSqlDatabase& db, qint64 key)
{
    QSqlQuery q = prepared(db, pgsql::kAdvisoryLock);
    q.bindValue(QStringLiteral(":clave"), key);
    if (!execute(q))
        return q.lastError();
    return std::nullopt;
}

} // namespace

std::vector<PostgresSchemaStep> postgresSchemaSteps()
{
    static const QRegularExpression name(QStringLiteral("^(\\d{3})-.*\\.sql$"));
    std::vector<PostgresSchemaStep> steps;
    const QStringList files = QDir(kSchemaFolder).entryList(QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QRegularExpressionMatch match = name.match(file);
        QFile text(QDir(kSchemaFolder).filePath(file));
        if (!match.hasMatch() || !text.open(QIODevice::ReadOnly))
            continue;
        steps.push_back(
            {match.captured(1).toInt(), file, sqlquery::schemaStatements(QString::fromUtf8(text.readAll()))});
    }
    std::sort(steps.begin(), steps.end(),
              [](const PostgresSchemaStep& a, const PostgresSchemaStep& b) { return a.version < b.version; });
    return steps;
}

PostgresRegister::PostgresRegister(ServerSettings settings)
    : SqlRegister({pgsql::kInsertRequest, pgsql::kPackagesOfYear, pgsql::kPackageUsed,
                   pgsql::kPackageNumbersOfYear, true}),
      m_settings(std::move(settings)), m_path(QStringLiteral("postgresql://%1@%2:%3/%4")
                                                  .arg(m_settings.user, m_settings.host)
                                                  .arg(m_settings.port)
                                                  .arg(m_settings.database))
{
}

PostgresRegister::~PostgresRegister()
{
    close();
}

bool PostgresRegister::isOpen() const
{
    // Opened and not closed since: a connection the server dropped is made again when next needed.
    return !m_connection.isEmpty() && m_db.isValid();
}

reference::Failure PostgresRegister::failure(const QString& what, const QSqlError& error) const
{
    const QString text = pgdialect::serverText(error, m_settings);
    const FailureKind kind = pgdialect::kindOf(error);
    const QString code = error.nativeErrorCode();
    QString reason;
    if (kind == FailureKind::Busy) {
        reason = QStringLiteral("otra copia del programa lo tiene ocupado");
    } else if (code == pgdialect::kDiskFull) {
        reason = QStringLiteral("no queda espacio en el disco del servidor");
    } else if (kind == FailureKind::Io) {
        m_lost = true;
        reason = QStringLiteral("no se pudo hablar con el servidor (%1)").arg(text);
    } else if (code == pgdialect::kInsufficientPrivilege) {
        reason = QStringLiteral("el usuario %1 no tiene permiso (%2)").arg(m_settings.user, text);
    } else {
        reason = QStringLiteral("error de la base de datos (%1)").arg(text);
    }
    return reference::failure(kind, QStringLiteral("%1: %2.").arg(what, reason));
}

QString PostgresRegister::beginStatement() const
{
    return QStringLiteral("BEGIN");
}

bool PostgresRegister::connectionReady() const
{
    if (!m_lost && m_db.isOpen())
        return true;
    forgetKeptStatements();
    m_db.close();
    if (!m_db.open())
        return false;
    m_lost = false;
    return !applyConnectionSettings();
}

std::optional<QSqlError> PostgresRegister::applyConnectionSettings() const
{
    QSqlQuery q = prepared(m_db, pgsql::kSetLockTimeout);
    q.bindValue(QStringLiteral(":espera"), QString::number(std::max(1, m_busyTimeoutMs)));
    if (!execute(q))
        return q.lastError();
    QSqlQuery quiet(m_db);
    if (!quiet.exec(pgsql::kQuietNotices))
        return quiet.lastError();
    return std::nullopt;
}

void PostgresRegister::setBusyTimeout(int ms)
{
    m_busyTimeoutMs = ms;
    if (isOpen())
        applyConnectionSettings();
}

reference::Result<OpenedRegister> PostgresRegister::open(const QString& /*folder*/)
{
    close();
    const QString what = QStringLiteral("No se pudo abrir el registro %1").arg(m_path);
    m_connection = sqlquery::connectionName(QStringLiteral("ostrevia-registro-servidor"));
    m_db = pgdialect::addConnection(m_connection, m_settings);
    if (!m_db.isValid()) {
        close();
        return reference::failure(FailureKind::Other,
                                  QStringLiteral("%1: %2.").arg(what, pgdialect::missingDriverText()));
    }
    if (!m_db.open()) {
        // Whatever the driver says, a connection that never opened is the server out of reach.
        const reference::Failure failed = failure(what, pgdialect::connectionError(m_db.lastError()));
        close();
        return failed;
    }
    if (const auto error = applyConnectionSettings()) {
        const reference::Failure failed = failure(what, *error);
        close();
        return failed;
    }
    if (std::optional<reference::Failure> failed = migrate()) {
        close();
        return *failed;
    }
    OpenedRegister opened;
    opened.path = m_path;
    return opened;
}

std::optional<reference::Failure> PostgresRegister::migrate()
{
    const QString what = QStringLiteral("No se pudo abrir el registro %1").arg(m_path);
    const std::vector<PostgresSchemaStep> steps = postgresSchemaSteps();
    int applied = 0; // the version the last step applied here ended at
    for (;;) {
        WriteTransaction transaction(m_db, beginStatement());
        if (transaction.beginError())
            return failure(what, *transaction.beginError());
        // Two clerks opening a new register at once: the second waits and finds it made.
        if (const auto error = takeLock(m_db, pgsql::kSchemaLock))
            return failure(what, *error);
        int version = 0;
        {
            QSqlQuery q(m_db);
            q.setForwardOnly(true);
            if (!q.exec(pgsql::kHasSchema) || !q.next())
                return failure(what, q.lastError());
            if (q.value(0).toBool()) {
                q.finish();
                if (!q.exec(pgsql::kSchemaVersion) || !q.next())
                    return failure(what, q.lastError());
                version = q.value(0).toInt();
            }
        }
        // A step that did not write its version would be applied again and again.
        if (version < applied)
            return reference::failure(
                FailureKind::Other,
                QStringLiteral("%1: el paso %2 del esquema no anotó su versión.").arg(what).arg(applied));
        if (version > kSchemaVersion)
            return reference::failure(
                FailureKind::Newer,
                QStringLiteral("%1: es de una versión más nueva del programa.").arg(what));
        if (version == kSchemaVersion) {
            if (const auto error = transaction.commit())
                return failure(what, *error);
            return std::nullopt;
        }
        const auto step = std::find_if(steps.begin(), steps.end(), [version](const PostgresSchemaStep& s) {
            return version == 0 || s.version == version + 1;
        });
        if (step == steps.end() || step->statements.isEmpty())
            return reference::failure(
                FailureKind::Other,
                QStringLiteral("%1: falta el paso %2 del esquema.").arg(what).arg(version + 1));
        QSqlQuery q(m_db);
        for (const QString& statement : step->statements) {
            if (q.exec(statement))
                continue;
            const QSqlError error = q.lastError();
            if (error.nativeErrorCode() != pgdialect::kInsufficientPrivilege)
                return failure(what, error);
            return reference::failure(
                FailureKind::Other,
                QStringLiteral(
                    "%1: el usuario %2 no tiene permiso para crear las tablas del registro en la base "
                    "%3; quien administre el servidor debe ejecutar en ella el guion %4 del programa "
                    "(o dar ese permiso) antes de usarla.")
                    .arg(what, m_settings.user, m_settings.database, step->file));
        }
        q.finish();
        if (const auto error = transaction.commit())
            return failure(what, *error);
        applied = step->version;
    }
}

std::optional<QSqlError> PostgresRegister::beforeRecording()
{
    QSqlQuery& q = kept(pgsql::kAdvisoryLock);
    q.bindValue(QStringLiteral(":clave"), pgsql::kRecordLock);
    if (!execute(q))
        return q.lastError();
    q.finish();
    return std::nullopt;
}

std::optional<QSqlError> PostgresRegister::beforeCommit()
{
    return sqlquery::run(m_db, QStringLiteral("NOTIFY ostrevia_registro"));
}

reference::Result<> PostgresRegister::updateSearchIndex() const
{
    if (!isOpen())
        return reference::failure(
            FailureKind::Other,
            QStringLiteral("No se pudo poner al día el índice de búsqueda del registro: el "
                           "registro no está abierto."));
    return {};
}

QSqlQuery PostgresRegister::searchQuery(const QStringList& words, int limit) const
{
    // Each word its condition, as the SQLite register finds it: an identifier's beginning; a part
    // of the names of three characters or more (its full-text index reads only the names); a
    // shorter part in the names or in the identifier.
    constexpr int kIndexedWordLength = 3;
    QStringList conditions;
    for (int i = 0; i < words.size(); ++i) {
        if (isIdentifierWord(words[i]))
            conditions << pgsql::kKeyStarts.arg(i);
        else if (words[i].size() >= kIndexedWordLength)
            conditions << pgsql::kNamesHold.arg(i);
        else
            conditions << pgsql::kNamesOrKeyHold.arg(i);
    }
    QSqlQuery q = prepared(m_db, pgsql::kSearch.arg(conditions.join(QStringLiteral(" AND "))));
    for (int i = 0; i < words.size(); ++i) {
        if (isIdentifierWord(words[i])) {
            QString prefix = likePattern(identifierKey(words[i]));
            prefix.remove(0, 1); // the key's beginning: no "%" before it
            q.bindValue(QStringLiteral(":clave%1").arg(i), prefix);
        } else {
            q.bindValue(QStringLiteral(":parte%1").arg(i), likePattern(words[i]));
            if (words[i].size() < kIndexedWordLength)
                q.bindValue(QStringLiteral(":parte_clave%1").arg(i), likePattern(words[i]));
        }
    }
    q.bindValue(QStringLiteral(":limite"), limit);
    return q;
}

std::unique_ptr<RequestRegister> makePostgresRegister(const ServerSettings& settings)
{
    return std::make_unique<PostgresRegister>(settings);
}

QString serverConnectOptions(const ServerSettings& settings)
{
    QStringList options{
        QStringLiteral("connect_timeout=%1").arg(std::max(1, settings.connectTimeoutSeconds))};
    if (!settings.sslMode.isEmpty())
        options << QStringLiteral("sslmode=%1").arg(settings.sslMode);
    if (!settings.caFile.isEmpty())
        options << QStringLiteral("sslrootcert=%1").arg(settings.caFile);
    return options.join(u';');
}

reference::Result<QString> probeServer(const ServerSettings& settings)
{
    const QString connection = sqlquery::connectionName(QStringLiteral("ostrevia-prueba-servidor"));
    reference::Result<QString> outcome;
    {
        QSqlDatabase db = pgdialect::addConnection(connection, settings);
        const auto failed = [&settings](const QSqlError& error) {
            return reference::failure(
                FailureKind::Io,
                QStringLiteral("No se pudo conectar: %1").arg(pgdialect::serverText(error, settings)));
        };
        if (!db.isValid()) {
            outcome = reference::failure(FailureKind::Other,
                                         QStringLiteral("Falta el controlador de PostgreSQL de Qt (paquete "
                                                        "libqt6sql6-psql)."));
        } else {
            if (!db.open()) {
                outcome = failed(db.lastError());
            } else {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                if (!q.exec(QStringLiteral("SHOW server_version")) || !q.next()) {
                    outcome = failed(q.lastError());
                } else {
                    const QString version = q.value(0).toString().section(u' ', 0, 0);
                    int schema = 0;
                    q.finish();
                    if (q.exec(pgsql::kHasSchema) && q.next() && q.value(0).toBool()) {
                        q.finish();
                        if (q.exec(pgsql::kSchemaVersion) && q.next())
                            schema = q.value(0).toInt();
                    }
                    QString state;
                    if (schema == 0)
                        state =
                            QStringLiteral("la base de datos aún no tiene el registro (se crea al aceptar, "
                                           "si el usuario tiene permiso)");
                    else if (schema > PostgresRegister::kSchemaVersion)
                        state = QStringLiteral("el registro es de una versión más nueva del programa");
                    else
                        state = QStringLiteral("el registro está preparado");
                    outcome = QStringLiteral("Conexión correcta con PostgreSQL %1: %2.").arg(version, state);
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return outcome;
}

} // namespace registry
