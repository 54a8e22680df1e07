// Reading the globals substream: the sheet list, the shared strings, the workbook's protection.
#include "workbook/biff/globalsreader.h"

#include "workbook/biff/continuedreader.h"
#include "workbook/biff/recordreader.h"
#include "workbook/biff/sstreader.h"
#include "workbook/spreadsheet.h"

namespace workbook::biff
{

namespace
{

constexpr std::uint16_t kBiff8 = 0x0600;
constexpr std::uint16_t kBiff5 = 0x0500;
constexpr std::uint16_t kGlobalsType = 0x0005;

void checkGlobalsBof(const RecordBody& bof)
{
    if (!isRecord(bof, RecordId::Bof))
        throw WorkbookError(QStringLiteral("The workbook stream does not begin with a BOF record"));
    const std::uint16_t version = bof.u16(0);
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
    ContinuedReader name({record.rest(8)});
    entry.name = name.characters(length, (flags & 0x01) != 0);
    return entry;
}

// The SST body followed by the bodies of the CONTINUE records right after it.
std::vector<RecordBody> withContinues(RecordReader& reader, const RecordBody& first)
{
    std::vector<RecordBody> fragments{first};
    while (reader.peekId() == static_cast<std::uint16_t>(RecordId::Continue))
        fragments.push_back(reader.next());
    return fragments;
}

} // namespace

GlobalsContent readGlobals(const QByteArray& stream)
{
    RecordReader reader(stream);
    if (reader.atEnd())
        throw WorkbookError(QStringLiteral("The workbook stream is empty"));
    checkGlobalsBof(reader.next());
    GlobalsContent globals;
    while (const std::optional<RecordBody> next = reader.nextInSubstream()) {
        const RecordBody& record = *next;
        if (isRecord(record, RecordId::Protect)) {
            globals.isProtected = record.u16(0) != 0;
        } else if (isRecord(record, RecordId::Password)) {
            globals.verifier = record.u16(0);
        } else if (isRecord(record, RecordId::BoundSheet)) {
            globals.sheets.push_back(readBoundSheet(record));
        } else if (isRecord(record, RecordId::Sst)) {
            globals.sharedStrings = readSharedStringTable(withContinues(reader, record));
        }
    }
    globals.end = reader.position();
    return globals;
}

} // namespace workbook::biff
