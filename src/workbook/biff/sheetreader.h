// Reading a worksheet substream: every cell's value and the sheet's protection.
#pragma once

#include "workbook/spreadsheet.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace workbook::biff
{

// Reads the worksheet whose BOF is at `offset` in the (decrypted) stream into `sheet`, text cells
// resolved through `sharedStrings`. Returns the stream offset just past the sheet's EOF.
std::size_t readWorksheet(const QByteArray& stream, std::size_t offset,
                          const std::vector<QString>& sharedStrings, Worksheet& sheet);

// The value an RK number stands for: a 30-bit integer or the top of a double, maybe divided by 100.
double rkNumber(std::uint32_t rk);

// The text of a cell error code ("#DIV/0!" for 0x07).
QString errorText(std::uint8_t code);

} // namespace workbook::biff
