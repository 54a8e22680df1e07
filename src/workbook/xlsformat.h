// Serialising a workbook as an Excel 97-2003 file and reading one back.
#pragma once

#include "spreadsheet.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace workbook
{

// The whole .xls file (compound file holding the BIFF8 Workbook stream) for `book`.
QByteArray writeXls(const Workbook& book);

// How much of a workbook readXls reads.
enum class ReadScope {
    Everything,       // every worksheet's values and formats, widths and heights, as printing needs
    FirstSheetValues, // the first worksheet's values and protection only, as opening a request needs
};

// Reads an .xls file's bytes: the worksheets' cells, the protection of the sheets and of the
// workbook. Decrypts files encrypted with the built-in default password. Raises WorkbookError
// with a text for the command line when the bytes are not a readable BIFF8 workbook.
std::unique_ptr<Workbook> readXls(const QByteArray& bytes, ReadScope scope = ReadScope::Everything);

// The name a workbook is saved under: `name` itself when it ends in ".xls" in any case, otherwise
// `name` with ".xls" added. Dots inside a name ("paquete 15.03.2026", "y.") make no extension.
QString xlsFileName(const QString& name);

} // namespace workbook
