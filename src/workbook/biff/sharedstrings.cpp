// SST / CONTINUE / EXTSST serialisation of the shared strings.
#include "workbook/biff/sharedstrings.h"

#include "workbook/biff/limits.h"
#include "workbook/workbookerror.h"

#include <algorithm>

namespace workbook::biff
{

namespace
{

// Collects cell texts into a table of distinct strings and writes that table as records. Each add
// call counts one cell and returns the index that cell stores, so writeSharedStrings must run
// after the last add: it writes both counts first. For each string, placeString settles which
// record it starts in, the position is noted if an EXTSST bucket begins there, and writeStringBody
// then writes it, opening further CONTINUE records when it runs out of room.
constexpr std::size_t kStringHeader = 3; // character count (2) + flags (1)

struct Bucket {
    std::uint32_t streamOffset = 0;
    std::uint16_t recordOffset = 0;
};

std::size_t roomLeft(const RecordWriter& out)
{
    return kMaxRecordBody - out.bodySize();
}

void nextContinue(RecordWriter& out)
{
    out.end();
    out.begin(RecordId::Continue);
}

// Starts a new CONTINUE when the string does not fit here but would fit in a record of its own,
// or when not even its header and first character fit.
void placeString(RecordWriter& out, const QString& text, bool compressed)
{
    const std::size_t charSize = compressed ? 1 : 2;
    const std::size_t whole = kStringHeader + static_cast<std::size_t>(text.size()) * charSize;
    const std::size_t room = roomLeft(out);
    // With 20 bytes left, a ten-character wide string needs 3 + 20 = 23, so it moves whole to a
    // new CONTINUE.
    if (whole > room && (whole <= kMaxRecordBody || room < kStringHeader + charSize))
        nextContinue(out);
}

// Header and characters; characters past the record's end continue after a flag byte.
void writeStringBody(RecordWriter& out, const QString& text, bool compressed)
{
    const std::size_t charSize = compressed ? 1 : 2;
    out.u16(static_cast<std::uint16_t>(text.size()));
    out.u8(compressed ? 0x00 : 0x01);
    for (const QChar c : text) {
        // Checked before each character, so a two-byte character is never cut by a record
        // boundary.
        if (roomLeft(out) < charSize) {
            nextContinue(out);
            out.u8(compressed ? 0x00 : 0x01);
        }
        if (compressed)
            out.u8(static_cast<std::uint8_t>(c.unicode()));
        else
            out.u16(c.unicode());
    }
}

} // namespace

std::uint32_t SharedStrings::add(const QString& text)
{
    if (text.size() > kMaxCellText)
        throw WorkbookError(QStringLiteral("Un texto de celda tiene más de %1 caracteres").arg(kMaxCellText));
    // Counted only after the length check: a rejected text changes neither the total nor the
    // table.
    ++m_total;
    const auto [it, added] = m_index.try_emplace(text, static_cast<std::uint32_t>(m_strings.size()));
    if (added)
        m_strings.push_back(text);
    return it->second;
}

void writeSharedStrings(RecordWriter& out, const SharedStrings& strings)
{
    const std::size_t count = strings.strings().size();
    // Rounding up keeps the buckets to at most 128: 2000 strings give 2127 / 128 = 16 per bucket,
    // hence 125 buckets.
    const std::size_t perBucket = std::max<std::size_t>(8, (count + 127) / 128);
    std::vector<Bucket> buckets;
    buckets.reserve(count / perBucket + 1);

    out.begin(RecordId::Sst);
    out.u32(strings.totalCount());
    out.u32(static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const QString& text = strings.strings()[i];
        const bool compressed = fitsCompressed(text);
        placeString(out, text, compressed);
        // Must follow placeString, which may have opened a new record; the 4 is the record header,
        // which precedes the body.
        if (i % perBucket == 0)
            buckets.push_back(
                {static_cast<std::uint32_t>(out.position()), static_cast<std::uint16_t>(out.bodySize() + 4)});
        writeStringBody(out, text, compressed);
    }
    out.end();

    out.begin(RecordId::ExtSst);
    out.u16(static_cast<std::uint16_t>(perBucket));
    for (const Bucket& bucket : buckets) {
        out.u32(bucket.streamOffset);
        out.u16(bucket.recordOffset);
        out.u16(0);
    }
    out.end();
}

} // namespace workbook::biff
