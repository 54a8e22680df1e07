// Spreadsheets saved as a zip of XML parts: Office Open XML (.xlsx) and OpenDocument (.ods). Only
// the cells' values are read. The parts are read with QXmlStreamReader, which expands no external
// entity; a part that declares a document type is refused outright, as no spreadsheet writes one.
#pragma once

#include "import/listsheet.h"

#include <QByteArray>
#include <QString>

namespace import
{

// Reads every worksheet of the zip's bytes, an .ods when its "mimetype" part says so, an .xlsx
// when its content types give a workbook part; a zip of any other kind is refused as no list.
// Merged cells give their value to every cell they cover, dates show as dd/MM/yyyy. Stops,
// refusing the file, once the parts read unpack to more than kMaxUnpackedBytes or a sheet has
// data beyond kMaxRows.
ListReading readZipWorkbook(const QByteArray& bytes, const QString& fileName);

} // namespace import
