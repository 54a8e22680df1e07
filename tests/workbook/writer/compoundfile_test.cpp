// The compound-file container: header fields, the one Workbook stream in regular sectors or in the
// mini stream, read back by the program's reader and by libgsf.
#include "biffbytes.h"
#include "formfixture.h"
#include "workbook/biff/workbookstream.h"
#include "workbook/gsfcompound.h"
#include "workbook/ole/compoundformat.h"
#include "workbook/ole/compoundreader.h"
#include "workbook/ole/compoundwriter.h"
#include "workbook/workbookerror.h"
#include "workbook/xlsformat.h"

#include <gtest/gtest.h>

using namespace workbook;
using namespace writertest;

namespace
{

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;

Bytes patterned(std::size_t size)
{
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return data;
}

} // namespace

TEST(CompoundFile, VersionThreeHeader)
{
    const Bytes file = toBytes(ole::writeCompoundFile(QStringLiteral("Workbook"), patterned(5000)));
    ASSERT_GE(file.size(), 512u);
    const Bytes signature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), signature);
    EXPECT_EQ(le16(file, 0x18), 0x003E); // minor version
    EXPECT_EQ(le16(file, 0x1A), 0x0003); // major version 3
    EXPECT_EQ(le16(file, 0x1C), 0xFFFE); // little endian
    EXPECT_EQ(le16(file, 0x1E), 9);      // 512-byte sectors
    EXPECT_EQ(le16(file, 0x20), 6);      // 64-byte mini sectors
    EXPECT_EQ(le32(file, 0x38), 4096u);  // mini-stream cutoff
    EXPECT_EQ(file.size() % 512, 0u);
}

TEST(CompoundFile, StreamSizesAroundTheMiniStreamCutoff)
{
    for (const std::size_t size : {std::size_t{4095}, std::size_t{4096}, std::size_t{70000}}) {
        const Bytes data = patterned(size);
        const Bytes file = toBytes(ole::writeCompoundFile(QStringLiteral("Workbook"), data));
        const auto streams = compoundStreams(file);
        ASSERT_EQ(streams.size(), 1u) << size;
        EXPECT_EQ(streams[0].name, "Workbook");
        EXPECT_EQ(streams[0].size, size);
        const bool inMiniStream = size < ole::kMiniStreamCutoff;
        EXPECT_EQ(le32(file, 0x3C) != kEndOfChain, inMiniStream) << "mini FAT for " << size;
        if (!inMiniStream) {
            EXPECT_EQ(streams[0].data, data) << size;
        }
    }
}

TEST(CompoundFile, SmallWorkbookIsPaddedIntoRegularSectors)
{
    Application app;
    Workbook& book = app.WorkBooks().Add(1);
    book.WorkSheets(1).Cells(1, 1).setValue("x");
    const Bytes stream = biff::workbookStream(book);
    ASSERT_LT(stream.size(), 4096u);

    const Bytes file = toBytes(writeXls(book));
    const auto streams = compoundStreams(file);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].size, 4096u);
    EXPECT_EQ(le32(file, 0x3C), kEndOfChain) << "no mini FAT";
    // header | 8 stream sectors | FAT | directory
    EXPECT_EQ(file.size(), 512u * 11);
    Bytes expected = stream;
    expected.resize(4096, 0);
    EXPECT_EQ(streams[0].data, expected);
}

TEST(CompoundFile, FullFormStreamIsStoredUnchanged)
{
    Application app;
    const Workbook& book = buildForm(app, sampleContent(30));
    const Bytes stream = biff::workbookStream(book);
    ASSERT_GE(stream.size(), 4096u);
    const auto streams = compoundStreams(toBytes(writeXls(book)));
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0].data, stream);
}

// Every size round the edges of the layout: an empty stream, one and several mini sectors, a mini
// stream over several regular sectors, the cutoff, the last size one FAT sector covers, and the
// last size the header's 109 FAT slots cover, then the DIFAT sectors beyond them, one of them
// needing a FAT sector of its own.
TEST(CompoundFile, EveryStreamSizeReadsBackByteForByte)
{
    constexpr std::size_t kOneFatSector = 512 * (128 - 2);           // the stream, the directory, the FAT
    constexpr std::size_t kHeaderFatSlots = 512 * (109 * 128 - 110); // 109 FAT sectors and the directory
    constexpr std::size_t kFatFullWithoutDifat = 512 * (110 * 128 - 111); // 110 FAT sectors, the directory
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{64},
                                   std::size_t{130}, std::size_t{1000}, std::size_t{4095}, std::size_t{4096},
                                   std::size_t{4097}, kOneFatSector, kOneFatSector + 1, kHeaderFatSlots,
                                   kHeaderFatSlots + 1, kFatFullWithoutDifat, std::size_t{16} << 20}) {
        SCOPED_TRACE(size);
        const Bytes data = patterned(size);
        const QByteArray expected(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(size));
        const QByteArray file = ole::writeCompoundFile(QStringLiteral("Workbook"), data);
        EXPECT_EQ(file.size() % 512, 0);

        const ole::CompoundReader reader(file);
        EXPECT_EQ(reader.streamNames(), QStringList{QStringLiteral("Workbook")});
        const std::optional<QByteArray> ours = reader.readStream(QStringLiteral("Workbook"));
        ASSERT_TRUE(ours.has_value());
        EXPECT_TRUE(*ours == expected) << "our reader, " << ours->size() << " bytes";

        const std::optional<QByteArray> theirs = gsfcheck::readWithGsf(file, QStringLiteral("Workbook"));
        ASSERT_TRUE(theirs.has_value()) << "libgsf cannot read the file";
        EXPECT_TRUE(*theirs == expected) << "libgsf, " << theirs->size() << " bytes";

        const Bytes bytes = toBytes(file);
        EXPECT_GE(le32(bytes, 0x2C) * 128u, bytes.size() / 512 - 1) << "the FAT covers every sector";
        EXPECT_EQ(le32(bytes, 0x3C) != kEndOfChain, size > 0 && size < 4096) << "mini FAT";
        EXPECT_EQ(le32(bytes, 0x48), size <= kHeaderFatSlots ? 0u : (le32(bytes, 0x2C) - 109 + 126) / 127)
            << "DIFAT sectors";
    }
}

TEST(CompoundFile, StreamNamesUpTo31Characters)
{
    const QString longest(31, QLatin1Char('n'));
    const ole::CompoundReader reader(ole::writeCompoundFile(longest, patterned(10)));
    EXPECT_EQ(reader.streamNames(), QStringList{longest});
    EXPECT_THROW(ole::writeCompoundFile(longest + QLatin1Char('n'), patterned(10)), WorkbookError);
}
