// The register on a Qt SQL connection, whatever the engine: recording, reading the rows back, the
// packages of a year with their warnings, the search's rows, each read or write made ready and
// told in Spanish. Each engine (SqliteRegister, PostgresRegister) opens its connection, keeps its
// schema and answers the few questions below: how its errors read, how a write transaction begins,
// what it does before recording and before a commit, how it asks for the search's persons, and
// whether a statement that found the connection lost is tried once more. Private to the register
// library.
#pragma once

#include "register/requestregister.h"
#include "register/sqlquery.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <optional>

namespace registry
{

class SqlRegister : public RequestRegister
{
  public:
    ~SqlRegister() override;
    SqlRegister(const SqlRegister&) = delete;
    SqlRegister& operator=(const SqlRegister&) = delete;

    void close() override;

    reference::Result<> recordAll(const std::vector<Entry>& entries) override;
    reference::Result<> remove(const QString& file) override;
    reference::Result<> move(const QString& from, const QString& to, const FileStamp& stamp) override;
    reference::Result<QStringList> filesOfPackage(int year, int number,
                                                  const QString& exceptFile = QString()) const override;
    reference::Result<std::vector<PersonHit>> search(const QString& text,
                                                     int limit = kDefaultSearchLimit) const override;
    reference::Result<std::vector<PackageRow>> packagesOfYear(int year) const override;
    reference::Result<std::optional<EarlierSending>>
    personSentBefore(const QString& identifier, const QDateTime& since,
                     const QString& exceptFile = QString()) const override;
    reference::Result<std::optional<PackageUse>>
    packageUsed(int year, int number, const QString& exceptFile = QString()) const override;
    reference::Result<std::vector<int>> packageNumbersOfYear(int year) const override;
    reference::Result<std::optional<FileStamp>> stampOf(const QString& file) const override;
    reference::Result<std::optional<RegisteredRequest>> requestOf(const QString& file) const override;
    reference::Result<int> requestCount() const override;
    reference::Result<QStringList> files() const override;

  protected:
    // The statements whose text is the engine's own.
    struct Statements {
        // The request's row; its id comes back as the statement's row or as the last insert id.
        QString insertRequest;
        // The packages of a year, a package number's last use, and the year's numbers. With
        // `reservations`, the numbers reserved on the office's server too: the first binds the
        // year again as :anio_reserva and gives who reserved a row and whether it is a reservation
        // (columns 6 to 8), the second gives the user and PC (columns 2 and 3), the third binds
        // :anio_reserva.
        QString packagesOfYear;
        QString packageUsed;
        QString packageNumbersOfYear;
        bool reservations = false;
    };

    explicit SqlRegister(Statements statements);

    // "No se pudo consultar el registro"
    static const QString& queryFailedText();

    // A failure for the clerk: `what`, and why in Spanish.
    virtual reference::Failure failure(const QString& what, const QSqlError& error) const = 0;
    // What begins a write transaction.
    virtual QString beginStatement() const = 0;
    // The connection ready for the next statement (made again when it was lost); false, with
    // m_db.lastError() saying why, when it is not.
    virtual bool connectionReady() const { return true; }
    // Whether the connection was made before and no statement found it lost since: a statement
    // that fails as lost (Io) on such a connection is tried once more, on a new one.
    virtual bool connectionWasOpen() const { return false; }
    // Inside recordAll's transaction, before the first request.
    virtual std::optional<QSqlError> beforeRecording() { return std::nullopt; }
    // Inside every write's transaction, before its commit.
    virtual std::optional<QSqlError> beforeCommit() { return std::nullopt; }
    // The statement that finds the persons holding every word of `words` (none empty), newest save
    // first, at most `limit`, its values bound; its rows as sql::kPersonSentBefore's but for the
    // organisation and file in columns 3 and 4.
    virtual QSqlQuery searchQuery(const QStringList& words, int limit) const = 0;
    // Called by close() once the connection is gone.
    virtual void connectionClosed() {}

    // Runs `body` in one write transaction, after followPath(); a failure says `what` and why.
    reference::Result<> write(const QString& what, const std::function<std::optional<QSqlError>()>& body);
    // Runs `body`, which reads, once the register is open and its connection ready.
    template <class T> reference::Result<T> read(const std::function<reference::Result<T>()>& body) const;
    template <class T> reference::Result<T> queryFailed(const QSqlError& error) const
    {
        return failure(queryFailedText(), error);
    }

    // A statement of recording, prepared on the connection once and kept (sqlquery::KeptStatements).
    QSqlQuery& kept(const QString& statement) { return m_kept.get(m_db, statement); }
    // Lets go of the statements kept prepared: before the connection closes, or is made again.
    void forgetKeptStatements() const { m_kept.clear(); }

    QString m_connection;
    mutable QSqlDatabase m_db;

  private:
    std::optional<QSqlError> insert(const Entry& entry);
    // Runs `q` and reads each of its rows with `row` into a Rows; a failure when the statement or a
    // row failed.
    template <class Rows, class ReadRow>
    reference::Result<Rows> rowsOf(QSqlQuery& q, const ReadRow& row) const;
    // Runs `q` and reads its first row with `row`; nothing when it has none.
    template <class T, class ReadRow>
    reference::Result<std::optional<T>> firstRowOf(QSqlQuery& q, const ReadRow& row) const;
    // `statement` prepared with the year bound (again as :anio_reserva where the engine keeps
    // reservations).
    QSqlQuery ofYear(const QString& statement, int year) const;

    Statements m_statements;
    mutable sqlquery::KeptStatements m_kept;
};

} // namespace registry
