// Reading the schema's files.
#include "register/sqliteschema.h"

#include "register/sqlquery.h"

#include <QFile>

namespace registry
{

// Looks up one version's file in the program's resources and has schemaStatements() cut it; a file
// that cannot be opened gives an empty list.
QStringList sqliteSchemaStep(int version)
{
    QFile file(QStringLiteral(":/ostrevia/register/schema/sqlite/%1.sql").arg(version));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return sqlquery::schemaStatements(QString::fromUtf8(file.readAll()));
}

} // namespace registry
