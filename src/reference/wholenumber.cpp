// Whole-number conversion of text: decimal with an optional sign, or hexadecimal after a prefix.
#include "wholenumber.h"

namespace reference
{
namespace
{

enum class Width { Bits32, Bits64 };

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

bool isDecimalDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Length of the hexadecimal prefix at `pos` ("$", "0x", "0X", and for 32 bits "x", "X"), 0 if none.
qsizetype hexPrefixLength(const QString& text, qsizetype pos, Width width)
{
    const QChar c = text.at(pos);
    if (c == u'$')
        return 1;
    if (c == u'0' && pos + 1 < text.size() && (text.at(pos + 1) == u'x' || text.at(pos + 1) == u'X'))
        return 2;
    if (width == Width::Bits32 && (c == u'x' || c == u'X'))
        return 1;
    return 0;
}

// The bit pattern of the hexadecimal digits from `pos` to the end; fails when a digit would push
// a set bit beyond `bits`.
std::optional<std::uint64_t> parseHex(const QString& text, qsizetype pos, int bits)
{
    if (pos >= text.size())
        return std::nullopt;
    const std::uint64_t topNibbleMask = std::uint64_t(0xF) << (bits - 4);
    std::uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = hexDigitValue(text.at(pos));
        if (digit < 0 || (value & topNibbleMask) != 0)
            return std::nullopt;
        value = (value << 4) | std::uint64_t(digit);
    }
    return value;
}

// The magnitude of the decimal digits from `pos` to the end; fails above `limit`.
std::optional<std::uint64_t> parseDecimal(const QString& text, qsizetype pos, std::uint64_t limit)
{
    if (pos >= text.size())
        return std::nullopt;
    std::uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        if (!isDecimalDigit(c))
            return std::nullopt;
        const std::uint64_t digit = c.unicode() - u'0';
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// Shared by both widths: the result as an unsigned bit pattern of `bits` bits.
std::optional<std::uint64_t> convert(const QString& text, Width width)
{
    const int bits = width == Width::Bits32 ? 32 : 64;
    qsizetype pos = 0;
    while (pos < text.size() && text.at(pos) == u' ')
        ++pos;
    if (pos >= text.size())
        return std::nullopt;

    if (const qsizetype prefix = hexPrefixLength(text, pos, width))
        return parseHex(text, pos + prefix, bits);

    bool negative = false;
    if (text.at(pos) == u'+' || text.at(pos) == u'-') {
        negative = text.at(pos) == u'-';
        ++pos;
        if (width == Width::Bits64 && pos < text.size()) {
            if (const qsizetype prefix = hexPrefixLength(text, pos, width)) {
                const auto pattern = parseHex(text, pos + prefix, bits);
                if (pattern && negative)
                    return std::uint64_t(0) - *pattern;
                return pattern;
            }
        }
    }
    const std::uint64_t maxPositive = (std::uint64_t(1) << (bits - 1)) - 1;
    const auto magnitude = parseDecimal(text, pos, negative ? maxPositive + 1 : maxPositive);
    if (!magnitude)
        return std::nullopt;
    return negative ? std::uint64_t(0) - *magnitude : *magnitude;
}

} // namespace

std::optional<std::int32_t> toInt32(const QString& text)
{
    const auto pattern = convert(text, Width::Bits32);
    if (!pattern)
        return std::nullopt;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*pattern));
}

std::optional<std::int64_t> toInt64(const QString& text)
{
    const auto pattern = convert(text, Width::Bits64);
    if (!pattern)
        return std::nullopt;
    return static_cast<std::int64_t>(*pattern);
}

} // namespace reference
