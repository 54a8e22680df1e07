// A workbook's cells as a reader of lists needs them: every worksheet's values, each with the
// number format of its cell (so that a date shows as a date), the ranges of cells merged into one,
// and the workbook's date system. No fonts, borders, widths or protection.
#pragma once

#include "workbook/spreadsheet.h"

#include <QString>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace workbook
{

// A block of cells, rows and columns from 1, the last ones included.
struct CellRange {
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;
    bool operator==(const CellRange&) const = default;
};

struct ListCell {
    CellValue value;
    std::uint16_t numberFormat = 0; // the format's number: built-in below 164, else in formatCodes
};

struct ListWorksheet {
    QString name;
    std::map<std::pair<int, int>, ListCell> cells; // (row, column) from 1; cells with a value only
    std::vector<CellRange> merged;
};

struct ListWorkbook {
    std::vector<ListWorksheet> sheets; // the worksheets, in the workbook's order
    std::map<std::uint16_t, QString> formatCodes;
    bool dates1904 = false;
};

// Whether number format `id` (with `code`, its text when the workbook defines it) shows a number
// as a date: the built-in date formats, and codes that show a day or a year outside quotes,
// brackets and escaped characters.
bool isDateFormat(std::uint16_t id, const QString& code);

} // namespace workbook
