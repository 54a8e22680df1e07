// Walking the records of a BIFF8 stream, every read checked against the record's length.
#include "workbook/biff/recordreader.h"

#include "workbook/spreadsheet.h"

#include <bit>

namespace workbook::biff
{

namespace
{

constexpr std::size_t kHeaderSize = 4;

QString hex(std::uint16_t id)
{
    return QStringLiteral("0x") + QString::number(id, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

} // namespace

void RecordBody::require(std::size_t bytes) const
{
    if (bytes > m_size)
        throw WorkbookError(QStringLiteral("The record %1 at offset %2 of the workbook stream is too short "
                                           "(%3 bytes, %4 needed)")
                                .arg(hex(m_id))
                                .arg(m_offset)
                                .arg(m_size)
                                .arg(bytes));
}

std::uint8_t RecordBody::u8(std::size_t at) const
{
    require(at + 1);
    return m_data[at];
}

std::uint16_t RecordBody::u16(std::size_t at) const
{
    require(at + 2);
    return static_cast<std::uint16_t>(m_data[at] | (m_data[at + 1] << 8));
}

std::uint32_t RecordBody::u32(std::size_t at) const
{
    require(at + 4);
    return static_cast<std::uint32_t>(m_data[at]) | (static_cast<std::uint32_t>(m_data[at + 1]) << 8) |
           (static_cast<std::uint32_t>(m_data[at + 2]) << 16) |
           (static_cast<std::uint32_t>(m_data[at + 3]) << 24);
}

double RecordBody::f64(std::size_t at) const
{
    const std::uint64_t bits = u32(at) | (static_cast<std::uint64_t>(u32(at + 4)) << 32);
    return std::bit_cast<double>(bits);
}

RecordReader::RecordReader(const QByteArray& stream, std::size_t position)
    : m_data(reinterpret_cast<const std::uint8_t*>(stream.constData())),
      m_size(static_cast<std::size_t>(stream.size())), m_position(position)
{
}

bool RecordReader::atEnd() const
{
    return m_position > m_size || m_size - m_position < kHeaderSize;
}

std::optional<std::uint16_t> RecordReader::peekId() const
{
    if (atEnd())
        return std::nullopt;
    return static_cast<std::uint16_t>(m_data[m_position] | (m_data[m_position + 1] << 8));
}

RecordBody RecordReader::next()
{
    if (atEnd())
        throw WorkbookError(QStringLiteral("The workbook stream ends in the middle of its records"));
    const std::uint8_t* header = m_data + m_position;
    const auto id = static_cast<std::uint16_t>(header[0] | (header[1] << 8));
    const auto length = static_cast<std::size_t>(header[2] | (header[3] << 8));
    const std::size_t start = m_position + kHeaderSize;
    if (length > m_size - start)
        throw WorkbookError(QStringLiteral("The record %1 at offset %2 runs past the end of the workbook "
                                           "stream")
                                .arg(hex(id))
                                .arg(m_position));
    RecordBody body(m_data + start, length, id, m_position);
    m_position = start + length;
    return body;
}

std::optional<RecordBody> RecordReader::nextInSubstream()
{
    int depth = 0;
    for (;;) {
        RecordBody record = next();
        if (isRecord(record, RecordId::Bof)) {
            ++depth;
        } else if (isRecord(record, RecordId::Eof)) {
            if (depth == 0)
                return std::nullopt;
            --depth;
        } else if (depth == 0) {
            return record;
        }
    }
}

} // namespace workbook::biff
