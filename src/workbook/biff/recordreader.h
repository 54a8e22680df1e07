// Walking the records of a BIFF8 stream, every read checked against the record's length.
#pragma once

#include "workbook/biff/recordids.h"
#include "workbook/bytespan.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace workbook::biff
{

// A record's data inside the stream; a read past its end raises WorkbookError.
class RecordBody
{
  public:
    RecordBody() = default;
    RecordBody(ByteSpan bytes, std::uint16_t id, std::size_t offset)
        : m_bytes(bytes), m_id(id), m_offset(offset)
    {
    }

    const ByteSpan& bytes() const { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }
    std::uint16_t id() const { return m_id; }
    std::size_t offset() const { return m_offset; } // of the record's header in the stream

    // Raises WorkbookError unless the body holds at least `bytes` bytes.
    void require(std::size_t bytes) const
    {
        if (bytes > size())
            tooShort(bytes);
    }

    // The data from byte `from` on, as a body of the same record (a string inside a cell record).
    RecordBody rest(std::size_t from) const;

    std::uint8_t u8(std::size_t at) const
    {
        require(at + 1);
        return m_bytes.u8(at);
    }
    std::uint16_t u16(std::size_t at) const
    {
        require(at + 2);
        return m_bytes.u16(at);
    }
    std::uint32_t u32(std::size_t at) const
    {
        require(at + 4);
        return m_bytes.u32(at);
    }
    double f64(std::size_t at) const;

  private:
    [[noreturn]] void tooShort(std::size_t bytes) const;

    ByteSpan m_bytes;
    std::uint16_t m_id = 0;
    std::size_t m_offset = 0;
};

// Reads records one after another from a position in the stream. The stream must outlive it.
class RecordReader
{
  public:
    explicit RecordReader(const QByteArray& stream, std::size_t position = 0);

    // True when no complete record header is left.
    bool atEnd() const;
    // The next record; raises WorkbookError when its data runs past the end of the stream.
    RecordBody next();
    // The next record of the current substream, nested BOF..EOF blocks (embedded charts)
    // skipped whole; nothing at the substream's own EOF.
    std::optional<RecordBody> nextInSubstream();
    // The id of the next record without consuming it; nothing at the end.
    std::optional<std::uint16_t> peekId() const;
    std::size_t position() const { return m_position; }

  private:
    ByteSpan m_stream;
    std::size_t m_position;
};

inline bool isRecord(const RecordBody& body, RecordId id)
{
    return body.id() == static_cast<std::uint16_t>(id);
}

} // namespace workbook::biff
