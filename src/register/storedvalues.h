// How both engines store a request's values and read them back: the persons' ids, the save time,
// the documents as a JSON list, an empty text never NULL, and the persons' columns as every query
// that gives persons reads them.
#pragma once

#include "request/personrecord.h"
#include "request/request.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace registry::stored
{

// A person's id: the millisecond of the save times 64, plus 63 less the person's place in the
// request, so that ids descending give the newest save first and each request in its order (why,
// in schema/sqlite/1.sql).
inline constexpr qint64 kIdsPerSave = 64;
static_assert(request::kMaxPersons < kIdsPerSave);

// A save time as stored: milliseconds since the epoch, UTC.
inline qint64 timeKey(const QDateTime& when)
{
    return when.toMSecsSinceEpoch();
}

// The stored save time, in local time.
inline QDateTime timeFromKey(const QVariant& key)
{
    return QDateTime::fromMSecsSinceEpoch(key.toLongLong());
}

QString documentsText(const QStringList& documents);
QStringList documentsFromText(const QString& text);

// A text as a bound value: an empty text is stored as such, never as NULL.
QVariant textValue(const QString& text);

// A LIKE pattern (escape character "\") that finds `word` anywhere.
QString likePattern(const QString& word);

// The persons' columns, as every statement that gives persons reads them from column `at` on:
// p.numero, p.identificador, p.tipo, p.nombre, p.primer_apellido, p.segundo_apellido,
// p.documentos, p.cant_doc, p.observaciones, p.comparece.
request::TDatos personAt(const QSqlQuery& q, int at);

} // namespace registry::stored
