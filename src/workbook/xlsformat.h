// Serialising a workbook as an Excel 97-2003 file and reading one back.
#pragma once

#include "listworkbook.h"
#include "sheetvalues.h"
#include "spreadsheet.h"

#include "reference/result.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace workbook
{

// The whole .xls file (compound file holding the BIFF8 Workbook stream) for `book`.
QByteArray writeXls(const Workbook& book);

// Reads an .xls file's bytes: every worksheet's cells as values with their formats, widths and
// heights, the protection of the sheets and of the workbook. Decrypts files encrypted with the
// built-in default password. Fails with a text for the command line when the bytes are not a
// readable BIFF8 workbook: kind Encrypted for a workbook encrypted with another password,
// NotAWorkbook for anything else.
reference::Result<std::unique_ptr<Workbook>> readXls(const QByteArray& bytes);

// Reads every worksheet's values with their number formats and merged ranges, as a list of
// persons is read. Fails as readXls does, and also with kind Encrypted for a compound file that
// holds an Office document encrypted with a password, and with kind NotFound for a compound file
// that holds no workbook stream at all (another kind of document, not a damaged workbook).
reference::Result<ListWorkbook> readXlsCells(const QByteArray& bytes);

// Reads only the values of the first worksheet's columns 1 to `columns` and its protection, as
// opening a request needs them; nothing when the workbook has no worksheet. Fails as readXls does
// for what it reads.
reference::Result<std::optional<SheetValues>> readFirstSheetValues(const QByteArray& bytes, int columns);

// The name a workbook is saved under: `name` itself when it ends in ".xls" in any case, otherwise
// `name` with ".xls" added. Dots inside a name ("paquete 15.03.2026", "y.") make no extension.
QString xlsFileName(const QString& name);

} // namespace workbook
