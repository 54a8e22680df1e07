// The messages that refuse a list as a whole, each naming the file (or the pasted text) and what
// is wrong with it.
#pragma once

#include "import/listsheet.h"
#include "reference/result.h"

#include <QString>

namespace import
{

// "El archivo «lista.csv»" for a file, "El texto pegado" for the clipboard's text.
QString fileSubject(const QString& fileName);
inline const QString kPastedSubject = QStringLiteral("El texto pegado");

QString msgEmptyList(const QString& subject);
QString msgTooManyRows(const QString& subject);
QString msgTooBig(const QString& subject);
QString msgNotText(const QString& fileName);
QString msgNotWhatNamed(const QString& fileName, const QString& kind);
QString msgEncrypted(const QString& fileName);
QString msgDamaged(const QString& fileName, const QString& detail);
QString msgUnknownType(const QString& fileName);
// A file of no kind the program reads, in the words its name calls for: not text for a .csv or
// .txt, not the workbook its extension names, or of no type that can be imported.
QString msgNotAList(const QString& fileName);
QString msgUnreadable(const QString& fileName, const QString& reason);

// The reading of a list refused as a whole: `message` with its kind, and the system's error
// number for a file the system cannot read.
ListReading refusedList(reference::FailureKind kind, const QString& message, int systemError = 0);

} // namespace import
