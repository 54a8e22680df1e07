// The register in SQLite: opening, setting aside an unreadable one, following a replaced one, the
// schema, the full-text index of the names and the search's statement.
#include "register/sqliteregister.h"

#include "reference/identifiertypes.h"
#include "register/searchtext.h"
#include "register/sqlitedialect.h"
#include "register/sqliteschema.h"
#include "register/sqlitestatements.h"
#include "register/sqlquery.h"
#include "register/sqlstatements.h"
#include "register/storedvalues.h"
#include "register/writetransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QSqlQuery>
#include <QVariant>

#include <variant>

namespace registry
{

using reference::Result;
using sqlquery::prepared;
using stored::likePattern;

namespace
{

// How long a copy waits for another that is opening the same register.
constexpr int kOpenLockWaitMs = 15000;

// The schema version whose step computes the persons' keys again, as searchForm makes them now,
// before its statements run.
constexpr int kRekeyVersion = 3;

QString setAsideName(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".ilegible-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".ilegible-%1-%2").arg(stamp).arg(n);
    return aside;
}

using reference::FailureKind;

// What kind of failure an SQLite error is, for a caller that branches: another connection holding
// the database (busy, locked), the system failing to read or write it, or anything else.
FailureKind kindOf(const QSqlError& error)
{
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xff;
    if (!numeric)
        return FailureKind::Other;
    switch (code) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return FailureKind::Busy;
    case 8:  // SQLITE_READONLY
    case 10: // SQLITE_IOERR
    case 13: // SQLITE_FULL
    case 14: // SQLITE_CANTOPEN
        return FailureKind::Io;
    default:
        return FailureKind::Other;
    }
}

// A statement that failed, with how.
struct Failed {
    QString reason;
    bool unreadable = false;
    FailureKind kind = FailureKind::Other;
};

Failed failedWith(const QSqlError& error)
{
    return {dialect::reason(error), dialect::isUnreadable(error), kindOf(error)};
}

} // namespace

SqliteRegister::SqliteRegister()
    : SqlRegister({sql::kInsertRequest, sqlite::kPackagesOfYear, sqlite::kPackageUsed,
                   sqlite::kPackageNumbersOfYear, false}),
      m_busyTimeoutMs(dialect::kBusyTimeoutMs)
{
}

SqliteRegister::~SqliteRegister()
{
    close();
}

bool SqliteRegister::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

void SqliteRegister::connectionClosed()
{
    m_identity.reset();
    m_walIdentity.reset();
}

void SqliteRegister::rememberIdentity()
{
    m_identity = fileIdentity(m_path);
    m_walIdentity = fileIdentity(m_path + dialect::companionSuffixes().constFirst());
}

bool SqliteRegister::stillAtPath() const
{
    if (!isOpen() || !m_identity)
        return true;
    if (fileIdentity(m_path) != m_identity)
        return false;
    // The journal is kept while any copy has the register open: gone, or another file, means it
    // was removed with the register's other files, or a copy restored over them.
    return !m_walIdentity ||
           fileIdentity(m_path + dialect::companionSuffixes().constFirst()) == m_walIdentity;
}

reference::Result<> SqliteRegister::followPath()
{
    if (m_path.isEmpty() || (isOpen() && stillAtPath()) || (!isOpen() && !m_reopenFailed))
        return {};
    const QString path = m_path;
    // SQLite leaves the journal of a database that was moved away in place (it checkpoints only a
    // file still at its path): beside a file put in its place, that journal would bring back the
    // pages of the register it belonged to. It is this connection's own, so it goes with it.
    const QString wal = path + dialect::companionSuffixes().constFirst();
    const bool staleJournal = isOpen() && m_walIdentity && fileIdentity(wal) == m_walIdentity;
    close();
    if (staleJournal) {
        for (const QString& suffix : dialect::companionSuffixes())
            QFile::remove(path + suffix);
    }
    const reference::Result<OpenedRegister> opened = open(QFileInfo(path).absolutePath());
    m_reopenFailed = !opened.ok();
    if (!opened.ok())
        return opened.failed;
    if (m_onReplaced) {
        QString message = replacedMessage(path);
        if (!opened.value.setAside.isEmpty())
            message += QLatin1Char('\n') + opened.value.setAsideMessage();
        m_onReplaced(message);
    }
    return {};
}

reference::Failure SqliteRegister::failureOf(FailureKind kind, const QString& what, const QString& reason)
{
    return reference::failure(kind, QStringLiteral("%1: %2.").arg(what, reason));
}

reference::Failure SqliteRegister::failure(const QString& what, const QSqlError& error) const
{
    return failureOf(kindOf(error), what, dialect::reason(error));
}

QString SqliteRegister::beginStatement() const
{
    return QStringLiteral("BEGIN IMMEDIATE");
}

reference::Result<OpenedRegister> SqliteRegister::open(const QString& folder)
{
    close();
    QDir().mkpath(folder);
    m_path = QDir(folder).filePath(kFileName);
    // Two copies starting at once must not both set aside the same file, or both create tables.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(kOpenLockWaitMs) && lock.error() == QLockFile::LockFailedError)
        return failureOf(FailureKind::Busy, QStringLiteral("No se pudo abrir el registro %1").arg(m_path),
                         QStringLiteral("otra copia del programa lo tiene ocupado"));
    return openFile(m_path);
}

namespace
{

// Computes the identifier key and the names' search text of every person again, inside the
// migration's transaction; the error of the statement that failed, if any.
std::optional<QSqlError> rekeyPersons(const QSqlDatabase& db)
{
    struct Keys {
        qint64 id;
        QString clave;
        QString busqueda;
    };
    std::vector<Keys> changed;
    {
        QSqlQuery q = prepared(db, sqlite::kPersonsForRekey);
        if (!q.exec())
            return q.lastError();
        while (q.next()) {
            Keys keys{q.value(0).toLongLong(), identifierKey(q.value(1).toString()),
                      namesSearchText(q.value(2).toString(), q.value(3).toString(), q.value(4).toString())};
            if (keys.clave != q.value(5).toString() || keys.busqueda != q.value(6).toString())
                changed.push_back(std::move(keys));
        }
        if (q.lastError().isValid())
            return q.lastError();
    }
    QSqlQuery q = prepared(db, sqlite::kRekeyPerson);
    for (const Keys& keys : changed) {
        q.bindValue(QStringLiteral(":clave"), keys.clave);
        q.bindValue(QStringLiteral(":busqueda"), keys.busqueda);
        q.bindValue(QStringLiteral(":id"), keys.id);
        if (!q.exec())
            return q.lastError();
    }
    return std::nullopt;
}

// The schema version of `db`, read inside the caller's transaction, after the whole catalog: a
// damaged one shows here rather than later.
std::variant<int, QSqlError> schemaVersionOf(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(sqlite::kSchemaVersion) || !q.next())
        return q.lastError();
    const int version = q.value(0).toInt();
    q.finish();
    if (!q.exec(sqlite::kCatalogSize) || !q.next())
        return q.lastError();
    return version;
}

// Brings the schema of `db` up to this program's version, one step (one file of schema/sqlite/)
// per write transaction, so that a copy opening the register at the same moment finds every step
// either untouched or complete.
std::optional<Failed> migrateSchema(const QSqlDatabase& db)
{
    for (;;) {
        WriteTransaction transaction(db);
        if (transaction.beginError())
            return failedWith(*transaction.beginError());
        const std::variant<int, QSqlError> read = schemaVersionOf(db);
        if (const auto* error = std::get_if<QSqlError>(&read))
            return failedWith(*error);
        const int version = std::get<int>(read);
        if (version > SqliteRegister::kSchemaVersion)
            return Failed{QStringLiteral("es de una versión más nueva del programa"), false,
                          FailureKind::Newer};
        if (version == SqliteRegister::kSchemaVersion)
            return std::nullopt;
        const int next = version + 1;
        if (next == kRekeyVersion) {
            if (const auto error = rekeyPersons(db))
                return failedWith(*error);
        }
        const QStringList statements = sqliteSchemaStep(next);
        if (statements.isEmpty())
            return Failed{QStringLiteral("falta el paso %1 del esquema").arg(next)};
        QSqlQuery q(db);
        for (const QString& statement : statements) {
            if (!q.exec(statement))
                return failedWith(q.lastError());
        }
        q.finish();
        // Each file ends by setting its own version.
        const std::variant<int, QSqlError> reached = schemaVersionOf(db);
        if (const auto* error = std::get_if<QSqlError>(&reached))
            return failedWith(*error);
        if (std::get<int>(reached) != next)
            return Failed{QStringLiteral("el paso %1 del esquema no llega a su versión").arg(next)};
        if (const auto error = transaction.commit())
            return failedWith(*error);
    }
}

} // namespace

reference::Result<OpenedRegister> SqliteRegister::openFile(const QString& path)
{
    OpenedRegister outcome;
    outcome.path = path;
    const QString what = QStringLiteral("No se pudo abrir el registro %1").arg(path);

    // Opens the connection and brings the schema up to date; what failed, if anything.
    const auto connect = [this, &path]() -> std::optional<Failed> {
        m_connection = sqlquery::connectionName(QStringLiteral("ostrevia-registro"));
        m_db = QSqlDatabase::addDatabase(QString::fromLatin1(dialect::kDriver), m_connection);
        if (!m_db.isValid())
            return Failed{QStringLiteral("falta el controlador SQLite de Qt (paquete libqt6sql6-sqlite)")};
        m_db.setDatabaseName(path);
        m_db.setConnectOptions(dialect::connectOptions(m_busyTimeoutMs));
        if (!m_db.open())
            return failedWith(m_db.lastError());
        for (const QString& statement : dialect::connectionSettings()) {
            QSqlQuery q(m_db);
            if (!q.exec(statement))
                return failedWith(q.lastError());
        }
        return migrateSchema(m_db);
    };

    QString why;
    std::optional<Failed> failed;
    if (!dialect::looksLikeDatabase(path, &why))
        failed = Failed{why, true};
    else
        failed = connect();
    if (failed && failed->unreadable) {
        close();
        if (why.isEmpty())
            why = failed->reason;
        const QString aside = setAsideName(path);
        if (!QFile::rename(path, aside))
            return failureOf(FailureKind::Io, what, QStringLiteral("no se pudo apartar el archivo dañado"));
        // A journal left beside the damaged file belongs to it, never to the new register.
        for (const QString& suffix : dialect::companionSuffixes()) {
            if (QFileInfo::exists(path + suffix))
                QFile::rename(path + suffix, aside + suffix);
        }
        outcome.setAside = aside;
        outcome.setAsideReason = why;
        failed = connect();
    }
    if (failed) {
        close();
        return failureOf(failed->kind, what, failed->reason);
    }
    rememberIdentity();
    return outcome;
}

bool SqliteRegister::searchIndexBehind() const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // When the queues cannot be read, the index is taken as behind: a search then reads the names.
    return !q.exec(sqlite::kSearchIndexBehind) || !q.next() || q.value(0).toInt() != 0;
}

reference::Result<> SqliteRegister::updateSearchIndex() const
{
    const QString what = QStringLiteral("No se pudo poner al día el índice de búsqueda del registro");
    if (!isOpen())
        return failureOf(FailureKind::Other, what, QStringLiteral("el registro no está abierto"));
    if (!searchIndexBehind())
        return {};
    WriteTransaction transaction(m_db);
    if (transaction.beginError())
        return failure(what, *transaction.beginError());
    std::optional<QSqlError> error;
    {
        QSqlQuery q(m_db);
        for (const QString& statement :
             {sqlite::kIndexRemoved, sqlite::kForgetRemoved, sqlite::kIndexAdded, sqlite::kForgetAdded}) {
            if (!q.exec(statement)) {
                error = q.lastError();
                break;
            }
        }
    }
    if (!error)
        error = transaction.commit();
    if (error)
        return failure(what, *error);
    return {};
}

namespace
{

QString jsonArray(const QStringList& values)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(values)).toJson(QJsonDocument::Compact));
}

} // namespace

QSqlQuery SqliteRegister::searchQuery(const QStringList& words, int limit) const
{
    // Identifiers are found by their beginning, through their index; parts of names of three
    // characters or more through the full-text index; shorter ones by reading the names. An index
    // that cannot be brought up to date (a register another copy keeps busy, a read-only file) is
    // not used: every part is then looked for by reading the names.
    bool useIndex = false;
    for (const QString& word : words)
        useIndex = useIndex || (!isIdentifierWord(word) && word.size() >= dialect::kIndexedWordLength);
    useIndex = useIndex && updateSearchIndex().ok();
    QStringList indexed;
    QStringList keys;
    QStringList parts;
    for (const QString& word : words) {
        if (isIdentifierWord(word))
            keys << identifierKey(word);
        else if (useIndex && word.size() >= dialect::kIndexedWordLength)
            indexed << word;
        else
            parts << likePattern(word);
    }
    const QString top = QString::fromUcs4(U"\U0010FFFF");
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // The statement whose first condition narrows the persons most: the names' index, the
    // identifiers' index, or reading the names for the first part.
    if (!indexed.isEmpty()) {
        q.prepare(sqlite::kSearchByIndex);
        q.bindValue(QStringLiteral(":coincide"), dialect::matchExpression(indexed));
    } else if (!keys.isEmpty()) {
        q.prepare(sqlite::kSearchByKey);
        const QString key = keys.takeFirst();
        q.bindValue(QStringLiteral(":desde"), key);
        q.bindValue(QStringLiteral(":hasta"), key + top);
    } else {
        q.prepare(sqlite::kSearchByReading);
        const QString part = parts.takeFirst();
        q.bindValue(QStringLiteral(":parte"), part);
        q.bindValue(QStringLiteral(":parte_clave"), part);
    }
    q.bindValue(QStringLiteral(":sin_claves"), keys.isEmpty());
    q.bindValue(QStringLiteral(":claves"), jsonArray(keys));
    q.bindValue(QStringLiteral(":sin_partes"), parts.isEmpty());
    q.bindValue(QStringLiteral(":tope"), top);
    q.bindValue(QStringLiteral(":partes"), jsonArray(parts));
    q.bindValue(QStringLiteral(":limite"), limit);
    return q;
}

std::unique_ptr<RequestRegister> makeSqliteRegister()
{
    return std::make_unique<SqliteRegister>();
}

} // namespace registry
