// A list file of any kind the program imports, read by its name's extension: .csv and .txt as
// text, .xlsx and .ods as zipped XML, .xls by the program's own workbook reader.
#pragma once

#include "import/listsheet.h"

#include <QByteArray>
#include <QString>

namespace import
{

// Reads the file at `path` (at most kMaxUnpackedBytes of it) and then as readListBytes does.
ListReading readListFile(const QString& path);

// Reads a list file's bytes already in memory; `fileName` gives the kind (its extension, in any
// case) and names the file in the messages. Every sheet is read; the default is the first with
// data. A file whose content is not of its kind, damaged, encrypted, beyond the limits or without
// any data is refused with its message.
ListReading readListBytes(const QByteArray& bytes, const QString& fileName);

} // namespace import
