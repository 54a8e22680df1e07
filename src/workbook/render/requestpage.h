// The page of a saved request: its sheet laid out for paper so that every remark line is printed
// inside the form, and the measure that tells whether a remark line is printed at the form's size.
#pragma once

#include "workbook/spreadsheet.h"

#include <QString>

namespace workbook::render
{

// The request's sheet as it goes on paper. The form has eleven remark lines, rows 40 to 50, and the
// eleventh shares its row with the requester's name (F50); the workbook keeps the twelfth and later
// lines below the signatures, from row 53 on (an older writer put them over the processor's name in
// A51 and its caption in A52). When the lines do not all fit there, the page's remarks area gets
// one line of the form's whole width for each remark line, in order, and the rows of the names and
// their captions follow below it; the page is then shrunk to fit the paper. Every other cell is as
// the sheet holds it, and the sheet itself is not changed.
Worksheet requestPageSheet(const Worksheet& sheet);

// Whether the remark line `line` ("<folio>- <remark>") is printed at the form's size on its line of
// the page: measured as the page measures it, in the font of the remark lines (Arial 10) against
// the width of the form's columns A to G. A longer line is printed smaller, as a spreadsheet's
// "shrink to fit" does.
bool remarkLineFits(const QString& line);

} // namespace workbook::render
