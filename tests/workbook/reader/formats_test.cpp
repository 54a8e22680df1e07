// What a sheet looks like, read back: fonts, alignment, lines, column widths and row heights,
// from the program's own form, from LibreOffice, and from records built by hand.
#include "xlsbuilder.h"

#include "workbook/requestformcells.h"
#include "workbook/xlsformat.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace readertest;
using workbook::CellFormat;

namespace
{

// Gives the standard format both for a cell the sheet lacks and for a cell with no format of its
// own, so the two compare equal in the tests below. The reference points either to the static
// object or into the sheet, so the sheet must outlive it.
const CellFormat& formatOf(const workbook::Worksheet& sheet, int row, int column)
{
    static const CellFormat standard;
    const auto it = sheet.cells().find({row, column});
    return it == sheet.cells().end() || !it->second.format ? standard : *it->second.format;
}

// The loop variable fills both the row number and the last digit of the identity number, so the
// three rows differ: k = 2 gives "2" and "85010112342".
workbook::RequestContent threePersons()
{
    workbook::RequestContent content;
    content.organisation = QStringLiteral("INSTITUTO POLITÉCNICO");
    content.packageNumber = 4;
    content.dateText = QStringLiteral("16 / 12 / 2026");
    content.requester = QStringLiteral("Marta Quintana");
    content.processor = QStringLiteral("Rolando Fuentes");
    for (int k = 1; k <= 3; ++k)
        content.personRows.push_back({QString::number(k), QStringLiteral("Ana"), QStringLiteral("Pérez"),
                                      QString(), QStringLiteral("8501011234%1").arg(k), QStringLiteral("1AB"),
                                      QStringLiteral("1")});
    content.remarkLines << QStringLiteral("1- Trae copia");
    return content;
}

} // namespace

TEST(ReadFormats, TheSavedFormReadsBackWithEveryFormatWidthAndHeight)
{
    workbook::Application app;
    // This reference is taken before Plantilla lays out the form and used after it, so the sheet
    // object has to stay in place in between.
    workbook::Worksheet& sheet = app.WorkBooks().Add(1).WorkSheets(1);
    workbook::Plantilla(app);
    workbook::fillRequest(sheet, threePersons());
    // The reader's result owns the workbook, and `back` only refers into it, so `read` must live
    // to the end of the test.
    const auto read = workbook::readXls(workbook::writeXls(app.WorkBooks()(1))).value;
    const workbook::Worksheet& back = read->WorkSheets(1);

    // Column 8 lies one past the seven columns whose widths are compared below. It is included so
    // that a format gained or lost beside the form also shows up.
    for (int row = 1; row <= 53; ++row) {
        for (int column = 1; column <= 8; ++column)
            EXPECT_EQ(formatOf(back, row, column), formatOf(sheet, row, column)) << row << "," << column;
    }
    // The file keeps a width in whole 1/256ths of a character, so a width may come back slightly
    // rounded. The tolerance of 0.01 is a little over two such steps.
    for (int column = 1; column <= 7; ++column)
        EXPECT_NEAR(*back.columnWidth(column), *sheet.columnWidth(column), 0.01) << column;
    EXPECT_FALSE(back.columnWidth(8).has_value());
    EXPECT_EQ(back.defaultColumnWidth(), 8);
    // Row heights are stored in twentieths of a point: 12.75 is exactly 255 of them, so an exact
    // comparison holds here, unlike for the widths.
    EXPECT_EQ(back.rowHeight(52), 12.75);
    EXPECT_EQ(back.defaultRowHeight(), 12.75);
    EXPECT_EQ(back.standardFont(), workbook::FontFormat());
    // A few cells as the clerk sees them: the bold title, the white marker, the medium frame.
    EXPECT_TRUE(formatOf(back, 1, 2).font.bold);
    EXPECT_EQ(formatOf(back, 2, 6).font.color, 0xFFFFFFu);
    // The borders are an array indexed by edge, and the scoped enum needs the cast to serve as an
    // index.
    EXPECT_EQ(formatOf(back, 39, 7).borders[static_cast<std::size_t>(workbook::EdgeIndex::Right)].weight,
              workbook::xlMedium);
    EXPECT_EQ(formatOf(back, 20, 3).borders[static_cast<std::size_t>(workbook::EdgeIndex::Left)].weight,
              workbook::xlThin);
}

TEST(ReadFormats, CellsShareTheFormatOfTheirRecordUntilOneIsChanged)
{
    workbook::Application app;
    app.WorkBooks().Add(1);
    workbook::Plantilla(app);
    const auto read = workbook::readXls(workbook::writeXls(app.WorkBooks()(1))).value;
    workbook::Worksheet& back = read->WorkSheets(1);
    const auto& cells = back.cells();
    // Compares the pointers, not the formats: both cells must hold the very same object, or the
    // change below would prove nothing about sharing.
    ASSERT_EQ(cells.at({20, 3}).format.get(), cells.at({21, 3}).format.get());
    // Asking for a format to change must first give the cell its own copy. Without that, the bold
    // set on row 20 would appear on row 21 too.
    back.formatAt(20, 3).font.bold = true;
    EXPECT_TRUE(formatOf(back, 20, 3).font.bold);
    EXPECT_FALSE(formatOf(back, 21, 3).font.bold);
}

TEST(ReadFormats, LibreOfficeRequestKeepsItsFontsAndWidths)
{
    QFile file(QStringLiteral(OSTREVIA_TEST_DATA "/workbook/data/foreign/lo_request3_protected.xls"));
    // Stops here if the file is absent, since the checks below need its contents.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto read = workbook::readXls(file.readAll()).value;
    const workbook::Worksheet& sheet = read->WorkSheets(1);
    EXPECT_EQ(sheet.standardFont().name, QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(formatOf(sheet, 1, 2).font.bold);
    EXPECT_FALSE(formatOf(sheet, 7, 2).font.bold);
    // An assertion rather than an expectation, because the next line dereferences the width.
    ASSERT_TRUE(sheet.columnWidth(6).has_value());
    EXPECT_GT(*sheet.columnWidth(6), *sheet.columnWidth(1)); // "Tipos de documentos" is the wide one
}

// Hand-made records: what each one gives the sheet.
TEST(ReadFormats, RecordsOfFormatsWidthsAndHeights)
{
    // Fonts 0-3 and 5 (there is no font 4): font 5 is a red bold Courier 12 through a palette
    // that makes index 10 red. XF 0-15 are plain; XF 16 uses font 5, centred, a medium top line
    // and a dashed left line.
    const QByteArray font = u16(200) + u16(0) + u16(0x7FFF) + u16(400) + u16(0) + u8(0) + u8(0) + u8(0) +
                            u8(0) + u8(5) + u8(0) + QByteArray("Arial");
    // Height 240 is in twentieths of a point, so 12 points; then come colour index 10 and weight
    // 700, which is bold. The 7 near the end is the length of the name.
    const QByteArray courier = u16(240) + u16(0) + u16(10) + u16(700) + u16(0) + u8(0) + u8(0) + u8(0) +
                               u8(0) + u8(7) + u8(0) + QByteArray("Courier");
    QByteArray globals;
    for (int i = 0; i < 4; ++i)
        globals += record(RecordId::Font, font);
    globals += record(RecordId::Font, courier);
    const QByteArray plainXf = u16(0) + u16(0) + u16(0) + u8(0) + u8(0) + u16(0) + u32(0) + u32(0) + u16(0);
    // Sixteen plain records make the next one XF 16 and leave XF 15 as the default cell format,
    // which the column and blank records below refer to.
    for (int i = 0; i < 16; ++i)
        globals += record(RecordId::Xf, plainXf);
    // The alignment byte 2 is centred. In 0x0203 each line takes four bits from the lowest up,
    // left, right, top, bottom: 3 is a dashed left line, 0 no right line, 2 a medium top line.
    globals += record(RecordId::Xf,
                      u16(5) + u16(0) + u16(0) + u8(2) + u8(0) + u16(0) + u32(0x0203) + u32(0) + u16(0));
    // Palette entries start at colour index 8, so the third one is index 10, the colour Courier
    // asks for.
    globals += record(RecordId::Palette, u16(3) + u32(0) + u32(0) + u32(0x0000FF)); // index 10: red

    // Rows and columns count from 0 in these records and from 1 in the sheet: ROW 1 is checked
    // below as row 2. Heights are twentieths of a point, so 300 gives 15 and 600 gives 30. In the
    // row flags 0x20 hides the row, and the top bit of 0x80FF marks a default height.
    const QByteArray sheetRecords =
        record(RecordId::DefColWidth, u16(10)) + record(RecordId::DefaultRowHeight, u16(0) + u16(300)) +
        record(RecordId::ColInfo, u16(1) + u16(2) + u16(3000) + u16(15) + u16(0) + u16(0)) + // B:C
        record(RecordId::ColInfo, u16(4) + u16(4) + u16(3000) + u16(15) + u16(1) + u16(0)) + // E hidden
        record(RecordId::Row, u16(1) + u16(0) + u16(3) + u16(600) + u16(0) + u16(0) + u32(0x0140)) + // 30 pt
        record(RecordId::Row, u16(2) + u16(0) + u16(3) + u16(255) + u16(0) + u16(0) + u32(0x0160)) + // hidden
        record(RecordId::Row, u16(3) + u16(0) + u16(3) + u16(0x80FF) + u16(0) + u16(0) + u32(0x0100)) +
        record(RecordId::Label, u16(0) + u16(0) + u16(16) + compressedString("Título")) +
        record(RecordId::MulBlank, u16(5) + u16(1) + u16(16) + u16(15) + u16(16) + u16(3)) +
        record(RecordId::Blank, u16(6) + u16(0) + u16(15));
    const auto read =
        workbook::readXls(compoundFile(workbookStream({{"Hoja1", sheetRecords}}, {}, globals))).value;
    const workbook::Worksheet& sheet = read->WorkSheets(1);

    CellFormat expected;
    // Red sits in the low byte of the colour, so 0x0000FF is red and not blue.
    expected.font = {QStringLiteral("Courier"), 12, true, 0x0000FFu};
    expected.horizontalAlignment = workbook::xlHAlignCenter;
    // A medium line is a continuous style with a heavier weight, while the dashed one below is a
    // style of its own at thin weight.
    expected.borders[static_cast<std::size_t>(workbook::EdgeIndex::Top)] = {workbook::xlContinuous,
                                                                            workbook::xlMedium};
    expected.borders[static_cast<std::size_t>(workbook::EdgeIndex::Left)] = {workbook::xlDash,
                                                                             workbook::xlThin};
    EXPECT_EQ(formatOf(sheet, 1, 1), expected);
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("Título"));
    EXPECT_EQ(formatOf(sheet, 6, 2), expected); // MULBLANK: XF 16, 15, 16 from B6
    EXPECT_EQ(sheet.cells().count({6, 3}), 0u); // a blank in the default format is not kept
    // The dropped blank in column 3 must still use up its XF, or this cell would get the wrong
    // one.
    EXPECT_EQ(formatOf(sheet, 6, 4), expected);
    EXPECT_EQ(sheet.cells().count({7, 1}), 0u);

    EXPECT_EQ(sheet.defaultColumnWidth(), 10);
    // 3000/256 is 11.71875 characters including the cell's padding. Taking off 5 pixels of padding
    // at 7 pixels a digit leaves about 11.0045.
    EXPECT_NEAR(*sheet.columnWidth(2), 3000 / 256.0 - 5 / 7.0, 1e-9);
    EXPECT_EQ(sheet.columnWidth(3), sheet.columnWidth(2));
    // A hidden column reads as width 0, although its record also stores 3000.
    EXPECT_EQ(sheet.columnWidth(5), 0.0);
    // Column D lies between the two column records, so it has no width of its own and follows the
    // default.
    EXPECT_FALSE(sheet.columnWidth(4).has_value());
    EXPECT_EQ(sheet.defaultRowHeight(), 15);
    EXPECT_EQ(sheet.rowHeight(2), 30);
    // Hidden wins over the stored height of 255, which would be 12.75 points.
    EXPECT_EQ(sheet.rowHeight(3), 0);
    EXPECT_FALSE(sheet.rowHeight(4).has_value()); // the default-height flag
}
