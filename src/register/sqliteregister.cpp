// The register in SQLite: opening, setting aside an unreadable one, the schema, recording and queries.
#include "register/sqliteregister.h"

#include "reference/identifiertypes.h"
#include "register/registerstatements.h"
#include "register/searchtext.h"
#include "register/sqlitedialect.h"
#include "register/sqliteschema.h"
#include "register/sqlitestatements.h"
#include "register/storedvalues.h"
#include "register/writetransaction.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>

#include <atomic>
#include <variant>

namespace registry
{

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
    // SQLite's extended codes carry the primary code in their low byte, so the mask brings
    // variants together: 261 (busy during recovery) is 256 + 5 and becomes 5. Without it such
    // variants would fall through to Other.
    const int code = error.nativeErrorCode().toInt(&numeric) & 0xff;
    // An error without a numeric code, such as one raised by Qt before SQLite was asked, cannot be
    // classified by the switch.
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
    // Decides whether openFile renames the file and starts a new one. It stays false unless set,
    // so a failure built from a reason alone leaves the register where it is.
    bool unreadable = false;
    FailureKind kind = FailureKind::Other;
};

Failed failedWith(const QSqlError& error)
{
    return {dialect::reason(error), dialect::isUnreadable(error), kindOf(error)};
}

} // namespace

// No connection is made here. The timeout is read when openFile connects, so setBusyTimeout
// affects the next opening and not a connection already open.
SqliteRegister::SqliteRegister() : m_busyTimeoutMs(dialect::kBusyTimeoutMs)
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

// Ends the connection but keeps m_path and m_reopenFailed, which followPath needs in order to open
// the same place again. QSqlQuery objects on this connection must be gone before this runs, as Qt
// warns about, and invalidates, queries that outlive a removed connection.
void SqliteRegister::close()
{
    // Makes a second call harmless: followPath closes, and then open closes again. The name is set
    // before the connection is tried, so a connection that failed halfway is still cleaned up
    // below.
    if (m_connection.isEmpty())
        return;
    if (m_db.isOpen())
        m_db.close();
    // The member's handle has to be dropped before removeDatabase, or Qt reports the connection as
    // still in use.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
    m_identity.reset();
    m_walIdentity.reset();
}

// Runs at the end of a successful openFile, when the settings and the migration have already
// touched the file. stillAtPath compares against these two values later.
void SqliteRegister::rememberIdentity()
{
    m_identity = fileIdentity(m_path);
    m_walIdentity = fileIdentity(m_path + dialect::companionSuffixes().constFirst());
}

bool SqliteRegister::stillAtPath() const
{
    // With nothing open, or no identity to compare, there is no evidence of a replacement, so the
    // answer is true. It does not mean that the register is open, which is why followPath asks
    // isOpen as well.
    if (!isOpen() || !m_identity)
        return true;
    // Both sides are optionals: a path that no longer yields an identity differs from the
    // remembered one and counts as replaced.
    if (fileIdentity(m_path) != m_identity)
        return false;
    // The journal is kept while any copy has the register open: gone, or another file, means it
    // was removed with the register's other files, or a copy restored over them.
    return !m_walIdentity ||
           fileIdentity(m_path + dialect::companionSuffixes().constFirst()) == m_walIdentity;
}

// Reopens the register when the file at its path is no longer the one this connection holds. write
// calls it before its transaction, so that a change lands in the file now at the path and not in
// one that was moved away.
reference::Result<> SqliteRegister::followPath()
{
    // Nothing to do in three cases: no path was ever given, the open file is still in place, or
    // the register is closed for a reason other than a failed reopening. In the last case success
    // is returned with no connection, and write checks isOpen afterwards.
    if (m_path.isEmpty() || (isOpen() && stillAtPath()) || (!isOpen() && !m_reopenFailed))
        return {};
    // A copy, because open assigns m_path again while this value is still needed for the journal's
    // files and the message.
    const QString path = m_path;
    // SQLite leaves the journal of a database that was moved away in place (it checkpoints only a
    // file still at its path): beside a file put in its place, that journal would bring back the
    // pages of the register it belonged to. It is this connection's own, so it goes with it.
    const QString wal = path + dialect::companionSuffixes().constFirst();
    // Has to be worked out before close, which clears m_walIdentity. It is true when the database
    // file was replaced but the journal beside it is still this connection's. If the journal is
    // another file, it belongs to the new register and must stay.
    const bool staleJournal = isOpen() && m_walIdentity && fileIdentity(wal) == m_walIdentity;
    close();
    if (staleJournal) {
        for (const QString& suffix : dialect::companionSuffixes())
            QFile::remove(path + suffix);
    }
    // open takes a folder and adds the file name itself, so the folder is taken back out of the
    // path.
    const reference::Result<OpenedRegister> opened = open(QFileInfo(path).absolutePath());
    // Remembered so that the next write tries again: the connection is closed after a failure, and
    // without this flag the first condition above would take it for a register closed on purpose.
    m_reopenFailed = !opened.ok();
    if (!opened.ok())
        return opened.failed;
    // The handler hears of a replacement once the new file is open, not when reopening failed. If
    // the new file was itself unreadable and set aside, a second line says so.
    if (m_onReplaced) {
        QString message = replacedMessage(path);
        if (!opened.value.setAside.isEmpty())
            message += QLatin1Char('\n') + opened.value.setAsideMessage();
        m_onReplaced(message);
    }
    return {};
}

reference::Failure SqliteRegister::failure(FailureKind kind, const QString& what, const QString& reason)
{
    return reference::failure(kind, QStringLiteral("%1: %2.").arg(what, reason));
}

// Closes what was open, then does all the work of openFile under a lock file beside the register.
// The lock object lives until openFile has returned, so the check of the file, its renaming and
// the migration are covered together.
reference::Result<OpenedRegister> SqliteRegister::open(const QString& folder)
{
    close();
    QDir().mkpath(folder);
    m_path = QDir(folder).filePath(kFileName);
    // Two copies starting at once must not both set aside the same file, or both create tables.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    // Zero turns off expiry by age. With Qt's default of 30 seconds, a copy still busy with a long
    // migration could lose its lock to a second one.
    lock.setStaleLockTime(0);
    // A lock held by another copy is the one lock error that stops the opening. Others, such as a
    // folder where the lock file cannot be created, let it go on without the lock.
    if (!lock.tryLock(kOpenLockWaitMs) && lock.error() == QLockFile::LockFailedError)
        return failure(FailureKind::Busy, QStringLiteral("No se pudo abrir el registro %1").arg(m_path),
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
    // Changes are gathered first and written after the reading query has gone out of scope, so
    // that rows are not updated under an open read of them. Persons whose keys come out the same
    // are left out and not rewritten.
    std::vector<Keys> changed;
    {
        QSqlQuery q = prepared(db, sql::kPersonsForRekey);
        if (!q.exec())
            return q.lastError();
        while (q.next()) {
            // Columns 1 to 4 are the sources of the keys, the identifier and the three parts of
            // the name; columns 5 and 6 are the keys as stored, compared just below.
            Keys keys{q.value(0).toLongLong(), identifierKey(q.value(1).toString()),
                      namesSearchText(q.value(2).toString(), q.value(3).toString(), q.value(4).toString())};
            if (keys.clave != q.value(5).toString() || keys.busqueda != q.value(6).toString())
                changed.push_back(std::move(keys));
        }
        // next() returns false both at the end of the rows and on an error, so the error has to be
        // asked for. Otherwise a read cut short would pass for a complete one and leave the
        // remaining persons with old keys.
        if (q.lastError().isValid())
            return q.lastError();
    }
    QSqlQuery q = prepared(db, sql::kRekeyPerson);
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
    if (!q.exec(sql::kSchemaVersion) || !q.next())
        return q.lastError();
    const int version = q.value(0).toInt();
    // Releases the first statement before the same query object runs another.
    q.finish();
    // The count itself is not used. The statement runs for its error, and the version is returned
    // only when it succeeds.
    if (!q.exec(sql::kCatalogSize) || !q.next())
        return q.lastError();
    return version;
}

// Brings the schema of `db` up to this program's version, one step (one file of schema/sqlite/)
// per write transaction, so that a copy opening the register at the same moment finds every step
// either untouched or complete.
std::optional<Failed> migrateSchema(const QSqlDatabase& db)
{
    // Each round begins a new transaction and reads the version again, since another copy may have
    // advanced it between two commits. From version 2, the first round recomputes the keys and
    // applies step 3, the second applies step 4, and the third reads 4 and returns without
    // writing.
    for (;;) {
        WriteTransaction transaction(db);
        if (transaction.beginError())
            return failedWith(*transaction.beginError());
        const std::variant<int, QSqlError> read = schemaVersionOf(db);
        if (const auto* error = std::get_if<QSqlError>(&read))
            return failedWith(*error);
        const int version = std::get<int>(read);
        // Not marked unreadable: a register written by a newer program is sound, and must be
        // neither set aside nor altered.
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
        // Without this check a step that left the version unchanged would be committed and then
        // repeated without end: with step 3 leaving 2, the next round would read 2 and compute 3
        // again.
        if (std::get<int>(reached) != next)
            return Failed{QStringLiteral("el paso %1 del esquema no llega a su versión").arg(next)};
        if (const auto error = transaction.commit())
            return failedWith(*error);
    }
}

} // namespace

// Tries the file as it stands and, if it is unreadable, moves it away and tries once more with a
// new one. A failure of the second try is returned as it is, with no further renaming.
reference::Result<OpenedRegister> SqliteRegister::openFile(const QString& path)
{
    OpenedRegister outcome;
    outcome.path = path;
    const QString what = QStringLiteral("No se pudo abrir el registro %1").arg(path);

    // Opens the connection and brings the schema up to date; what failed, if anything.
    const auto connect = [this, &path]() -> std::optional<Failed> {
        // Qt keeps connections in a list shared by the whole process, and adding one under a name
        // in use replaces the other. A new number per attempt keeps registers and retries apart.
        m_connection = QStringLiteral("ostrevia-registro-%1").arg(newConnectionNumber());
        m_db = QSqlDatabase::addDatabase(QString::fromLatin1(dialect::kDriver), m_connection);
        if (!m_db.isValid())
            return Failed{QStringLiteral("falta el controlador SQLite de Qt (paquete libqt6sql6-sqlite)")};
        m_db.setDatabaseName(path);
        // Connection options take effect when the connection opens, so they must be set before
        // open().
        m_db.setConnectOptions(dialect::connectOptions(m_busyTimeoutMs));
        if (!m_db.open())
            return failedWith(m_db.lastError());
        // These run on each new connection, before the migration, so the schema steps already work
        // under them.
        for (const QString& statement : dialect::connectionSettings()) {
            QSqlQuery q(m_db);
            if (!q.exec(statement))
                return failedWith(q.lastError());
        }
        return migrateSchema(m_db);
    };

    QString why;
    std::optional<Failed> failed;
    // The file is examined before SQLite touches it. A refusal here fills `why` and counts as
    // unreadable; damage that shows later comes from connect, with its reason in `failed`.
    if (!dialect::looksLikeDatabase(path, &why))
        failed = Failed{why, true};
    else
        failed = connect();
    // Busy, newer and ordinary read or write failures do not enter here, so the file stays at its
    // path. The connection is closed first so that the damaged file is not renamed while still
    // open.
    if (failed && failed->unreadable) {
        close();
        if (why.isEmpty())
            why = failed->reason;
        const QString aside = setAsideName(path);
        // If the file cannot be moved the opening stops here, because connecting again would meet
        // the same damaged file.
        if (!QFile::rename(path, aside))
            return failure(FailureKind::Io, what, QStringLiteral("no se pudo apartar el archivo dañado"));
        // A journal left beside the damaged file belongs to it, never to the new register.
        for (const QString& suffix : dialect::companionSuffixes()) {
            // SQLite finds a journal by adding a suffix to the database's name, so the companions
            // take the same new base name and the files set aside still belong together.
            if (QFileInfo::exists(path + suffix))
                QFile::rename(path + suffix, aside + suffix);
        }
        outcome.setAside = aside;
        outcome.setAsideReason = why;
        // The path is free now, so SQLite creates an empty database there and the migration builds
        // the tables.
        failed = connect();
    }
    if (failed) {
        close();
        return failure(failed->kind, what, failed->reason);
    }
    rememberIdentity();
    return outcome;
}

// The frame shared by recordAll, remove and move: follow the path, begin, run `body`, commit.
// `body` reports the error of its first failed statement, or none, and must not begin a
// transaction itself, since SQLite does not nest them.
reference::Result<> SqliteRegister::write(const QString& what,
                                          const std::function<std::optional<QSqlError>()>& body)
{
    if (const reference::Result<> reopened = followPath(); !reopened.ok())
        return failure(reopened.kind(), what, reopened.message());
    // followPath also succeeds for a register that was not opened, or whose first opening failed,
    // so this is where such a write is refused.
    if (!isOpen())
        return failure(FailureKind::Other, what, QStringLiteral("el registro no está abierto"));
    WriteTransaction transaction(m_db);
    if (transaction.beginError())
        return failure(kindOf(*transaction.beginError()), what, dialect::reason(*transaction.beginError()));
    std::optional<QSqlError> error = body();
    // Commits only when `body` succeeded. A failed commit is reported like a failed statement, as
    // the changes were not kept.
    if (!error)
        error = transaction.commit();
    if (error)
        return failure(kindOf(*error), what, dialect::reason(*error));
    return {};
}

// All the entries share one transaction: an error in the third stops the loop before the commit,
// and the first two are not kept either. If two entries name the same file the later one replaces
// the earlier, because insert deletes by path first.
reference::Result<> SqliteRegister::recordAll(const std::vector<Entry>& entries)
{
    return write(QStringLiteral("No se pudo anotar la solicitud en el registro"),
                 [this, &entries]() -> std::optional<QSqlError> {
                     for (const Entry& entry : entries) {
                         if (std::optional<QSqlError> error = insert(entry))
                             return error;
                     }
                     return std::nullopt;
                 });
}

// The number of rows deleted is not looked at, so removing a file that is not registered succeeds.
reference::Result<> SqliteRegister::remove(const QString& file)
{
    return write(QStringLiteral("No se pudo quitar la solicitud del registro"),
                 [this, &file]() -> std::optional<QSqlError> {
                     QSqlQuery q = prepared(m_db, sql::kDeleteRequest);
                     q.bindValue(QStringLiteral(":archivo"), registeredPath(file));
                     if (!q.exec())
                         return q.lastError();
                     return std::nullopt;
                 });
}

// Updates the path and the stamp in place, without deleting and inserting the request again as
// insert does. A `from` that is not registered changes nothing and is still a success.
reference::Result<> SqliteRegister::move(const QString& from, const QString& to, const FileStamp& stamp)
{
    return write(QStringLiteral("No se pudo anotar la solicitud en el registro"),
                 [this, &from, &to, &stamp]() -> std::optional<QSqlError> {
                     QSqlQuery q = prepared(m_db, sql::kMoveRequest);
                     q.bindValue(QStringLiteral(":nuevo"), registeredPath(to));
                     q.bindValue(QStringLiteral(":tamano"), stamp.size);
                     q.bindValue(QStringLiteral(":modificado"), stamp.modifiedMs);
                     q.bindValue(QStringLiteral(":archivo"), registeredPath(from));
                     if (!q.exec())
                         return q.lastError();
                     return std::nullopt;
                 });
}

bool SqliteRegister::searchIndexBehind() const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // When the queues cannot be read, the index is taken as behind: a search then reads the names.
    return !q.exec(sql::kSearchIndexBehind) || !q.next() || q.value(0).toInt() != 0;
}

reference::Result<> SqliteRegister::updateSearchIndex() const
{
    const QString what = QStringLiteral("No se pudo poner al día el índice de búsqueda del registro");
    if (!isOpen())
        return failure(FailureKind::Other, what, QStringLiteral("el registro no está abierto"));
    // Asked before the transaction begins, so a search over an index already up to date does not
    // wait for the write lock.
    if (!searchIndexBehind())
        return {};
    WriteTransaction transaction(m_db);
    if (transaction.beginError())
        return failure(kindOf(*transaction.beginError()), what, dialect::reason(*transaction.beginError()));
    std::optional<QSqlError> error;
    {
        QSqlQuery q(m_db);
        // The order matters: a queue is emptied only after it has been applied to the index, or
        // there would be nothing left to apply. One transaction holds the four statements, so a
        // failure midway leaves index and queues agreeing, and the next call starts over.
        for (const QString& statement :
             {sql::kIndexRemoved, sql::kForgetRemoved, sql::kIndexAdded, sql::kForgetAdded}) {
            if (!q.exec(statement)) {
                error = q.lastError();
                break;
            }
        }
    }
    if (!error)
        error = transaction.commit();
    if (error)
        return failure(kindOf(*error), what, dialect::reason(*error));
    return {};
}

// Replaces the file's entry: deletes it, inserts the request, then its persons under ids chosen
// here. It relies on the transaction opened by write, since a failure after the delete must not
// leave the file without its entry.
std::optional<QSqlError> SqliteRegister::insert(const Entry& entry)
{
    const request::Request& request = entry.request;
    const QString path = registeredPath(entry.file);
    {
        // The entry of the same file, its persons with it.
        QSqlQuery q = prepared(m_db, sql::kDeleteRequest);
        q.bindValue(QStringLiteral(":archivo"), path);
        if (!q.exec())
            return q.lastError();
    }
    qlonglong id = 0;
    {
        QSqlQuery q = prepared(m_db, sql::kInsertRequest);
        q.bindValue(QStringLiteral(":archivo"), path);
        // A request without a package year takes the year of the save in local time. One saved at
        // 23:30 UTC on 31 December 2024, in a zone an hour ahead, is filed under 2025.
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
        qint64 documents = 0;
        for (const request::TDatos& d : request.persons)
            documents += d.CantDoc;
        q.bindValue(QStringLiteral(":documentos"), documents);
        if (!q.exec())
            return q.lastError();
        // Read straight after the insert, because a later insert on this connection would change
        // it; the persons below refer to it.
        id = q.lastInsertId().toLongLong();
    }

    // The persons' ids: the save's millisecond or, when requests were saved in the second that
    // starts there, the one after the last of them.
    qint64 firstId = std::max<qint64>(0, entry.savedAt.toMSecsSinceEpoch()) * kIdsPerSave;
    // A block is kIdsPerSave ids and stands for one millisecond, so 1000 blocks span one second.
    constexpr qint64 kWindow = 1000 * kIdsPerSave;
    {
        QSqlQuery q = prepared(m_db, sql::kLastPersonIdFrom);
        // Looks for the last id used in the window and moves to the block after it. For a save at
        // millisecond 5000 the window is blocks 5000 to 5999. If the last id lies in block 5002,
        // block 5003 is taken; if it lies in 5999, the result is 6000, outside the window, and the
        // next second is examined too.
        for (;;) {
            q.bindValue(QStringLiteral(":desde"), firstId);
            q.bindValue(QStringLiteral(":hasta"), firstId + kWindow);
            if (!q.exec() || !q.next())
                return q.lastError();
            // A null means that no person has an id in the window, so its first block is free.
            if (q.value(0).isNull())
                break;
            const qint64 windowEnd = firstId + kWindow;
            // The integer division drops the position within the block, and adding one before
            // multiplying gives the first id of the following block.
            firstId = (q.value(0).toLongLong() / kIdsPerSave + 1) * kIdsPerSave;
            if (firstId < windowEnd)
                break;
        }
    }

    QSqlQuery q = prepared(m_db, sql::kInsertPerson);
    int order = 0;
    for (const request::TDatos& d : request.persons) {
        // Ids go down from the top of the block: the first person gets firstId + kIdsPerSave - 1,
        // the second one less. Read from the highest id down, later blocks come first and a
        // request's persons keep their order. The block has room for orders 0 to kIdsPerSave - 1.
        q.bindValue(QStringLiteral(":id"), firstId + kIdsPerSave - 1 - order);
        q.bindValue(QStringLiteral(":solicitud"), id);
        // The increment happens here, so this line must stay after the id's, which uses the same
        // value.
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
        // The key and the search text come from the same functions as in rekeyPersons, and search
        // makes its keys with identifierKey too. A change to those functions needs a schema step
        // that computes the stored values again, or old rows stop matching.
        q.bindValue(QStringLiteral(":clave"), identifierKey(d.Identificador));
        q.bindValue(QStringLiteral(":busqueda"),
                    namesSearchText(d.Nombre, d.PrimerApellido, d.SegundoApellido));
        if (!q.exec())
            return q.lastError();
    }
    return std::nullopt;
}

namespace
{

template <class T> Result<T> queryFailed(const QSqlError& error)
{
    return reference::failure(kindOf(error),
                              QStringLiteral("%1: %2.").arg(kQueryFailed, dialect::reason(error)));
}

// Lets a list of varying length travel as one bound value, so the statement's text stays fixed. An
// empty list becomes [].
QString jsonArray(const QStringList& values)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(values)).toJson(QJsonDocument::Compact));
}

} // namespace

// Sorts the words into three groups, lets one group choose the statement, and passes what is left
// as further conditions in two JSON lists.
Result<std::vector<PersonHit>> SqliteRegister::search(const QString& text, int limit) const
{
    using Hits = std::vector<PersonHit>;
    if (!isOpen())
        return notOpen<Hits>();
    const QStringList words = searchWords(text);
    // Text without words gives an empty result, not a failure. It also guarantees that one of the
    // three lists below has an element.
    if (words.isEmpty())
        return {};
    // Identifiers are found by their beginning, through their index; parts of names of three
    // characters or more through the full-text index; shorter ones by reading the names. An index
    // that cannot be brought up to date (a register another copy keeps busy, a read-only file) is
    // not used: every part is then looked for by reading the names.
    bool useIndex = false;
    for (const QString& word : words)
        useIndex = useIndex || (!isIdentifierWord(word) && word.size() >= dialect::kIndexedWordLength);
    // The index is brought up to date only if some word would use it, so a search by identifier
    // alone does not try to write. A failure is not reported; it just turns the index off for this
    // search.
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
    // The highest Unicode code point, used as the upper end of a prefix range: for the key 123 the
    // range runs from 123 to 123 followed by this character, which takes in 1234 and 123Z but not
    // 124.
    const QString top = QString::fromUcs4(U"\U0010FFFF");
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // The statement whose first condition narrows the persons most: the names' index, the
    // identifiers' index, or reading the names for the first part.
    if (!indexed.isEmpty()) {
        q.prepare(sql::kSearchByIndex);
        q.bindValue(QStringLiteral(":coincide"), dialect::matchExpression(indexed));
    } else if (!keys.isEmpty()) {
        q.prepare(sql::kSearchByKey);
        // Taken out of the list because the range already tests it; the remaining keys go in
        // :claves.
        const QString key = keys.takeFirst();
        q.bindValue(QStringLiteral(":desde"), key);
        q.bindValue(QStringLiteral(":hasta"), key + top);
    } else {
        q.prepare(sql::kSearchByReading);
        // Safe to take: there is at least one word, and with no indexed words and no keys it must
        // be here.
        const QString part = parts.takeFirst();
        q.bindValue(QStringLiteral(":parte"), part);
        q.bindValue(QStringLiteral(":parte_clave"), part);
    }
    // Bound after the branches, since takeFirst may have emptied a list. For a single identifier
    // `keys` is empty by now, so :sin_claves is true and :claves is []. The three statements share
    // these names.
    q.bindValue(QStringLiteral(":sin_claves"), keys.isEmpty());
    q.bindValue(QStringLiteral(":claves"), jsonArray(keys));
    q.bindValue(QStringLiteral(":sin_partes"), parts.isEmpty());
    q.bindValue(QStringLiteral(":tope"), top);
    q.bindValue(QStringLiteral(":partes"), jsonArray(parts));
    q.bindValue(QStringLiteral(":limite"), limit);
    if (!q.exec())
        return queryFailed<Hits>(q.lastError());
    Result<Hits> result;
    while (q.next()) {
        // Columns 0 to 4 describe the request; the person's own columns start at 5.
        result.value.push_back({q.value(0).toInt(), q.value(1).toInt(), timeFromKey(q.value(2)),
                                q.value(3).toString(), q.value(4).toString(), personAt(q, 5)});
    }
    if (q.lastError().isValid())
        return queryFailed<Hits>(q.lastError());
    // Every person of a request shares its file: each file is looked for once.
    QHash<QString, bool> missing;
    for (PersonHit& hit : result.value) {
        auto known = missing.constFind(hit.file);
        if (known == missing.constEnd())
            known = missing.insert(hit.file, !QFileInfo(hit.file).isFile());
        hit.fileMissing = *known;
    }
    return result;
}

Result<std::vector<PackageRow>> SqliteRegister::packagesOfYear(int year) const
{
    using Rows = std::vector<PackageRow>;
    if (!isOpen())
        return notOpen<Rows>();
    QSqlQuery q = prepared(m_db, sql::kPackagesOfYear);
    q.bindValue(QStringLiteral(":anio"), year);
    if (!q.exec())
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
        row.fileMissing = !QFileInfo(row.file).isFile();
        result.value.push_back(std::move(row));
    }
    if (q.lastError().isValid())
        return queryFailed<Rows>(q.lastError());
    // Done last because it is given the whole list, and only after the read is known to be
    // complete.
    markPackageWarnings(result.value);
    return result;
}

Result<std::optional<EarlierSending>> SqliteRegister::personSentBefore(const QString& identifier,
                                                                       const QDateTime& since,
                                                                       const QString& exceptFile) const
{
    using Found = std::optional<EarlierSending>;
    if (!isOpen())
        return notOpen<Found>();
    // Compares by key and not by the text as typed, with the function that filled the stored key.
    // An identifier that gives no key is answered with "not found", without a query.
    const QString key = identifierKey(identifier);
    if (key.isEmpty())
        return {};
    QSqlQuery q = prepared(m_db, sql::kPersonSentBefore);
    q.bindValue(QStringLiteral(":clave"), key);
    q.bindValue(QStringLiteral(":factura"), reference::kNumeroFactura);
    q.bindValue(QStringLiteral(":desde"), timeKey(since));
    // The path goes through registeredPath, as it did when it was stored, so that the two can be
    // equal and the file is left out of its own check.
    q.bindValue(QStringLiteral(":excepto"), textValue(registeredPath(exceptFile)));
    if (!q.exec())
        return queryFailed<Found>(q.lastError());
    Result<Found> result;
    // One row is read, so if there are several earlier sendings the statement's order decides
    // which is reported.
    if (q.next()) {
        result.value = EarlierSending{q.value(0).toInt(),    q.value(1).toInt(),    timeFromKey(q.value(2)),
                                      q.value(3).toString(), q.value(4).toString(), personAt(q, 5)};
    } else if (q.lastError().isValid()) {
        return queryFailed<Found>(q.lastError());
    }
    return result;
}

// The year and number in the answer are the ones asked for; only the time and the file come from
// the row. An empty value means that no other file uses the package.
Result<std::optional<PackageUse>> SqliteRegister::packageUsed(int year, int number,
                                                              const QString& exceptFile) const
{
    using Found = std::optional<PackageUse>;
    if (!isOpen())
        return notOpen<Found>();
    QSqlQuery q = prepared(m_db, sql::kPackageUsed);
    q.bindValue(QStringLiteral(":anio"), year);
    q.bindValue(QStringLiteral(":paquete"), number);
    q.bindValue(QStringLiteral(":excepto"), textValue(registeredPath(exceptFile)));
    if (!q.exec())
        return queryFailed<Found>(q.lastError());
    Result<Found> result;
    if (q.next())
        result.value = PackageUse{number, year, timeFromKey(q.value(0)), q.value(1).toString()};
    else if (q.lastError().isValid())
        return queryFailed<Found>(q.lastError());
    return result;
}

Result<std::vector<int>> SqliteRegister::packageNumbersOfYear(int year) const
{
    using Numbers = std::vector<int>;
    if (!isOpen())
        return notOpen<Numbers>();
    QSqlQuery q = prepared(m_db, sql::kPackageNumbersOfYear);
    q.bindValue(QStringLiteral(":anio"), year);
    if (!q.exec())
        return queryFailed<Numbers>(q.lastError());
    Result<Numbers> result;
    while (q.next())
        result.value.push_back(q.value(0).toInt());
    if (q.lastError().isValid())
        return queryFailed<Numbers>(q.lastError());
    return result;
}

Result<QStringList> SqliteRegister::filesOfPackage(int year, int number, const QString& exceptFile) const
{
    if (!isOpen())
        return notOpen<QStringList>();
    QSqlQuery q = prepared(m_db, sql::kFilesOfPackage);
    q.bindValue(QStringLiteral(":anio"), year);
    q.bindValue(QStringLiteral(":paquete"), number);
    q.bindValue(QStringLiteral(":excepto"), textValue(registeredPath(exceptFile)));
    if (!q.exec())
        return queryFailed<QStringList>(q.lastError());
    Result<QStringList> result;
    while (q.next())
        result.value << q.value(0).toString();
    if (q.lastError().isValid())
        return queryFailed<QStringList>(q.lastError());
    return result;
}

// Has three outcomes: a failure, success with no value for a file that is not registered, and
// success with its stamp. The stamp is the one recorded, not read from the file on disk.
Result<std::optional<FileStamp>> SqliteRegister::stampOf(const QString& file) const
{
    using Found = std::optional<FileStamp>;
    if (!isOpen())
        return notOpen<Found>();
    QSqlQuery q = prepared(m_db, sql::kStampOf);
    q.bindValue(QStringLiteral(":archivo"), registeredPath(file));
    if (!q.exec())
        return queryFailed<Found>(q.lastError());
    Result<Found> result;
    if (q.next())
        result.value = FileStamp{q.value(0).toLongLong(), q.value(1).toLongLong()};
    else if (q.lastError().isValid())
        return queryFailed<Found>(q.lastError());
    return result;
}

// Rebuilds a request from two queries, its own row and then its persons, linked by the row's id.
Result<std::optional<RegisteredRequest>> SqliteRegister::requestOf(const QString& file) const
{
    using Found = std::optional<RegisteredRequest>;
    if (!isOpen())
        return notOpen<Found>();
    QSqlQuery q = prepared(m_db, sql::kRequestOf);
    q.bindValue(QStringLiteral(":archivo"), registeredPath(file));
    if (!q.exec())
        return queryFailed<Found>(q.lastError());
    // No row without an error means that the file is not registered: an empty value, not a
    // failure.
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
    found.stamp = {q.value(8).toLongLong(), q.value(9).toLongLong()};
    found.file = q.value(10).toString();
    // The values needed, `id` among them, have been copied out, so the first statement is released
    // before the second runs.
    q.finish();
    QSqlQuery persons = prepared(m_db, sql::kPersonsOfRequest);
    persons.bindValue(QStringLiteral(":solicitud"), id);
    if (!persons.exec())
        return queryFailed<Found>(persons.lastError());
    // Here the person's columns start at 0, whereas in search they follow five columns of the
    // request.
    while (persons.next())
        found.request.persons.push_back(personAt(persons, 0));
    if (persons.lastError().isValid())
        return queryFailed<Found>(persons.lastError());
    Result<Found> result;
    // Filled in only once the persons have been read without error, so a caller does not receive a
    // request with part of its persons.
    result.value = std::move(found);
    return result;
}

Result<int> SqliteRegister::requestCount() const
{
    if (!isOpen())
        return notOpen<int>();
    QSqlQuery q(m_db);
    if (!q.exec(sql::kRequestCount) || !q.next())
        return queryFailed<int>(q.lastError());
    return q.value(0).toInt();
}

Result<QStringList> SqliteRegister::files() const
{
    if (!isOpen())
        return notOpen<QStringList>();
    QSqlQuery q(m_db);
    // Spares Qt from caching rows already passed, as the list is read once from start to end.
    q.setForwardOnly(true);
    if (!q.exec(sql::kAllFiles))
        return queryFailed<QStringList>(q.lastError());
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    return found;
}

// The register is returned closed: until open succeeds, its queries answer that it is not open and
// its writes fail.
std::unique_ptr<RequestRegister> makeSqliteRegister()
{
    return std::make_unique<SqliteRegister>();
}

} // namespace registry
