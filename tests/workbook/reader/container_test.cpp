// The compound file around the workbook stream: small and large streams, names, deep directories.
#include "xlsbuilder.h"

#include "workbook/ole/compoundreader.h"
#include "workbook/xlsformat.h"

#include <gtest/gtest.h>

using namespace readertest;
using workbook::ole::CompoundReader;

namespace
{

// A stream of exactly `size` bytes (at least 80) that starts with a distinctive pattern.
QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

} // namespace

TEST(CompoundFile, ReadsStreamsOnBothSidesOfTheMiniStreamCutoff)
{
    // Below 4096 bytes a stream lives in 64-byte mini sectors; from 4096 on in 512-byte sectors.
    // 7.5 MB needs more FAT sectors than the header's 109 slots, so the DIFAT chain is read too.
    for (const qsizetype size : {qsizetype{0}, qsizetype{100}, qsizetype{4095}, qsizetype{4096},
                                 qsizetype{70001}, qsizetype{7'500'000}}) {
        SCOPED_TRACE(size);
        const QByteArray stream = patterned(size);
        const CompoundReader reader(
            compoundFile({{QStringLiteral("Otro"), patterned(300)}, {QStringLiteral("Workbook"), stream}}));
        const std::optional<QByteArray> read = reader.readStream(QStringLiteral("Workbook"));
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(*read == stream);
        EXPECT_EQ(reader.readStream(QStringLiteral("Otro")), patterned(300));
    }
}

TEST(CompoundFile, StreamNamesCompareWithoutCase)
{
    const QByteArray stream =
        workbookStream({{"Hoja1", record(RecordId::Label, cell(0, 0) + compressedString("sí"))}});
    const auto book =
        workbook::readXls(compoundFile({{QStringLiteral("\x05SummaryInformation"), patterned(200)},
                                        {QStringLiteral("WORKBOOK"), stream}}))
            .value;
    EXPECT_EQ(book->WorkSheets(1).text(1, 1), QStringLiteral("sí"));
}

TEST(CompoundFile, WorkbookIsPreferredOverBook)
{
    const QByteArray stream = workbookStream({{"Hoja1", {}}});
    const auto book = workbook::readXls(compoundFile({{QStringLiteral("Book"), QByteArray(100, 'x')},
                                                      {QStringLiteral("Workbook"), stream}}))
                          .value;
    EXPECT_EQ(book->sheetCount(), 1);
}

// A directory whose entries form one long chain of right siblings: a recursive walk of the tree
// overflows the stack here (libgsf does, at about 35,000 entries).
TEST(CompoundFile, DeepDirectoryTreeIsWalkedWithoutRecursion)
{
    const QByteArray stream = workbookStream({{"Hoja1", record(RecordId::Rk, cell(0, 0) + u32(6))}});
    const RawCompound raw = rawCompoundFile(stream, 50'000);
    const CompoundReader reader(raw.bytes);
    EXPECT_EQ(reader.streamNames().size(), 50'001);
    EXPECT_EQ(workbook::readXls(raw.bytes).value->WorkSheets(1).text(1, 1), "1");
}
