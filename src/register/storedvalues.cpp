// The values both engines store the same way.
#include "register/storedvalues.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace registry::stored
{

QString documentsText(const QStringList& documents)
{
    // An empty list is stored as "[]", and the entries "3AB" and "1C" as ["3AB","1C"].
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(documents)).toJson(QJsonDocument::Compact));
}

QStringList documentsFromText(const QString& text)
{
    // Text that is not a JSON array gives an empty list, with no error reported, and an element
    // that is not a string becomes an empty entry.
    QStringList documents;
    for (const auto& value : QJsonDocument::fromJson(text.toUtf8()).array())
        documents << value.toString();
    return documents;
}

QVariant textValue(const QString& text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

QString likePattern(const QString& word)
{
    QString escaped = word;
    // The backslash is escaped first: done later, it would double the ones just put before % and
    // _. The word "5%" gives the pattern "%5\%%".
    escaped.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'%', QStringLiteral("\\%"))
        .replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

request::TDatos personAt(const QSqlQuery& q, int at)
{
    // Columns are read by position, so a statement that reorders them fills the wrong fields
    // silently.
    request::TDatos d;
    d.Numero = q.value(at).toString();
    d.Identificador = q.value(at + 1).toString();
    d.TipoIdentif = q.value(at + 2).toString();
    d.Nombre = q.value(at + 3).toString();
    d.PrimerApellido = q.value(at + 4).toString();
    d.SegundoApellido = q.value(at + 5).toString();
    d.Documentos = documentsFromText(q.value(at + 6).toString());
    d.CantDoc = q.value(at + 7).toInt();
    d.Observaciones = q.value(at + 8).toString();
    d.Comparece = q.value(at + 9).toInt() != 0;
    return d;
}

} // namespace registry::stored
