// Everything the register says that only SQLite understands: the connection's settings, the
// schema version, the write lock, the trigram full-text index of the persons and its query, the
// meaning of SQLite's error codes and the look of a database file. The rest of the register is
// plain SQL with bound parameters, so that a server database needs only another copy of this unit.
#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

namespace registry::dialect
{

// The Qt driver.
inline constexpr const char* kDriver = "QSQLITE";

// How long a statement waits for another copy of the program that holds the register, in ms.
inline constexpr int kBusyTimeoutMs = 10000;

// Driver options set before the connection opens (the busy timeout, `busyTimeoutMs`).
QString connectOptions(int busyTimeoutMs = kBusyTimeoutMs);

// Statements run once on every new connection: the write-ahead journal, which lets copies read
// while one writes, the busy timeout, the sync level of that journal, and the file mapped into
// memory with a larger page cache, so that a search reads pages without a system call each.
QStringList connectionSettings(int busyTimeoutMs = kBusyTimeoutMs);

// The schema version kept in the file, and the statement that sets it.
QString readSchemaVersion();
QString writeSchemaVersion(int version);

// Starts a transaction that takes the write lock at once, so that two copies never both read and
// then both want to write (which SQLite would refuse to one of them instead of making it wait).
QString beginWrite();

// The full-text index of the persons (the column `busqueda` of `personas`), made of every
// sequence of three characters. In the first version of the register, triggers kept it in step
// with the table inside every write.
QStringList searchIndexSchema();

// Since the second version, writes only note the persons added and removed, in two queues the
// index takes in later, in one go (updateSearchIndex): taking thirty names into the index costs
// several times what recording the request does, and a save need not wait for it.
QStringList searchIndexQueueSchema();

// Since the third version, punctuation is left out of the keys: the statements, for the
// migration's transaction once every person's keys are computed again, that empty both queues and
// make the index again from the persons' search texts.
QStringList rebuildSearchIndex();

// One row, true when a queue holds persons the index has not taken in yet.
QString searchIndexBehind();

// The statements, for one write transaction, that empty both queues into the index.
QStringList updateSearchIndex();

// Words shorter than this are not in the index and are looked for with LIKE over `busqueda`.
inline constexpr int kIndexedWordLength = 3;

// A search of the persons (alias `p`) through the index, newest first: the tables to read, the
// condition (one parameter: the expression matchExpression makes of words that must all be in
// the names) and the order. The persons' ids follow the time of the save, so that the index's
// own order is the order asked and a search stops at its limit without sorting every match.
QString indexedSearchFrom();
QString indexedSearchCondition();
QString indexedSearchOrder();
QString matchExpression(const QStringList& words);

// Whether an error says the file is no readable database (not a database, damaged).
bool isUnreadable(const QSqlError& error);

// The error's reason in Spanish, lower case, without a final full stop.
QString reason(const QSqlError& error);

// A look at the file's header and size without opening it as a database: false, with the reason,
// for a file that is not an SQLite database or that is shorter than its header says (cut short).
// An empty file passes (it becomes a new database).
bool looksLikeDatabase(const QString& path, QString* why);

// The files SQLite keeps beside the database while it is in use.
QStringList companionSuffixes();

} // namespace registry::dialect
