// Reading the schema's files.
#include "register/sqliteschema.h"

#include <QFile>

namespace registry
{

// A statement ends with the line that ends in ";" (a trigger's with "END;"); lines of comment
// alone are left out.
QStringList sqliteSchemaStep(int version)
{
    QFile file(QStringLiteral(":/ostrevia/register/schema/sqlite/%1.sql").arg(version));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList statements;
    QString statement;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("--")))
            continue;
        if (!statement.isEmpty())
            statement += u'\n';
        statement += line;
        const bool trigger = statement.trimmed().startsWith(QStringLiteral("CREATE TRIGGER"));
        if (trimmed.endsWith(u';') && (!trigger || trimmed == QStringLiteral("END;"))) {
            statement.chop(statement.size() - statement.lastIndexOf(u';'));
            statements << statement;
            statement.clear();
        }
    }
    return statements;
}

} // namespace registry
