// A workbook read for a list of persons: each value with its cell's number format, the workbook's
// own format codes and date system, the merged ranges of every worksheet.
#include "xlsbuilder.h"

#include "workbook/xlsformat.h"

#include <array>
#include <gtest/gtest.h>

using namespace readertest;

namespace
{

// An XF record of the number format `format` (the font, alignment and lines left at zero).
QByteArray xf(std::uint16_t format)
{
    return record(RecordId::Xf, u16(0) + u16(format) + QByteArray(16, '\0'));
}

// A cell's row, column (from 0) and XF.
QByteArray at(std::uint16_t row, std::uint16_t column, std::uint16_t xfIndex)
{
    return u16(row) + u16(column) + u16(xfIndex);
}

QByteArray mergedCells(const std::vector<std::array<std::uint16_t, 4>>& ranges, std::uint16_t count)
{
    QByteArray body = u16(count);
    for (const auto& [firstRow, lastRow, firstColumn, lastColumn] : ranges)
        body += u16(firstRow) + u16(lastRow) + u16(firstColumn) + u16(lastColumn);
    return record(RecordId::MergedCells, body);
}

QByteArray workbookWith(const QByteArray& sheetRecords)
{
    // XF 0 in the general format, XF 1 in the workbook's format 164, XF 2 in the built-in 14.
    const QByteArray globals =
        record(RecordId::DateMode, u16(1)) +
        record(RecordId::Format, u16(164) + compressedString(QStringLiteral("dd/mm/yyyy"))) + xf(0) +
        xf(164) + xf(14);
    return compoundFile(workbookStream({{QStringLiteral("Lista"), sheetRecords}}, {}, globals));
}

} // namespace

TEST(ListCells, ValuesWithTheirNumberFormatsAndMergedRanges)
{
    const QByteArray sheet = record(RecordId::Number, at(0, 0, 1) + f64(34758)) +
                             record(RecordId::Number, at(0, 1, 2) + f64(1)) +
                             record(RecordId::Number, at(1, 0, 0) + f64(1010112345)) +
                             mergedCells({{0, 0, 2, 4}, {3, 6, 1, 1}}, 2) + mergedCells({{9, 9, 0, 0}}, 1);
    const workbook::ListWorkbook book = workbook::readXlsCells(workbookWith(sheet)).value;
    EXPECT_TRUE(book.dates1904);
    ASSERT_EQ(book.formatCodes.count(164), 1u);
    EXPECT_EQ(book.formatCodes.at(164), QStringLiteral("dd/mm/yyyy"));
    ASSERT_EQ(book.sheets.size(), 1u);
    const workbook::ListWorksheet& list = book.sheets.front();
    EXPECT_EQ(list.name, QStringLiteral("Lista"));
    ASSERT_EQ(list.cells.size(), 3u);
    EXPECT_EQ(list.cells.at({1, 1}).numberFormat, 164);
    EXPECT_EQ(list.cells.at({1, 2}).numberFormat, 14);
    EXPECT_EQ(list.cells.at({2, 1}).numberFormat, 0);
    EXPECT_EQ(workbook::displayText(list.cells.at({2, 1}).value), QStringLiteral("1010112345"));
    EXPECT_EQ(list.merged, (std::vector<workbook::CellRange>{{1, 3, 1, 5}, {4, 2, 7, 2}, {10, 1, 10, 1}}));
}

TEST(ListCells, MergedCellsCountingMoreRangesThanTheRecordHoldsAreRefused)
{
    const QByteArray sheet = mergedCells({{0, 0, 0, 1}}, 3);
    EXPECT_EQ(workbook::readXlsCells(workbookWith(sheet)).kind(), reference::FailureKind::NotAWorkbook);
}
