// Spreadsheets saved as a zip of XML parts: Office Open XML (.xlsx) and OpenDocument (.ods). Only
// the cells' values are read. The parts are read with QXmlStreamReader, which expands no external
// entity; a part that declares a document type is refused outright, as no spreadsheet writes one.
#pragma once

#include "import/listsheet.h"

#include <QByteArray>
#include <QString>

namespace import
{

enum class ZipKind { Xlsx, Ods };

// Reads every worksheet of the zip's bytes. Stops, refusing the file, once the parts read unpack
// to more than kMaxUnpackedBytes or a sheet has data beyond kMaxRows.
ListReading readZipWorkbook(const QByteArray& bytes, ZipKind kind, const QString& fileName);

} // namespace import
