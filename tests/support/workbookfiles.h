// Whole workbooks on disk for the tests: one saved as an .xls file, one read back with every format.
#pragma once

#include "workbook/spreadsheet.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QTemporaryDir;

namespace workbook
{

// Writes `book` as an .xls file. The file is replaced only by a complete workbook: the bytes go to
// a temporary file in the same folder, which is renamed over the target. Raises WorkbookError with
// the system's reason in Spanish.
void saveWorkbook(const Workbook& book, const QString& fileName);

// Reads an .xls file with every format; raises FileAccessError when the system cannot read the
// file, and WorkbookError when it is not a readable workbook.
std::unique_ptr<Workbook> readWorkbookFile(const QString& fileName);

// Writes `bytes`, as they are, to the file `name` in `dir` and returns its path; raises
// std::runtime_error when the file cannot be written whole.
QString fileIn(const QTemporaryDir& dir, const char* name, const QByteArray& bytes);

} // namespace workbook
