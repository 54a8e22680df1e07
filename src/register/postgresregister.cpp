// The register on a PostgreSQL server: connecting, the schema, recording and queries.
#include "register/postgresregister.h"

#include "reference/identifiertypes.h"
#include "register/postgresstatements.h"
#include "register/registerstatements.h"
#include "register/searchtext.h"
#include "register/serverpackagesequence.h"
#include "register/storedvalues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <atomic>

namespace registry
{

using reference::FailureKind;
using reference::Result;
using stored::documentsText;
using stored::kIdsPerSave;
using stored::likePattern;
using stored::personAt;
using stored::textValue;
using stored::timeFromKey;
using stored::timeKey;

namespace
{

constexpr const char* kDriver = "QPSQL";
// A path in the program's own Qt resources: the schema files travel inside the program, and
// postgresSchemaSteps lists them from here.
const QString kSchemaFolder = QStringLiteral(":/ostrevia/register/schema/postgresql");

// SQLSTATE codes the register tells apart.
const QString kLockNotAvailable = QStringLiteral("55P03");
const QString kSerializationFailure = QStringLiteral("40001");
const QString kDeadlock = QStringLiteral("40P01");
const QString kInsufficientPrivilege = QStringLiteral("42501");
const QString kDiskFull = QStringLiteral("53100");

// The order of the tests matters: the three Busy codes win over the driver's error type, and a
// full disk counts as Io although the connection still works, a difference failure() goes on to
// make. So 40P01 gives Busy, 08006 gives Io and 42501 gives Other.
FailureKind serverFailureKind(const QSqlError& error)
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

// One transaction on the register's connection: begun when made, kept by commit(), rolled back
// when it goes out of scope uncommitted.
class Transaction
{
  public:
    // A constructor has no result to return, so a failed BEGIN is kept for beginError(), which the
    // users of this class check before they run anything else.
    explicit Transaction(const QSqlDatabase& db) : m_db(db)
    {
        QSqlQuery begin(m_db);
        if (begin.exec(QStringLiteral("BEGIN")))
            m_open = true;
        else
            m_beginError = begin.lastError();
    }
    // m_open is still true after a failed COMMIT, so that case is rolled back too; after a failed
    // BEGIN there is nothing to undo and nothing is sent.
    ~Transaction()
    {
        if (m_open)
            QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    }
    // Two copies would each send a ROLLBACK for the same transaction.
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    const std::optional<QSqlError>& beginError() const { return m_beginError; }

    // Gives the error, or nullopt when the transaction was kept. Only success clears m_open, which
    // is what stops the destructor from rolling back.
    std::optional<QSqlError> commit()
    {
        QSqlQuery commit(m_db);
        if (commit.exec(QStringLiteral("COMMIT"))) {
            m_open = false;
            return std::nullopt;
        }
        return commit.lastError();
    }

  private:
    // A QSqlDatabase is a handle to a shared connection, not a connection of its own, so a
    // Transaction has to end before the register closes that connection.
    QSqlDatabase m_db;
    std::optional<QSqlError> m_beginError;
    bool m_open = false;
};

// Both callers take the lock just after BEGIN and before they read what it guards: the schema
// version in migrate(), the person ids already used in insert(). Taken later, two clerks could
// read the same state and both act on it.
std::optional<QSqlError> takeLock(const QSqlDatabase& db, qint64 key)
{
    QSqlQuery q = prepared(db, pgsql::kAdvisoryLock);
    q.bindValue(QStringLiteral(":clave"), key);
    if (!execute(q))
        return q.lastError();
    return std::nullopt;
}

// A schema file's statements: each ends with the line that ends in ";"; lines of comment alone are
// left out.
QStringList statementsOf(const QString& text)
{
    // What is gathered here without a closing ";" is dropped when the text ends, so the last
    // statement of a schema file needs one as well.
    QStringList statements;
    QString statement;
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        // Lines are judged one by one, so a blank or comment line in the middle of a statement is
        // left out without ending it.
        if (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("--")))
            continue;
        if (!statement.isEmpty())
            statement += u'\n';
        statement += line;
        // The trimmed line is tested, so blanks or a carriage return after the ";" do not hide the
        // end of a statement. A ";" inside a line does not end one: two statements on one line
        // stay together.
        if (trimmed.endsWith(u';')) {
            // Cuts from the last ";" to the end: "SELECT 1;\r" has 10 characters with the ";" at
            // index 8, so 2 are chopped and "SELECT 1" is left.
            statement.chop(statement.size() - statement.lastIndexOf(u';'));
            statements << statement;
            statement.clear();
        }
    }
    return statements;
}

} // namespace

FailureKind postgresFailureKind(const QSqlError& error)
{
    return serverFailureKind(error);
}

// Reads the schema files again at each call and gives them in ascending version, each already
// split into statements. migrate() relies on that order when it takes the first step for an empty
// database.
std::vector<PostgresSchemaStep> postgresSchemaSteps()
{
    // The three digits are the version the step brings the schema to: a file whose name starts
    // with "002-" has version 2.
    static const QRegularExpression name(QStringLiteral("^(\\d{3})-.*\\.sql$"));
    std::vector<PostgresSchemaStep> steps;
    const QStringList files = QDir(kSchemaFolder).entryList(QDir::Files, QDir::Name);
    for (const QString& file : files) {
        const QRegularExpressionMatch match = name.match(file);
        QFile text(QDir(kSchemaFolder).filePath(file));
        // A file with another name or one that cannot be read is passed over without an error
        // here; if its step is needed, migrate() finds it absent and names its number.
        if (!match.hasMatch() || !text.open(QIODevice::ReadOnly))
            continue;
        steps.push_back({match.captured(1).toInt(), file, statementsOf(QString::fromUtf8(text.readAll()))});
    }
    // The names were already listed in order, but the rule migrate() needs is on the number, so
    // the steps are sorted by it.
    std::sort(steps.begin(), steps.end(),
              [](const PostgresSchemaStep& a, const PostgresSchemaStep& b) { return a.version < b.version; });
    return steps;
}

// m_path is built from m_settings, because the parameter has been moved from by then; the class
// must therefore declare m_settings before m_path. The path goes into messages, so it carries the
// user, host, port and database but not the password.
PostgresRegister::PostgresRegister(ServerSettings settings)
    : m_settings(std::move(settings)), m_path(QStringLiteral("postgresql://%1@%2:%3/%4")
                                                  .arg(m_settings.user, m_settings.host)
                                                  .arg(m_settings.port)
                                                  .arg(m_settings.database))
{
}

// Takes the connection out of Qt's global list, where it would otherwise outlive the register.
PostgresRegister::~PostgresRegister()
{
    close();
}

bool PostgresRegister::isOpen() const
{
    // Opened and not closed since: a connection the server dropped is made again when next needed.
    return !m_connection.isEmpty() && m_db.isValid();
}

// May be called at any time: without a connection name there is nothing to do. open() relies on
// this, calling it first and again on each way out that fails.
void PostgresRegister::close()
{
    if (m_connection.isEmpty())
        return;
    if (m_db.isOpen())
        m_db.close();
    // The handle must be let go before removeDatabase(), which otherwise finds the connection
    // still in use and warns that its queries will stop working.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    // The empty name is what makes isOpen() answer false from here on.
    m_connection.clear();
    m_lost = false;
}

// Turns a database error into the sentence shown to the clerk, and has a side effect: an error
// that means the server was lost sets m_lost, so that the next call to reconnected() connects
// again. Errors of the register's connection should therefore pass through here, directly or by
// queryFailed().
reference::Failure PostgresRegister::failure(const QString& what, const QSqlError& error) const
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    // The server's first line, without its level.
    text = text.section(u'\n', 0, 0).trimmed();
    static const QRegularExpression level(QStringLiteral("^(ERROR|FATAL|PANIC):\\s*"));
    text.remove(level);
    // Masked before the text goes into any of the reasons below; an empty password is skipped, as
    // replacing an empty string would put asterisks between the characters.
    if (!m_settings.password.isEmpty())
        text.replace(m_settings.password, QStringLiteral("****"));
    const FailureKind kind = serverFailureKind(error);
    const QString code = error.nativeErrorCode();
    QString reason;
    if (kind == FailureKind::Busy) {
        reason = QStringLiteral("otra copia del programa lo tiene ocupado");
    } else if (code == kDiskFull) {
        // Tested before Io, since serverFailureKind gives Io for a full disk too: the connection
        // is still good then, so m_lost must stay as it is.
        reason = QStringLiteral("no queda espacio en el disco del servidor");
    } else if (kind == FailureKind::Io) {
        // The connection may still look open to Qt after the server dropped it, so the loss has to
        // be remembered here.
        m_lost = true;
        reason = QStringLiteral("no se pudo hablar con el servidor (%1)").arg(text);
    } else if (code == kInsufficientPrivilege) {
        reason = QStringLiteral("el usuario %1 no tiene permiso (%2)").arg(m_settings.user, text);
    } else {
        reason = QStringLiteral("error de la base de datos (%1)").arg(text);
    }
    // Both texts go in with one arg() call, so a "%1" inside the server's own words is not taken
    // for a placeholder.
    return reference::failure(kind, QStringLiteral("%1: %2.").arg(what, reason));
}

// The queries differ in their result type but share this one message; going through failure() also
// lets a failed query mark the connection as lost.
template <class T> Result<T> PostgresRegister::queryFailed(const QSqlError& error) const
{
    return failure(kQueryFailed, error);
}

// Run before the work of each query and write. It does not ask the server anything while the
// connection looks good: a dropped connection is found by the statement that fails on it, which
// reports the error and sets m_lost, and the call after that one connects again here.
bool PostgresRegister::reconnected() const
{
    if (!m_lost && m_db.isOpen())
        return true;
    // Closed first, because a lost connection can still be flagged as open.
    m_db.close();
    if (!m_db.open())
        return false;
    m_lost = false;
    // The lock timeout and the notice level belong to the session, and a new connection is a new
    // session, so both are set again. The function gives an error or nothing, hence the negation.
    return !applyConnectionSettings();
}

// Needed once for each new session: open() and reconnected() both call it as soon as the
// connection is made.
std::optional<QSqlError> PostgresRegister::applyConnectionSettings() const
{
    QSqlQuery q = prepared(m_db, pgsql::kSetLockTimeout);
    // At least 1 ms is sent, because PostgreSQL takes a timeout of 0 as no limit, and a save would
    // then wait for a lock without end instead of failing as Busy.
    q.bindValue(QStringLiteral(":espera"), QString::number(std::max(1, m_busyTimeoutMs)));
    if (!execute(q))
        return q.lastError();
    QSqlQuery quiet(m_db);
    if (!quiet.exec(pgsql::kQuietNotices))
        return quiet.lastError();
    return std::nullopt;
}

// The value is kept even when the register is closed, for open() to apply; a register already open
// gets it in its present session.
void PostgresRegister::setBusyTimeout(int ms)
{
    m_busyTimeoutMs = ms;
    if (isOpen())
        applyConnectionSettings();
}

// The folder is not used, since the server comes from the settings given at construction. The
// steps depend on each other: the session settings come before migrate(), so that its wait for the
// schema lock has a limit, and each failure closes the register so that isOpen() is false after
// it.
reference::Result<OpenedRegister> PostgresRegister::open(const QString& /*folder*/)
{
    close();
    const QString what = QStringLiteral("No se pudo abrir el registro %1").arg(m_path);
    // Qt replaces a connection when another is added under the same name, so each opening takes a
    // new number.
    m_connection = QStringLiteral("ostrevia-registro-servidor-%1").arg(newConnectionNumber());
    m_db = QSqlDatabase::addDatabase(QLatin1String(kDriver), m_connection);
    if (!m_db.isValid()) {
        close();
        return reference::failure(FailureKind::Other,
                                  QStringLiteral("%1: falta el controlador de PostgreSQL de Qt (paquete "
                                                 "libqt6sql6-psql).")
                                      .arg(what));
    }
    m_db.setHostName(m_settings.host);
    m_db.setPort(m_settings.port);
    m_db.setDatabaseName(m_settings.database);
    m_db.setUserName(m_settings.user);
    m_db.setPassword(m_settings.password);
    m_db.setConnectOptions(serverConnectOptions(m_settings));
    if (!m_db.open()) {
        // Whatever the driver says, a connection that never opened is the server out of reach.
        const QSqlError error(m_db.lastError().driverText(), m_db.lastError().databaseText(),
                              QSqlError::ConnectionError, m_db.lastError().nativeErrorCode());
        // The failure is built before close(): it may set m_lost, and close() clears it again,
        // leaving the register ready for another open().
        const reference::Failure failed = failure(what, error);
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

// Brings the schema to kSchemaVersion one step per round, each in a transaction of its own. On an
// empty database the first round finds version 0 and runs the first step; the next rounds look for
// the version after the one stored. Each round reads the version again under the lock, so steps
// another clerk has just applied are not repeated. If a step fails, the ones committed before it
// stay and the next opening goes on from there.
std::optional<reference::Failure> PostgresRegister::migrate()
{
    const QString what = QStringLiteral("No se pudo abrir el registro %1").arg(m_path);
    const std::vector<PostgresSchemaStep> steps = postgresSchemaSteps();
    int applied = 0; // the version the last step applied here ended at
    for (;;) {
        // Lives for one round; each return before its commit rolls the round back.
        Transaction transaction(m_db);
        if (transaction.beginError())
            return failure(what, *transaction.beginError());
        // Two clerks opening a new register at once: the second waits and finds it made.
        if (const auto error = takeLock(m_db, pgsql::kSchemaLock))
            return failure(what, *error);
        int version = 0;
        {
            QSqlQuery q(m_db);
            q.setForwardOnly(true);
            // Asked before the version is read: on a new database that read would fail, and in
            // PostgreSQL a failed statement aborts the whole transaction.
            if (!q.exec(pgsql::kHasSchema) || !q.next())
                return failure(what, q.lastError());
            if (q.value(0).toBool()) {
                q.finish();
                if (!q.exec(pgsql::kSchemaVersion) || !q.next())
                    return failure(what, q.lastError());
                // Stays 0 when there is no schema yet, the value that selects the first step
                // below.
                version = q.value(0).toInt();
            }
        }
        // A step that did not write its version would be applied again and again.
        if (version < applied)
            return reference::failure(
                FailureKind::Other,
                QStringLiteral("%1: el paso %2 del esquema no anotó su versión.").arg(what).arg(applied));
        // A schema ahead of this program is left untouched: going on could write rows in a form
        // the newer program does not expect.
        if (version > kSchemaVersion)
            return reference::failure(
                FailureKind::Newer,
                QStringLiteral("%1: es de una versión más nueva del programa.").arg(what));
        if (version == kSchemaVersion) {
            // Nothing was changed in this round; the commit just ends the transaction.
            if (const auto error = transaction.commit())
                return failure(what, *error);
            return std::nullopt;
        }
        // With version 0 the first step is taken whatever its number; otherwise it must be the
        // very next one, so version 2 needs step 3 and a gap in the files is not jumped over.
        const auto step = std::find_if(steps.begin(), steps.end(), [version](const PostgresSchemaStep& s) {
            return version == 0 || s.version == version + 1;
        });
        // A file without statements is treated like an absent one, as running it would leave the
        // version where it was.
        if (step == steps.end() || step->statements.isEmpty())
            return reference::failure(
                FailureKind::Other,
                QStringLiteral("%1: falta el paso %2 del esquema.").arg(what).arg(version + 1));
        QSqlQuery q(m_db);
        // Run one by one, so that the failing statement gives its own error. The return then rolls
        // back the statements of this step that had already run, since PostgreSQL undoes the
        // creation of tables too.
        for (const QString& statement : step->statements) {
            if (q.exec(statement))
                continue;
            const QSqlError error = q.lastError();
            // Lack of permission is the one error with a remedy outside the program, so its
            // message names the user, the database and the script to run there.
            if (error.nativeErrorCode() != kInsufficientPrivilege)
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
        // Compared with the version read in the next round: if step 3 leaves the stored version at
        // 2, the loop stops with an error there.
        applied = step->version;
    }
}

// The one way recordAll(), remove() and move() change the register. `body` runs its statements
// inside the transaction opened here and returns nullopt when they went well; an error from it
// undoes everything it did. It must not begin or commit a transaction itself.
reference::Result<> PostgresRegister::write(const QString& what,
                                            const std::function<std::optional<QSqlError>()>& body)
{
    if (!isOpen())
        return reference::failure(FailureKind::Other,
                                  QStringLiteral("%1: el registro no está abierto.").arg(what));
    if (!reconnected())
        return failure(what, m_db.lastError());
    // Declared outside the braces so that it outlives the transaction: the rollback has been sent
    // by the time failure() is called.
    std::optional<QSqlError> error;
    {
        Transaction transaction(m_db);
        error = transaction.beginError();
        if (!error)
            error = body();
        // The other clerks' watches hear of it when it commits (ServerWatch).
        if (!error) {
            // PostgreSQL delivers a notice when its transaction commits, so a write that is rolled
            // back announces nothing. It is sent without looking at whether `body` changed a row.
            QSqlQuery notice(m_db);
            if (!notice.exec(QStringLiteral("NOTIFY ostrevia_registro")))
                error = notice.lastError();
        }
        // The commit can fail as well, and its error is reported like one of the body: the caller
        // is told of success only after the server has accepted the commit.
        if (!error)
            error = transaction.commit();
    }
    if (error)
        return failure(what, *error);
    return {};
}

// All the entries go in or none does: an error at the third of five also undoes the first two. An
// empty list still makes a transaction and a notice.
reference::Result<> PostgresRegister::recordAll(const std::vector<Entry>& entries)
{
    return write(QStringLiteral("No se pudo anotar la solicitud en el registro"),
                 [this, &entries]() -> std::optional<QSqlError> {
                     // Held while insert() looks for free person ids; without it two clerks saving
                     // in the same millisecond could choose the same ones.
                     if (std::optional<QSqlError> error = takeLock(m_db, pgsql::kRecordLock))
                         return error;
                     for (const Entry& entry : entries) {
                         if (std::optional<QSqlError> error = insert(entry))
                             return error;
                     }
                     return std::nullopt;
                 });
}

// The number of rows deleted is not looked at, so removing a file the register does not hold
// succeeds.
reference::Result<> PostgresRegister::remove(const QString& file)
{
    return write(QStringLiteral("No se pudo quitar la solicitud del registro"),
                 [this, &file]() -> std::optional<QSqlError> {
                     QSqlQuery q = prepared(m_db, pgsql::kDeleteRequest);
                     // The path goes through registeredPath() as it did in insert(); another
                     // spelling of the same path might match no row.
                     q.bindValue(QStringLiteral(":archivo"), registeredPath(file));
                     if (!execute(q))
                         return q.lastError();
                     return std::nullopt;
                 });
}

// Sends just the new path and the new stamp: the persons and the rest of the request are not
// written again. As in remove(), an unknown `from` is not reported.
reference::Result<> PostgresRegister::move(const QString& from, const QString& to, const FileStamp& stamp)
{
    return write(QStringLiteral("No se pudo anotar la solicitud en el registro"),
                 [this, &from, &to, &stamp]() -> std::optional<QSqlError> {
                     QSqlQuery q = prepared(m_db, pgsql::kMoveRequest);
                     q.bindValue(QStringLiteral(":nuevo"), registeredPath(to));
                     q.bindValue(QStringLiteral(":tamano"), stamp.size);
                     q.bindValue(QStringLiteral(":modificado"), stamp.modifiedMs);
                     q.bindValue(QStringLiteral(":archivo"), registeredPath(from));
                     if (!execute(q))
                         return q.lastError();
                     return std::nullopt;
                 });
}

// Writes one request and its persons, replacing what the register held for the same file. It
// relies on recordAll() for the transaction, which undoes the deletion if a later insertion fails,
// and for the record lock, which the choice of ids needs.
std::optional<QSqlError> PostgresRegister::insert(const Entry& entry)
{
    const request::Request& request = entry.request;
    const QString path = registeredPath(entry.file);
    {
        // Deleted first, so that saving a file again replaces its entry instead of adding a second
        // one.
        QSqlQuery q = prepared(m_db, pgsql::kDeleteRequest);
        q.bindValue(QStringLiteral(":archivo"), path);
        if (!execute(q))
            return q.lastError();
    }
    qlonglong id = 0;
    {
        QSqlQuery q = prepared(m_db, pgsql::kInsertRequest);
        q.bindValue(QStringLiteral(":archivo"), path);
        // A packageYear of 0 means that the request carries none; the year is then that of the
        // saving in local time. Saved at 23:30 UTC on 31 December, on a PC one hour ahead, it
        // counts for the new year.
        q.bindValue(QStringLiteral(":anio"), request.packageYear != 0
                                                 ? request.packageYear
                                                 : entry.savedAt.toLocalTime().date().year());
        q.bindValue(QStringLiteral(":paquete"), request.packageNumber);
        q.bindValue(QStringLiteral(":guardado"), timeKey(entry.savedAt));
        q.bindValue(QStringLiteral(":organismo"), textValue(request.organisation));
        q.bindValue(QStringLiteral(":estudio"), request.studyDocuments ? 1 : 0);
        q.bindValue(QStringLiteral(":solicitante"), textValue(request.requester));
        q.bindValue(QStringLiteral(":tramitador"), textValue(request.processor));
        q.bindValue(QStringLiteral(":tamano"), entry.stamp.size);
        q.bindValue(QStringLiteral(":modificado"), entry.stamp.modifiedMs);
        q.bindValue(QStringLiteral(":personas"), static_cast<int>(request.persons.size()));
        // Summed in 64 bits, so that many large counts do not overflow an int.
        qint64 documents = 0;
        for (const request::TDatos& d : request.persons)
            documents += d.CantDoc;
        q.bindValue(QStringLiteral(":documentos"), documents);
        // The insertion answers with a row holding the new request's id, which ties the persons
        // below to it.
        if (!execute(q) || !q.next())
            return q.lastError();
        id = q.value(0).toLongLong();
    }

    // The persons' ids: the save's millisecond or, when requests were saved in the second that
    // starts there, the one after the last of them (the record lock keeps other clerks out).
    qint64 firstId = std::max<qint64>(0, entry.savedAt.toMSecsSinceEpoch()) * kIdsPerSave;
    // One second of ids: each millisecond owns a block of kIdsPerSave of them, and this is 1000
    // blocks.
    constexpr qint64 kWindow = 1000 * kIdsPerSave;
    {
        QSqlQuery q = prepared(m_db, pgsql::kLastPersonIdFrom);
        // Writing K for kIdsPerSave, a save at millisecond 5000 looks from 5000K to 6000K. If the
        // last id there lies in block 5002, the save takes block 5003, which is below 6000K, and
        // the loop ends. If it lies in block 5999, the next block is 6000, at the window's end,
        // where nothing has been checked yet, so another round looks from there.
        for (;;) {
            q.bindValue(QStringLiteral(":desde"), firstId);
            q.bindValue(QStringLiteral(":hasta"), firstId + kWindow);
            if (!execute(q) || !q.next())
                return q.lastError();
            // No id in the window: the block at firstId is free.
            if (q.value(0).isNull())
                break;
            const qint64 windowEnd = firstId + kWindow;
            // The division drops the place within the block, so the result is the start of the
            // next whole block.
            firstId = (q.value(0).toLongLong() / kIdsPerSave + 1) * kIdsPerSave;
            if (firstId < windowEnd)
                break;
        }
    }

    QSqlQuery q = prepared(m_db, pgsql::kInsertPerson);
    int order = 0;
    for (const request::TDatos& d : request.persons) {
        // Ids are given downwards from the top of the block: the first person gets firstId +
        // kIdsPerSave - 1, the second one less. Reading by descending id thus gives the latest
        // block first and, inside it, the persons in the order of the request. The ids stay inside
        // the block while a request has at most kIdsPerSave persons.
        q.bindValue(QStringLiteral(":id"), firstId + kIdsPerSave - 1 - order);
        q.bindValue(QStringLiteral(":solicitud"), id);
        // The increment has to come after the id above, which needs the same value of `order`.
        q.bindValue(QStringLiteral(":orden"), order++);
        q.bindValue(QStringLiteral(":numero"), textValue(d.Numero));
        q.bindValue(QStringLiteral(":identificador"), textValue(d.Identificador));
        q.bindValue(QStringLiteral(":tipo"), textValue(d.TipoIdentif));
        q.bindValue(QStringLiteral(":nombre"), textValue(d.Nombre));
        q.bindValue(QStringLiteral(":primer_apellido"), textValue(d.PrimerApellido));
        q.bindValue(QStringLiteral(":segundo_apellido"), textValue(d.SegundoApellido));
        q.bindValue(QStringLiteral(":documentos"), documentsText(d.Documentos));
        q.bindValue(QStringLiteral(":cant_doc"), d.CantDoc);
        q.bindValue(QStringLiteral(":observaciones"), textValue(d.Observaciones));
        q.bindValue(QStringLiteral(":comparece"), d.Comparece ? 1 : 0);
        // The same identifierKey() that search() and personSentBefore() apply to what they look
        // for. If its rules change, the keys already stored no longer match.
        q.bindValue(QStringLiteral(":clave"), identifierKey(d.Identificador));
        q.bindValue(QStringLiteral(":busqueda"),
                    namesSearchText(d.Nombre, d.PrimerApellido, d.SegundoApellido));
        if (!execute(q))
            return q.lastError();
    }
    return std::nullopt;
}

// There is no separate index to bring up to date here: insert() writes each person's key and
// search text together with the person. Only a closed register is an error.
reference::Result<> PostgresRegister::updateSearchIndex() const
{
    if (!isOpen())
        return reference::failure(
            FailureKind::Other,
            QStringLiteral("No se pudo poner al día el índice de búsqueda del registro: el "
                           "registro no está abierto."));
    return {};
}

// Finds the persons that match all the words of `text`. It builds one SQL condition per word,
// binds the words in a second pass and then checks on this PC whether the files found still exist.
// A text without words gives an empty list, not an error, and does not reach the server.
Result<std::vector<PersonHit>> PostgresRegister::search(const QString& text, int limit) const
{
    using Hits = std::vector<PersonHit>;
    if (!isOpen())
        return notOpen<Hits>();
    const QStringList words = searchWords(text);
    if (words.isEmpty())
        return {};
    if (!reconnected())
        return queryFailed<Hits>(m_db.lastError());
    // Each word its condition, as the SQLite register finds it: an identifier's beginning; a part
    // of the names of three characters or more (its full-text index reads only the names); a
    // shorter part in the names or in the identifier.
    constexpr int kIndexedWordLength = 3;
    // Each condition carries its word's index in its placeholder names, so that two words do not
    // share one: the first may use :clave0 and the second :parte1.
    QStringList conditions;
    for (int i = 0; i < words.size(); ++i) {
        if (isIdentifierWord(words[i]))
            conditions << pgsql::kKeyStarts.arg(i);
        else if (words[i].size() >= kIndexedWordLength)
            conditions << pgsql::kNamesHold.arg(i);
        else
            conditions << pgsql::kNamesOrKeyHold.arg(i);
    }
    // Only fixed conditions with their indexes enter the SQL text; what the clerk typed is bound
    // as values below.
    QSqlQuery q = prepared(m_db, pgsql::kSearch.arg(conditions.join(QStringLiteral(" AND "))));
    // Must sort the words by the same tests as the loop above: a word sorted differently would
    // leave the placeholder of its condition without a value.
    for (int i = 0; i < words.size(); ++i) {
        if (isIdentifierWord(words[i])) {
            QString prefix = likePattern(identifierKey(words[i]));
            prefix.remove(0, 1); // the key's beginning: no "%" before it
            q.bindValue(QStringLiteral(":clave%1").arg(i), prefix);
        } else {
            q.bindValue(QStringLiteral(":parte%1").arg(i), likePattern(words[i]));
            // The condition for a short word has a second placeholder, for the identifier; the one
            // for longer words does not.
            if (words[i].size() < kIndexedWordLength)
                q.bindValue(QStringLiteral(":parte_clave%1").arg(i), likePattern(words[i]));
        }
    }
    q.bindValue(QStringLiteral(":limite"), limit);
    if (!execute(q))
        return queryFailed<Hits>(q.lastError());
    Result<Hits> result;
    while (q.next()) {
        // The columns are read by position, in the order kSearch selects them, with the person's
        // fields from column 5 on; a change in that statement has to be followed here.
        result.value.push_back({q.value(0).toInt(), q.value(1).toInt(), timeFromKey(q.value(2)),
                                q.value(3).toString(), q.value(4).toString(), personAt(q, 5)});
    }
    // next() answers false both at the end and on an error, so this check keeps a list cut short
    // by a lost connection from passing as complete.
    if (q.lastError().isValid())
        return queryFailed<Hits>(q.lastError());
    // Remembers the answer for each file: twenty persons found in one workbook cost one look at
    // the disk instead of twenty.
    QHash<QString, bool> missing;
    for (PersonHit& hit : result.value) {
        auto known = missing.constFind(hit.file);
        if (known == missing.constEnd())
            known = missing.insert(hit.file, !QFileInfo(hit.file).isFile());
        hit.fileMissing = *known;
    }
    return result;
}

// Gives the rows of a year, saved requests and reserved numbers alike, with their warnings.
Result<std::vector<PackageRow>> PostgresRegister::packagesOfYear(int year) const
{
    using Rows = std::vector<PackageRow>;
    if (!isOpen())
        return notOpen<Rows>();
    if (!reconnected())
        return queryFailed<Rows>(m_db.lastError());
    QSqlQuery q = prepared(m_db, pgsql::kPackagesOfYear);
    q.bindValue(QStringLiteral(":anio"), year);
    // The year is bound a second time, under a name of its own, for the statement's other use of
    // it.
    q.bindValue(QStringLiteral(":anio_reserva"), year);
    if (!execute(q))
        return queryFailed<Rows>(q.lastError());
    Result<Rows> result;
    while (q.next()) {
        PackageRow row;
        row.number = q.value(0).toInt();
        row.savedAt = timeFromKey(q.value(1));
        row.organisation = q.value(2).toString();
        row.file = q.value(3).toString();
        row.persons = q.value(4).toInt();
        row.documents = q.value(5).toInt();
        // Column 8 tells the kind of row: with 1 the number is a reservation, and columns 6 and 7
        // say who holds it. Other rows leave reservedBy unset.
        if (q.value(8).toInt() == 1)
            row.reservedBy = Reserver{q.value(6).toString(), q.value(7).toString()};
        row.fileMissing = !QFileInfo(row.file).isFile();
        result.value.push_back(std::move(row));
    }
    if (q.lastError().isValid())
        return queryFailed<Rows>(q.lastError());
    // Done last, because it is given the whole list of the year and not a row at a time.
    markPackageWarnings(result.value);
    return result;
}

// Looks for an earlier sending of the same person from `since` on. Three answers are possible: a
// failure, an empty optional when there is none, or the sending found.
Result<std::optional<EarlierSending>> PostgresRegister::personSentBefore(const QString& identifier,
                                                                         const QDateTime& since,
                                                                         const QString& exceptFile) const
{
    using Found = std::optional<EarlierSending>;
    if (!isOpen())
        return notOpen<Found>();
    const QString key = identifierKey(identifier);
    // An identifier that leaves no key cannot be told from other such ones, so it counts as not
    // sent before and the server is not asked.
    if (key.isEmpty())
        return {};
    if (!reconnected())
        return queryFailed<Found>(m_db.lastError());
    QSqlQuery q = prepared(m_db, pgsql::kPersonSentBefore);
    q.bindValue(QStringLiteral(":clave"), key);
    q.bindValue(QStringLiteral(":factura"), reference::kNumeroFactura);
    q.bindValue(QStringLiteral(":desde"), timeKey(since));
    // Leaves out the entry of the given file, so that a request saved again is not reported as its
    // own earlier sending.
    q.bindValue(QStringLiteral(":excepto"), textValue(registeredPath(exceptFile)));
    if (!execute(q))
        return queryFailed<Found>(q.lastError());
    Result<Found> result;
    // Just the first row is read, so the statement's order decides which sending is reported when
    // there are several.
    if (q.next()) {
        result.value = EarlierSending{q.value(0).toInt(),    q.value(1).toInt(),    timeFromKey(q.value(2)),
                                      q.value(3).toString(), q.value(4).toString(), personAt(q, 5)};
    } else if (q.lastError().isValid()) {
        return queryFailed<Found>(q.lastError());
    }
    return result;
}

// Answers with the first request found holding the number, or an empty optional when none does;
// number and year are copied from the arguments, not read back.
Result<std::optional<PackageUse>> PostgresRegister::packageUsed(int year, int number,
                                                                const QString& exceptFile) const
{
    using Found = std::optional<PackageUse>;
    if (!isOpen())
        return notOpen<Found>();
    if (!reconnected())
        return queryFailed<Found>(m_db.lastError());
    QSqlQuery q = prepared(m_db, pgsql::kPackageUsed);
    q.bindValue(QStringLiteral(":anio"), year);
    q.bindValue(QStringLiteral(":paquete"), number);
    q.bindValue(QStringLiteral(":excepto"), textValue(registeredPath(exceptFile)));
    if (!execute(q))
        return queryFailed<Found>(q.lastError());
    Result<Found> result;
    if (q.next())
        result.value = PackageUse{number,
                                  year,
                                  timeFromKey(q.value(0)),
                                  q.value(1).toString(),
                                  q.value(2).toString(),
                                  q.value(3).toString()};
    else if (q.lastError().isValid())
        return queryFailed<Found>(q.lastError());
    return result;
}

// Like packagesOfYear(), it binds the year twice, but it reads the numbers alone and does not
// touch the files on disk.
Result<std::vector<int>> PostgresRegister::packageNumbersOfYear(int year) const
{
    using Numbers = std::vector<int>;
    if (!isOpen())
        return notOpen<Numbers>();
    if (!reconnected())
        return queryFailed<Numbers>(m_db.lastError());
    QSqlQuery q = prepared(m_db, pgsql::kPackageNumbersOfYear);
    q.bindValue(QStringLiteral(":anio"), year);
    q.bindValue(QStringLiteral(":anio_reserva"), year);
    if (!execute(q))
        return queryFailed<Numbers>(q.lastError());
    Result<Numbers> result;
    while (q.next())
        result.value.push_back(q.value(0).toInt());
    if (q.lastError().isValid())
        return queryFailed<Numbers>(q.lastError());
    return result;
}

// Takes the same three values as packageUsed(), but gives the paths of all the files that match
// instead of the details of one.
Result<QStringList> PostgresRegister::filesOfPackage(int year, int number, const QString& exceptFile) const
{
    if (!isOpen())
        return notOpen<QStringList>();
    if (!reconnected())
        return queryFailed<QStringList>(m_db.lastError());
    QSqlQuery q = prepared(m_db, pgsql::kFilesOfPackage);
    q.bindValue(QStringLiteral(":anio"), year);
    q.bindValue(QStringLiteral(":paquete"), number);
    q.bindValue(QStringLiteral(":excepto"), textValue(registeredPath(exceptFile)));
    if (!execute(q))
        return queryFailed<QStringList>(q.lastError());
    Result<QStringList> result;
    while (q.next())
        result.value << q.value(0).toString();
    if (q.lastError().isValid())
        return queryFailed<QStringList>(q.lastError());
    return result;
}

// An empty optional means that the register does not hold the file, which is not an error; a
// caller can compare the stamp with the file's present size and time to see whether it changed.
Result<std::optional<FileStamp>> PostgresRegister::stampOf(const QString& file) const
{
    using Found = std::optional<FileStamp>;
    if (!isOpen())
        return notOpen<Found>();
    if (!reconnected())
        return queryFailed<Found>(m_db.lastError());
    QSqlQuery q = prepared(m_db, pgsql::kStampOf);
    q.bindValue(QStringLiteral(":archivo"), registeredPath(file));
    if (!execute(q))
        return queryFailed<Found>(q.lastError());
    Result<Found> result;
    if (q.next())
        result.value = FileStamp{q.value(0).toLongLong(), q.value(1).toLongLong()};
    else if (q.lastError().isValid())
        return queryFailed<Found>(q.lastError());
    return result;
}

// Rebuilds a whole request from two queries: its own row, and then its persons by the id found in
// that row.
Result<std::optional<RegisteredRequest>> PostgresRegister::requestOf(const QString& file) const
{
    using Found = std::optional<RegisteredRequest>;
    if (!isOpen())
        return notOpen<Found>();
    if (!reconnected())
        return queryFailed<Found>(m_db.lastError());
    QSqlQuery q = prepared(m_db, pgsql::kRequestOf);
    q.bindValue(QStringLiteral(":archivo"), registeredPath(file));
    if (!execute(q))
        return queryFailed<Found>(q.lastError());
    // No row has two meanings: an error if the query reports one, otherwise a file the register
    // does not hold.
    if (!q.next())
        return q.lastError().isValid() ? queryFailed<Found>(q.lastError()) : Result<Found>{};
    RegisteredRequest found;
    const qlonglong id = q.value(0).toLongLong();
    found.request.packageYear = q.value(1).toInt();
    found.request.packageNumber = q.value(2).toInt();
    found.savedAt = timeFromKey(q.value(3));
    found.request.organisation = q.value(4).toString();
    found.request.studyDocuments = q.value(5).toInt() != 0;
    found.request.requester = q.value(6).toString();
    found.request.processor = q.value(7).toString();
    // Size first and modification time second, the order stampOf() uses too.
    found.stamp = {q.value(8).toLongLong(), q.value(9).toLongLong()};
    found.file = q.value(10).toString();
    // The row is released only once all its values, the id among them, have been copied out.
    q.finish();
    QSqlQuery persons = prepared(m_db, pgsql::kPersonsOfRequest);
    persons.bindValue(QStringLiteral(":solicitud"), id);
    if (!execute(persons))
        return queryFailed<Found>(persons.lastError());
    // The persons keep the order in which the statement gives them; their fields start at column 0
    // here, not at 5 as in search().
    while (persons.next())
        found.request.persons.push_back(personAt(persons, 0));
    if (persons.lastError().isValid())
        return queryFailed<Found>(persons.lastError());
    Result<Found> result;
    result.value = std::move(found);
    return result;
}

Result<int> PostgresRegister::requestCount() const
{
    if (!isOpen())
        return notOpen<int>();
    if (!reconnected())
        return queryFailed<int>(m_db.lastError());
    QSqlQuery q(m_db);
    if (!q.exec(pgsql::kRequestCount) || !q.next())
        return queryFailed<int>(q.lastError());
    return q.value(0).toInt();
}

Result<QStringList> PostgresRegister::files() const
{
    if (!isOpen())
        return notOpen<QStringList>();
    if (!reconnected())
        return queryFailed<QStringList>(m_db.lastError());
    QSqlQuery q(m_db);
    // Has to be set before exec(). The rows are read once, in order, so the query need not keep
    // them for going back.
    q.setForwardOnly(true);
    if (!q.exec(pgsql::kAllFiles))
        return queryFailed<QStringList>(q.lastError());
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    return found;
}

// Makes the register without connecting; nothing reaches the server until open() is called.
std::unique_ptr<RequestRegister> makePostgresRegister(const ServerSettings& settings)
{
    return std::make_unique<PostgresRegister>(settings);
}

// Qt's PostgreSQL driver takes its options as one text separated by ";", for example
// connect_timeout=5;sslmode=require. open() and probeServer() share this one, so the test connects
// with the same options as the register.
QString serverConnectOptions(const ServerSettings& settings)
{
    // At least one second, because the PostgreSQL client library takes 0 or less as waiting
    // without limit.
    QStringList options{
        QStringLiteral("connect_timeout=%1").arg(std::max(1, settings.connectTimeoutSeconds))};
    // An empty setting is left out instead of sent empty, so the client library's own default
    // applies.
    if (!settings.sslMode.isEmpty())
        options << QStringLiteral("sslmode=%1").arg(settings.sslMode);
    if (!settings.caFile.isEmpty())
        options << QStringLiteral("sslrootcert=%1").arg(settings.caFile);
    return options.join(u';');
}

// Tries the settings on a connection of its own and describes in a sentence what it finds. It only
// reads: a database without the register is reported as such, and the tables are left for open()
// to create.
reference::Result<QString> probeServer(const ServerSettings& settings)
{
    const QString connection = QStringLiteral("ostrevia-prueba-servidor-%1").arg(newConnectionNumber());
    // Declared outside the braces below: the handle and its query must be destroyed before
    // removeDatabase(), while the outcome is still to be returned.
    reference::Result<QString> outcome;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QLatin1String(kDriver), connection);
        // Used for a failed connection and for a failed first query alike; both count as Io,
        // whatever the server's code.
        const auto failed = [&settings](const QSqlError& error) {
            QString text = error.databaseText().trimmed();
            if (text.isEmpty())
                text = error.driverText().trimmed();
            text = text.section(u'\n', 0, 0).trimmed();
            static const QRegularExpression level(QStringLiteral("^(ERROR|FATAL|PANIC):\\s*"));
            text.remove(level);
            if (!settings.password.isEmpty())
                text.replace(settings.password, QStringLiteral("****"));
            return reference::failure(FailureKind::Io, QStringLiteral("No se pudo conectar: %1").arg(text));
        };
        if (!db.isValid()) {
            outcome = reference::failure(FailureKind::Other,
                                         QStringLiteral("Falta el controlador de PostgreSQL de Qt (paquete "
                                                        "libqt6sql6-psql)."));
        } else {
            db.setHostName(settings.host);
            db.setPort(settings.port);
            db.setDatabaseName(settings.database);
            db.setUserName(settings.user);
            db.setPassword(settings.password);
            db.setConnectOptions(serverConnectOptions(settings));
            if (!db.open()) {
                outcome = failed(db.lastError());
            } else {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                if (!q.exec(QStringLiteral("SHOW server_version")) || !q.next()) {
                    outcome = failed(q.lastError());
                } else {
                    // Some servers add their packaging after the number: "16.2 (Debian 16.2-1)" is
                    // cut at the first blank to "16.2".
                    const QString version = q.value(0).toString().section(u' ', 0, 0);
                    int schema = 0;
                    q.finish();
                    // As in migrate(), the version is asked for only if the schema is there;
                    // otherwise `schema` stays 0, which the text below reads as no register yet.
                    if (q.exec(pgsql::kHasSchema) && q.next() && q.value(0).toBool()) {
                        q.finish();
                        if (q.exec(pgsql::kSchemaVersion) && q.next())
                            schema = q.value(0).toInt();
                    }
                    QString state;
                    // Versions from 1 to kSchemaVersion all count as ready: an older one is
                    // brought up to date by migrate() when the register is opened.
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
    // The name was made for this test alone, so it is taken off Qt's list whether the test went
    // well or not.
    QSqlDatabase::removeDatabase(connection);
    return outcome;
}

} // namespace registry
