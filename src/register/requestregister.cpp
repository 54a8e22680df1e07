// The register file: opening, setting aside an unreadable one, the schema, recording and queries.
#include "register/requestregister.h"

#include "reference/identifiertypes.h"
#include "register/searchtext.h"
#include "register/sqlitedialect.h"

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
#include <sys/stat.h>

namespace registry
{
namespace
{

const QString kDateFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

// How long a copy waits for another that is opening the same register.
constexpr int kOpenLockWaitMs = 15000;

// A person's id: the millisecond of the save times 64, plus 63 less the person's place in the
// request, so that ids descending give the newest save first and each request in its order.
constexpr qint64 kIdsPerSave = 64;
static_assert(request::kMaxPersons < kIdsPerSave);

// The schema as it grows: the statements that take a register from version n to n + 1 are
// step n. The full-text index and its queues come from the dialect.
std::vector<QStringList> migrationSteps()
{
    QStringList first = {
        QStringLiteral("CREATE TABLE solicitudes ("
                       "id INTEGER PRIMARY KEY, "
                       "archivo TEXT NOT NULL UNIQUE, "
                       "anio INTEGER NOT NULL, "
                       "paquete INTEGER NOT NULL, "
                       "guardado TEXT NOT NULL, "
                       "organismo TEXT NOT NULL, "
                       "estudio INTEGER NOT NULL, "
                       "solicitante TEXT NOT NULL, "
                       "tramitador TEXT NOT NULL, "
                       "tamano INTEGER NOT NULL, "
                       "modificado INTEGER NOT NULL, "
                       "personas INTEGER NOT NULL, "
                       "documentos INTEGER NOT NULL)"),
        QStringLiteral("CREATE INDEX solicitudes_por_paquete ON solicitudes (anio, paquete)"),
        QStringLiteral("CREATE INDEX solicitudes_por_fecha ON solicitudes (guardado)"),
        QStringLiteral("CREATE TABLE personas ("
                       "id INTEGER PRIMARY KEY, "
                       "solicitud INTEGER NOT NULL REFERENCES solicitudes (id), "
                       "orden INTEGER NOT NULL, "
                       "numero TEXT NOT NULL, "
                       "identificador TEXT NOT NULL, "
                       "tipo TEXT NOT NULL, "
                       "nombre TEXT NOT NULL, "
                       "primer_apellido TEXT NOT NULL, "
                       "segundo_apellido TEXT NOT NULL, "
                       "documentos TEXT NOT NULL, "
                       "cant_doc INTEGER NOT NULL, "
                       "observaciones TEXT NOT NULL, "
                       "comparece INTEGER NOT NULL, "
                       "clave TEXT NOT NULL, "
                       "busqueda TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX personas_por_solicitud ON personas (solicitud, orden)"),
        QStringLiteral("CREATE INDEX personas_por_clave ON personas (clave)"),
    };
    first << dialect::searchIndexSchema();
    // Step 2 computes every person's keys again (rekeyPersons) before its statements run.
    return {first, dialect::searchIndexQueueSchema(), dialect::rebuildSearchIndex()};
}

// The schema version whose step computes the persons' keys again, as searchForm makes them now.
constexpr int kRekeyStep = 2;

QString dateKey(const QDateTime& when)
{
    return when.toLocalTime().toString(kDateFormat);
}

// The date and time of dateKey's text, read by hand: the toolkit's reading of a format is slow
// enough to count in a search of hundreds of rows.
QDateTime dateFromKey(const QString& key)
{
    // yyyy-MM-ddTHH:mm:ss.zzz
    if (key.size() != 23)
        return QDateTime::fromString(key, kDateFormat);
    const auto number = [&key](int at, int length) {
        int value = 0;
        for (int i = at; i < at + length; ++i) {
            const int digit = key[i].digitValue();
            if (digit < 0)
                return -1;
            value = value * 10 + digit;
        }
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2), number(20, 3));
    return QDateTime(date, time);
}

QString documentsText(const QStringList& documents)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(documents)).toJson(QJsonDocument::Compact));
}

QStringList documentsFromText(const QString& text)
{
    QStringList documents;
    for (const auto& value : QJsonDocument::fromJson(text.toUtf8()).array())
        documents << value.toString();
    return documents;
}

// The persons' columns read by every query that gives persons, from column `at` on.
const QString kPersonColumns =
    QStringLiteral("p.numero, p.identificador, p.tipo, p.nombre, p.primer_apellido, p.segundo_apellido, "
                   "p.documentos, p.cant_doc, p.observaciones, p.comparece");

request::TDatos personAt(const QSqlQuery& q, int at)
{
    request::TDatos d;
    d.Numero = q.value(at).toString();
    d.Identificador = q.value(at + 1).toString();
    d.TipoIdentif = q.value(at + 2).toString();
    d.Nombre = q.value(at + 3).toString();
    d.PrimerApellido = q.value(at + 4).toString();
    d.SegundoApellido = q.value(at + 5).toString();
    d.Documentos = documentsFromText(q.value(at + 6).toString());
    d.CantDoc = q.value(at + 7).toInt();
    d.Observaciones = q.value(at + 8).toString();
    d.Comparece = q.value(at + 9).toInt() != 0;
    return d;
}

// A text as a bound value: an empty text is stored as such, never as NULL.
QVariant textValue(const QString& text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

QString likePattern(const QString& word)
{
    QString escaped = word;
    escaped.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'%', QStringLiteral("\\%"))
        .replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

QString setAsideName(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".ilegible-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".ilegible-%1-%2").arg(stamp).arg(n);
    return aside;
}

// A statement that failed, with how.
struct Failed {
    QString reason;
    bool unreadable = false;
};

Failed failedWith(const QSqlError& error)
{
    return {dialect::reason(error), dialect::isUnreadable(error)};
}

} // namespace

std::optional<FileStamp> fileStamp(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return FileStamp{info.size(), info.lastModified().toMSecsSinceEpoch()};
}

std::optional<FileIdentity> fileIdentity(const QString& path)
{
    struct stat info {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

QString registeredPath(const QString& path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString OpenOutcome::setAsideMessage() const
{
    return QStringLiteral(
               "El registro %1 no se podía leer (%2); se guardó como %3 y se empezó un registro nuevo.")
        .arg(path, setAsideReason, setAside);
}

RequestRegister::RequestRegister() : m_busyTimeoutMs(dialect::kBusyTimeoutMs)
{
}

RequestRegister::~RequestRegister()
{
    close();
}

bool RequestRegister::isOpen() const
{
    return m_db.isValid() && m_db.isOpen();
}

void RequestRegister::close()
{
    if (m_connection.isEmpty())
        return;
    if (m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
    m_identity.reset();
    m_walIdentity.reset();
}

void RequestRegister::rememberIdentity()
{
    m_identity = fileIdentity(m_path);
    m_walIdentity = fileIdentity(m_path + dialect::companionSuffixes().constFirst());
}

bool RequestRegister::stillAtPath() const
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

QString RequestRegister::replacedMessage(const QString& path)
{
    return QStringLiteral("El registro de solicitudes %1 fue borrado o reemplazado mientras el programa "
                          "estaba abierto: se abrió de nuevo.")
        .arg(path);
}

QString RequestRegister::followPath()
{
    if (m_path.isEmpty() || (isOpen() && stillAtPath()) || (!isOpen() && !m_reopenFailed))
        return QString();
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
    const OpenOutcome opened = open(QFileInfo(path).absolutePath());
    m_reopenFailed = !opened.ok;
    if (!opened.ok)
        return opened.error;
    if (m_onReplaced) {
        QString message = replacedMessage(path);
        if (!opened.setAside.isEmpty())
            message += QLatin1Char('\n') + opened.setAsideMessage();
        m_onReplaced(message);
    }
    return QString();
}

QString RequestRegister::failure(const QString& what, const QString& reason) const
{
    return QStringLiteral("%1: %2.").arg(what, reason);
}

OpenOutcome RequestRegister::open(const QString& folder)
{
    close();
    QDir().mkpath(folder);
    m_path = QDir(folder).filePath(kFileName);
    // Two copies starting at once must not both set aside the same file, or both create tables.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(kOpenLockWaitMs) && lock.error() == QLockFile::LockFailedError) {
        OpenOutcome outcome;
        outcome.path = m_path;
        outcome.error = failure(QStringLiteral("No se pudo abrir el registro %1").arg(m_path),
                                QStringLiteral("otra copia del programa lo tiene ocupado"));
        return outcome;
    }
    return openFile(m_path);
}

namespace
{

std::atomic<int> connectionCount{0};

// Computes the identifier key and the names' search text of every person again, inside the
// migration's transaction; false when a statement failed.
bool rekeyPersons(const QSqlDatabase& db)
{
    struct Keys {
        qint64 id;
        QString clave;
        QString busqueda;
    };
    std::vector<Keys> changed;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT id, identificador, nombre, primer_apellido, segundo_apellido, "
                                   "clave, busqueda FROM personas")))
            return false;
        while (q.next()) {
            Keys keys{q.value(0).toLongLong(), identifierKey(q.value(1).toString()),
                      namesSearchText(q.value(2).toString(), q.value(3).toString(), q.value(4).toString())};
            if (keys.clave != q.value(5).toString() || keys.busqueda != q.value(6).toString())
                changed.push_back(std::move(keys));
        }
        if (q.lastError().isValid())
            return false;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE personas SET clave = ?, busqueda = ? WHERE id = ?"));
    for (const Keys& keys : changed) {
        q.addBindValue(keys.clave);
        q.addBindValue(keys.busqueda);
        q.addBindValue(keys.id);
        if (!q.exec())
            return false;
    }
    return true;
}

// Brings the schema of `db` up to this program's version in one write transaction, so that a copy
// opening the register at the same moment finds it either untouched or complete.
std::optional<Failed> migrateSchema(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(dialect::beginWrite()))
        return failedWith(q.lastError());
    const auto abandon = [&db, &q](std::optional<Failed> failed) {
        if (!failed)
            failed = failedWith(q.lastError());
        q.finish();
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        return failed;
    };
    if (!q.exec(dialect::readSchemaVersion()) || !q.next())
        return abandon(std::nullopt);
    const int version = q.value(0).toInt();
    q.finish();
    // The schema must be readable whole: a damaged catalog shows here rather than later.
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) || !q.next())
        return abandon(std::nullopt);
    q.finish();
    if (version > RequestRegister::kSchemaVersion)
        return abandon(Failed{QStringLiteral("es de una versión más nueva del programa")});
    const std::vector<QStringList> steps = migrationSteps();
    for (int step = version; step < RequestRegister::kSchemaVersion; ++step) {
        if (step == kRekeyStep && version > 0 && !rekeyPersons(db))
            return abandon(std::nullopt);
        for (const QString& statement : steps[static_cast<std::size_t>(step)]) {
            if (!q.exec(statement))
                return abandon(std::nullopt);
        }
    }
    if (version != RequestRegister::kSchemaVersion &&
        !q.exec(dialect::writeSchemaVersion(RequestRegister::kSchemaVersion)))
        return abandon(std::nullopt);
    if (!q.exec(QStringLiteral("COMMIT")))
        return abandon(std::nullopt);
    return std::nullopt;
}

} // namespace

OpenOutcome RequestRegister::openFile(const QString& path)
{
    OpenOutcome outcome;
    outcome.path = path;
    const QString what = QStringLiteral("No se pudo abrir el registro %1").arg(path);

    // Opens the connection and brings the schema up to date; what failed, if anything.
    const auto connect = [this, &path]() -> std::optional<Failed> {
        m_connection = QStringLiteral("ostrevia-registro-%1").arg(connectionCount.fetch_add(1));
        m_db = QSqlDatabase::addDatabase(QString::fromLatin1(dialect::kDriver), m_connection);
        if (!m_db.isValid())
            return Failed{QStringLiteral("falta el controlador SQLite de Qt (paquete libqt6sql6-sqlite)")};
        m_db.setDatabaseName(path);
        m_db.setConnectOptions(dialect::connectOptions(m_busyTimeoutMs));
        if (!m_db.open())
            return failedWith(m_db.lastError());
        for (const QString& statement : dialect::connectionSettings(m_busyTimeoutMs)) {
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
        if (!QFile::rename(path, aside)) {
            outcome.error = failure(what, QStringLiteral("no se pudo apartar el archivo dañado"));
            return outcome;
        }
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
        outcome.error = failure(what, failed->reason);
        return outcome;
    }
    outcome.ok = true;
    rememberIdentity();
    return outcome;
}

QString RequestRegister::record(const request::Request& request, const QString& file,
                                const QDateTime& savedAt, const FileStamp& stamp)
{
    return recordAll({{request, file, savedAt, stamp}});
}

QString RequestRegister::write(const QString& what, const std::function<std::optional<QSqlError>()>& body)
{
    if (const QString reopened = followPath(); !reopened.isEmpty())
        return failure(what, reopened);
    if (!isOpen())
        return failure(what, QStringLiteral("el registro no está abierto"));
    {
        QSqlQuery begin(m_db);
        if (!begin.exec(dialect::beginWrite()))
            return failure(what, dialect::reason(begin.lastError()));
    }
    std::optional<QSqlError> error = body();
    if (!error) {
        QSqlQuery commit(m_db);
        if (commit.exec(QStringLiteral("COMMIT")))
            return QString();
        error = commit.lastError();
    }
    QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    return failure(what, dialect::reason(*error));
}

QString RequestRegister::recordAll(const std::vector<Entry>& entries)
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

QString RequestRegister::remove(const QString& file)
{
    return write(QStringLiteral("No se pudo quitar la solicitud del registro"),
                 [this, &file]() -> std::optional<QSqlError> {
                     const QString path = registeredPath(file);
                     QSqlQuery q(m_db);
                     q.prepare(QStringLiteral("DELETE FROM personas WHERE solicitud IN "
                                              "(SELECT id FROM solicitudes WHERE archivo = ?)"));
                     q.addBindValue(path);
                     if (!q.exec())
                         return q.lastError();
                     q.prepare(QStringLiteral("DELETE FROM solicitudes WHERE archivo = ?"));
                     q.addBindValue(path);
                     if (!q.exec())
                         return q.lastError();
                     return std::nullopt;
                 });
}

QString RequestRegister::move(const QString& from, const QString& to, const FileStamp& stamp)
{
    return write(QStringLiteral("No se pudo anotar la solicitud en el registro"),
                 [this, &from, &to, &stamp]() -> std::optional<QSqlError> {
                     QSqlQuery q(m_db);
                     q.prepare(
                         QStringLiteral("UPDATE solicitudes SET archivo = ?, tamano = ?, modificado = ? "
                                        "WHERE archivo = ?"));
                     q.addBindValue(registeredPath(to));
                     q.addBindValue(stamp.size);
                     q.addBindValue(stamp.modifiedMs);
                     q.addBindValue(registeredPath(from));
                     if (!q.exec())
                         return q.lastError();
                     return std::nullopt;
                 });
}

bool RequestRegister::searchIndexBehind() const
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // When the queues cannot be read, the index is taken as behind: a search then reads the names.
    return !q.exec(dialect::searchIndexBehind()) || !q.next() || q.value(0).toInt() != 0;
}

QString RequestRegister::updateSearchIndex() const
{
    const QString what = QStringLiteral("No se pudo poner al día el índice de búsqueda del registro");
    if (!isOpen())
        return failure(what, QStringLiteral("el registro no está abierto"));
    if (!searchIndexBehind())
        return QString();
    QSqlQuery q(m_db);
    if (!q.exec(dialect::beginWrite()))
        return failure(what, dialect::reason(q.lastError()));
    std::optional<QSqlError> error;
    for (const QString& statement : dialect::updateSearchIndex()) {
        if (!q.exec(statement)) {
            error = q.lastError();
            break;
        }
    }
    if (!error) {
        if (q.exec(QStringLiteral("COMMIT")))
            return QString();
        error = q.lastError();
    }
    q.finish();
    QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    return failure(what, dialect::reason(*error));
}

std::optional<QSqlError> RequestRegister::insert(const Entry& entry)
{
    const request::Request& request = entry.request;
    const QString path = registeredPath(entry.file);
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral(
        "DELETE FROM personas WHERE solicitud IN (SELECT id FROM solicitudes WHERE archivo = ?)"));
    q.addBindValue(path);
    if (!q.exec())
        return q.lastError();
    q.prepare(QStringLiteral("DELETE FROM solicitudes WHERE archivo = ?"));
    q.addBindValue(path);
    if (!q.exec())
        return q.lastError();

    q.prepare(QStringLiteral("INSERT INTO solicitudes (archivo, anio, paquete, guardado, organismo, estudio, "
                             "solicitante, tramitador, tamano, modificado, personas, documentos) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(path);
    q.addBindValue(request.packageYear != 0 ? request.packageYear
                                            : entry.savedAt.toLocalTime().date().year());
    q.addBindValue(request.packageNumber);
    q.addBindValue(dateKey(entry.savedAt));
    q.addBindValue(textValue(request.organisation));
    q.addBindValue(request.studyDocuments ? 1 : 0);
    q.addBindValue(textValue(request.requester));
    q.addBindValue(textValue(request.processor));
    q.addBindValue(entry.stamp.size);
    q.addBindValue(entry.stamp.modifiedMs);
    q.addBindValue(static_cast<int>(request.persons.size()));
    qint64 documents = 0;
    for (const request::TDatos& d : request.persons)
        documents += d.CantDoc;
    q.addBindValue(documents);
    if (!q.exec())
        return q.lastError();
    const qlonglong id = q.lastInsertId().toLongLong();

    // The persons' ids: the save's millisecond or, when requests were saved in the second that
    // starts there, the one after the last of them.
    qint64 firstId = std::max<qint64>(0, entry.savedAt.toMSecsSinceEpoch()) * kIdsPerSave;
    constexpr qint64 kWindow = 1000 * kIdsPerSave;
    q.prepare(QStringLiteral("SELECT MAX(id) FROM personas WHERE id >= ? AND id < ?"));
    for (;;) {
        q.addBindValue(firstId);
        q.addBindValue(firstId + kWindow);
        if (!q.exec() || !q.next())
            return q.lastError();
        if (q.value(0).isNull())
            break;
        const qint64 windowEnd = firstId + kWindow;
        firstId = (q.value(0).toLongLong() / kIdsPerSave + 1) * kIdsPerSave;
        if (firstId < windowEnd)
            break;
    }
    q.finish();

    q.prepare(
        QStringLiteral("INSERT INTO personas (id, solicitud, orden, numero, identificador, tipo, nombre, "
                       "primer_apellido, segundo_apellido, documentos, cant_doc, observaciones, "
                       "comparece, clave, busqueda) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    int order = 0;
    for (const request::TDatos& d : request.persons) {
        q.addBindValue(firstId + kIdsPerSave - 1 - order);
        q.addBindValue(id);
        q.addBindValue(order++);
        q.addBindValue(textValue(d.Numero));
        q.addBindValue(textValue(d.Identificador));
        q.addBindValue(textValue(d.TipoIdentif));
        q.addBindValue(textValue(d.Nombre));
        q.addBindValue(textValue(d.PrimerApellido));
        q.addBindValue(textValue(d.SegundoApellido));
        q.addBindValue(documentsText(d.Documentos));
        q.addBindValue(d.CantDoc);
        q.addBindValue(textValue(d.Observaciones));
        q.addBindValue(d.Comparece ? 1 : 0);
        q.addBindValue(identifierKey(d.Identificador));
        q.addBindValue(namesSearchText(d.Nombre, d.PrimerApellido, d.SegundoApellido));
        if (!q.exec())
            return q.lastError();
    }
    return std::nullopt;
}

namespace
{

const QString kQueryFailed = QStringLiteral("No se pudo consultar el registro");

template <class T> Result<T> queryFailed(const QSqlError& error)
{
    Result<T> result;
    result.error = QStringLiteral("%1: %2.").arg(kQueryFailed, dialect::reason(error));
    return result;
}

template <class T> Result<T> notOpen()
{
    Result<T> result;
    result.error = QStringLiteral("%1: el registro no está abierto.").arg(kQueryFailed);
    return result;
}

} // namespace

Result<std::vector<PersonHit>> RequestRegister::search(const QString& text, int limit) const
{
    using Hits = std::vector<PersonHit>;
    if (!isOpen())
        return notOpen<Hits>();
    const QStringList words = searchWords(text);
    if (words.isEmpty())
        return {};
    // Identifiers are found by their beginning, through their index; parts of names of three
    // characters or more through the full-text index; shorter ones by reading the names. An index
    // that cannot be brought up to date (a register another copy keeps busy, a read-only file) is
    // not used: every part is then looked for by reading the names.
    bool useIndex = false;
    for (const QString& word : words)
        useIndex = useIndex || (!isIdentifierWord(word) && word.size() >= dialect::kIndexedWordLength);
    useIndex = useIndex && updateSearchIndex().isEmpty();
    QStringList indexed;
    QStringList conditions;
    QVariantList values;
    for (const QString& word : words) {
        if (isIdentifierWord(word)) {
            const QString key = identifierKey(word);
            conditions << QStringLiteral("p.clave >= ? AND p.clave < ?");
            values << key << key + QString::fromUcs4(U"\U0010FFFF");
        } else if (useIndex && word.size() >= dialect::kIndexedWordLength) {
            indexed << word;
        } else {
            conditions << QStringLiteral("(p.busqueda LIKE ? ESCAPE '\\' OR p.clave LIKE ? ESCAPE '\\')");
            values << likePattern(word) << likePattern(word);
        }
    }
    QString from = QStringLiteral("personas p");
    QString order = QStringLiteral("p.id DESC");
    if (!indexed.isEmpty()) {
        from = dialect::indexedSearchFrom();
        order = dialect::indexedSearchOrder();
        conditions.prepend(dialect::indexedSearchCondition());
        values.prepend(dialect::matchExpression(indexed));
    }
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT s.paquete, s.anio, s.guardado, s.organismo, s.archivo, %1 "
                             "FROM %2 JOIN solicitudes s ON s.id = p.solicitud WHERE %3 ORDER BY %4 LIMIT ?")
                  .arg(kPersonColumns, from, conditions.join(QStringLiteral(" AND ")), order));
    for (const QVariant& value : values)
        q.addBindValue(value);
    q.addBindValue(limit);
    if (!q.exec())
        return queryFailed<Hits>(q.lastError());
    Result<Hits> result;
    while (q.next()) {
        result.value.push_back({q.value(0).toInt(), q.value(1).toInt(), dateFromKey(q.value(2).toString()),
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

Result<std::vector<PackageRow>> RequestRegister::packagesOfYear(int year) const
{
    using Rows = std::vector<PackageRow>;
    if (!isOpen())
        return notOpen<Rows>();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT paquete, guardado, organismo, archivo, personas, documentos "
                             "FROM solicitudes WHERE anio = ? ORDER BY paquete, guardado, id"));
    q.addBindValue(year);
    if (!q.exec())
        return queryFailed<Rows>(q.lastError());
    Result<Rows> result;
    while (q.next()) {
        PackageRow row;
        row.number = q.value(0).toInt();
        row.savedAt = dateFromKey(q.value(1).toString());
        row.organisation = q.value(2).toString();
        row.file = q.value(3).toString();
        row.persons = q.value(4).toInt();
        row.documents = q.value(5).toInt();
        row.fileMissing = !QFileInfo(row.file).isFile();
        result.value.push_back(std::move(row));
    }
    if (q.lastError().isValid())
        return queryFailed<Rows>(q.lastError());
    markPackageWarnings(result.value);
    return result;
}

Result<std::optional<EarlierSending>> RequestRegister::personSentBefore(const QString& identifier,
                                                                        const QDateTime& since,
                                                                        const QString& exceptFile) const
{
    using Found = std::optional<EarlierSending>;
    if (!isOpen())
        return notOpen<Found>();
    const QString key = identifierKey(identifier);
    if (key.isEmpty())
        return {};
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT s.paquete, s.anio, s.guardado, s.archivo, s.organismo, %1 "
                             "FROM personas p JOIN solicitudes s ON s.id = p.solicitud "
                             "WHERE p.clave = ? AND p.tipo <> ? AND s.guardado >= ? AND s.archivo <> ? "
                             "ORDER BY s.guardado DESC, s.id DESC LIMIT 1")
                  .arg(kPersonColumns));
    q.addBindValue(key);
    q.addBindValue(reference::kNumeroFactura);
    q.addBindValue(dateKey(since));
    q.addBindValue(textValue(registeredPath(exceptFile)));
    if (!q.exec())
        return queryFailed<Found>(q.lastError());
    Result<Found> result;
    if (q.next()) {
        result.value =
            EarlierSending{q.value(0).toInt(),    q.value(1).toInt(),    dateFromKey(q.value(2).toString()),
                           q.value(3).toString(), q.value(4).toString(), personAt(q, 5)};
    } else if (q.lastError().isValid()) {
        return queryFailed<Found>(q.lastError());
    }
    return result;
}

Result<std::optional<PackageUse>> RequestRegister::packageUsed(int year, int number,
                                                               const QString& exceptFile) const
{
    using Found = std::optional<PackageUse>;
    if (!isOpen())
        return notOpen<Found>();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT guardado, archivo FROM solicitudes "
        "WHERE anio = ? AND paquete = ? AND archivo <> ? ORDER BY guardado DESC, id DESC LIMIT 1"));
    q.addBindValue(year);
    q.addBindValue(number);
    q.addBindValue(textValue(registeredPath(exceptFile)));
    if (!q.exec())
        return queryFailed<Found>(q.lastError());
    Result<Found> result;
    if (q.next())
        result.value = PackageUse{number, year, dateFromKey(q.value(0).toString()), q.value(1).toString()};
    else if (q.lastError().isValid())
        return queryFailed<Found>(q.lastError());
    return result;
}

Result<std::vector<int>> RequestRegister::packageNumbersOfYear(int year) const
{
    using Numbers = std::vector<int>;
    if (!isOpen())
        return notOpen<Numbers>();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT DISTINCT paquete FROM solicitudes WHERE anio = ? ORDER BY paquete"));
    q.addBindValue(year);
    if (!q.exec())
        return queryFailed<Numbers>(q.lastError());
    Result<Numbers> result;
    while (q.next())
        result.value.push_back(q.value(0).toInt());
    if (q.lastError().isValid())
        return queryFailed<Numbers>(q.lastError());
    return result;
}

Result<QStringList> RequestRegister::filesOfPackage(int year, int number, const QString& exceptFile) const
{
    if (!isOpen())
        return notOpen<QStringList>();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("SELECT archivo FROM solicitudes WHERE anio = ? AND paquete = ? AND archivo <> ? "
                       "ORDER BY guardado, id"));
    q.addBindValue(year);
    q.addBindValue(number);
    q.addBindValue(textValue(registeredPath(exceptFile)));
    if (!q.exec())
        return queryFailed<QStringList>(q.lastError());
    Result<QStringList> result;
    while (q.next())
        result.value << q.value(0).toString();
    if (q.lastError().isValid())
        return queryFailed<QStringList>(q.lastError());
    return result;
}

Result<std::optional<FileStamp>> RequestRegister::stampOf(const QString& file) const
{
    using Found = std::optional<FileStamp>;
    if (!isOpen())
        return notOpen<Found>();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT tamano, modificado FROM solicitudes WHERE archivo = ?"));
    q.addBindValue(registeredPath(file));
    if (!q.exec())
        return queryFailed<Found>(q.lastError());
    Result<Found> result;
    if (q.next())
        result.value = FileStamp{q.value(0).toLongLong(), q.value(1).toLongLong()};
    else if (q.lastError().isValid())
        return queryFailed<Found>(q.lastError());
    return result;
}

Result<std::optional<RegisteredRequest>> RequestRegister::requestOf(const QString& file) const
{
    using Found = std::optional<RegisteredRequest>;
    if (!isOpen())
        return notOpen<Found>();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("SELECT id, anio, paquete, guardado, organismo, estudio, solicitante, tramitador, "
                       "tamano, modificado, archivo FROM solicitudes WHERE archivo = ?"));
    q.addBindValue(registeredPath(file));
    if (!q.exec())
        return queryFailed<Found>(q.lastError());
    if (!q.next())
        return q.lastError().isValid() ? queryFailed<Found>(q.lastError()) : Result<Found>{};
    RegisteredRequest found;
    const qlonglong id = q.value(0).toLongLong();
    found.request.packageYear = q.value(1).toInt();
    found.request.packageNumber = q.value(2).toInt();
    found.savedAt = dateFromKey(q.value(3).toString());
    found.request.organisation = q.value(4).toString();
    found.request.studyDocuments = q.value(5).toInt() != 0;
    found.request.requester = q.value(6).toString();
    found.request.processor = q.value(7).toString();
    found.stamp = {q.value(8).toLongLong(), q.value(9).toLongLong()};
    found.file = q.value(10).toString();
    q.finish();
    q.prepare(QStringLiteral("SELECT %1 FROM personas p WHERE p.solicitud = ? ORDER BY p.orden")
                  .arg(kPersonColumns));
    q.addBindValue(id);
    if (!q.exec())
        return queryFailed<Found>(q.lastError());
    while (q.next())
        found.request.persons.push_back(personAt(q, 0));
    if (q.lastError().isValid())
        return queryFailed<Found>(q.lastError());
    Result<Found> result;
    result.value = std::move(found);
    return result;
}

Result<int> RequestRegister::requestCount() const
{
    if (!isOpen())
        return notOpen<int>();
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM solicitudes")) || !q.next())
        return queryFailed<int>(q.lastError());
    return {q.value(0).toInt(), QString()};
}

} // namespace registry
