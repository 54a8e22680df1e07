// The outgoing record stream: headers, CONTINUE splitting of long bodies, string forms.
#include "workbook/biff/recordwriter.h"

#include "workbook/workbookerror.h"

#include <algorithm>

namespace workbook::biff
{

// Builds the stream in one growing buffer. begin() writes a header whose length is still 0, the
// value functions append the body, and end() fills in the length or splits a long body, so records
// come strictly one after another and cannot nest. The string functions write into whichever
// record is open, choosing one or two bytes per character for the whole string.
void RecordWriter::begin(RecordId id)
{
    if (m_open)
        throw WorkbookError(QStringLiteral("Error interno: se abrió un registro dentro de otro"));
    m_open = true;
    m_headerStart = m_out.size();
    m_out.u16(static_cast<std::uint16_t>(id));
    m_out.u16(0);
    m_bodyStart = m_out.size();
}

void RecordWriter::end()
{
    m_open = false;
    const std::size_t length = bodySize();
    // A body of exactly 8224 bytes still fits in one record and gets no CONTINUE.
    if (length <= kMaxRecordBody) {
        m_out.patchU16(m_headerStart + 2, static_cast<std::uint16_t>(length));
        return;
    }
    // Too long for one record: the first kMaxRecordBody bytes stay, the rest follows in
    // CONTINUE records of at most kMaxRecordBody bytes each.
    auto& bytes = m_out.bytes();
    // A copy, because the resize below discards these bytes before they are appended again behind
    // new headers.
    const std::vector<std::uint8_t> rest(
        bytes.begin() + static_cast<std::ptrdiff_t>(m_bodyStart + kMaxRecordBody), bytes.end());
    bytes.resize(m_bodyStart + kMaxRecordBody);
    m_out.patchU16(m_headerStart + 2, kMaxRecordBody);
    // A body of 20000 bytes keeps 8224 and leaves 11776, which become CONTINUE records of 8224 and
    // 3552. The cut goes by byte count alone, and each added header pushes later bytes back by 4,
    // so a position() taken beyond the first 8224 bytes no longer holds after end().
    for (std::size_t done = 0; done < rest.size();) {
        const std::size_t chunk = std::min<std::size_t>(kMaxRecordBody, rest.size() - done);
        m_out.u16(static_cast<std::uint16_t>(RecordId::Continue));
        m_out.u16(static_cast<std::uint16_t>(chunk));
        bytes.insert(bytes.end(), rest.begin() + static_cast<std::ptrdiff_t>(done),
                     rest.begin() + static_cast<std::ptrdiff_t>(done + chunk));
        done += chunk;
    }
}

bool fitsCompressed(const QString& text)
{
    // An empty string passes. One character from U+0100 up, such as the euro sign U+20AC, makes
    // the whole string two bytes per character.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

void writeCharacters(RecordWriter& out, const QString& text, bool compressed)
{
    for (const QChar c : text) {
        if (compressed)
            out.u8(static_cast<std::uint8_t>(c.unicode()));
        else
            out.u16(c.unicode());
    }
}

static void writeString(RecordWriter& out, const QString& text, qsizetype maxLength, bool wideLength)
{
    // Tested before anything is written, so no part of a refused string reaches the record.
    // Lengths are in UTF-16 units, so a character outside the basic plane counts as two.
    if (text.size() > maxLength)
        throw WorkbookError(
            QStringLiteral("El texto «%1...» tiene más de %2 caracteres").arg(text.left(20)).arg(maxLength));
    const bool compressed = fitsCompressed(text);
    if (wideLength)
        out.u16(static_cast<std::uint16_t>(text.size()));
    else
        out.u8(static_cast<std::uint8_t>(text.size()));
    // With a 16-bit count, "Año" takes 6 bytes: the count 3, the flag 0 and one byte per letter.
    out.u8(compressed ? 0x00 : 0x01);
    writeCharacters(out, text, compressed);
}

void writeString16(RecordWriter& out, const QString& text)
{
    writeString(out, text, 0xFFFF, true);
}

void writeString8(RecordWriter& out, const QString& text)
{
    // 0xFF is the largest count one byte can hold; a longer text raises an error instead of being
    // cut.
    writeString(out, text, 0xFF, false);
}

} // namespace workbook::biff
