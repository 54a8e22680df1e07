// Reading the shared-string table (SST and its CONTINUE records).
#include "workbook/biff/sstreader.h"

#include "workbook/biff/continuedreader.h"

#include <algorithm>

namespace workbook::biff
{

namespace
{

constexpr std::size_t kSmallestString = 3; // length and flags of an empty string

} // namespace

std::vector<QString> readSharedStringTable(std::vector<RecordBody> fragments)
{
    ContinuedReader reader(std::move(fragments));
    reader.u32(); // how many text cells refer to the table
    const std::uint32_t unique = reader.u32();
    std::vector<QString> strings;
    // The count comes from the file: reserve no more than the bytes left can hold.
    strings.reserve(std::min<std::size_t>(unique, reader.bytesLeft() / kSmallestString));
    // Some writers overstate the count; the table ends where its records end.
    while (strings.size() < unique && !reader.atEnd())
        strings.push_back(reader.richExtendedString());
    return strings;
}

} // namespace workbook::biff
