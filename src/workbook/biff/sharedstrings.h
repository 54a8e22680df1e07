// The shared-string table: every cell text once, written as SST (+ CONTINUE) and EXTSST.
#pragma once

#include "workbook/biff/recordwriter.h"

#include <QString>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace workbook::biff
{

class SharedStrings
{
  public:
    SharedStrings() { m_index.reserve(kExpectedStrings); }

    // The table index of `text`, adding it on first use; every call counts one cell.
    std::uint32_t add(const QString& text);

    std::uint32_t totalCount() const { return m_total; }
    const std::vector<QString>& strings() const { return m_strings; }

  private:
    static constexpr std::size_t kExpectedStrings = 256; // a full request has about 250 texts

    // Four UTF-16 units at a time, multiplied and folded: the table's texts are short and few,
    // and this is cheaper than a seeded hash built for untrusted keys.
    struct TextHash {
        std::size_t operator()(const QString& text) const noexcept
        {
            constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
            const auto* units = reinterpret_cast<const char16_t*>(text.constData());
            std::size_t left = static_cast<std::size_t>(text.size());
            std::uint64_t hash = left * kMultiplier;
            for (; left >= 4; left -= 4, units += 4) {
                std::uint64_t word;
                std::memcpy(&word, units, sizeof word);
                hash = (hash ^ word) * kMultiplier;
                hash ^= hash >> 29;
            }
            for (; left > 0; --left, ++units)
                hash = (hash ^ *units) * kMultiplier;
            return static_cast<std::size_t>(hash ^ (hash >> 32));
        }
    };
    std::unordered_map<QString, std::uint32_t, TextHash> m_index;
    std::vector<QString> m_strings;
    std::uint32_t m_total = 0;
};

// Writes SST with the CONTINUE records it needs, then EXTSST. A string is never split when it
// fits in a record of its own; a longer one continues with a flag byte before its rest.
void writeSharedStrings(RecordWriter& out, const SharedStrings& strings);

} // namespace workbook::biff
