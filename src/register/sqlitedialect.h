// What the SQLite register needs besides its statements (sqlitestatements.h) and its schema
// (schema/sqlite/): the connection's settings, the full-text query of the names, the meaning of
// SQLite's error codes and the look of a database file.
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

// Driver options set before the connection opens: the busy timeout, `busyTimeoutMs`, the one place
// it is set.
QString connectOptions(int busyTimeoutMs = kBusyTimeoutMs);

// Statements run once on every new connection: foreign keys enforced (the persons go with their
// request), the write-ahead journal, which lets copies read while one writes, the sync level of
// that journal, and the file mapped into memory with a larger page cache, so that a search reads
// pages without a system call each.
QStringList connectionSettings();

// Words shorter than this are not in the index and are looked for with LIKE over `busqueda`.
inline constexpr int kIndexedWordLength = 3;

// The full-text query of the names (the parameter :coincide of sql::kSearchByIndex) that asks for
// every word of `words`.
QString matchExpression(const QStringList& words);

// Whether an error says the file is no readable database (not a database, damaged).
bool isUnreadable(const QSqlError& error);

// The error's reason in Spanish, lower case, without a final full stop.
QString reason(const QSqlError& error);

// A look at the file's header and size without opening it as a database: false, with the reason,
// for a file that is not an SQLite database or that is shorter than its header says (cut short).
// An empty file passes (it becomes a new database).
// SQLite itself opens a file cut short without complaint, its catalog whole on the first page, and
// says only that it is damaged once a search reaches a missing page: the tests of cut registers
// show it.
bool looksLikeDatabase(const QString& path, QString* why);

// The files SQLite keeps beside the database while it is in use.
QStringList companionSuffixes();

} // namespace registry::dialect
