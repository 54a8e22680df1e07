// A sheet of a workbook gathered cell by cell, as every workbook reader of lists fills it: the
// texts the cells show, merged ranges that give their value to every cell they cover, and the
// texts of numbers and dates.
#pragma once

#include "import/listsheet.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace import
{

// The text a stored number shows in a list: whole numbers below 1e15 with all their digits, as a
// spreadsheet's general format shows them.
QString numberText(double value);

// The text a date shows in a list: dd/MM/yyyy.
QString dateText(const QDate& date);

// The day a spreadsheet's serial number stands for, its time of day dropped. In the 1900 system
// serial 1 is 1 January 1900 and 60 the 29 February 1900 that never was (taken as 28 February);
// in the 1904 system serial 0 is 1 January 1904. Nothing before the system's first day or after
// the year 9999.
std::optional<QDate> serialDate(double serial, bool dates1904);

// A date written in ISO 8601 ("1995-02-27", "1995-02-27T00:00:00"), its time dropped.
std::optional<QDate> isoDate(const QString& text);

class SheetBuilder
{
  public:
    // Puts the text of the cell at `row`, `column` (from 1). A cell beyond kMaxColumns or without
    // any text is dropped. False, putting nothing, for a cell with text beyond kMaxRows.
    bool put(qint64 row, qint64 column, const QString& text);

    // Cells from `firstRow`, `firstColumn` to `lastRow`, `lastColumn` shown as one: the first
    // cell's text fills the others, in the rows that hold data of their own and up to the last
    // column any row fills.
    void merge(qint64 firstRow, qint64 firstColumn, qint64 lastRow, qint64 lastColumn);

    // The sheet gathered so far, under `name`; the builder starts again empty.
    ListSheet take(const QString& name);

  private:
    struct Range {
        int firstRow, firstColumn, lastRow, lastColumn;
    };
    std::map<int, QStringList> m_rows;
    std::vector<Range> m_merged;
};

} // namespace import
