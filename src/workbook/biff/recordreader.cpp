// Walking the records of a BIFF8 stream, every read checked against the record's length.
#include "workbook/biff/recordreader.h"

#include "workbook/workbookerror.h"

#include <bit>

namespace workbook::biff
{

namespace
{

// Walks a stream record by record, handing out each body as a view that checks its own reads.
// RecordReader keeps one position, which moves past a record as soon as next() has returned it;
// peekId and atEnd look without moving. nextInSubstream builds on next() and adds the nesting of
// substreams, while RecordBody carries the id and offset along for its error messages.
constexpr std::size_t kHeaderSize = 4;

QString hex(std::uint16_t id)
{
    // Padded to four digits, so 0xFC reads 0x00FC; the prefix is added after toUpper and keeps its
    // small x.
    return QStringLiteral("0x") + QString::number(id, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

} // namespace

void RecordBody::tooShort(std::size_t bytes) const
{
    throw WorkbookError(QStringLiteral("The record %1 at offset %2 of the workbook stream is too short "
                                       "(%3 bytes, %4 needed)")
                            .arg(hex(m_id))
                            .arg(m_offset)
                            .arg(size())
                            .arg(bytes));
}

// Starting exactly at the end is allowed and gives an empty body. The id and offset stay those of
// the whole record, but positions in the new body count from its own first byte.
RecordBody RecordBody::rest(std::size_t from) const
{
    require(from);
    return RecordBody(m_bytes.from(from), m_id, m_offset);
}

double RecordBody::f64(std::size_t at) const
{
    require(at + 8);
    // Reinterprets the eight bytes as an IEEE double; no numeric conversion takes place.
    return std::bit_cast<double>(m_bytes.u64(at));
}

RecordReader::RecordReader(const QByteArray& stream, std::size_t position)
    : m_stream(stream), m_position(position)
{
}

bool RecordReader::atEnd() const
{
    // One to three stray bytes after the last record also count as the end, as no header fits in
    // them.
    return !m_stream.holds(m_position, kHeaderSize);
}

std::optional<std::uint16_t> RecordReader::peekId() const
{
    if (atEnd())
        return std::nullopt;
    return m_stream.u16(m_position);
}

RecordBody RecordReader::next()
{
    if (atEnd())
        throw WorkbookError(QStringLiteral("The workbook stream ends in the middle of its records"));
    const std::uint16_t id = m_stream.u16(m_position);
    const std::size_t length = m_stream.u16(m_position + 2);
    const std::size_t start = m_position + kHeaderSize;
    // Checked before the position moves, so a failed call leaves the reader at the record that
    // caused it.
    if (!m_stream.holds(start, length))
        throw WorkbookError(QStringLiteral("The record %1 at offset %2 runs past the end of the workbook "
                                           "stream")
                                .arg(hex(id))
                                .arg(m_position));
    RecordBody body(m_stream.sub(start, length), id, m_position);
    // A record without data, such as EOF, advances by the header's 4 bytes alone.
    m_position = start + length;
    return body;
}

std::optional<RecordBody> RecordReader::nextInSubstream()
{
    // Assumes that the substream's own BOF has already been consumed. For the sequence NUMBER,
    // BOF, LABEL, EOF, ROW, EOF the calls return NUMBER, then ROW, then nothing: the inner BOF
    // raises the depth to 1, which hides LABEL, and its EOF lowers it again. A stream that stops
    // before the closing EOF raises the error from next().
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
