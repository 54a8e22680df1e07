// The values of a worksheet's first columns and its protection, without formats: what opening a
// request reads, kept in a dense grid that is cheap to fill and to look up.
#pragma once

#include "workbook/biff/limits.h"
#include "workbook/spreadsheet.h"

#include <cstdint>
#include <vector>

namespace workbook
{

class SheetValues
{
  public:
    // Keeps columns 1 to `columns`; values further right are dropped.
    explicit SheetValues(int columns) : m_columns(columns)
    {
        m_cells.reserve(static_cast<std::size_t>(kRowsReserved) * static_cast<std::size_t>(columns));
    }

    const CellValue& value(int row, int column) const
    {
        static const CellValue empty;
        if (row < 1 || column < 1 || column > m_columns)
            return empty;
        const std::size_t at = slot(row, column);
        return at < m_cells.size() ? m_cells[at] : empty;
    }
    // The text the cell shows, as Worksheet::text gives it.
    QString text(int row, int column) const { return displayText(value(row, column)); }
    void setCellValue(int row, int column, CellValue value)
    {
        if (row < 1 || row > biff::kMaxRows || column < 1 || column > m_columns)
            return;
        const std::size_t at = slot(row, column);
        if (at >= m_cells.size())
            m_cells.resize(slot(row, m_columns) + 1);
        m_cells[at] = std::move(value);
    }

    bool ProtectContents() const { return m_protected; }
    std::uint16_t passwordVerifier() const { return m_verifier; } // 0 = no password
    void setProtection(bool isProtected, std::uint16_t verifier)
    {
        m_protected = isProtected;
        m_verifier = isProtected ? verifier : 0;
    }

  private:
    static constexpr int kRowsReserved = 80; // a request's form and its remark lines

    std::size_t slot(int row, int column) const
    {
        return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(m_columns) +
               static_cast<std::size_t>(column - 1);
    }

    int m_columns;
    std::vector<CellValue> m_cells; // row by row from A1
    bool m_protected = false;
    std::uint16_t m_verifier = 0;
};

} // namespace workbook
