// The register of saved requests: every request saved (or opened, or found in a folder) with its
// year and package number, the date and time of the save, the workbook's full path, the
// organisation, the study flag, the two names and every person with all its fields. It lives in
// one SQLite file, `Registro.sqlite`, in a folder the caller chooses (the settings' folder), and
// is shared by every copy of the program started there: a copy that finds it busy waits. Or it
// lives on a PostgreSQL server, shared by the clerks of an office (makePostgresRegister).
//
// The register's engine (SQLite, or a server) stays behind this interface.
//
// Nothing here throws past the API and no failure touches a workbook: every operation that can
// fail gives a reference::Result whose message says why in Spanish (so that the window can tell the
// clerk that a request was saved but not registered) and whose kind says what for a caller that
// branches: Busy (another copy or program holds the register), Newer (a register of a later
// version of the program), Io (the file cannot be read or written, the server cannot be reached),
// Other.
#pragma once

#include "reference/result.h"
#include "register/registerrows.h"
#include "request/request.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <memory>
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

// Which file a path names on its file system (device and inode), to tell a file replaced under the
// same name from the one opened.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path` now; nothing when there is none.
std::optional<FileIdentity> fileIdentity(const QString& path);

// The full path under which the register keeps a workbook: absolute, cleaned.
QString registeredPath(const QString& path);

// What opening the register found, once it is open.
struct OpenedRegister {
    QString path;     // the register file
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

// The register as the program uses it, whatever engine keeps it: this header names no database
// type, so that another engine (a server shared by an office) goes behind it without a change to
// the windows. The first engine is one SQLite file beside the settings (makeSqliteRegister).
class RequestRegister
{
  public:
    static inline const QString kFileName = QStringLiteral("Registro.sqlite");
    static constexpr int kDefaultSearchLimit = 500;

    RequestRegister() = default;
    virtual ~RequestRegister() = default;
    RequestRegister(const RequestRegister&) = delete;
    RequestRegister& operator=(const RequestRegister&) = delete;

    // Opens the register kept for the settings' folder `folder` (creating it when missing) and
    // brings its schema up to this program's version. For the SQLite engine: `folder`/Registro.sqlite;
    // an empty file is a new register. A file that is not a readable database is renamed
    // `Registro.sqlite.ilegible-<yyyyMMdd-HHmmss>` (never deleted), together with the journal files
    // beside it, and a new register is started; the outcome names both files. A register of a
    // later version of the program is left alone and not opened (FailureKind::Newer). Copies of
    // the program opening the same folder at once take turns (FailureKind::Busy when the other
    // takes too long). path() names the register also when it could not be opened.
    virtual reference::Result<OpenedRegister> open(const QString& folder) = 0;
    virtual bool isOpen() const = 0;
    // Where the register is (the file, for the SQLite engine).
    virtual QString path() const = 0;
    virtual void close() = 0;

    // How long a statement waits for another copy that holds the register, for the connections
    // opened from now on.
    virtual void setBusyTimeout(int ms) = 0;

    // Whether the register opened is still the one at path(): false once it was deleted or
    // replaced (a copy restored over it) while the program was open, when writes would go where
    // nobody sees them.
    virtual bool stillAtPath() const = 0;

    // Called, with replacedMessage(), each time a write finds the register replaced and opens the
    // one now at its path instead.
    virtual void setReplacedHandler(std::function<void(const QString& message)> handler) = 0;
    // "El registro de solicitudes <path> fue borrado o reemplazado mientras el programa estaba
    // abierto: se abrió de nuevo."
    static QString replacedMessage(const QString& path);

    // When the register opened is no longer the one at its path (or a reopening failed before),
    // opens or creates the one there now and tells the replaced handler once. Every write does
    // this first; a search window asks before it reads. Fails when the register at the path could
    // not be opened (it is closed then, and the next call tries again).
    virtual reference::Result<> followPath() = 0;

    // Records the request saved in `file` at `savedAt`, the file's size and modification time
    // being `stamp`. An entry for the same file is replaced. The package's year is the request's
    // `packageYear`, or the year of `savedAt` when that is 0. One transaction: all or nothing.
    reference::Result<> record(const request::Request& request, const QString& file, const QDateTime& savedAt,
                               const FileStamp& stamp)
    {
        return recordAll({{request, file, savedAt, stamp}});
    }

    // Several requests recorded as record() does, all in one transaction: all or nothing.
    struct Entry {
        request::Request request;
        QString file;
        QDateTime savedAt;
        FileStamp stamp;
    };
    virtual reference::Result<> recordAll(const std::vector<Entry>& entries) = 0;

    // Takes the request registered for `file` out of the register, its persons with it; nothing
    // happens when the register does not hold that file.
    virtual reference::Result<> remove(const QString& file) = 0;

    // The entry of `from` moved to `to`, whose file has `stamp` (the same request found at a new
    // path): its date of saving, package and persons are kept.
    virtual reference::Result<> move(const QString& from, const QString& to, const FileStamp& stamp) = 0;

    // The files registered with package `number` of `year`, other than `exceptFile`, oldest first.
    virtual reference::Result<QStringList> filesOfPackage(int year, int number,
                                                          const QString& exceptFile = QString()) const = 0;

    // Takes the persons recorded or replaced since the last time into the names' full-text index.
    // Recording leaves that work for later (a search does it first when needed), so that a save
    // never waits for it; the window asks for it once the save is done.
    virtual reference::Result<> updateSearchIndex() const = 0;

    // The persons whose identifier or names hold every word of `text` (accents, case and blanks
    // at either end ignored), newest save first and in the request's order, at most `limit`.
    virtual reference::Result<std::vector<PersonHit>> search(const QString& text,
                                                             int limit = kDefaultSearchLimit) const = 0;

    // The requests registered for `year`, sorted by package number then date, with their warnings.
    virtual reference::Result<std::vector<PackageRow>> packagesOfYear(int year) const = 0;

    // The latest sending, saved at or after `since`, of a person whose identifier is `identifier`
    // (compared as identifierKey does), not counting the request kept in `exceptFile` (the one on
    // screen, when it was opened from a registered file) nor invoice numbers, which may repeat.
    virtual reference::Result<std::optional<EarlierSending>>
    personSentBefore(const QString& identifier, const QDateTime& since,
                     const QString& exceptFile = QString()) const = 0;

    // The latest registered request of `year` with package number `number`, in a file other than
    // `exceptFile` (the file being saved).
    virtual reference::Result<std::optional<PackageUse>>
    packageUsed(int year, int number, const QString& exceptFile = QString()) const = 0;

    // The package numbers the register holds for `year`, each once, in ascending order.
    virtual reference::Result<std::vector<int>> packageNumbersOfYear(int year) const = 0;

    // The stamp the register holds for `file`, nothing when it does not hold that file.
    virtual reference::Result<std::optional<FileStamp>> stampOf(const QString& file) const = 0;

    // The whole request registered for `file`.
    virtual reference::Result<std::optional<RegisteredRequest>> requestOf(const QString& file) const = 0;

    // How many requests the register holds.
    virtual reference::Result<int> requestCount() const = 0;

    // Every file the register holds, oldest save first.
    virtual reference::Result<QStringList> files() const = 0;
};

// A register kept in one SQLite file, not open yet.
std::unique_ptr<RequestRegister> makeSqliteRegister();

// What copyRegister() did.
struct RegisterCopy {
    int copied = 0;        // entries written to the target
    int alreadyThere = 0;  // entries the target held as they are
    QStringList conflicts; // files the target holds with another request: left as they were there
    // The highest package number copied for each year, for the year's counter.
    std::map<int, int> highestNumber;
    bool cancelled = false; // nothing was written

    // For the clerk: "Se copiaron 3 solicitudes al registro de la oficina; 1 ya estaba en él.", and
    // the files left as the target had them.
    QString summary() const;
};

// Copies every entry of `from` into `to` in one transaction of `to`: all or nothing. `progress` is
// called with the entries read so far and their total; when it answers false the copy stops and
// nothing is written. Entries of the same year and number from different computers are all kept
// (the packages of the year mark them); an entry whose file `to` already holds with another request
// is not written over, and named in `conflicts`.
reference::Result<RegisterCopy> copyRegister(const RequestRegister& from, RequestRegister& to,
                                             const std::function<bool(int done, int total)>& progress);

// Where a register kept on a PostgreSQL server is: the host (a name, an address, or the folder of
// the server's Unix socket), its port, the database, the role and its password. The password is
// handed to the driver only: no message, log or path() names it.
struct ServerSettings {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
    int connectTimeoutSeconds = 5; // how long opening waits for a server that does not answer
    // The client library's `sslmode` (empty: its own default) and the file of the authority that
    // signed the server's certificate (empty: the client library's own).
    QString sslMode;
    QString caFile;
};

// Connects to the server as `settings` say, without touching its tables, and says in Spanish what
// it found: the server's version and whether the database holds the register yet. A failure's
// message says why the server could not be reached (never the password). Safe to call from a thread
// of its own.
reference::Result<QString> probeServer(const ServerSettings& settings);

// The options handed to the client library for `settings`: the connect timeout, and the
// encryption and its authority when given.
QString serverConnectOptions(const ServerSettings& settings);

// A register kept on a PostgreSQL server shared by an office, not open yet. Its open() connects
// with `settings` (the folder it is given means nothing to a server) and brings the schema up to
// this program's version; path() names the server and database, never the password. A server's
// register is never deleted or replaced under the program: stillAtPath() is always true,
// followPath() has nothing to do and the replaced handler is never called. Busy is a lock another
// clerk holds beyond the busy timeout (or a write that collided with another); Io, a server that
// cannot be reached or that dropped the connection.
std::unique_ptr<RequestRegister> makePostgresRegister(const ServerSettings& settings);

} // namespace registry
