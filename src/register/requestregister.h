// The register of saved requests: every request saved (or opened, or found in a folder) with its
// year and package number, the date and time of the save, the workbook's full path, the
// organisation, the study flag, the two names and every person with all its fields. It lives in
// one SQLite file, `Registro.sqlite`, in a folder the caller chooses (the settings' folder), and
// is shared by every copy of the program started there: a copy that finds it busy waits.
//
// Nothing here throws past the API and no failure touches a workbook: every operation that can
// fail says so in Spanish, so that the window can tell the clerk that a request was saved but not
// registered.
#pragma once

#include "register/registerrows.h"
#include "request/request.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <optional>
#include <vector>

namespace registry
{

// What the register remembers of a workbook on disk, to tell whether it has changed since.
struct FileStamp {
    qint64 size = 0;
    qint64 modifiedMs = 0; // last modification, ms since the epoch
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path` now; nothing when it does not exist.
std::optional<FileStamp> fileStamp(const QString& path);

// The full path under which the register keeps a workbook: absolute, cleaned.
QString registeredPath(const QString& path);

// A value or the Spanish sentence that says why it could not be had.
template <class T> struct Result {
    T value{};
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// What opening the register found.
struct OpenOutcome {
    bool ok = false;
    QString path;     // the register file
    QString error;    // why it could not be opened, when not ok
    QString setAside; // the new name of a file that was no readable register, when one was found
    QString setAsideReason;

    // For the clerk when a file was set aside: "El registro <path> no se podía leer (<reason>);
    // se guardó como <setAside> y se empezó un registro nuevo."
    QString setAsideMessage() const;
};

// One request as the register holds it.
struct RegisteredRequest {
    request::Request request; // with its package number and year
    QString file;
    QDateTime savedAt;
    FileStamp stamp;
};

class RequestRegister
{
  public:
    static inline const QString kFileName = QStringLiteral("Registro.sqlite");
    static constexpr int kSchemaVersion = 2;
    static constexpr int kDefaultSearchLimit = 500;

    RequestRegister();
    ~RequestRegister();
    RequestRegister(const RequestRegister&) = delete;
    RequestRegister& operator=(const RequestRegister&) = delete;

    // Opens (creating it when missing) `folder`/Registro.sqlite and brings its schema up to this
    // program's version; an empty file is a new register. A file that is not a readable database
    // is renamed `Registro.sqlite.ilegible-<yyyyMMdd-HHmmss>` (never deleted), together with the
    // journal files beside it, and a new register is started; the outcome names both files. A
    // register of a later version of the program is left alone and not opened. Copies of the
    // program opening the same folder at once take turns.
    OpenOutcome open(const QString& folder);
    bool isOpen() const;
    QString path() const { return m_path; }
    void close();

    // Records the request saved in `file` at `savedAt`, the file's size and modification time
    // being `stamp`. An entry for the same file is replaced. The package's year is the request's
    // `packageYear`, or the year of `savedAt` when that is 0. One transaction: all or nothing.
    // Returns the empty text, or why it could not be recorded.
    QString record(const request::Request& request, const QString& file, const QDateTime& savedAt,
                   const FileStamp& stamp);

    // Several requests recorded as record() does, all in one transaction: all or nothing.
    struct Entry {
        request::Request request;
        QString file;
        QDateTime savedAt;
        FileStamp stamp;
    };
    QString recordAll(const std::vector<Entry>& entries);

    // Takes the persons recorded or replaced since the last time into the names' full-text index.
    // Recording leaves that work for later (a search does it first when needed), so that a save
    // never waits for it; the window asks for it once the save is done. Returns the empty text,
    // or why the index could not be brought up to date.
    QString updateSearchIndex() const;

    // The persons whose identifier or names hold every word of `text` (accents, case and blanks
    // at either end ignored), newest save first and in the request's order, at most `limit`.
    Result<std::vector<PersonHit>> search(const QString& text, int limit = kDefaultSearchLimit) const;

    // The requests registered for `year`, sorted by package number then date, with their warnings.
    Result<std::vector<PackageRow>> packagesOfYear(int year) const;

    // The latest sending, saved at or after `since`, of a person whose identifier is `identifier`
    // (compared as identifierKey does), not counting the request kept in `exceptFile` (the one on
    // screen, when it was opened from a registered file) nor invoice numbers, which may repeat.
    Result<std::optional<EarlierSending>> personSentBefore(const QString& identifier, const QDateTime& since,
                                                           const QString& exceptFile = QString()) const;

    // The latest registered request of `year` with package number `number`, in a file other than
    // `exceptFile` (the file being saved).
    Result<std::optional<PackageUse>> packageUsed(int year, int number,
                                                  const QString& exceptFile = QString()) const;

    // The package numbers the register holds for `year`, each once, in ascending order.
    Result<std::vector<int>> packageNumbersOfYear(int year) const;

    // The stamp the register holds for `file`, nothing when it does not hold that file.
    Result<std::optional<FileStamp>> stampOf(const QString& file) const;

    // The whole request registered for `file`.
    Result<std::optional<RegisteredRequest>> requestOf(const QString& file) const;

    // How many requests the register holds.
    Result<int> requestCount() const;

  private:
    OpenOutcome openFile(const QString& path);
    std::optional<QSqlError> insert(const Entry& entry);
    QString failure(const QString& what, const QString& reason) const;
    bool searchIndexBehind() const;

    QString m_path;
    QString m_connection;
    QSqlDatabase m_db;
};

} // namespace registry
