// Reading a worksheet substream: every cell's value and format, the column widths and row
// heights, and the sheet's protection.
#pragma once

#include "workbook/biff/globalsreader.h"
#include "workbook/listworkbook.h"
#include "workbook/sheetvalues.h"
#include "workbook/spreadsheet.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace workbook::biff
{

// Reads the worksheet whose BOF is at `offset` in the (decrypted) stream into `sheet`, text cells
// resolved through the globals' shared strings and formats through their XF formats. Returns the
// stream offset just past the sheet's EOF.
std::size_t readWorksheet(const QByteArray& stream, std::size_t offset, const GlobalsContent& globals,
                          Worksheet& sheet);

// The same for the values and the protection only, of the columns `values` keeps.
std::size_t readWorksheetValues(const QByteArray& stream, std::size_t offset, const GlobalsContent& globals,
                                const QString& name, SheetValues& values);

// The same for the values with their number formats and the merged ranges, into `sheet` (whose
// name is already set).
std::size_t readWorksheetCells(const QByteArray& stream, std::size_t offset, const GlobalsContent& globals,
                               ListWorksheet& sheet);

// A column width stored in 1/256 of the standard font's digit width, padding included, as the
// model's width in characters (the inverse of the writer's storedColumnWidth).
double columnWidthCharacters(std::uint16_t stored);

// The value an RK number stands for: a 30-bit integer or the top of a double, maybe divided by 100.
double rkNumber(std::uint32_t rk);

// The text of a cell error code ("#DIV/0!" for 0x07).
QString errorText(std::uint8_t code);

} // namespace workbook::biff
