// The limits of an Excel 97-2003 worksheet and its cells, which the model, the writer and the
// reader share.
#pragma once

namespace workbook::biff
{

inline constexpr int kMaxRows = 65536;         // rows of a worksheet
inline constexpr int kMaxColumns = 256;        // columns A to IV
inline constexpr double kMaxColumnWidth = 255; // characters
inline constexpr double kMaxRowHeight = 409.5; // points
inline constexpr int kMaxCellText = 32767;     // characters of one cell

// A column width counts in widths of the widest digit of Arial 10 at 96 DPI (the standard font),
// plus the cell's padding; the writer stores it so and the reader reads it back the same way.
inline constexpr double kDigitWidthPixels = 7;
inline constexpr double kCellPaddingPixels = 5;

} // namespace workbook::biff
