// The office's package numbers on a PostgreSQL server.
#include "register/serverpackagesequence.h"

#include "reference/packagenumbers.h"
#include "register/postgresstatements.h"
#include "register/registerstatements.h"
#include "register/storedvalues.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <atomic>

namespace registry
{

using reference::FailureKind;
using reference::Result;

namespace
{

std::optional<QSqlError> run(const QSqlDatabase& db, const QString& statement)
{
    QSqlQuery q(db);
    if (q.exec(statement))
        return std::nullopt;
    return q.lastError();
}

int withinRange(int number)
{
    // The counter can stand one past the last number, since reserving n asks for n + 1. The clamp
    // keeps a proposal valid, while m_seen keeps the counter as it was read.
    return std::clamp(number, reference::PackageNumbers::kFirst, reference::PackageNumbers::kLast);
}

} // namespace

// Nothing is opened here: the first call that needs the server connects through connected().
ServerPackageSequence::ServerPackageSequence(ServerSettings settings, Workstation workstation)
    : m_settings(std::move(settings)), m_workstation(std::move(workstation))
{
}

ServerPackageSequence::~ServerPackageSequence()
{
    if (m_connection.isEmpty())
        return;
    // Qt wants no handle left on a connection when it is removed, so m_db is closed and emptied
    // before removeDatabase().
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

// Besides wording the error, this sets m_lost when the kind is Io, and that flag is what makes
// connected() open the connection again. Callers therefore call it before they retry or look
// anything up.
reference::Failure ServerPackageSequence::failure(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    // Only the first line is kept, and then its level is cut: "ERROR:  permission denied" followed
    // by a detail line gives "permission denied".
    text = text.section(u'\n', 0, 0).trimmed();
    static const QRegularExpression level(QStringLiteral("^(ERROR|FATAL|PANIC):\\s*"));
    text.remove(level);
    if (!m_settings.password.isEmpty())
        text.replace(m_settings.password, QStringLiteral("****"));
    const FailureKind kind = postgresFailureKind(error);
    if (kind == FailureKind::Busy)
        return reference::failure(kind, QStringLiteral("otro equipo de la oficina tiene ocupado el contador "
                                                       "de paquetes"));
    if (kind == FailureKind::Io) {
        m_lost = true;
        return reference::failure(
            kind, QStringLiteral("no se pudo hablar con el servidor %1 (%2)").arg(m_settings.host, text));
    }
    return reference::failure(kind, QStringLiteral("error de la base de datos (%1)").arg(text));
}

// Every access to the server starts here. The first call names and configures the connection,
// later calls return at once while it is open and not marked lost, and otherwise it is closed and
// opened again with the same settings.
std::optional<reference::Failure> ServerPackageSequence::connected()
{
    if (m_connection.isEmpty()) {
        m_connection = QStringLiteral("ostrevia-paquetes-servidor-%1").arg(newConnectionNumber());
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
        if (!m_db.isValid())
            return reference::failure(FailureKind::Other,
                                      QStringLiteral("falta el controlador de PostgreSQL de Qt (paquete "
                                                     "libqt6sql6-psql)"));
        // Set once per connection name, as reopening uses them again. The timeout below is raised
        // to at least 1 because libpq takes 0 as waiting without limit.
        m_db.setHostName(m_settings.host);
        m_db.setPort(m_settings.port);
        m_db.setDatabaseName(m_settings.database);
        m_db.setUserName(m_settings.user);
        m_db.setPassword(m_settings.password);
        // A server out of reach answers within a few seconds: the window never waits longer.
        m_db.setConnectOptions(QStringLiteral("connect_timeout=%1;application_name=%2")
                                   .arg(std::max(1, m_settings.connectTimeoutSeconds))
                                   .arg(kApplicationName));
    } else if (!m_lost && m_db.isOpen()) {
        return std::nullopt;
    }
    // After a drop the handle may still count as open, so it is closed before the new attempt.
    m_db.close();
    if (!m_db.open()) {
        // The error is rebuilt with the type ConnectionError, keeping its texts and native code,
        // so that failure() classifies any failed opening as a connection error whatever type the
        // driver gave.
        const QSqlError error(m_db.lastError().driverText(), m_db.lastError().databaseText(),
                              QSqlError::ConnectionError, m_db.lastError().nativeErrorCode());
        return failure(error);
    }
    // Cleared before the first statement runs, so that a drop during that statement can set it
    // again through failure().
    m_lost = false;
    if (const auto error = run(m_db, pgsql::kQuietNotices))
        return failure(*error);
    return std::nullopt;
}

// Runs at most twice. `again` is read before connected() can open anything, so only a connection
// left from an earlier call earns a second pass; a failure on one just opened is returned.
Result<int> ServerPackageSequence::counterOf(int year)
{
    // A connection made before the server restarted fails at its first statement: made again once.
    for (bool again = connectionWasOpen();; again = false) {
        if (auto failed = connected())
            return *failed;
        QSqlQuery q = prepared(m_db, pgsql::kCounterOfYear);
        q.bindValue(QStringLiteral(":anio"), year);
        if (!execute(q)) {
            // failure() has to run before the test: it marks the connection lost, and without that
            // mark the next pass would use the dropped one again.
            reference::Failure failed = failure(q.lastError());
            if (again && failed.kind == FailureKind::Io)
                continue;
            return failed;
        }
        // No row yet: the year's first package.
        const int counter = q.next() ? q.value(0).toInt() : reference::PackageNumbers::kFirst;
        // next() is false both when there is no row and when fetching fails; without this check a
        // failure would pass for the year's first package.
        if (q.lastError().isValid())
            return failure(q.lastError());
        return counter;
    }
}

// Retries like counterOf(). A second pass binds the same target value, not an increment. The
// remembered year, counter and proposal stay as they were.
Result<> ServerPackageSequence::raiseTo(int year, int next)
{
    for (bool again = connectionWasOpen();; again = false) {
        if (auto failed = connected())
            return *failed;
        QSqlQuery q = prepared(m_db, pgsql::kRaiseCounterTo);
        q.bindValue(QStringLiteral(":anio"), year);
        q.bindValue(QStringLiteral(":siguiente"), next);
        if (execute(q))
            return {};
        reference::Failure failed = failure(q.lastError());
        if (!again || failed.kind != FailureKind::Io)
            return failed;
    }
}

Result<int> ServerPackageSequence::proposed(int year)
{
    const Result<int> counter = counterOf(year);
    if (!counter.ok())
        return counter.failed;
    // m_seen is the mark against which check() and reserveOnce() later judge whether others have
    // moved the counter. A failed read leaves the previous year and proposal in place.
    m_year = year;
    m_seen = counter.value;
    m_next = withinRange(m_seen);
    return m_next;
}

Result<> ServerPackageSequence::check(int year, int number)
{
    const Result<int> counter = counterOf(year);
    if (!counter.ok())
        return counter.failed;
    // Only one year's counter is remembered; for any other year the comparison starts at the first
    // number.
    const int seen = year == m_year ? m_seen : reference::PackageNumbers::kFirst;
    // Numbers from the counter last seen up to, but not including, the present one went to others
    // meanwhile. With 12 seen and 15 now, 12 to 14 are refused, while 15 and numbers below 12
    // pass.
    if (number >= seen && number < counter.value) {
        m_year = year;
        m_seen = counter.value;
        m_next = withinRange(m_seen);
        return reference::failure(
            FailureKind::Stopped,
            QStringLiteral("El número de paquete %1 acaba de reservarse en otro equipo de la oficina.")
                .arg(number));
    }
    return {};
}

// An empty value without a failure means that the request has no reservation. There is no retry
// here: a dropped connection is reported, and reserve() decides what follows.
Result<std::optional<int>> ServerPackageSequence::reservationOf(const QUuid& requestId)
{
    if (auto failed = connected())
        return *failed;
    QSqlQuery q = prepared(m_db, pgsql::kReservationOf);
    // Must be written as in the insert of reserveOnce(), without braces, or the row would not be
    // found.
    q.bindValue(QStringLiteral(":solicitud"), requestId.toString(QUuid::WithoutBraces));
    if (!execute(q))
        return failure(q.lastError());
    Result<std::optional<int>> found;
    if (q.next())
        found.value = q.value(1).toInt();
    else if (q.lastError().isValid())
        return failure(q.lastError());
    return found;
}

// The result is read together with `raised`. No error and a value: committed. No error and no
// value: the number was taken. An error without a value: it failed before the counter moved. An
// error with a value: it failed later, perhaps during the commit.
std::optional<QSqlError> ServerPackageSequence::reserveOnce(const NumberReservation& reservation,
                                                            std::optional<int>* raised)
{
    if (auto error = run(m_db, QStringLiteral("BEGIN")))
        return error;
    // Whatever happens next, a transaction left open is rolled back.
    struct Rollback {
        QSqlDatabase db;
        bool open = true;
        ~Rollback()
        {
            // Runs on every return before the commit succeeds. The queries live in inner blocks,
            // so they are gone by then, and the error returned has already been copied.
            if (open && db.isOpen())
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        }
    } rollback{m_db};
    step(Step::Begun);
    {
        QSqlQuery q = prepared(m_db, pgsql::kSetLocalLockTimeout);
        q.bindValue(QStringLiteral(":espera"), QString::number(kLockTimeoutMs));
        if (!execute(q))
            return q.lastError();
    }
    const int seen = reservation.year == m_year ? m_seen : reference::PackageNumbers::kFirst;
    {
        QSqlQuery q = prepared(m_db, pgsql::kRaiseCounter);
        q.bindValue(QStringLiteral(":anio"), reservation.year);
        // The counter holds the next number to give, so reserving 12 asks for 13.
        q.bindValue(QStringLiteral(":siguiente"), reservation.number + 1);
        q.bindValue(QStringLiteral(":numero"), reservation.number);
        q.bindValue(QStringLiteral(":numero_bajo"), reservation.number);
        q.bindValue(QStringLiteral(":visto"), seen);
        if (!execute(q))
            return q.lastError();
        if (!q.next()) {
            if (q.lastError().isValid())
                return q.lastError();
            return std::nullopt; // taken meanwhile: nothing raised, rolled back
        }
        *raised = q.value(0).toInt();
    }
    step(Step::CounterRaised);
    {
        // Written in the same transaction as the counter, so that neither is kept without the
        // other. The request's id is what reservationOf() searches by.
        QSqlQuery q = prepared(m_db, pgsql::kInsertReservation);
        q.bindValue(QStringLiteral(":anio"), reservation.year);
        q.bindValue(QStringLiteral(":numero"), reservation.number);
        q.bindValue(QStringLiteral(":usuario"), stored::textValue(m_workstation.user));
        q.bindValue(QStringLiteral(":equipo"), stored::textValue(m_workstation.computer));
        q.bindValue(QStringLiteral(":solicitud"), reservation.requestId.toString(QUuid::WithoutBraces));
        q.bindValue(QStringLiteral(":reservado"), stored::timeKey(reservation.reservedAt));
        q.bindValue(QStringLiteral(":archivo"), stored::textValue(reservation.file));
        if (!execute(q))
            return q.lastError();
    }
    step(Step::Reserved);
    if (auto error = run(m_db, QStringLiteral("COMMIT")))
        return error;
    rollback.open = false;
    if (step(Step::AfterCommit)) {
        // The outcome never reached the program: as far as it knows, the connection dropped.
        return QSqlError(QStringLiteral("la conexión se cortó al confirmar"), QString(),
                         QSqlError::ConnectionError);
    }
    return std::nullopt;
}

Result<> ServerPackageSequence::reserve(const NumberReservation& reservation)
{
    // A save whose reservation may have gone through is looked up before anything is tried again.
    if (m_uncertain && *m_uncertain == reservation.requestId) {
        const Result<std::optional<int>> found = reservationOf(reservation.requestId);
        if (!found.ok())
            return found.failed;
        // Cleared only once the lookup has answered; if it fails, the id stays and the next
        // attempt looks again. When no reservation is found, the save goes on as a new one.
        m_uncertain.reset();
        if (found.value) {
            m_next = withinRange(std::max(m_next, *found.value + 1));
            return {};
        }
    }
    // Read before connected(), which would make it true in every case.
    const bool wasOpen = connectionWasOpen();
    if (auto failed = connected())
        return *failed;
    std::optional<int> raised;
    std::optional<QSqlError> error = reserveOnce(reservation, &raised);
    if (error && !raised && wasOpen && postgresFailureKind(*error) == FailureKind::Io) {
        // The connection was gone before anything was raised (the server restarted, the session
        // ended): nothing was reserved, so once more on a new one.
        m_lost = true;
        // The error was classified without failure(), so m_lost is set by hand; otherwise
        // connected() could keep the dropped connection.
        if (auto failed = connected())
            return *failed;
        error = reserveOnce(reservation, &raised);
    }
    if (error) {
        const reference::Failure failed = failure(*error);
        // Any other failure, or one before the counter moved, leaves no doubt about the commit and
        // is returned as it is.
        if (failed.kind != FailureKind::Io || !raised)
            return failed;
        // The connection dropped once the counter was raised: the commit may have gone through.
        m_uncertain = reservation.requestId;
        const Result<std::optional<int>> found = reservationOf(reservation.requestId);
        // The first failure is reported, not the lookup's, and m_uncertain keeps the id for the
        // next attempt.
        if (!found.ok())
            return failed;
        m_uncertain.reset();
        if (!found.value)
            return failed;
        m_year = reservation.year;
        m_seen = std::max(m_seen, *found.value + 1);
        m_next = withinRange(m_seen);
        return {};
    }
    if (!raised) {
        // Another clerk took the number since it was proposed.
        const Result<int> counter = counterOf(reservation.year);
        // If this read fails, the old proposal stays, and the clerk is still told that the number
        // is taken.
        if (counter.ok()) {
            m_year = reservation.year;
            m_seen = counter.value;
            m_next = withinRange(m_seen);
        }
        return reference::failure(FailureKind::Stopped,
                                  QStringLiteral("El número de paquete %1 acaba de reservarse en otro equipo "
                                                 "de la oficina.")
                                      .arg(reservation.number));
    }
    m_year = reservation.year;
    m_seen = *raised;
    m_next = withinRange(m_seen);
    return {};
}

std::unique_ptr<PackageSequence> makeServerPackageSequence(const ServerSettings& settings,
                                                           const Workstation& workstation)
{
    return std::make_unique<ServerPackageSequence>(settings, workstation);
}

} // namespace registry
