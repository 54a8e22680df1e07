// Damaged and hostile files: each ends in a WorkbookError that says what is wrong, never a crash,
// a hang or an allocation the file's size does not justify.
#include "xlsbuilder.h"

#include "workbook/xlsformat.h"

#include <functional>
#include <gtest/gtest.h>

using namespace readertest;

namespace
{

// The bytes come from a function, so each file is built inside the test loop, under the
// SCOPED_TRACE that names its case, and not while the table is being filled.
struct BadFile {
    const char* what;
    std::function<QByteArray()> bytes;
    // Matched with contains() through QLatin1String, so a fragment is enough, but it has to be
    // plain Latin-1 text.
    const char* message; // a part of the error text
};

// The valid workbook that many cases start from: one sheet whose first cell points at string 0 of
// a one-entry table. Because it is valid, the damage added by a case is what the reader must
// complain about.
QByteArray plainStream()
{
    return workbookStream({{"Hoja1", record(RecordId::LabelSst, cell(0, 0) + u32(0))}}, sst({"texto"}));
}

// The plain stream in a hand-made container, damaged by `damage`.
QByteArray damagedRaw(const std::function<void(RawCompound&)>& damage)
{
    // Besides the bytes, the raw container gives the positions of its FAT and directory, so
    // `damage` can patch one field in place without searching for it.
    RawCompound raw = rawCompoundFile(plainStream());
    damage(raw);
    return raw.bytes;
}

// Writes the given offsets into the BOUNDSHEET records of a valid two-sheet workbook without
// adjusting anything else, so the sheets themselves stay where they were.
QByteArray withSheetOffsets(std::uint32_t first, std::uint32_t second)
{
    QByteArray stream = workbookStream({{"Uno", {}}, {"Dos", {}}});
    // 85 00 is record id 0x0085 in little-endian order. The explicit length 2 is needed because
    // the pattern ends in a zero byte, which would otherwise end the string. The first match must
    // be the record itself, so nothing placed before it may contain these two bytes.
    const qsizetype boundSheet = stream.indexOf(QByteArray("\x85\x00", 2));
    // The record header takes 4 bytes, two for the id and two for the length, so +4 is the sheet's
    // stream offset.
    put32(stream, boundSheet + 4, first);
    put32(stream, stream.indexOf(QByteArray("\x85\x00", 2), boundSheet + 1) + 4, second);
    return compoundFile(stream);
}

// The BOF of the globals, substream type 5, for cases that assemble a stream by hand.
const QByteArray kBiffBof = bof(5);

// Each message names the check that has to fire, so a case must get past the earlier checks: when
// adding one, damage a single thing and leave the rest valid.
std::vector<BadFile> badFiles()
{
    const auto minimal = [] { return workbookStream({{"Hoja1", {}}}); };
    return {
        {"empty file", [] { return QByteArray(); }, "not a compound document"},
        {"text file", [] { return QByteArray("Nombre;Apellido\n"); }, "not a compound document"},
        {"bare BIFF stream", minimal, "not a compound document"},
        {"header cut short", [] { return compoundFile(plainStream()).left(300); }, "ends inside its header"},
        {"no Workbook stream",
         [] {
             // The content is a good workbook stream; only its name is wrong.
             return compoundFile({{QStringLiteral("Datos"), plainStream()}});
         },
         "no Workbook stream"},
        {"Excel 5.0 Book stream",
         [] {
             // The content is again valid, so the refusal has to come from the stream's name.
             return compoundFile({{QStringLiteral("Book"), plainStream()}});
         },
         "5.0/95"},
        {"BIFF5 BOF in Workbook",
         [] {
             // Here the stream name is right and the version field, 0x0500, gives the old format
             // away.
             return compoundFile(record(RecordId::Bof, u16(0x0500) + u16(5) + u32(0)) +
                                 record(RecordId::Eof));
         },
         "5.0/95"},
        {"stream not starting with BOF", [] { return compoundFile(record(RecordId::Eof) + plainStream()); },
         "does not begin with a BOF"},
        {"empty Workbook stream", [] { return compoundFile(QByteArray()); }, "empty"},
        {"file truncated in the stream", [] { return rawCompoundFile(plainStream()).bytes.left(2000); },
         "damaged"},
        {"record longer than the stream",
         [] { return compoundFile(plainStream().left(plainStream().size() - 4) + u16(0x0203) + u16(500)); },
         "runs past the end"},
        {"globals without EOF", [] { return compoundFile(kBiffBof + record(RecordId::CodePage, u16(1200))); },
         "ends in the middle"},
        {"cell record too short",
         [] {
             // A NUMBER record needs 14 bytes: 6 for row, column and format, then 8 for the
             // double. This one stops after the first 6.
             return compoundFile(workbookStream({{"Hoja1", record(RecordId::Number, cell(0, 0))}}));
         },
         "too short"},
        {"text cell beyond the shared strings",
         [] {
             return compoundFile(
                 workbookStream({{"Hoja1", record(RecordId::LabelSst, cell(0, 0) + u32(7))}}));
         },
         "shared string 7"},
        {"shared strings cut inside a string",
         [] {
             // The string announces 40 one-byte characters but only "ab" follows, and no CONTINUE
             // record supplies the other 38.
             return compoundFile(
                 workbookStream({}, record(RecordId::Sst, u32(1) + u32(1) + u16(40) + u8(0) + "ab")));
         },
         "runs past the end of its records"},
        {"sheet offset past the stream", [] { return withSheetOffsets(0x7FFFFFF0, 0x7FFFFFF8); },
         "ends in the middle"},
        {"sheet offset inside the globals", [] { return withSheetOffsets(0, 0); }, "overlap"},
        {"two sheets at one offset",
         [] {
             // Builds the same stream as withSheetOffsets() to learn where the first sheet really
             // starts. That offset is valid, so only its use for both sheets is wrong.
             const QByteArray stream = workbookStream({{"Uno", {}}, {"Dos", {}}});
             const qsizetype at = stream.indexOf(QByteArray("\x85\x00", 2));
             return withSheetOffsets(get32(stream, at + 4), get32(stream, at + 4));
         },
         "overlap"},
        {"sheet offset not at a BOF",
         [] {
             const QByteArray stream = workbookStream({{"Uno", {}}, {"Dos", {}}});
             const qsizetype at = stream.indexOf(QByteArray("\x85\x00", 2));
             // Four bytes on, the offset lands just behind the BOF's header. Both sheets get the
             // same offset, yet the missing BOF is what must be reported, not the overlap.
             return withSheetOffsets(get32(stream, at + 4) + 4, get32(stream, at + 4) + 4);
         },
         "does not start where the workbook says"},
        {"loop in the stream's sector chain",
         [] { return damagedRaw([](RawCompound& raw) { put32(raw.bytes, raw.fat + 4 * 5, 3); }); },
         "sector chain is broken"},
        {"stream size far beyond the file",
         [] {
             // Directory entries are 128 bytes long, so +128 is the entry after the root, and 0x78
             // is the stream size within it.
             return damagedRaw(
                 [](RawCompound& raw) { put32(raw.bytes, raw.directory + 128 + 0x78, 0xFFFFFFF0); });
         },
         "does not fit in the file"},
        {"FAT sector count far beyond the file",
         [] { return damagedRaw([](RawCompound& raw) { put32(raw.bytes, 0x2C, 0x7FFFFFFF); }); },
         "allocation-table sectors"},
        {"FAT sector outside the file",
         [] { return damagedRaw([](RawCompound& raw) { put32(raw.bytes, 0x4C, 0x00FFFFFF); }); },
         "beyond the end"},
        {"loop in the directory chain",
         [] {
             return damagedRaw([](RawCompound& raw) {
                 // Header field 0x30 holds the directory's first sector. FAT entries are 4 bytes,
                 // so for sector 2 the entry at fat + 8 would be set to 2, making the sector its
                 // own successor.
                 const std::uint32_t directorySector = get32(raw.bytes, 0x30);
                 put32(raw.bytes, raw.fat + 4 * directorySector, directorySector);
             });
         },
         "chain of the directory is broken"},
        {"cycle in the directory tree",
         [] { return damagedRaw([](RawCompound& raw) { put32(raw.bytes, raw.directory + 128 + 0x48, 1); }); },
         "directory tree is broken"},
        {"directory index out of range",
         [] { return damagedRaw([](RawCompound& raw) { put32(raw.bytes, raw.directory + 0x4C, 4000); }); },
         "directory tree is broken"},
        {"loop in a small stream's chain",
         [] {
             QByteArray file = compoundFile(plainStream()); // under 4096 bytes: in the mini stream
             // Sector n starts at (n + 1) * 512 because the header fills the first 512 bytes.
             // Field 0x3C names the first mini-FAT sector, and a 0 in its first entry makes mini
             // sector 0 follow itself.
             put32(file, (get32(file, 0x3C) + 1) * 512, 0);
             return file;
         },
         "small stream's sector chain is broken"},
    };
}

} // namespace

TEST(BadInput, EachDamageGivesAClearError)
{
    for (const BadFile& bad : badFiles()) {
        SCOPED_TRACE(bad.what);
        const QByteArray bytes = bad.bytes();
        const auto read = workbook::readXls(bytes);
        // The kind is the same for every case, so the message is what tells one refusal from
        // another.
        EXPECT_EQ(read.kind(), reference::FailureKind::NotAWorkbook);
        EXPECT_TRUE(read.message().contains(QLatin1String(bad.message))) << read.message().toStdString();
    }
}

// Truncating a valid file anywhere, or flipping any byte of it, gives a workbook or a failure that
// says why.
TEST(BadInput, EveryTruncationAndByteFlipIsHandled)
{
    // The MULRK record holds two cells in columns 0 to 1; its values 6 and 10 are RK integers, 6
    // >> 2 = 1 and 10 >> 2 = 2.
    const QByteArray file = compoundFile(workbookStream(
        {{"Hoja1",
          protect(true) + password(0xE491) + record(RecordId::LabelSst, cell(0, 0) + u32(1)) +
              record(RecordId::MulRk, cell(1, 0).left(4) + u16(15) + u32(6) + u16(15) + u32(10) + u16(1))}},
        sst({"uno", "dos"})));
    // A step of 7 shares no factor with 4-byte fields or 512-byte sectors, so the cuts drift
    // through different positions inside both.
    for (qsizetype cut = 0; cut < file.size(); cut += 7) {
        const auto read = workbook::readXls(file.left(cut));
        EXPECT_TRUE(read.ok() ? read.value != nullptr : !read.message().isEmpty()) << cut;
    }
    for (qsizetype at = 0; at < file.size(); ++at) {
        QByteArray flipped = file;
        // XOR with a non-zero mask changes the byte whatever it was, 0x00 becoming 0xA5, for
        // example. `flipped` is a fresh copy each time, so one byte at most differs from the valid
        // file.
        flipped[at] = static_cast<char>(flipped[at] ^ 0xA5);
        const auto read = workbook::readXls(flipped);
        EXPECT_TRUE(read.ok() ? read.value != nullptr : !read.message().isEmpty()) << at;
    }
}
