// A read-only window on bytes held elsewhere (a file in memory, a stream, a record), every read
// checked against the window's end.
#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace workbook
{

// Every number and every sub-window is taken only after the bytes it covers are known to lie
// inside, so a damaged or hostile length can never lead a reader past the end of its buffer: such a
// read raises WorkbookError instead. The bytes must outlive the window.
class ByteSpan
{
  public:
    ByteSpan() = default;
    ByteSpan(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    explicit ByteSpan(const QByteArray& bytes)
        : m_data(reinterpret_cast<const std::uint8_t*>(bytes.constData())),
          m_size(static_cast<std::size_t>(bytes.size()))
    {
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // True when the `length` bytes from `offset` all lie inside.
    bool holds(std::size_t offset, std::size_t length) const
    {
        return offset <= m_size && length <= m_size - offset;
    }

    // The `length` bytes from `offset`; WorkbookError unless they all lie inside.
    ByteSpan sub(std::size_t offset, std::size_t length) const
    {
        check(offset, length);
        return ByteSpan(m_data + offset, length);
    }
    // Everything from `offset` to the end; WorkbookError when `offset` lies beyond the end.
    ByteSpan from(std::size_t offset) const
    {
        check(offset, 0);
        return ByteSpan(m_data + offset, m_size - offset);
    }
    // The first `length` bytes, or all of them when fewer are left: a block cut short by the end
    // of its buffer.
    ByteSpan atMost(std::size_t length) const;

    // Little-endian numbers at `at`; WorkbookError unless all their bytes lie inside.
    std::uint8_t u8(std::size_t at) const
    {
        check(at, 1);
        return m_data[at];
    }
    std::uint16_t u16(std::size_t at) const
    {
        check(at, 2);
        return static_cast<std::uint16_t>(m_data[at] | (m_data[at + 1] << 8));
    }
    std::uint32_t u32(std::size_t at) const
    {
        check(at, 4);
        return static_cast<std::uint32_t>(m_data[at]) | (static_cast<std::uint32_t>(m_data[at + 1]) << 8) |
               (static_cast<std::uint32_t>(m_data[at + 2]) << 16) |
               (static_cast<std::uint32_t>(m_data[at + 3]) << 24);
    }
    std::uint64_t u64(std::size_t at) const
    {
        check(at, 8);
        return u32(at) | (static_cast<std::uint64_t>(u32(at + 4)) << 32);
    }

    // A copy of the bytes.
    QByteArray toByteArray() const;
    // Appends the bytes to `out`.
    void appendTo(QByteArray& out) const;
    // The first of size() bytes, for handing the whole window to an API that takes a pointer and a
    // length; never to be indexed beyond size().
    const std::uint8_t* data() const { return m_data; }

  private:
    void check(std::size_t offset, std::size_t length) const
    {
        if (!holds(offset, length))
            outside(offset, length);
    }
    [[noreturn]] void outside(std::size_t offset, std::size_t length) const;

    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace workbook
