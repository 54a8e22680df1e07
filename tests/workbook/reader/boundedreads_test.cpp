// Reads that would run past the end of a buffer: the checked byte window every reader goes through,
// the inputs fuzzing found, and every structure sector of a container cut short by the file's end.
#include "xlsbuilder.h"

#include "workbook/bytespan.h"
#include "workbook/ole/compoundreader.h"
#include "workbook/requestcodec.h"
#include "workbook/xlsformat.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace readertest;
using workbook::ByteSpan;
using workbook::WorkbookError;
using workbook::ole::CompoundReader;

namespace
{

constexpr std::size_t kHuge = std::numeric_limits<std::size_t>::max();

// The bytes in an allocation of exactly their size, so that the sanitizers see any read past them.
QByteArray exactCopy(const QByteArray& bytes)
{
    return QByteArray(bytes.constData(), bytes.size());
}

} // namespace

TEST(ByteSpan, ReadsInsideAndRefusesEveryReadThatRunsPastTheEnd)
{
    const QByteArray bytes("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A", 10);
    const ByteSpan span(bytes);
    EXPECT_EQ(span.u8(9), 0x0A);
    EXPECT_EQ(span.u16(8), 0x0A09);
    EXPECT_EQ(span.u32(6), 0x0A090807u);
    EXPECT_EQ(span.u64(2), 0x0A09080706050403ull);
    EXPECT_EQ(span.sub(3, 7).u8(6), 0x0A);
    EXPECT_EQ(span.from(10).size(), 0u);
    EXPECT_EQ(span.from(4).atMost(100).size(), 6u); // a block cut short by the end
    EXPECT_EQ(span.atMost(3).toByteArray(), QByteArray("\x01\x02\x03"));

    struct Outside {
        const char* what;
        std::function<void()> read;
    };
    const std::vector<Outside> outside = {
        {"u8 at the end", [&] { span.u8(10); }},
        {"u16 across the end", [&] { span.u16(9); }},
        {"u32 across the end", [&] { span.u32(7); }},
        {"u64 across the end", [&] { span.u64(3); }},
        {"u32 at an offset that wraps", [&] { span.u32(kHuge - 1); }},
        {"sub across the end", [&] { span.sub(8, 3); }},
        {"sub whose length wraps", [&] { span.sub(2, kHuge); }},
        {"from beyond the end", [&] { span.from(11); }},
        {"read past a sub-window", [&] { span.sub(0, 4).u8(4); }},
        {"read past a cut block", [&] { span.from(8).atMost(4).u16(1); }},
        {"empty window", [] { ByteSpan().u8(0); }},
    };
    for (const Outside& read : outside) {
        SCOPED_TRACE(read.what);
        EXPECT_THROW(read.read(), WorkbookError);
    }
}

// Every input kept from fuzzing ends in a WorkbookError, read whole or as a bare container, and
// opening it as a request refuses it as no workbook.
TEST(BoundedReads, FuzzFindingsEndInAnError)
{
    const QDir findings(QStringLiteral(OSTREVIA_TEST_DATA "/workbook/reader/data/fuzz-findings"));
    const QStringList names = findings.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(findings.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = exactCopy(file.readAll());
        EXPECT_EQ(workbook::readXls(bytes).kind(), reference::FailureKind::NotAWorkbook);
        EXPECT_THROW(CompoundReader{bytes}, WorkbookError);
        const workbook::RequestReading reading =
            workbook::readRequestBytes(bytes, QStringLiteral("12345678"));
        ASSERT_TRUE(reading.refusal);
        EXPECT_EQ(reading.refusal->reason, workbook::NotARequest::NotAWorkbook);
    }
}

// The file's last sector holds the DIFAT, a directory or a mini-FAT sector and is cut anywhere inside:
// the reader reads only what the file holds of it.
TEST(BoundedReads, StructureSectorCutShortByTheEndOfTheFile)
{
    // 7.5 MB of stream need more FAT sectors than the header's 109 slots: a DIFAT chain.
    QByteArray bigStream(7'500'000, '\0');
    for (qsizetype i = 0; i < bigStream.size(); i += 4096)
        bigStream[i] = static_cast<char>(i / 4096);
    const QByteArray big = compoundFile({{QStringLiteral("Workbook"), bigStream}});
    const QByteArray small = compoundFile(workbookStream({{"Hoja1", {}}}));
    ASSERT_NE(get32(big, 0x48), 0u) << "no DIFAT sector";
    ASSERT_NE(get32(small, 0x3C), 0xFFFFFFFEu) << "no mini-FAT sector";

    struct Structure {
        const char* what;
        const QByteArray& file;
        qsizetype headerField; // of the structure's first sector number
    };
    const std::vector<Structure> structures = {
        {"DIFAT", big, 0x44},
        {"directory", big, 0x30},
        {"directory of a small file", small, 0x30},
        {"mini FAT", small, 0x3C},
    };
    for (const Structure& structure : structures) {
        const qsizetype start =
            (static_cast<qsizetype>(get32(structure.file, structure.headerField)) + 1) * 512;
        for (qsizetype cut = start; cut <= start + 512; cut += 4) {
            SCOPED_TRACE(std::string(structure.what) + " cut at " + std::to_string(cut - start));
            const QByteArray truncated = exactCopy(structure.file.left(cut));
            try {
                const CompoundReader reader(truncated);
                for (const QString& name : reader.streamNames())
                    reader.readStream(name);
            } catch (const WorkbookError&) {
            }
        }
    }
}
