// The 32-bit and 64-bit whole-number conversions, as tables of texts and results.
#include "reference/wholenumber.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using reference::toInt32;
using reference::toInt64;

namespace
{

// An empty expected value means that the text must be refused, which keeps a refusal apart from a
// valid 0.
template <typename T> struct Case {
    const char16_t* text;
    std::optional<T> expected;
};

constexpr auto kFails = std::nullopt;
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin64 = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

// Leading spaces are accepted, but a leading tab or anything after the digits is not. A
// hexadecimal prefix may follow spaces but never a sign. The value decides, not the count of
// digits: $000000010 has nine digits and gives 16, while $100000000 needs 33 bits and fails.
const Case<std::int32_t> kCases32[] = {
    // decimal, signs and leading blanks
    {u"0", 0},
    {u"0000", 0},
    {u"123", 123},
    {u"   42", 42},
    {u"+7", 7},
    {u"-7", -7},
    {u"-0", 0},
    {u" -12", -12},
    {u"2147483647", kMax32},
    {u"-2147483648", kMin32},
    {u"00000000002147483647", kMax32},
    {u"2147483648", kFails},
    {u"-2147483649", kFails},
    {u"99999999999", kFails},
    // what is not a whole number
    {u"", kFails},
    {u"   ", kFails},
    {u"+", kFails},
    {u"-", kFails},
    {u"12 ", kFails},
    {u"1 2", kFails},
    {u"12a", kFails},
    {u"- 5", kFails},
    {u"+-5", kFails},
    {u"1.0", kFails},
    {u"\t12", kFails},
    {u"\u0661\u0662", kFails}, // Arabic-Indic digits are not decimal digits here
    {u"\uFF19", kFails},       // nor is a full-width nine
    // hexadecimal: the digits give the bit pattern
    {u"$10", 16},
    {u"$999", 2457},
    {u"0x10", 16},
    {u"0X1f", 31},
    {u"x10", 16},
    {u"X10", 16},
    {u"  $A", 10},
    {u"$7fffffff", kMax32},
    {u"$80000000", kMin32},
    {u"$FFFFFFFF", -1},
    {u"$000000010", 16},
    {u"$100000000", kFails},
    {u"$", kFails},
    {u"0x", kFails},
    {u"x", kFails},
    {u"$G", kFails},
    {u"$1 ", kFails},
    {u"0x-1", kFails},
    {u"00x1", kFails},
    {u"-$10", kFails},
    {u"+0x10", kFails},
    {u"-x10", kFails},
};

// Two rules differ from the 32-bit table: a sign may stand before $ or 0x, so -$10 gives -16, and
// the bare x prefix is refused. The bit pattern is 64 wide, so $FFFFFFFF is 4294967295 here and it
// takes sixteen F digits to give -1.
const Case<std::int64_t> kCases64[] = {
    {u"0", 0},
    {u"99123199999", 99123199999},
    {u"  -5", -5},
    {u"9223372036854775807", kMax64},
    {u"-9223372036854775808", kMin64},
    {u"9223372036854775808", kFails},
    {u"-9223372036854775809", kFails},
    {u"5 ", kFails},
    {u"", kFails},
    {u"A123456", kFails},
    {u"$FFFFFFFF", 4294967295},
    {u"$FFFFFFFFFFFFFFFF", -1},
    {u"$7FFFFFFFFFFFFFFF", kMax64},
    {u"$10000000000000000", kFails},
    {u"-$10", -16},
    {u"+0x10", 16},
    {u"-0X1", -1},
    {u"-$8000000000000000", kMin64},
    {u"-$", kFails},
    {u"x10", kFails},
    {u"X10", kFails},
    {u"-x10", kFails},
};

TEST(WholeNumber, Converts32BitTexts)
{
    for (const auto& c : kCases32) {
        // Without a length, fromUtf16 reads up to the terminating zero, so a text in these tables
        // cannot hold a zero character.
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        // Comparing optionals checks both whether the text was accepted and which number it gave.
        EXPECT_EQ(toInt32(text), c.expected);
    }
}

TEST(WholeNumber, Converts64BitTexts)
{
    for (const auto& c : kCases64) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(toInt64(text), c.expected);
    }
}

// Every decimal 32-bit text reads the same in the 64-bit conversion; the bare "x" prefix does not.
TEST(WholeNumber, SixtyFourBitAgreesOnDecimalTexts)
{
    for (const auto& c : kCases32) {
        const QString text = QString::fromUtf16(c.text);
        // Hexadecimal texts are skipped because the widths rightly disagree: $FFFFFFFF is -1 in
        // one and 4294967295 in the other.
        if (text.contains(u'$') || text.contains(u'x') || text.contains(u'X'))
            continue;
        SCOPED_TRACE(text.toStdString());
        // A text refused in 32 bits says nothing about 64: 2147483648 is too large for the first
        // and fits the second.
        if (c.expected) {
            EXPECT_EQ(toInt64(text), std::optional<std::int64_t>(*c.expected));
        }
    }
}

} // namespace
