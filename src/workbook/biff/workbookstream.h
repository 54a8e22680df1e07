// The BIFF8 Workbook stream of a whole workbook: globals, then one substream per worksheet.
#pragma once

#include "workbook/spreadsheet.h"

#include <cstdint>
#include <vector>

namespace workbook::biff
{

// The stream's bytes, from the globals' BOF to the last sheet's EOF. Raises WorkbookError when
// the workbook cannot be written (no worksheet, a text or a format table beyond the limits).
std::vector<std::uint8_t> workbookStream(const Workbook& book);

} // namespace workbook::biff
