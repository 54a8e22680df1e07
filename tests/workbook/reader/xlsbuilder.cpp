// Test helpers that build small BIFF8 workbook streams and wrap them in compound files.
#include "xlsbuilder.h"

#include "workbook/gsfcompound.h"

#include <QStringList>
#include <bit>
#include <stdexcept>

namespace readertest
{

QByteArray u8(std::uint8_t v)
{
    return QByteArray(1, static_cast<char>(v));
}

QByteArray u16(std::uint16_t v)
{
    // The low byte goes first, so 0x0DBB becomes BB 0D; u32 and f64 build on this order.
    return u8(static_cast<std::uint8_t>(v)) + u8(static_cast<std::uint8_t>(v >> 8));
}

QByteArray u32(std::uint32_t v)
{
    return u16(static_cast<std::uint16_t>(v)) + u16(static_cast<std::uint16_t>(v >> 16));
}

QByteArray f64(double v)
{
    // Copies the double's bit pattern instead of converting its value: 1.0 is 0x3FF0000000000000
    // and ends in the bytes F0 3F.
    const auto bits = std::bit_cast<std::uint64_t>(v);
    return u32(static_cast<std::uint32_t>(bits)) + u32(static_cast<std::uint32_t>(bits >> 32));
}

QByteArray compressedString(const QString& text)
{
    return u16(static_cast<std::uint16_t>(text.size())) + u8(0) + text.toLatin1();
}

QByteArray wideString(const QString& text)
{
    // The length counts UTF-16 units, as the loop does, so a character outside the basic plane
    // counts as two.
    QByteArray out = u16(static_cast<std::uint16_t>(text.size())) + u8(1);
    for (const QChar c : text)
        out += u16(c.unicode());
    return out;
}

QByteArray cell(std::uint16_t row, std::uint16_t column)
{
    return u16(row) + u16(column) + u16(15);
}

QByteArray record(std::uint16_t id, const QByteArray& body)
{
    // The length field is 16 bits wide and nothing is split here: a body must stay under 65536
    // bytes, or its length wraps.
    return u16(id) + u16(static_cast<std::uint16_t>(body.size())) + body;
}

QByteArray record(RecordId id, const QByteArray& body)
{
    return record(static_cast<std::uint16_t>(id), body);
}

QByteArray bof(std::uint16_t substreamType)
{
    return record(RecordId::Bof,
                  u16(0x0600) + u16(substreamType) + u16(0x0DBB) + u16(0x07CC) + u32(0) + u32(6));
}

QByteArray protect(bool on)
{
    return record(RecordId::Protect, u16(on ? 1 : 0));
}

QByteArray password(std::uint16_t verifier)
{
    return record(RecordId::Password, u16(verifier));
}

static QByteArray boundSheet(const Sheet& sheet, std::uint32_t offset)
{
    return record(RecordId::BoundSheet, u32(offset) + u8(sheet.visibility) + u8(sheet.type) +
                                            u8(static_cast<std::uint8_t>(sheet.name.size())) + u8(0) +
                                            sheet.name.toLatin1());
}

QByteArray workbookStream(const std::vector<Sheet>& sheets, const QByteArray& sstRecords,
                          const QByteArray& globalsRecords)
{
    // This first pass only measures. The offset is a fixed four bytes, so records made with 0 are
    // as long as the final ones.
    QByteArray boundSheets;
    for (const Sheet& sheet : sheets)
        boundSheets += boundSheet(sheet, 0);
    const QByteArray eof = record(RecordId::Eof);
    // Must add up the same pieces that the return statement puts before the substreams. For one
    // sheet named "A" and no extra records that is 20 + 13 + 4 = 37, where its BOF starts.
    auto offset = static_cast<std::uint32_t>(bof(5).size() + globalsRecords.size() + boundSheets.size() +
                                             sstRecords.size() + eof.size());
    QByteArray substreams;
    boundSheets.clear();
    for (const Sheet& sheet : sheets) {
        // The size is taken before this sheet is appended, so it is the distance from the first
        // sheet's BOF to this one's.
        boundSheets += boundSheet(sheet, offset + static_cast<std::uint32_t>(substreams.size()));
        substreams += bof(sheet.type == 2 ? 0x0020 : 0x0010) + sheet.records + eof;
    }
    return bof(5) + globalsRecords + boundSheets + sstRecords + eof + substreams;
}

QByteArray sst(const QStringList& strings)
{
    // Both counts are the list's size: duplicates are stored again, so a string's index is its
    // place in the list.
    QByteArray body =
        u32(static_cast<std::uint32_t>(strings.size())) + u32(static_cast<std::uint32_t>(strings.size()));
    QByteArray out;
    RecordId id = RecordId::Sst;
    for (const QString& text : strings) {
        const QByteArray one = compressedString(text);
        // The first body already holds the eight count bytes. A string that does not fit moves
        // whole to the next record, so each string must fit in a record by itself.
        if (body.size() + one.size() > workbook::biff::kMaxRecordBody) {
            out += record(id, body);
            id = RecordId::Continue;
            body.clear();
        }
        body += one;
    }
    // Written even for an empty list, which gives one SST record with two zero counts.
    return out + record(id, body);
}

QByteArray compoundFile(const std::vector<std::pair<QString, QByteArray>>& streams)
{
    return gsfcheck::writeWithGsf(streams);
}

QByteArray compoundFile(const QByteArray& workbook)
{
    return compoundFile({{QStringLiteral("Workbook"), workbook}});
}

static QByteArray directoryEntry(const QString& name, std::uint8_t type, std::uint32_t right,
                                 std::uint32_t child, std::uint32_t start, std::uint32_t size)
{
    QByteArray entry;
    for (const QChar c : name)
        entry += u16(c.unicode());
    // The name field is 64 bytes with its terminator. Padding never shortens, so a name over 31
    // characters would shift every later field.
    entry = (entry + u16(0)).leftJustified(64, '\0');
    // The name's length is in bytes and includes the terminator: 18 for "Workbook".
    entry += u16(static_cast<std::uint16_t>(2 * name.size() + 2)) + u8(type) + u8(1);
    entry += u32(0xFFFFFFFF) + u32(right) + u32(child) + QByteArray(36, '\0');
    return entry + u32(start) + u32(size) + u32(0);
}

RawCompound rawCompoundFile(QByteArray workbook, int extraEntries)
{
    constexpr std::uint32_t endOfChain = 0xFFFFFFFE, none = 0xFFFFFFFF;
    workbook = workbook.leftJustified(4096, '\0'); // no mini stream: trailing zeros after the last EOF
    const auto size = static_cast<std::uint32_t>(workbook.size());
    const std::uint32_t streamSectors = (size + 511) / 512;
    const std::uint32_t entries = 2 + static_cast<std::uint32_t>(extraEntries);
    const std::uint32_t directorySectors = (entries * 128 + 511) / 512;
    // The FAT needs entries for its own sectors too, 128 to a sector: 127 stream sectors and one
    // directory sector already take two.
    std::uint32_t fatSectors = 1;
    while (fatSectors * 128 < streamSectors + directorySectors + fatSectors)
        ++fatSectors;
    if (fatSectors > 109)
        throw std::runtime_error("raw compound file too large for the header's FAT slots");
    // Entry n names the sector after n. A 4096-byte stream gives 1 to 7 and an end mark, then the
    // directory's end mark and the FAT's own sector.
    QByteArray fat;
    for (std::uint32_t s = 1; s < streamSectors; ++s)
        fat += u32(s);
    fat += u32(endOfChain);
    for (std::uint32_t s = 1; s < directorySectors; ++s)
        fat += u32(streamSectors + s);
    fat += u32(endOfChain);
    for (std::uint32_t s = 0; s < fatSectors; ++s)
        fat += u32(0xFFFFFFFD);
    fat = fat.leftJustified(fatSectors * 512, '\xFF');
    QByteArray directory = directoryEntry(QStringLiteral("Root Entry"), 5, none, 1, endOfChain, 0);
    directory += directoryEntry(QStringLiteral("Workbook"), 2, extraEntries > 0 ? 2 : none, none, 0, size);
    // Each extra entry is an empty stream pointing to the next: with two of them, Workbook leads
    // to 2, 2 to 3, and 3 to none.
    for (std::uint32_t e = 2; e < entries; ++e)
        directory +=
            directoryEntry(QStringLiteral("S%1").arg(e), 2, e + 1 < entries ? e + 1 : none, none, 0, 0);
    directory = directory.leftJustified(directorySectors * 512, '\0');
    QByteArray header = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(16, '\0');
    header += u16(0x3E) + u16(3) + u16(0xFFFE) + u16(9) + u16(6) + QByteArray(6, '\0');
    // Sector numbers start after the 512-byte header, so the directory's first sector equals the
    // number of stream sectors.
    header += u32(0) + u32(fatSectors) + u32(streamSectors) + u32(0) + u32(0x1000) + u32(endOfChain) +
              u32(0) + u32(endOfChain) + u32(0);
    for (std::uint32_t s = 0; s < 109; ++s)
        header += u32(s < fatSectors ? streamSectors + directorySectors + s : none);
    workbook = workbook.leftJustified(streamSectors * 512, '\0');
    RawCompound raw;
    // These sums hold only for the order in which the bytes are joined below; a 4096-byte stream
    // puts the directory at 4608 and the FAT at 5120.
    raw.directory = header.size() + workbook.size();
    raw.fat = raw.directory + directory.size();
    raw.bytes = header + workbook + directory + fat;
    return raw;
}

std::uint32_t get32(const QByteArray& bytes, qsizetype at)
{
    std::uint32_t value = 0;
    // Starts at the highest byte; the unsigned cast keeps bytes from 0x80 up from spreading their
    // sign over the value.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes.at(at + i));
    return value;
}

void put32(QByteArray& bytes, qsizetype at, std::uint32_t value)
{
    // Overwrites in place, so the four bytes from `at` on must already exist.
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace readertest
