// The shared-string table: every cell text once, written as SST (+ CONTINUE) and EXTSST.
#pragma once

#include "workbook/biff/recordwriter.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

namespace workbook::biff
{

class SharedStrings
{
  public:
    // The table index of `text`, adding it on first use; every call counts one cell.
    std::uint32_t add(const QString& text);

    std::uint32_t totalCount() const { return m_total; }
    const std::vector<QString>& strings() const { return m_strings; }

  private:
    QHash<QString, std::uint32_t> m_index;
    std::vector<QString> m_strings;
    std::uint32_t m_total = 0;
};

// Writes SST with the CONTINUE records it needs, then EXTSST. A string is never split when it
// fits in a record of its own; a longer one continues with a flag byte before its rest.
void writeSharedStrings(RecordWriter& out, const SharedStrings& strings);

} // namespace workbook::biff
