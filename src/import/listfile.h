// A list file of any kind the program imports, told by its bytes whatever its name: text (.csv,
// .txt), zipped XML (.xlsx, .ods), a compound file (.xls, read by the program's own workbook
// reader).
#pragma once

#include "import/listsheet.h"

#include <QByteArray>
#include <QString>

namespace import
{

// Reads the file at `path` (at most kMaxUnpackedBytes of it) and then as readListBytes does.
ListReading readListFile(const QString& path);

// Reads a list file's bytes already in memory; `fileName` names the file in the messages. Every
// sheet is read; the default is the first with data. A file of no kind the program reads,
// damaged, encrypted, beyond the limits or without any data is refused with its message.
ListReading readListBytes(const QByteArray& bytes, const QString& fileName);

} // namespace import
