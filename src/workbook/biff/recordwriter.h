// The outgoing BIFF8 record stream: record headers, bodies continued past the size limit, strings.
#pragma once

#include "workbook/biff/bytewriter.h"
#include "workbook/biff/recordids.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace workbook::biff
{

class RecordWriter
{
  public:
    RecordWriter() { m_out.reserve(16384); }

    // Opens a record; the body is written with the value functions and closed by end(), which
    // fills in the length and continues a body longer than kMaxRecordBody in CONTINUE records.
    void begin(RecordId id);
    void end();
    void empty(RecordId id)
    {
        begin(id);
        end();
    }

    void u8(std::uint8_t v) { m_out.u8(v); }
    void u16(std::uint16_t v) { m_out.u16(v); }
    void u32(std::uint32_t v) { m_out.u32(v); }
    void f64(double v) { m_out.f64(v); }
    void fill(std::uint8_t value, std::size_t count) { m_out.fill(value, count); }

    // Bytes of the open record's body written so far.
    std::size_t bodySize() const { return m_out.size() - m_bodyStart; }
    // Offset from the start of the stream of the next byte written.
    std::size_t position() const { return m_out.size(); }
    void patchU32(std::size_t at, std::uint32_t v) { m_out.patchU32(at, v); }

    const std::vector<std::uint8_t>& bytes() const { return m_out.bytes(); }
    std::vector<std::uint8_t> takeBytes() { return std::move(m_out.bytes()); }

  private:
    ByteWriter m_out;
    std::size_t m_headerStart = 0;
    std::size_t m_bodyStart = 0;
    bool m_open = false;
};

// True when every character is below U+0100, so the string is stored one byte per character.
bool fitsCompressed(const QString& text);

// The characters alone, compressed (low byte) or as UTF-16LE.
void writeCharacters(RecordWriter& out, const QString& text, bool compressed);

// XLUnicodeString: 16-bit character count, flags, characters (at most 65535).
void writeString16(RecordWriter& out, const QString& text);

// ShortXLUnicodeString: 8-bit character count, flags, characters (at most 255).
void writeString8(RecordWriter& out, const QString& text);

} // namespace workbook::biff
