// Reading data that goes on over CONTINUE records: the shared-string table, long string results.
#include "workbook/biff/continuedreader.h"

#include "workbook/workbookerror.h"

#include <algorithm>

namespace workbook::biff
{

namespace
{

// Reads a record and its CONTINUE records as one stream, tracked by a fragment number, an offset
// inside it and a count of unread bytes that move together. Numbers are built from u8(), which
// crosses into the next fragment unnoticed. characters() crosses by itself, because a split string
// resumes after a new flag byte. The string readers take length and flags first, then the
// characters, and running out of data throws WorkbookError.
constexpr std::uint8_t kWide = 0x01;
constexpr std::uint8_t kPhonetic = 0x04;
constexpr std::uint8_t kRichText = 0x08;

} // namespace

ContinuedReader::ContinuedReader(std::vector<RecordBody> fragments) : m_fragments(std::move(fragments))
{
    // Counting the total up front lets atEnd() be true even when empty fragments follow the last
    // byte.
    for (const RecordBody& body : m_fragments)
        m_bytesLeft += body.size();
}

bool ContinuedReader::atEnd() const
{
    return m_bytesLeft == 0;
}

std::size_t ContinuedReader::bytesLeft() const
{
    return m_bytesLeft;
}

void ContinuedReader::truncated() const
{
    const std::size_t at = m_fragments.empty() ? 0 : m_fragments.front().offset();
    throw WorkbookError(QStringLiteral("The text data of the record at offset %1 of the workbook stream "
                                       "runs past the end of its records")
                            .arg(at));
}

// Moves to the next fragment that holds data.
void ContinuedReader::advanceFragment()
{
    do {
        if (m_fragment + 1 >= m_fragments.size())
            truncated();
        ++m_fragment;
        m_offset = 0;
    } while (m_fragments[m_fragment].size() == 0);
}

std::uint8_t ContinuedReader::u8()
{
    if (m_bytesLeft == 0)
        truncated();
    // Unread bytes remain at this point, so advanceFragment() finds a fragment that holds one.
    while (m_offset >= m_fragments[m_fragment].size())
        advanceFragment();
    --m_bytesLeft;
    return m_fragments[m_fragment].bytes().u8(m_offset++);
}

std::uint16_t ContinuedReader::u16()
{
    // The low byte is read in its own statement because C++ leaves the evaluation order of the
    // operands of | open. The two bytes may lie in different fragments.
    const std::uint8_t low = u8();
    return static_cast<std::uint16_t>(low | (u8() << 8));
}

std::uint32_t ContinuedReader::u32()
{
    const std::uint16_t low = u16();
    return low | (static_cast<std::uint32_t>(u16()) << 16);
}

void ContinuedReader::skip(std::uint64_t bytes)
{
    // Compared in 64 bits before anything moves, so a skip that is too long throws with the
    // position unchanged.
    if (bytes > m_bytesLeft)
        truncated();
    m_bytesLeft -= static_cast<std::size_t>(bytes);
    while (bytes > 0) {
        while (m_offset >= m_fragments[m_fragment].size())
            advanceFragment();
        const std::size_t step = std::min<std::uint64_t>(bytes, m_fragments[m_fragment].size() - m_offset);
        m_offset += step;
        bytes -= step;
    }
}

QString ContinuedReader::characters(std::size_t count, bool wide)
{
    QString text;
    // Capped by the unread bytes, so a length of 65535 with 10 bytes left reserves room for 10
    // characters only.
    text.reserve(static_cast<qsizetype>(std::min(count, m_bytesLeft)));
    while (count > 0) {
        if (m_bytesLeft == 0)
            truncated();
        // Tested only while characters are still due: a string that ends exactly at a fragment's
        // end takes no flag byte from the next one.
        if (m_offset >= m_fragments[m_fragment].size()) {
            // The characters go on in the next CONTINUE, after a byte giving their encoding.
            advanceFragment();
            wide = (u8() & kWide) != 0;
            continue;
        }
        const ByteSpan rest = m_fragments[m_fragment].bytes().from(m_offset);
        // Whole characters left in this fragment: 7 bytes of wide text give 3, and the odd byte is
        // dropped on the next pass.
        const std::size_t available = rest.size() / (wide ? 2 : 1);
        if (available == 0) { // half a UTF-16 unit at the end of a record: drop it
            ++m_offset;
            --m_bytesLeft;
            continue;
        }
        const std::size_t n = std::min(count, available);
        if (wide) {
            for (std::size_t i = 0; i < n; ++i)
                text.append(QChar(static_cast<char16_t>(rest.u16(2 * i))));
        } else {
            const ByteSpan bytes = rest.sub(0, n);
            text.append(
                QLatin1String(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(n)));
        }
        const std::size_t used = wide ? 2 * n : n;
        m_offset += used;
        m_bytesLeft -= used;
        count -= n;
    }
    return text;
}

QString ContinuedReader::unicodeString()
{
    const std::uint16_t length = u16();
    const std::uint8_t flags = u8();
    return characters(length, (flags & kWide) != 0);
}

QString ContinuedReader::richExtendedString()
{
    const std::uint16_t length = u16();
    const std::uint8_t flags = u8();
    // The run count and the phonetic size stand before the characters, but their data comes after
    // them. Both must be skipped, runs first at 4 bytes each, to leave the reader at the next
    // string.
    const std::uint16_t runs = (flags & kRichText) ? u16() : 0;
    const std::uint32_t phoneticBytes = (flags & kPhonetic) ? u32() : 0;
    QString text = characters(length, (flags & kWide) != 0);
    skip(4ull * runs);
    skip(phoneticBytes);
    return text;
}

} // namespace workbook::biff
