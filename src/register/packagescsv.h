// The packages of a year as a CSV file that LibreOffice and Excel open in Spanish without asking:
// UTF-8 with a byte-order mark, fields separated by ";", lines ended by CR LF.
#pragma once

#include "register/registerrows.h"

#include <QByteArray>
#include <vector>

namespace registry
{

// The header packageColumns() and one line per row with packageCells(). A field holding ";", a
// double quote, a line break or blanks at either end is put between double quotes, its quotes
// doubled. A text that a spreadsheet would take for a formula (starting with "=", "+", "-", "@",
// a tab or a carriage return) is written after an apostrophe, so that opening the file never runs
// anything; the numbers of the rows are written as they are. The caller writes the bytes through
// reference::writeFileAtomically.
QByteArray exportPackagesCsv(const std::vector<PackageRow>& rows);

} // namespace registry
