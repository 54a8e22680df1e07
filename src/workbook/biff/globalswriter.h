// The workbook globals substream: settings, protection, fonts, formats, XFs, sheets, strings.
#pragma once

#include "workbook/biff/formattable.h"
#include "workbook/biff/recordwriter.h"
#include "workbook/biff/sharedstrings.h"
#include "workbook/spreadsheet.h"

#include <cstddef>
#include <vector>

namespace workbook::biff
{

// Writes the globals; returns, per sheet, the stream position of its BOUNDSHEET offset field,
// to be patched once the sheet's BOF position is known.
std::vector<std::size_t> writeGlobals(RecordWriter& out, const Workbook& book, const FormatTable& formats,
                                      const SharedStrings& strings);

void writeFont(RecordWriter& out, const FontRecord& font);
void writeCellXf(RecordWriter& out, const XfRecord& xf);

} // namespace workbook::biff
