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

} // namespace workbook::biff
