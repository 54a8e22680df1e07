// Which sheets the reader takes, in which order, and what it skips inside and after them.
#include "xlsbuilder.h"

#include "workbook/xlsformat.h"

#include <gtest/gtest.h>

using namespace readertest;

namespace
{

QByteArray number(std::uint16_t row, std::uint16_t column, double value)
{
    return record(RecordId::Number, cell(row, column) + f64(value));
}

} // namespace

TEST(Sheets, EveryWorksheetInListOrderHiddenIncludedChartsSkipped)
{
    const std::vector<Sheet> sheets = {
        {"Gráfico", number(0, 0, 9), 2}, // chart sheet
        {"Primera", number(0, 0, 1)},
        {"Oculta", number(0, 0, 2), 0, 1}, // hidden
        {"Muy oculta", number(0, 0, 3), 0, 2},
    };
    const auto book = workbook::readXls(compoundFile(workbookStream(sheets))).value;
    ASSERT_EQ(book->sheetCount(), 3);
    const QStringList expected = {"Primera", "Oculta", "Muy oculta"};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(book->WorkSheets(i).name(), expected[i - 1]);
        EXPECT_EQ(book->WorkSheets(i).text(1, 1), QString::number(i));
    }
}

TEST(Sheets, EmbeddedChartBlocksAreSkipped)
{
    // An embedded chart's substream sits inside the sheet; its records are not the sheet's cells,
    // and its EOF does not end the sheet.
    const QByteArray chart =
        bof(0x0020) + number(0, 0, 99) + bof(0x0020) + record(RecordId::Eof) + record(RecordId::Eof);
    const auto book =
        workbook::readXls(
            compoundFile(workbookStream({{"Hoja1", number(0, 1, 1) + chart + number(0, 2, 2)}})))
            .value;
    const workbook::Worksheet& sheet = book->WorkSheets(1);
    EXPECT_EQ(sheet.text(1, 1), QString());
    EXPECT_EQ(sheet.text(1, 2), "1");
    EXPECT_EQ(sheet.text(1, 3), "2");
}

TEST(Sheets, ZeroRecordsAndPaddingAfterTheLastEofAreIgnored)
{
    QByteArray stream = workbookStream({{"Hoja1", record(0, {}) + number(4, 4, 5)}});
    stream += QByteArray(5000, '\0'); // writers pad the stream to reach regular sectors
    const auto book = workbook::readXls(compoundFile(stream)).value;
    EXPECT_EQ(book->WorkSheets(1).text(5, 5), "5");
}

TEST(Sheets, WorkbookWithoutWorksheetsHasNoSheets)
{
    const auto book = workbook::readXls(compoundFile(workbookStream({{"Gráfico", {}, 2}}))).value;
    EXPECT_EQ(book->sheetCount(), 0);
    EXPECT_THROW(book->WorkSheets(1), workbook::WorkbookError);
}
