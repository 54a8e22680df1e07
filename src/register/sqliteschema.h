// The SQLite register's schema, one file per version in the program's resources:
// schema/sqlite/<n>.sql takes a register of version n - 1 to version n and ends by setting
// `PRAGMA user_version` to n.
#pragma once

#include <QStringList>

namespace registry
{

// The statements of schema/sqlite/<version>.sql, each whole, in order; none when there is no such
// file.
QStringList sqliteSchemaStep(int version);

} // namespace registry
