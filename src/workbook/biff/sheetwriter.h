// A worksheet substream: sheet settings, page setup, protection, columns, rows and cells.
#pragma once

#include "workbook/biff/formattable.h"
#include "workbook/biff/recordwriter.h"
#include "workbook/biff/sharedstrings.h"
#include "workbook/spreadsheet.h"

#include <cstdint>
#include <vector>

namespace workbook::biff
{

// One cell record to write, with its XF and its shared-string index already assigned.
struct PlannedCell {
    enum class Kind { Blank, Text, Number, Truth };
    std::uint16_t row = 0;    // from 0
    std::uint16_t column = 0; // from 0
    std::uint16_t xf = kDefaultCellXf;
    Kind kind = Kind::Blank;
    std::uint32_t sstIndex = 0;
    double number = 0;
    bool truth = false;
};

// The cells of `sheet` in row then column order; assigns XFs and shared strings. Cells with
// neither a value nor a format are left out; an empty text counts as no value.
std::vector<PlannedCell> planSheet(const Worksheet& sheet, FormatTable& formats, SharedStrings& strings);

// Writes the substream from BOF to EOF. `firstSheet` selects the sheet's tab.
void writeSheet(RecordWriter& out, const Worksheet& sheet, const std::vector<PlannedCell>& cells,
                bool firstSheet);

// COLINFO's width for a width of `characters` of the standard font (Arial 10): 256 * N + 182
// for whole N.
std::uint16_t storedColumnWidth(double characters);

// The RK form of an integral number in [-2^29, 2^29 - 1]; nothing for other numbers.
std::optional<std::uint32_t> rkInteger(double number);

} // namespace workbook::biff
