// Records written in both the globals and the worksheet substreams.
#pragma once

#include "workbook/biff/recordwriter.h"

#include <cstdint>

namespace workbook::biff
{

inline constexpr std::uint16_t kBofGlobals = 0x0005;
inline constexpr std::uint16_t kBofWorksheet = 0x0010;

void writeBof(RecordWriter& out, std::uint16_t substreamType);
void writeEof(RecordWriter& out);
// A record whose body is one 16-bit value (flags, counts, options).
void writeWord(RecordWriter& out, RecordId id, std::uint16_t value);
// PROTECT: 1 when the sheet's contents or the workbook's structure are protected.
void writeProtect(RecordWriter& out, bool isProtected);
// PASSWORD: the 16-bit verifier of the protection password (0 = none).
void writePassword(RecordWriter& out, std::uint16_t verifier);

} // namespace workbook::biff
