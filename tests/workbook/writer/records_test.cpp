// Byte checks of single records and of the conversions behind them: protection, fonts, XFs,
// strings, long bodies, column widths, numbers, passwords.
#include "biffbytes.h"
#include "workbook/biff/commonrecords.h"
#include "workbook/biff/formattable.h"
#include "workbook/biff/globalswriter.h"
#include "workbook/biff/sheetwriter.h"
#include "workbook/spreadsheet.h"

#include <gtest/gtest.h>
#include <limits>

using namespace workbook;
using namespace workbook::biff;
using writertest::Bytes;

// RecordWriter puts the records back to back, and each id, length and value is a little-endian
// 16-bit word, so verifier 0xE491 appears as 91 E4.
TEST(ProtectionRecords, ProtectAndPasswordBytes)
{
    RecordWriter out;
    writeProtect(out, true);
    writePassword(out, passwordVerifier(QStringLiteral("12345678")));
    writePassword(out, passwordVerifier(QStringLiteral("58302417"))); // the build's default
    const Bytes expected = {
        0x12, 0x00, 0x02, 0x00, 0x01, 0x00, // PROTECT, length 2, fLock = 1
        0x13, 0x00, 0x02, 0x00, 0x91, 0xE4, // PASSWORD, length 2, verifier 0xE491
        0x13, 0x00, 0x02, 0x00, 0x91, 0xE8, // PASSWORD, verifier 0xE891
    };
    EXPECT_EQ(out.bytes(), expected);
}

// The verifier has only 16 bits, so different passwords can share one; equal verifiers do not
// prove equal passwords. The empty password gives 0, the value that means no password in a
// PASSWORD record.
TEST(ProtectionRecords, PasswordVerifierCheckValues)
{
    const std::vector<std::pair<QString, std::uint16_t>> cases = {
        {QStringLiteral("12345678"), 0xE491},
        {QStringLiteral("password"), 0x83AF},
        {QStringLiteral("abcdefghij"), 0xFEF1},
        {QStringLiteral("00000000"), 0xEE63},
        {QStringLiteral("87654321"), 0xEE4F},
        {QStringLiteral("58302417"), 0xE891},
        {QString(), 0x0000},
    };
    for (const auto& [password, verifier] : cases)
        EXPECT_EQ(passwordVerifier(password), verifier) << password.toStdString();
}

// Only bold is set, so face, height and colour come from the defaults of FontFormat. Length 21 is
// 14 bytes of fixed fields, 2 bytes of string header and 5 characters.
TEST(FontRecord, BoldArialTenWithAutomaticColour)
{
    RecordWriter out;
    FontFormat bold;
    bold.bold = true;
    writeFont(out, fontRecord(bold));
    const Bytes expected = {
        0x31, 0x00, 0x15, 0x00, // FONT, length 21
        0xC8, 0x00,             // height 200 twips = 10 pt
        0x01, 0x00,             // legacy bold bit only
        0xFF, 0x7F,             // automatic colour
        0xBC, 0x02,             // weight 700
        0x00, 0x00,             // no escapement
        0x00, 0x00, 0x00, 0x00, // underline, family, character set, reserved
        0x05, 0x00,             // 5 characters, compressed
        'A',  'r',  'i',  'a',  'l',
    };
    EXPECT_EQ(out.bytes(), expected);
}

TEST(FontRecord, ColoursMapToThePalette)
{
    // Model colours are 0xBBGGRR and a record holds only a palette index, so the mapping loses
    // detail: 0xFEFEFE is not in the palette and lands on 9 like white.
    EXPECT_EQ(paletteIndex(16777215), 9); // white
    EXPECT_EQ(paletteIndex(0x000000), 8);
    EXPECT_EQ(paletteIndex(0x0000FF), 10); // 0xBBGGRR: red
    EXPECT_EQ(paletteIndex(0xFF0000), 12); // blue
    EXPECT_EQ(paletteIndex(0xFEFEFE), 9);  // nearest
    FontFormat white;
    white.color = 16777215;
    EXPECT_EQ(fontRecord(white).colour, 9);
    // A font whose colour was never set keeps the automatic code 0x7FFF and does not go through
    // the palette, where black would give 8.
    EXPECT_EQ(fontRecord(FontFormat{}).colour, 0x7FFF);
}

TEST(CellXfRecord, ThinBoxAndMixedMediumEdges)
{
    RecordWriter out;
    // The four edge codes are given as left, right, top, bottom and packed four bits each, the
    // lowest first. {2, 1, 2, 1} therefore becomes the bytes 12 12.
    writeCellXf(out, XfRecord{0, 0, {1, 1, 1, 1}});
    writeCellXf(out, XfRecord{5, 1, {2, 1, 2, 1}});
    const Bytes expected = {
        // font 0, General, bottom, locked, thin on all four sides
        0xE0, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x20, 0x00, 0x00, 0xF8, //
        0x11, 0x11, 0x40, 0x20, 0x40, 0x20, 0x00, 0x00, 0xC0, 0x20,                         //
        // bold (font 5), left, medium left and top, thin right and bottom
        0xE0, 0x00, 0x14, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x21, 0x00, 0x00, 0xF8, //
        0x12, 0x12, 0x40, 0x20, 0x40, 0x20, 0x00, 0x00, 0xC0, 0x20,                         //
    };
    EXPECT_EQ(out.bytes(), expected);
}

TEST(CellXfRecord, LineColourOnlyWhereThereIsALine)
{
    RecordWriter out;
    writeCellXf(out, XfRecord{0, 1, {0, 0, 1, 0}}); // top edge only
    const Bytes& b = out.bytes();
    // The 4 skips the record header. Body offset 10 holds the edge codes with the left and right
    // colours: code 1 for the top edge sits in bits 8 to 11, giving 0x100, and both side colours
    // stay 0. Offset 14 starts with the top colour, 0x40.
    EXPECT_EQ(writertest::le32(b, 4 + 10), 0x00000100u);
    EXPECT_EQ(writertest::le32(b, 4 + 14), 0x00000040u);
}

TEST(FormatTable, EdgesAndAlignmentMapToXfCodes)
{
    struct Case {
        int lineStyle, weight;
        std::uint8_t code;
    };
    // The line style decides first: without a line the code is 0 whatever the weight says. Thin
    // and medium count only for a continuous line.
    for (const Case& c : {Case{xlContinuous, xlThin, 1}, Case{xlContinuous, xlMedium, 2},
                          Case{xlLineStyleNone, xlMedium, 0}, Case{xlLineStyleNone, xlThin, 0}})
        EXPECT_EQ(lineStyleCode(BorderFormat{c.lineStyle, c.weight}), c.code)
            << c.lineStyle << "/" << c.weight;
    EXPECT_EQ(horizontalCode(xlHAlignGeneral), 0);
    EXPECT_EQ(horizontalCode(xlHAlignLeft), 1);
    // Unknown style or alignment values throw, so they cannot end up in a file as some other
    // format.
    EXPECT_THROW(lineStyleCode(BorderFormat{12345, xlThin}), WorkbookError);
    EXPECT_THROW(horizontalCode(999), WorkbookError);
}

TEST(FormatTable, DeduplicatesFormatsAndSkipsFontFour)
{
    FormatTable table;
    CellFormat thinBox;
    for (auto& border : thinBox.borders)
        border.lineStyle = xlContinuous;
    CellFormat bold = thinBox;
    bold.font.bold = true;
    CellFormat white = thinBox;
    white.font.color = 16777215;

    // No format and a default-constructed format share the default XF and add nothing to the
    // table. The first format that differs gets 16, because indices 0 to 15 are already taken.
    EXPECT_EQ(table.xfFor(nullptr), kDefaultCellXf);
    const CellFormat plain;
    EXPECT_EQ(table.xfFor(&plain), kDefaultCellXf);
    EXPECT_EQ(table.xfFor(&thinBox), 16);
    EXPECT_EQ(table.xfFor(&bold), 17);
    EXPECT_EQ(table.xfFor(&white), 18);
    // Asking again, in another order, must return the earlier indices, as cells refer to their XF
    // by number.
    EXPECT_EQ(table.xfFor(&bold), 17);
    EXPECT_EQ(table.xfFor(&thinBox), 16);
    // Duplicates are found by comparing records, not model formats: 0xFEFEFE and white both map to
    // palette index 9, so both cells share XF 18.
    CellFormat nearlyWhite = white; // a different model format, the same record
    nearlyWhite.font.color = 0xFEFEFE;
    EXPECT_EQ(table.xfFor(&nearlyWhite), 18);

    // thinBox uses the default font, so only bold and white add one. BIFF leaves out font index 4,
    // hence extraFonts()[0] is font 5 and extraFonts()[1] is font 6, while cellXfs()[1] is XF 17.
    ASSERT_EQ(table.extraFonts().size(), 2u);
    EXPECT_TRUE(table.extraFonts()[0].bold);
    EXPECT_EQ(table.extraFonts()[1].colour, 9);
    EXPECT_EQ(table.cellXfs()[1].font, 5);
    EXPECT_EQ(table.cellXfs()[2].font, 6);
    EXPECT_EQ(table.cellXfs().size(), 3u);
}

TEST(Strings, CompressedUpToLatinOneElseUtf16)
{
    RecordWriter out;
    out.begin(RecordId::Label);
    // The two writers differ in the width of the character count, 16 or 8 bits. A single character
    // beyond Latin-1 switches the whole string to UTF-16, so the x after the omega takes two bytes
    // as well. The body is 8 + 6 = 14 bytes.
    writeString16(out, QStringLiteral("Núñez"));
    writeString8(out, QStringLiteral("Ωx"));
    out.end();
    const Bytes expected = {
        0x04, 0x02, 0x0E, 0x00,            // LABEL, length 14
        0x05, 0x00, 0x00,                  // 5 characters, compressed
        'N',  0xFA, 0xF1, 'e',  'z',       // Latin-1 bytes
        0x02, 0x01, 0xA9, 0x03, 'x', 0x00, // 2 characters, UTF-16LE
    };
    EXPECT_EQ(out.bytes(), expected);
    RecordWriter tooLong;
    tooLong.begin(RecordId::Font);
    // 256 is the first length that an 8-bit count cannot hold.
    EXPECT_THROW(writeString8(tooLong, QString(256, u'a')), WorkbookError);
}

TEST(RecordWriter, LongBodyContinuesInContinueRecords)
{
    RecordWriter out;
    out.begin(RecordId::Sst);
    // The bytes count up modulo 256, so a lost or repeated byte at a split would show: the second
    // record has to start with 8224 % 256 = 32 and the last one has to end with 19999 % 256 = 31.
    for (std::size_t i = 0; i < 20000; ++i)
        out.u8(static_cast<std::uint8_t>(i));
    out.end();
    const auto records = writertest::parseRecords(out.bytes());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].id, 0x00FC);
    EXPECT_EQ(records[1].id, 0x003C);
    EXPECT_EQ(records[2].id, 0x003C);
    EXPECT_EQ(records[0].body.size(), 8224u);
    EXPECT_EQ(records[1].body.size(), 8224u);
    EXPECT_EQ(records[2].body.size(), 20000u - 2 * 8224u);
    EXPECT_EQ(records[1].body[0], static_cast<std::uint8_t>(8224));
    EXPECT_EQ(records[2].body.back(), static_cast<std::uint8_t>(19999));
}

TEST(ColumnWidths, StoredAsExcelDoesForArialTen)
{
    // The stored width is 256 units per character plus 182: 5 gives 1280 + 182 = 1462, and 8.43
    // gives 2340 after dropping the fraction. Width 0 still stores the 182.
    const std::vector<std::pair<double, std::uint16_t>> cases = {{5, 1462},   {15, 4022},   {12, 3254},
                                                                 {50, 12982}, {8.43, 2340}, {0, 182}};
    for (const auto& [characters, stored] : cases)
        EXPECT_EQ(storedColumnWidth(characters), stored) << characters;
}

TEST(Numbers, IntegersInRangeBecomeRk)
{
    // An integer RK is the value shifted left by two with bit 1 set, so 1 becomes 4 + 2 = 6. That
    // leaves 30 signed bits, from -536870912 to 536870911.
    EXPECT_EQ(rkInteger(1), 0x00000006u);
    EXPECT_EQ(rkInteger(0), 0x00000002u);
    EXPECT_EQ(rkInteger(-1), 0xFFFFFFFEu);
    EXPECT_EQ(rkInteger(536870911), 0x7FFFFFFEu);
    EXPECT_EQ(rkInteger(-536870912), 0x80000002u);
    // Values just outside the range, fractions and NaN give no RK. NaN has to be turned away
    // before any conversion, since casting it to an integer is undefined in C++.
    EXPECT_FALSE(rkInteger(536870912));
    EXPECT_FALSE(rkInteger(-536870913));
    EXPECT_FALSE(rkInteger(2.5));
    EXPECT_FALSE(rkInteger(std::numeric_limits<double>::quiet_NaN()));
}
