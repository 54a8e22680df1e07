// The shared-string table across CONTINUE records: split characters, formatting runs, phonetic blocks.
#include "xlsbuilder.h"

#include "workbook/biff/sstreader.h"
#include "workbook/spreadsheet.h"

#include <gtest/gtest.h>

using namespace readertest;
using workbook::biff::RecordBody;

namespace
{

// Reads a table from the bodies of an SST and its CONTINUE records.
std::vector<QString> readTable(const std::vector<QByteArray>& bodies)
{
    std::vector<RecordBody> fragments;
    for (const QByteArray& body : bodies)
        fragments.emplace_back(workbook::ByteSpan(body), 0x00FC, 0);
    return workbook::biff::readSharedStringTable(std::move(fragments));
}

QByteArray utf16(const QString& text)
{
    QByteArray out;
    for (const QChar c : text)
        out += u16(c.unicode());
    return out;
}

QByteArray counts(std::uint32_t unique)
{
    return u32(unique) + u32(unique);
}

} // namespace

TEST(SharedStrings, SplitStringChangesEncodingAfterFlagByte)
{
    // "Legal" compressed in the SST; the rest continues as UTF-16 after a flag byte of 1.
    const QByteArray sst = counts(2) + u16(9) + u8(0) + "Legal";
    const QByteArray cont1 =
        u8(1) + utf16(QStringLiteral("ΩΨ€ñ")) + u16(4) + u8(1) + utf16(QStringLiteral("Ωb"));
    // ...and the second string goes back to one byte per character.
    const QByteArray cont2 = u8(0) + QByteArray("cd");
    EXPECT_EQ(readTable({sst, cont1, cont2}),
              (std::vector<QString>{QStringLiteral("LegalΩΨ€ñ"), QStringLiteral("Ωbcd")}));
}

TEST(SharedStrings, StringStartingAContinueHasNoFlagByte)
{
    const QByteArray sst = counts(2) + compressedString("uno");
    const QByteArray cont = wideString(QStringLiteral("dós"));
    EXPECT_EQ(readTable({sst, cont}), (std::vector<QString>{"uno", QStringLiteral("dós")}));
}

TEST(SharedStrings, RichTextRunsAndPhoneticBlocksAreSkippedEvenWhenSplit)
{
    // flags 0x0C: two formatting runs (8 bytes) and a phonetic block of 10 bytes follow the characters.
    const QByteArray rich = u16(4) + u8(0x0C) + u16(2) + u32(10) + "rico";
    const QByteArray runs = u16(0) + u16(5) + u16(2) + u16(6);
    const QByteArray phonetic(10, '\x01');
    // The runs break after 3 bytes and the phonetic block after 4: the data goes on without a flag byte.
    const QByteArray sst = counts(3) + rich + runs.left(3);
    const QByteArray cont1 = runs.mid(3) + phonetic.left(4);
    const QByteArray cont2 =
        phonetic.mid(4) + compressedString("después") + u16(2) + u8(0x08) + u16(1) + "ab" + u32(0);
    EXPECT_EQ(readTable({sst, cont1, cont2}),
              (std::vector<QString>{"rico", QStringLiteral("después"), "ab"}));
}

TEST(SharedStrings, CompressedCharactersAreLatin1NotTheCodePage)
{
    // 0x80 is the euro sign in Windows-1252 but U+0080 as the low byte of a UTF-16 unit.
    const QByteArray sst = counts(1) + u16(3) + u8(0) + QByteArray("\xF1\x80\xBF", 3);
    EXPECT_EQ(readTable({sst}), (std::vector<QString>{QString(QChar(0xF1)) + QChar(0x80) + QChar(0xBF)}));
}

TEST(SharedStrings, OverstatedCountEndsWithTheRecords)
{
    EXPECT_EQ(readTable({counts(0xFFFFFFFF) + compressedString("a") + compressedString("b")}),
              (std::vector<QString>{"a", "b"}));
}

TEST(SharedStrings, StringRunningPastTheRecordsIsAnError)
{
    const std::vector<std::vector<QByteArray>> damaged = {
        {counts(1) + u16(50) + u8(0) + "short"},            // characters missing
        {counts(1) + u16(2) + u8(0x04) + u32(1000) + "ab"}, // phonetic block missing
        {counts(1) + u16(2) + u8(1) + "a"},                 // half a UTF-16 unit, then nothing
        {counts(1) + u16(2)},                               // header cut
    };
    for (const auto& bodies : damaged)
        EXPECT_THROW(readTable(bodies), workbook::WorkbookError);
}
