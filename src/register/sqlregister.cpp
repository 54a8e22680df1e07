// The register on a Qt SQL connection: what both engines do the same way.
#include "register/sqlregister.h"

#include "reference/identifiertypes.h"
#include "register/searchtext.h"
#include "register/sqlquery.h"
#include "register/sqlstatements.h"
#include "register/storedvalues.h"
#include "register/writetransaction.h"

#include <QFileInfo>
#include <QHash>
#include <QVariant>

#include <algorithm>

namespace registry
{

using reference::FailureKind;
using reference::Result;
using sqlquery::execute;
using sqlquery::prepared;
using stored::documentsText;
using stored::kIdsPerSave;
using stored::personAt;
using stored::textValue;
using stored::timeFromKey;
using stored::timeKey;

namespace
{

// Turns the register's calls into statements on one Qt SQL connection, and their rows into values
// or failures told in Spanish. A change goes through write(), which runs its body in a
// transaction, then beforeCommit() and the commit; a question goes through read(), which begins no
// transaction. Both want an open register, ask connectionReady() before the body, and may go round
// a second time when a connection that was open fails with Io. Recording uses insert(), whose
// statements stay prepared between calls and must be let go before the connection closes; the
// other statements are made anew at each call.
const QString kQueryFailed = QStringLiteral("No se pudo consultar el registro");

template <class T> Result<T> notOpen()
{
    return reference::failure(FailureKind::Other,
                              QStringLiteral("%1: el registro no está abierto.").arg(kQueryFailed));
}

// Marks the hits whose file is missing; every person of a request shares its file, so each file is
// looked for once.
void markMissingFiles(std::vector<PersonHit>& hits)
{
    // Lives for one call, so a file that comes back is seen at the next search. Three hits of one
    // file and one of another cost two looks at the disk, not four.
    QHash<QString, bool> missing;
    for (PersonHit& hit : hits) {
        auto known = missing.constFind(hit.file);
        if (known == missing.constEnd())
            known = missing.insert(hit.file, !QFileInfo(hit.file).isFile());
        hit.fileMissing = *known;
    }
}

} // namespace

SqlRegister::SqlRegister(Statements statements) : m_statements(std::move(statements))
{
}

// Makes no call to close(): the engine's part of the object is already gone here, so
// connectionClosed() would reach this class's empty one.
SqlRegister::~SqlRegister() = default;

const QString& SqlRegister::queryFailedText()
{
    return kQueryFailed;
}

void SqlRegister::close()
{
    // The kept queries refer to the connection, so they go first; Qt warns when a connection is
    // removed while queries still use it.
    forgetKeptStatements();
    if (m_connection.isEmpty())
        return;
    if (m_db.isOpen())
        m_db.close();
    // m_db is itself a handle on the connection: it must let go before removeDatabase(), which
    // expects none to be left.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
    // The empty name is what makes a second close() stop early, so connectionClosed() is called
    // once for each connection.
    m_connection.clear();
    connectionClosed();
}

Result<> SqlRegister::write(const QString& what, const std::function<std::optional<QSqlError>()>& body)
{
    // Comes before isOpen(), as following the path may change what is open. The failure keeps its
    // kind, and its message is put after `what`.
    if (const Result<> reopened = followPath(); !reopened.ok())
        return reference::failure(reopened.kind(), QStringLiteral("%1: %2.").arg(what, reopened.message()));
    if (!isOpen())
        return reference::failure(FailureKind::Other,
                                  QStringLiteral("%1: el registro no está abierto.").arg(what));
    // A connection the server dropped while it was idle fails at the first statement: the write is
    // made once more on a new one. Even when the commit's outcome was lost this is safe, as every
    // write says what the file's entry is to be: recordAll replaces the entry of the same file,
    // remove and move find nothing left to do the second time.
    for (bool again = connectionWasOpen();; again = false) {
        // `again` was set from connectionWasOpen() before this call, which may make a new
        // connection. It is asked in both rounds, since the second needs a connection that works;
        // when there is none, no further round is made.
        if (!connectionReady())
            return failure(what, m_db.lastError());
        std::optional<QSqlError> error;
        {
            // The inner braces end the transaction's life before the kept statements are let go
            // and before a second round begins another one.
            WriteTransaction transaction(m_db, beginStatement());
            error = transaction.beginError();
            if (!error)
                error = body();
            // Runs after the body, so it sees all that the body wrote; its error keeps the commit
            // from being tried.
            if (!error)
                error = beforeCommit();
            if (!error)
                error = transaction.commit();
        }
        if (!error)
            return {};
        // A statement that failed keeps its error: the kept ones are prepared again next time.
        forgetKeptStatements();
        reference::Failure failed = failure(what, *error);
        // Only a lost connection is worth a second round. With `again` true an Io failure goes
        // round once; the loop then sets it to false, so a second Io failure is returned.
        if (!again || failed.kind != FailureKind::Io)
            return failed;
    }
}

template <class T> Result<T> SqlRegister::read(const std::function<Result<T>()>& body) const
{
    if (!isOpen())
        return notOpen<T>();
    // As write(): a read on a connection dropped while idle is made once more on a new one.
    for (bool again = connectionWasOpen();; again = false) {
        if (!connectionReady())
            return queryFailed<T>(m_db.lastError());
        // The body may run twice, so it must prepare its query and build its result inside itself:
        // a query made outside would still belong to the lost connection, and rows gathered
        // outside would be there double.
        Result<T> result = body();
        if (result.ok() || !again || result.kind() != FailureKind::Io)
            return result;
    }
}

// Every entry goes into the same transaction and the first error ends the loop, so a failure on
// the third of five leaves none of them recorded. An empty list still runs the engine's steps and
// commits.
Result<> SqlRegister::recordAll(const std::vector<Entry>& entries)
{
    return write(QStringLiteral("No se pudo anotar la solicitud en el registro"),
                 [this, &entries]() -> std::optional<QSqlError> {
                     if (std::optional<QSqlError> error = beforeRecording())
                         return error;
                     for (const Entry& entry : entries) {
                         if (std::optional<QSqlError> error = insert(entry))
                             return error;
                     }
                     return std::nullopt;
                 });
}

Result<> SqlRegister::remove(const QString& file)
{
    return write(QStringLiteral("No se pudo quitar la solicitud del registro"),
                 [this, &file]() -> std::optional<QSqlError> {
                     // Prepared for this call and gone when the body returns, so the query is not
                     // alive at the commit.
                     QSqlQuery q = prepared(m_db, sql::kDeleteRequest);
                     q.bindValue(QStringLiteral(":archivo"), registeredPath(file));
                     // Only a failed statement is an error: a file the register does not hold
                     // removes nothing, and that counts as done.
                     if (!execute(q))
                         return q.lastError();
                     return std::nullopt;
                 });
}

// Binds the new path and its stamp alone, without the request, so the caller needs no entry to
// hand. As in remove(), a `from` with no entry is no failure.
Result<> SqlRegister::move(const QString& from, const QString& to, const FileStamp& stamp)
{
    return write(QStringLiteral("No se pudo anotar la solicitud en el registro"),
                 [this, &from, &to, &stamp]() -> std::optional<QSqlError> {
                     QSqlQuery q = prepared(m_db, sql::kMoveRequest);
                     q.bindValue(QStringLiteral(":nuevo"), registeredPath(to));
                     q.bindValue(QStringLiteral(":tamano"), stamp.size);
                     q.bindValue(QStringLiteral(":modificado"), stamp.modifiedMs);
                     q.bindValue(QStringLiteral(":archivo"), registeredPath(from));
                     if (!execute(q))
                         return q.lastError();
                     return std::nullopt;
                 });
}

// Works in four steps that depend on their order: the old entry of the file goes, the request's
// row is written and gives its id, free ids are found for the persons, and the persons are written
// with the request's id. It must run inside write(), as an error half way leaves the earlier steps
// to be undone by the transaction.
std::optional<QSqlError> SqlRegister::insert(const Entry& entry)
{
    const request::Request& request = entry.request;
    const QString path = registeredPath(entry.file);
    {
        // The entry of the same file, its persons with it.
        QSqlQuery& q = kept(sql::kDeleteRequest);
        q.bindValue(QStringLiteral(":archivo"), path);
        if (!execute(q))
            return q.lastError();
        q.finish();
    }
    qlonglong id = 0;
    {
        QSqlQuery& q = kept(m_statements.insertRequest);
        q.bindValue(QStringLiteral(":archivo"), path);
        // Without a package year, the year is that of the save by the PC's clock, not by UTC: a
        // save at 23:30 UTC on 31 December 2024, one hour ahead of UTC, goes under 2025.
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
        // The two totals are stored with the request, so the list of a year's packages can show
        // them without reading the persons. Persons with 2, 1 and 3 documents give 3 and 6.
        q.bindValue(QStringLiteral(":personas"), static_cast<int>(request.persons.size()));
        qint64 documents = 0;
        for (const request::TDatos& d : request.persons)
            documents += d.CantDoc;
        q.bindValue(QStringLiteral(":documentos"), documents);
        if (!execute(q))
            return q.lastError();
        // No row and no error means that the engine gives the id apart from the statement. The
        // error is looked at before that, so that a failed fetch is not taken for this case and
        // the persons tied to a wrong id.
        if (q.next())
            id = q.value(0).toLongLong();
        else if (q.lastError().isValid())
            return q.lastError();
        else
            id = q.lastInsertId().toLongLong();
        q.finish();
    }
    // A request without persons is complete with its own row; the statement below needs at least
    // one person to insert.
    if (request.persons.empty())
        return std::nullopt;

    // The persons' ids: the save's millisecond or, when requests were saved in the second that
    // starts there, the one after the last of them (an engine whose clerks record at once keeps
    // the others out while it records).
    qint64 firstId = std::max<qint64>(0, entry.savedAt.toMSecsSinceEpoch()) * kIdsPerSave;
    // One second's worth of ids, as each millisecond owns kIdsPerSave of them. Writing K for that
    // number, a save at millisecond 5000 looks from 5000K to 6000K.
    constexpr qint64 kWindow = 1000 * kIdsPerSave;
    {
        QSqlQuery& q = kept(sql::kLastPersonIdFrom);
        for (;;) {
            q.bindValue(QStringLiteral(":desde"), firstId);
            q.bindValue(QStringLiteral(":hasta"), firstId + kWindow);
            if (!execute(q) || !q.next())
                return q.lastError();
            // Null means that no person has an id in this window, so firstId is free as it stands.
            if (q.value(0).isNull())
                break;
            const qint64 windowEnd = firstId + kWindow;
            // The division drops the person's place within the save, and the + 1 takes the next
            // block. With a last id of 5400K + 7 the result is 5401K, the start of an unused
            // block.
            firstId = (q.value(0).toLongLong() / kIdsPerSave + 1) * kIdsPerSave;
            // Still inside the window, the block lies past the last id found there and is free. If
            // the last id was in block 5999, firstId is 6000K, equal to windowEnd: nothing is
            // known of the ids from there on, so the next second is looked through too.
            if (firstId < windowEnd)
                break;
        }
        q.finish();
    }

    // Every person in one statement: a server is asked once, not once a person.
    QSqlQuery& q = kept(sql::insertPersons(static_cast<int>(request.persons.size())));
    // Serves twice: as the number at the end of each person's placeholders and as the person's
    // place in the request.
    int order = 0;
    for (const request::TDatos& d : request.persons) {
        // Adds the person's number to the column's name, so "nombre" is bound as :nombre0 for the
        // first person and :nombre1 for the second. The names must agree with those
        // insertPersons() writes.
        const auto bind = [&q, order](const char* column, const QVariant& value) {
            q.bindValue(QStringLiteral(":%1%2").arg(QLatin1String(column)).arg(order), value);
        };
        // Ids count down within the block: at block 5000 the first person gets 5000K + K - 1, the
        // second 5000K + K - 2. Reading by id from the highest therefore gives the newest save
        // first and, within it, the request's own order, which the searches rely on.
        bind("id", firstId + kIdsPerSave - 1 - order);
        bind("solicitud", id);
        bind("orden", order);
        bind("numero", textValue(d.Numero));
        bind("identificador", textValue(d.Identificador));
        bind("tipo", textValue(d.TipoIdentif));
        bind("nombre", textValue(d.Nombre));
        bind("primer_apellido", textValue(d.PrimerApellido));
        bind("segundo_apellido", textValue(d.SegundoApellido));
        bind("documentos", documentsText(d.Documentos));
        bind("cant_doc", d.CantDoc);
        bind("observaciones", textValue(d.Observaciones));
        bind("comparece", d.Comparece ? 1 : 0);
        // Made by the same identifierKey() that personSentBefore() uses on what it is asked, so
        // that both sides compare equal. A change to that function leaves the keys already stored
        // out of step until they are made again.
        bind("clave", identifierKey(d.Identificador));
        bind("busqueda", namesSearchText(d.Nombre, d.PrimerApellido, d.SegundoApellido));
        ++order;
    }
    if (!execute(q))
        return q.lastError();
    q.finish();
    return std::nullopt;
}

template <class Rows, class ReadRow> Result<Rows> SqlRegister::rowsOf(QSqlQuery& q, const ReadRow& row) const
{
    if (!execute(q))
        return queryFailed<Rows>(q.lastError());
    Result<Rows> result;
    while (q.next())
        result.value.push_back(row(q));
    // next() gives false both at the end and on a failure, so the error decides which it was. Rows
    // read before a failure are not returned, so a short list never passes for a whole one.
    if (q.lastError().isValid())
        return queryFailed<Rows>(q.lastError());
    return result;
}

template <class T, class ReadRow>
Result<std::optional<T>> SqlRegister::firstRowOf(QSqlQuery& q, const ReadRow& row) const
{
    if (!execute(q))
        return queryFailed<std::optional<T>>(q.lastError());
    Result<std::optional<T>> result;
    // Three outcomes are kept apart: a row gives a value, no row gives an empty optional that is
    // still a success, and a failed fetch gives a failure.
    if (q.next())
        result.value = row(q);
    else if (q.lastError().isValid())
        return queryFailed<std::optional<T>>(q.lastError());
    return result;
}

QSqlQuery SqlRegister::ofYear(const QString& statement, int year) const
{
    QSqlQuery q = prepared(m_db, statement);
    q.bindValue(QStringLiteral(":anio"), year);
    // The year is bound under a second name just for the engine whose statements have that
    // placeholder.
    if (m_statements.reservations)
        q.bindValue(QStringLiteral(":anio_reserva"), year);
    return q;
}

Result<std::vector<PersonHit>> SqlRegister::search(const QString& text, int limit) const
{
    using Hits = std::vector<PersonHit>;
    // read() checks this too, but the test here comes before the words are looked at, so a closed
    // register is told even for a blank search.
    if (!isOpen())
        return notOpen<Hits>();
    const QStringList words = searchWords(text);
    // Nothing to look for is a success with no hits, and searchQuery() is spared an empty list,
    // which it does not take.
    if (words.isEmpty())
        return {};
    return read<Hits>([&]() -> Result<Hits> {
        QSqlQuery q = searchQuery(words, limit);
        Result<Hits> result = rowsOf<Hits>(q, [](const QSqlQuery& r) {
            // Columns 0 to 4 describe the request and the person starts at 5; the order must
            // follow that of the engine's SELECT.
            return PersonHit{r.value(0).toInt(),    r.value(1).toInt(),    timeFromKey(r.value(2)),
                             r.value(3).toString(), r.value(4).toString(), personAt(r, 5)};
        });
        markMissingFiles(result.value);
        return result;
    });
}

Result<std::vector<PackageRow>> SqlRegister::packagesOfYear(int year) const
{
    using Rows = std::vector<PackageRow>;
    return read<Rows>([&]() -> Result<Rows> {
        QSqlQuery q = ofYear(m_statements.packagesOfYear, year);
        Result<Rows> result = rowsOf<Rows>(q, [this](const QSqlQuery& r) {
            PackageRow row;
            row.number = r.value(0).toInt();
            row.savedAt = timeFromKey(r.value(1));
            row.organisation = r.value(2).toString();
            row.file = r.value(3).toString();
            row.persons = r.value(4).toInt();
            row.documents = r.value(5).toInt();
            // Columns 6 to 8 are there only with reservations, so the flag is tested before any of
            // them is read.
            if (m_statements.reservations && r.value(8).toInt() == 1)
                row.reservedBy = Reserver{r.value(6).toString(), r.value(7).toString()};
            row.fileMissing = !QFileInfo(row.file).isFile();
            return row;
        });
        // Needs the whole list, so it runs after the last row has been read.
        markPackageWarnings(result.value);
        return result;
    });
}

Result<std::optional<EarlierSending>> SqlRegister::personSentBefore(const QString& identifier,
                                                                    const QDateTime& since,
                                                                    const QString& exceptFile) const
{
    using Found = std::optional<EarlierSending>;
    if (!isOpen())
        return notOpen<Found>();
    const QString key = identifierKey(identifier);
    // An empty key would compare equal to that of any person stored without an identifier, so the
    // answer is nothing found, without asking the connection.
    if (key.isEmpty())
        return {};
    return read<Found>([&]() -> Result<Found> {
        QSqlQuery q = prepared(m_db, sql::kPersonSentBefore);
        q.bindValue(QStringLiteral(":clave"), key);
        q.bindValue(QStringLiteral(":factura"), reference::kNumeroFactura);
        q.bindValue(QStringLiteral(":desde"), timeKey(since));
        q.bindValue(QStringLiteral(":excepto"), textValue(registeredPath(exceptFile)));
        return firstRowOf<EarlierSending>(q, [](const QSqlQuery& r) {
            return EarlierSending{r.value(0).toInt(),    r.value(1).toInt(),    timeFromKey(r.value(2)),
                                  r.value(3).toString(), r.value(4).toString(), personAt(r, 5)};
        });
    });
}

Result<std::optional<PackageUse>> SqlRegister::packageUsed(int year, int number,
                                                           const QString& exceptFile) const
{
    using Found = std::optional<PackageUse>;
    return read<Found>([&]() -> Result<Found> {
        QSqlQuery q = prepared(m_db, m_statements.packageUsed);
        q.bindValue(QStringLiteral(":anio"), year);
        q.bindValue(QStringLiteral(":paquete"), number);
        // SQLite's statement asks archivo <> :excepto, which no row passes when the value is NULL:
        // with no file to leave out, what is bound must still be text.
        q.bindValue(QStringLiteral(":excepto"), textValue(registeredPath(exceptFile)));
        return firstRowOf<PackageUse>(q, [&](const QSqlQuery& r) {
            // The number and year are taken from the call, as the statement gives back just the
            // time, the file and, with reservations, who used it.
            PackageUse use{number, year, timeFromKey(r.value(0)), r.value(1).toString()};
            if (m_statements.reservations) {
                use.user = r.value(2).toString();
                use.computer = r.value(3).toString();
            }
            return use;
        });
    });
}

Result<std::vector<int>> SqlRegister::packageNumbersOfYear(int year) const
{
    using Numbers = std::vector<int>;
    return read<Numbers>([&]() -> Result<Numbers> {
        QSqlQuery q = ofYear(m_statements.packageNumbersOfYear, year);
        return rowsOf<Numbers>(q, [](const QSqlQuery& r) { return r.value(0).toInt(); });
    });
}

Result<QStringList> SqlRegister::filesOfPackage(int year, int number, const QString& exceptFile) const
{
    return read<QStringList>([&]() -> Result<QStringList> {
        QSqlQuery q = prepared(m_db, sql::kFilesOfPackage);
        q.bindValue(QStringLiteral(":anio"), year);
        q.bindValue(QStringLiteral(":paquete"), number);
        q.bindValue(QStringLiteral(":excepto"), textValue(registeredPath(exceptFile)));
        // QStringList has the push_back() that rowsOf() needs, so the paths go straight into it.
        return rowsOf<QStringList>(q, [](const QSqlQuery& r) { return r.value(0).toString(); });
    });
}

Result<std::optional<FileStamp>> SqlRegister::stampOf(const QString& file) const
{
    using Found = std::optional<FileStamp>;
    return read<Found>([&]() -> Result<Found> {
        QSqlQuery q = prepared(m_db, sql::kStampOf);
        q.bindValue(QStringLiteral(":archivo"), registeredPath(file));
        // A file that is not registered gives an empty optional, not a failure; the caller has to
        // tell the two apart.
        return firstRowOf<FileStamp>(q, [](const QSqlQuery& r) {
            return FileStamp{r.value(0).toLongLong(), r.value(1).toLongLong()};
        });
    });
}

Result<std::optional<RegisteredRequest>> SqlRegister::requestOf(const QString& file) const
{
    using Found = std::optional<RegisteredRequest>;
    return read<Found>([&]() -> Result<Found> {
        QSqlQuery q = prepared(m_db, sql::kRequestOf);
        q.bindValue(QStringLiteral(":archivo"), registeredPath(file));
        if (!execute(q))
            return queryFailed<Found>(q.lastError());
        // No row means that the file has no entry, which is a success with nothing in it; only an
        // error makes it a failure.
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
        // Ends the first read before the second statement starts. Whatever is needed from q, the
        // id above all, must be copied out before this.
        q.finish();
        QSqlQuery persons = prepared(m_db, sql::kPersonsOfRequest);
        persons.bindValue(QStringLiteral(":solicitud"), id);
        // Here the person's columns start at 0, as this statement gives no request columns before
        // them.
        Result<std::vector<request::TDatos>> rows =
            rowsOf<std::vector<request::TDatos>>(persons, [](const QSqlQuery& r) { return personAt(r, 0); });
        // A request is never given back without its persons: if they cannot be read, the whole
        // answer is that failure.
        if (!rows.ok())
            return rows.failed;
        found.request.persons = std::move(rows.value);
        Result<Found> result;
        result.value = std::move(found);
        return result;
    });
}

Result<int> SqlRegister::requestCount() const
{
    return read<int>([&]() -> Result<int> {
        QSqlQuery q(m_db);
        // A count has one row even for an empty register, so a missing row is treated as a
        // failure, not as zero.
        if (!q.exec(sql::kRequestCount) || !q.next())
            return queryFailed<int>(q.lastError());
        return q.value(0).toInt();
    });
}

Result<QStringList> SqlRegister::files() const
{
    return read<QStringList>([&]() -> Result<QStringList> {
        QSqlQuery q = prepared(m_db, sql::kAllFiles);
        return rowsOf<QStringList>(q, [](const QSqlQuery& r) { return r.value(0).toString(); });
    });
}

} // namespace registry
