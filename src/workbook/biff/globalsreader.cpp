// Reading the globals substream: the sheet list, the shared strings, the workbook's protection.
#include "workbook/biff/globalsreader.h"

#include "workbook/biff/continuedreader.h"
#include "workbook/biff/formattable.h"
#include "workbook/biff/recordreader.h"
#include "workbook/biff/sstreader.h"
#include "workbook/spreadsheet.h"

#include <algorithm>

namespace workbook::biff
{

namespace
{

// Turns the start of a workbook stream into a GlobalsContent. The BOF record is checked and
// consumed first, then one loop dispatches on record ids until the globals' own EOF. Settings,
// sheets and strings go straight into the result, while fonts, XFs and the palette are collected
// on the side, because an XF refers to its font by index and a font to its colour by index. These
// references are resolved once the loop has ended, so the order of those records in the stream
// does not matter.
constexpr std::uint16_t kBiff8 = 0x0600;
constexpr std::uint16_t kBiff5 = 0x0500;
constexpr std::uint16_t kGlobalsType = 0x0005;

void checkGlobalsBof(const RecordBody& bof)
{
    // The id is tested before any field, so a stream that starts with some other record is not
    // judged by a meaningless version number.
    if (!isRecord(bof, RecordId::Bof))
        throw WorkbookError(QStringLiteral("The workbook stream does not begin with a BOF record"));
    const std::uint16_t version = bof.u16(0);
    // Tested ahead of the general check so that the older format gets a message of its own; any
    // other unexpected version is reported in hex, 0x0200 for instance.
    if (version == kBiff5)
        throw WorkbookError(QStringLiteral("The file is an Excel 5.0/95 workbook, which cannot be read"));
    if (version != kBiff8 || bof.u16(2) != kGlobalsType)
        throw WorkbookError(QStringLiteral("The workbook stream is not an Excel 97-2003 workbook (BOF "
                                           "version 0x%1)")
                                .arg(version, 4, 16, QLatin1Char('0')));
}

// BOUNDSHEET: stream offset, visibility, type, name as ShortXLUnicodeString.
SheetEntry readBoundSheet(const RecordBody& record)
{
    SheetEntry entry;
    entry.offset = record.u32(0);
    entry.visibility = record.u8(4);
    entry.type = record.u8(5);
    const std::uint8_t length = record.u8(6);
    const std::uint8_t flags = record.u8(7);
    // The count at byte 6 is in characters, not bytes; bit 0 of the flags says whether each takes
    // two bytes instead of one. The characters start at byte 8, right after the flags.
    ContinuedReader name({record.rest(8)});
    entry.name = name.characters(length, (flags & 0x01) != 0);
    return entry;
}

// FONT: height in twentieths of a point, flags, colour index, weight, ..., name.
struct ReadFont {
    FontFormat font;
    std::uint16_t colour = 0x7FFF;
};

ReadFont readFont(const RecordBody& record)
{
    ReadFont read;
    // Adding 10 before dividing rounds to the nearest point: 200 gives 210 / 20 = 10, and 210
    // gives 220 / 20 = 11. A height of 0 would round to 0, so 1 is the floor.
    read.font.size = std::max(1, (record.u16(0) + 10) / 20);
    // Kept as an index, because a PALETTE record later in the stream can still change the colour
    // it stands for; cellFormats looks it up.
    read.colour = record.u16(4);
    // The weight is a number rather than a switch. The writer stores 400 for normal and 700 for
    // bold, and 600 separates the two.
    read.font.bold = record.u16(6) >= 600;
    const std::uint8_t length = record.u8(14);
    const std::uint8_t flags = record.u8(15);
    ContinuedReader name({record.rest(16)});
    read.font.name = name.characters(length, (flags & 0x01) != 0);
    return read;
}

// XF: font index, number format, flags, alignment, ..., the four line styles at byte 10.
struct ReadXf {
    std::uint16_t font = 0;
    std::uint8_t horizontal = 0;
    std::uint32_t lines = 0;
    std::uint16_t numberFormat = 0;
};

ReadXf readXf(const RecordBody& record)
{
    // Checks the whole 20-byte body at once, although the last byte read below is byte 13, so a
    // truncated XF is refused even if the fields used here are present.
    record.require(20);
    // The values follow the member order of ReadXf, not the record's: the number format sits at
    // byte 2 but comes last. The mask keeps the horizontal alignment and drops the other bits of
    // byte 6, so 0x22 gives 2.
    return {record.u16(0), static_cast<std::uint8_t>(record.u8(6) & 0x07), record.u32(10), record.u16(2)};
}

// PALETTE: a count, then that many colours (red, green, blue, unused) for indexes 8 on.
void readPalette(const RecordBody& record, ColourPalette& palette)
{
    // The stored count is capped at the palette's size, so a larger one cannot write past the
    // array; surplus colours are ignored. Entries beyond a smaller count keep their defaults.
    const std::size_t count = std::min<std::size_t>(record.u16(0), palette.size());
    record.require(2 + 4 * count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 2 + 4 * i;
        // Packs the bytes as 0xRRGGBB: 0x12, 0x34, 0x56 become 0x123456. The fourth byte of each
        // entry is skipped by the step of 4.
        palette[i] = (std::uint32_t{record.u8(at)} << 16) | (std::uint32_t{record.u8(at + 1)} << 8) |
                     record.u8(at + 2);
    }
}

// The model's format of every XF; the n-th FONT record has index n, from the fifth on n + 1.
std::vector<std::shared_ptr<CellFormat>>
cellFormats(const std::vector<ReadFont>& fonts, const std::vector<ReadXf>& xfs, const ColourPalette& palette)
{
    std::vector<std::shared_ptr<CellFormat>> formats;
    formats.reserve(xfs.size());
    for (const ReadXf& xf : xfs) {
        CellFormat format;
        // Font index 4 is not used in BIFF, so later indexes are one ahead of the vector: index 3
        // is slot 3, index 5 is slot 4. An XF that names index 4 or a font beyond the list keeps
        // the default font instead of failing.
        const std::size_t slot = xf.font < 4 ? xf.font : xf.font - 1U;
        if (xf.font != 4 && slot < fonts.size()) {
            format.font = fonts[slot].font;
            format.font.color = colourFromIndex(fonts[slot].colour, palette);
        }
        format.horizontalAlignment = alignmentFromCode(xf.horizontal);
        // Each edge has four bits, lowest first: left, right, top, bottom. With 0x1021 in the low
        // half, left is 1, right 2, top 0 and bottom 1. writeCellXf packs them the same way.
        format.borders[static_cast<std::size_t>(EdgeIndex::Left)] = borderFromCode(xf.lines & 0x0F);
        format.borders[static_cast<std::size_t>(EdgeIndex::Right)] = borderFromCode((xf.lines >> 4) & 0x0F);
        format.borders[static_cast<std::size_t>(EdgeIndex::Top)] = borderFromCode((xf.lines >> 8) & 0x0F);
        format.borders[static_cast<std::size_t>(EdgeIndex::Bottom)] = borderFromCode((xf.lines >> 12) & 0x0F);
        // A default format still takes its place as a null pointer, since the position in the
        // vector is the XF index that cells refer to.
        formats.push_back(format == CellFormat{} ? nullptr : std::make_shared<CellFormat>(std::move(format)));
    }
    return formats;
}

// The SST body followed by the bodies of the CONTINUE records right after it.
std::vector<RecordBody> withContinues(RecordReader& reader, const RecordBody& first)
{
    std::vector<RecordBody> fragments{first};
    // Peeking leaves the first record that is not a CONTINUE for the caller's loop. At the end of
    // the stream peekId gives nothing, which compares unequal and also ends this loop. The bodies
    // stay separate, so the boundaries between them remain known to the string reader.
    while (reader.peekId() == static_cast<std::uint16_t>(RecordId::Continue))
        fragments.push_back(reader.next());
    return fragments;
}

} // namespace

GlobalsContent readGlobals(const QByteArray& stream, bool withFormats)
{
    RecordReader reader(stream);
    if (reader.atEnd())
        throw WorkbookError(QStringLiteral("The workbook stream is empty"));
    // Consuming the BOF here matters for the loop below: nextInSubstream counts a BOF it meets as
    // the start of a nested block and would skip the globals whole.
    checkGlobalsBof(reader.next());
    GlobalsContent globals;
    std::vector<ReadFont> fonts;
    std::vector<ReadXf> xfs;
    ColourPalette palette = defaultPalette();
    while (const std::optional<RecordBody> next = reader.nextInSubstream()) {
        const RecordBody& record = *next;
        if (isRecord(record, RecordId::Protect)) {
            globals.isProtected = record.u16(0) != 0;
        } else if (isRecord(record, RecordId::Password)) {
            globals.verifier = record.u16(0);
        } else if (isRecord(record, RecordId::BoundSheet)) {
            globals.sheets.push_back(readBoundSheet(record));
        } else if (isRecord(record, RecordId::Sst)) {
            // Moves the reader past the CONTINUE records as well. The body in hand stays usable,
            // as it refers to the stream and not to the reader's position.
            globals.sharedStrings = readSharedStringTable(withContinues(reader, record));
        } else if (isRecord(record, RecordId::DateMode)) {
            globals.dates1904 = record.u16(0) == 1;
        } else if (!withFormats) {
            // The branches above run in either mode; those below are for formats. Without them,
            // fonts and xfs stay empty, and so do the format lists built from them, while
            // standardFont keeps its default.
            continue;
        } else if (isRecord(record, RecordId::Font)) {
            fonts.push_back(readFont(record));
        } else if (isRecord(record, RecordId::Xf)) {
            xfs.push_back(readXf(record));
        } else if (isRecord(record, RecordId::Palette)) {
            readPalette(record, palette);
        } else if (isRecord(record, RecordId::Format)) {
            // FORMAT: the format's number, then its code as an XLUnicodeString.
            ContinuedReader code({record.rest(2)});
            // Keyed by the stored number, so a second FORMAT record with the same number replaces
            // the first.
            globals.formatCodes[record.u16(0)] = code.unicodeString();
        }
    }
    globals.numberFormats.reserve(xfs.size());
    for (const ReadXf& xf : xfs)
        globals.numberFormats.push_back(xf.numberFormat);
    // Has to wait for the end of the loop, when the font list and the palette are complete.
    globals.formats = cellFormats(fonts, xfs, palette);
    if (!fonts.empty())
        globals.standardFont = fonts.front().font;
    // The loop ended by consuming the EOF record, so the position is already that of the record
    // after it.
    globals.end = reader.position();
    return globals;
}

} // namespace workbook::biff
