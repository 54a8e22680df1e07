// A read-only window on bytes held elsewhere, every read checked against the window's end.
#include "workbook/bytespan.h"

#include "workbook/workbookerror.h"

namespace workbook
{

void ByteSpan::outside(std::size_t offset, std::size_t length) const
{
    throw WorkbookError(QStringLiteral("A read of %1 bytes at offset %2 runs past the end of a block of %3 "
                                       "bytes: the file is damaged")
                            .arg(length)
                            .arg(offset)
                            .arg(m_size));
}

ByteSpan ByteSpan::sub(std::size_t offset, std::size_t length) const
{
    check(offset, length);
    return ByteSpan(m_data + offset, length);
}

ByteSpan ByteSpan::from(std::size_t offset) const
{
    check(offset, 0);
    return ByteSpan(m_data + offset, m_size - offset);
}

ByteSpan ByteSpan::atMost(std::size_t length) const
{
    return ByteSpan(m_data, length < m_size ? length : m_size);
}

std::uint8_t ByteSpan::u8(std::size_t at) const
{
    check(at, 1);
    return m_data[at];
}

std::uint16_t ByteSpan::u16(std::size_t at) const
{
    check(at, 2);
    return static_cast<std::uint16_t>(m_data[at] | (m_data[at + 1] << 8));
}

std::uint32_t ByteSpan::u32(std::size_t at) const
{
    check(at, 4);
    return static_cast<std::uint32_t>(m_data[at]) | (static_cast<std::uint32_t>(m_data[at + 1]) << 8) |
           (static_cast<std::uint32_t>(m_data[at + 2]) << 16) |
           (static_cast<std::uint32_t>(m_data[at + 3]) << 24);
}

std::uint64_t ByteSpan::u64(std::size_t at) const
{
    check(at, 8);
    return u32(at) | (static_cast<std::uint64_t>(u32(at + 4)) << 32);
}

QByteArray ByteSpan::toByteArray() const
{
    return QByteArray(reinterpret_cast<const char*>(m_data), static_cast<qsizetype>(m_size));
}

void ByteSpan::appendTo(QByteArray& out) const
{
    out.append(reinterpret_cast<const char*>(m_data), static_cast<qsizetype>(m_size));
}

} // namespace workbook
