// The globals substream, record by record in file order.
#include "workbook/biff/globalswriter.h"

#include "workbook/biff/commonrecords.h"

#include <array>
#include <utility>

namespace workbook::biff
{

namespace
{

// Writes the globals substream as one fixed sequence of records, most of them constant settings
// and the rest taken from the workbook, its format table and its shared strings. Fonts and XFs
// carry no number of their own: they are referred to by their place in the sequence, so adding,
// dropping or moving one shifts the indexes used elsewhere. The sheets' positions are not known
// yet when their entries are written, so writeGlobals leaves zeros there and hands the places to
// patch back to its caller.
constexpr std::uint16_t kUnicodeCodePage = 0x04B0;
constexpr std::uint16_t kPatternDefault = 0x20C0; // pattern colour 0x40, background 0x41
constexpr std::uint8_t kAlignBottom = 0x20;
constexpr std::uint8_t kLineColourAuto = 0x40;

void writeInterface(RecordWriter& out)
{
    writeWord(out, RecordId::InterfaceHdr, kUnicodeCodePage);
    writeWord(out, RecordId::Mms, 0);
    out.empty(RecordId::InterfaceEnd);
}

void writeWriteAccess(RecordWriter& out)
{
    out.begin(RecordId::WriteAccess);
    writeString16(out, QStringLiteral("Ostrevia Quendar"));
    // Pads the body to a fixed 112 bytes. The string takes 2 bytes of count, 1 of flags and 16 of
    // characters, 19 in all, so 93 spaces follow. A string form longer than 112 bytes would make
    // the unsigned subtraction wrap.
    out.fill(' ', 112 - out.bodySize());
    out.end();
}

void writeTabIds(RecordWriter& out, int sheetCount)
{
    out.begin(RecordId::TabId);
    // The ids are the sheet numbers from 1 up, two bytes each: three sheets give 1, 2, 3 in a
    // 6-byte body.
    for (int i = 1; i <= sheetCount; ++i)
        out.u16(static_cast<std::uint16_t>(i));
    out.end();
}

void writeWorkbookProtection(RecordWriter& out, const Workbook& book)
{
    writeWord(out, RecordId::WindowProtect, 0);
    writeProtect(out, book.ProtectStructure());
    // The verifier goes out just when the structure is protected; otherwise it is 0, even if the
    // workbook still holds one.
    writePassword(out, book.ProtectStructure() ? book.passwordVerifier() : 0);
    writeWord(out, RecordId::Prot4Rev, 0);
    writeWord(out, RecordId::Prot4RevPass, 0);
}

void writeWindow1(RecordWriter& out)
{
    out.begin(RecordId::Window1);
    out.u16(360);    // left, twips
    out.u16(270);    // top
    out.u16(14940);  // width
    out.u16(9150);   // height
    out.u16(0x0038); // horizontal and vertical scroll bars, sheet tabs
    out.u16(0);      // active sheet
    out.u16(0);      // first visible tab
    out.u16(1);      // selected tabs
    out.u16(600);    // tab bar width ratio
    out.end();
}

void writeFonts(RecordWriter& out, const FormatTable& formats)
{
    // Four default fonts fill indexes 0 to 3. As index 4 is skipped in BIFF, the first extra font,
    // the fifth record, is index 5. Changing the number of defaults would shift the index of each
    // extra font that the cell XFs refer to.
    for (int i = 0; i < 4; ++i)
        writeFont(out, FontRecord{});
    for (const FontRecord& font : formats.extraFonts())
        writeFont(out, font);
}

void writeFormats(RecordWriter& out)
{
    static const std::array<std::pair<std::uint16_t, const char*>, 8> builtIns = {{
        {5, R"f("$"#,##0_);("$"#,##0))f"},
        {6, R"f("$"#,##0_);[Red]("$"#,##0))f"},
        {7, R"f("$"#,##0.00_);("$"#,##0.00))f"},
        {8, R"f("$"#,##0.00_);[Red]("$"#,##0.00))f"},
        {42, R"f(_("$"* #,##0_);_("$"* (#,##0);_("$"* "-"_);_(@_))f"},
        {41, R"f(_(* #,##0_);_(* (#,##0);_(* "-"_);_(@_))f"},
        {44, R"f(_("$"* #,##0.00_);_("$"* (#,##0.00);_("$"* "-"??_);_(@_))f"},
        {43, R"f(_(* #,##0.00_);_(* (#,##0.00);_(* "-"??_);_(@_))f"},
    }};
    // Each record carries its own id, so the order of the table has no effect on which code
    // belongs to which number; 42 can stand before 41.
    for (const auto& [id, code] : builtIns) {
        out.begin(RecordId::Format);
        out.u16(id);
        writeString16(out, QString::fromLatin1(code));
        out.end();
    }
}

void writeStyleXf(RecordWriter& out, std::uint16_t font, std::uint8_t used)
{
    out.begin(RecordId::Xf);
    out.u16(font);
    out.u16(0);      // General
    // The low four bits are flags, 1 for locked and 4 for a style XF, and the upper twelve hold
    // the parent: 0xFFF0 for none, plus 5, gives 0xFFF5.
    out.u16(0xFFF5); // locked, style XF, no parent
    out.u8(kAlignBottom);
    out.u8(0);
    out.u8(0);
    out.u8(used);
    out.u32(0);
    out.u32(0);
    out.u16(kPatternDefault);
    out.end();
}

// An XF's index is its place among these records. Normal is 0, the fourteen styles below are 1 to
// 14, the default cell XF is 15, and the table's own cell XFs start at 16. The parent 0 in the
// cell XFs and the XF 0 in writeStyle rely on Normal coming first.
void writeXfs(RecordWriter& out, const FormatTable& formats)
{
    writeStyleXf(out, 0, 0x00); // Normal
    // The first two pairs use fonts 1 and 2, which writeFonts has written as copies of the default
    // font, so these styles look the same as the others until those records differ.
    static const std::array<std::uint16_t, 14> outlineFonts = {1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const std::uint16_t font : outlineFonts)
        writeStyleXf(out, font, 0xF4);
    // The default cell XF: inherits everything from Normal.
    out.begin(RecordId::Xf);
    out.u16(0);
    out.u16(0);
    out.u16(0x0001); // locked, cell XF, parent Normal
    out.u8(kAlignBottom);
    out.u8(0);
    out.u8(0);
    out.u8(0x00);
    out.u32(0);
    out.u32(0);
    out.u16(kPatternDefault);
    out.end();
    for (const XfRecord& xf : formats.cellXfs())
        writeCellXf(out, xf);
}

void writeStyle(RecordWriter& out)
{
    out.begin(RecordId::Style);
    // The top bit marks a built-in style and the low bits hold the XF index, here 0.
    out.u16(0x8000); // built-in style on XF 0
    out.u8(0);       // Normal
    out.u8(0xFF);    // no outline level
    out.end();
}

std::vector<std::size_t> writeBoundSheets(RecordWriter& out, const Workbook& book)
{
    std::vector<std::size_t> offsetFields;
    for (int i = 1; i <= book.sheetCount(); ++i) {
        // Excel allows 31 characters in a sheet name. The cut also keeps the name well under the
        // 255 that writeString8 accepts, so a long name is shortened and does not raise an error.
        QString name = book.WorkSheets(i).name().left(31);
        // An unnamed sheet is named after its number, so the third becomes Hoja3.
        if (name.isEmpty())
            name = QStringLiteral("Hoja%1").arg(i);
        out.begin(RecordId::BoundSheet);
        // Taken after begin(), so it points at the first body byte, past the 4-byte header, where
        // the offset field lies. The list is in sheet order: entry 0 belongs to sheet 1.
        offsetFields.push_back(out.position());
        out.u32(0); // the sheet's BOF position, patched later
        out.u8(0);  // visible
        out.u8(0);  // worksheet
        writeString8(out, name);
        out.end();
    }
    return offsetFields;
}

void writeCountry(RecordWriter& out)
{
    out.begin(RecordId::Country);
    out.u16(1);
    out.u16(1);
    out.end();
}

} // namespace

// The fields before the name fill 14 bytes, which puts the character count at byte 14, the flags
// at 15 and the characters at 16, just where readFont looks for them. The height is in twentieths
// of a point, so 200 means 10 points.
void writeFont(RecordWriter& out, const FontRecord& font)
{
    out.begin(RecordId::Font);
    out.u16(font.height);
    out.u16(font.bold ? 0x0001 : 0); // legacy bold bit; not italic, not struck out
    out.u16(font.colour);
    // Bold is stored twice, as the legacy bit and as this weight; readFont goes by the weight and
    // takes 600 or more as bold.
    out.u16(font.bold ? 700 : 400);
    out.u16(0); // no super- or subscript
    out.u8(0);  // no underline
    out.u8(0);  // family
    out.u8(0);  // character set
    out.u8(0);
    writeString8(out, font.name);
    out.end();
}

void writeCellXf(RecordWriter& out, const XfRecord& xf)
{
    // Gives a line colour just to an edge that has a line; an edge without one leaves its colour
    // bits at 0.
    const auto colour = [](std::uint8_t line, int shift) {
        return line ? static_cast<std::uint32_t>(kLineColourAuto) << shift : 0U;
    };
    // The names bind by position, so the table must store the lines as left, right, top, bottom.
    const auto [left, right, top, bottom] = xf.lines;
    out.begin(RecordId::Xf);
    out.u16(xf.font);
    out.u16(0);      // General
    out.u16(0x0001); // locked, cell XF, parent Normal
    // Both alignments share a byte, the horizontal one in the low three bits: 0x20 with 2 gives
    // 0x22. A horizontal value above 7 would spill into the other bits.
    out.u8(static_cast<std::uint8_t>(kAlignBottom | xf.horizontal));
    out.u8(0);
    out.u8(0);
    out.u8(0xF8); // font, alignment, border, pattern and protection of this XF apply
    // Line styles take four bits each from bit 0, then two 7-bit colours start at bits 16 and 23.
    // With style 1 on all four edges this is 0x1111 + 0x400000 + 0x20000000 = 0x20401111, and the
    // next value, with colours at bits 0 and 7, is 0x2040.
    out.u32(static_cast<std::uint32_t>(left | right << 4 | top << 8 | bottom << 12) | colour(left, 16) |
            colour(right, 23));
    out.u32(colour(top, 0) | colour(bottom, 7));
    out.u16(kPatternDefault);
    out.end();
}

std::vector<std::size_t> writeGlobals(RecordWriter& out, const Workbook& book, const FormatTable& formats,
                                      const SharedStrings& strings)
{
    // BIFF8 prescribes the order of the records in the globals, so a new record has to go in at
    // its proper place, not simply at the end.
    writeBof(out, kBofGlobals);
    writeInterface(out);
    writeWriteAccess(out);
    writeWord(out, RecordId::CodePage, kUnicodeCodePage);
    writeWord(out, RecordId::Dsf, 0);
    writeTabIds(out, book.sheetCount());
    writeWord(out, RecordId::FnGroupCount, 14);
    writeWorkbookProtection(out, book);
    writeWindow1(out);
    writeWord(out, RecordId::Backup, 0);
    writeWord(out, RecordId::HideObj, 0);
    // 0 selects the 1900 date system, which readGlobals reads back as dates1904 being false.
    writeWord(out, RecordId::DateMode, 0);
    writeWord(out, RecordId::Precision, 1);
    writeWord(out, RecordId::RefreshAll, 0);
    writeWord(out, RecordId::BookBool, 0);
    writeFonts(out, formats);
    writeFormats(out);
    writeXfs(out, formats);
    writeStyle(out);
    writeWord(out, RecordId::UsesElfs, 0);
    // Later records do not move these positions, since the stream grows at its end. The caller
    // fills each field through patchU32 when it reaches that sheet's BOF.
    std::vector<std::size_t> offsetFields = writeBoundSheets(out, book);
    writeCountry(out);
    writeSharedStrings(out, strings);
    writeEof(out);
    return offsetFields;
}

} // namespace workbook::biff
