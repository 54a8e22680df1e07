// Whole-number conversion of text, the one way the program reads a number from a text.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace reference
{

// 32-bit conversion: optional leading blanks, then an optional "+" or "-" followed by decimal
// digits, or a prefix "$", "0x", "0X", "x" or "X" followed by hexadecimal digits (no sign before
// the prefix). The digits run to the end of the text: a trailing blank fails. Empty text, a sign
// or prefix without digits, any other character or a decimal value outside the 32-bit range
// fails. Hexadecimal digits give the 32-bit pattern (so $FFFFFFFF is -1); more than eight fail.
std::optional<std::int32_t> toInt32(const QString& text);

// 64-bit conversion: as the 32-bit one, but a sign may stand before "$", "0x" or "0X", and the
// bare "x" prefix is not accepted. Hexadecimal digits give the 64-bit pattern (at most sixteen).
std::optional<std::int64_t> toInt64(const QString& text);

} // namespace reference
