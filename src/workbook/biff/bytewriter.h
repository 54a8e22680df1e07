// A growing byte buffer written little-endian by shifting, independent of the host's byte order.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace workbook::biff
{

class ByteWriter
{
  public:
    void reserve(std::size_t bytes) { m_bytes.reserve(bytes); }

    void u8(std::uint8_t v) { m_bytes.push_back(v); }
    void u16(std::uint16_t v)
    {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v)
    {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void f64(double v)
    {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        u32(static_cast<std::uint32_t>(bits));
        u32(static_cast<std::uint32_t>(bits >> 32));
    }
    void fill(std::uint8_t value, std::size_t count) { m_bytes.insert(m_bytes.end(), count, value); }

    // Overwrites bytes already written, e.g. a length or an offset known only later.
    void patchU16(std::size_t at, std::uint16_t v)
    {
        m_bytes.at(at) = static_cast<std::uint8_t>(v);
        m_bytes.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
    }
    void patchU32(std::size_t at, std::uint32_t v)
    {
        patchU16(at, static_cast<std::uint16_t>(v));
        patchU16(at + 2, static_cast<std::uint16_t>(v >> 16));
    }

    std::size_t size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    std::vector<std::uint8_t>& bytes() { return m_bytes; }

  private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace workbook::biff
