// Every kind of cell record the reader understands, read back as a value and as display text.
#include "xlsbuilder.h"

#include "workbook/biff/sheetreader.h"
#include "workbook/xlsformat.h"

#include <bit>
#include <gtest/gtest.h>

using namespace readertest;
using workbook::CellValue;

namespace
{

// The order must follow the alternatives of CellValue, because kindOf() casts the variant's index
// straight to this enum.
enum Kind { Empty, Text, Number, Truth };

// One expected cell. `records` may be empty when the record of an earlier case already supplies
// the cell, as for the second half of MULRK. Rows and columns here count from 1 while cell()
// counts from 0, so cell(0, 1) is expected at 1, 2.
struct CellCase {
    const char* what;
    QByteArray records;
    int row, column; // from 1
    QString text;
    Kind kind;
};

// A FORMULA record with an empty expression: the last u16 is the expression length, 0. The reader
// therefore has only the stored 8-byte `result` to go by.
QByteArray formula(std::uint16_t row, std::uint16_t column, const QByteArray& result)
{
    return record(RecordId::Formula, cell(row, column) + result + u16(0) + u32(0) + u16(0));
}

// A non-number formula result: kind byte, value byte, and the 0xFFFF marker in bytes 6-7.
QByteArray special(std::uint8_t kind, std::uint8_t value = 0)
{
    // A TRUE result is 01 00 01 00 00 00 FF FF. Read as a double, the final FFFF would make it a
    // NaN, so the marker cannot be confused with a finite number.
    return u8(kind) + u8(0) + u8(value) + u8(0) + u16(0) + u16(0xFFFF);
}

// An RK value keeps the top 30 bits of a double and uses the two lowest bits as flags. This works
// only for numbers whose lower 34 bits are zero, such as 0.5, which gives 0x3FE00000; other bits
// would be lost or read as flags.
std::uint32_t rkOfDouble(double v)
{
    return static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(v) >> 32);
}

// All cases share one sheet, so no two may expect different content in the same cell, and their
// order matters: a STRING record belongs to the formula before it. In RK values bit 1 means
// integer and bit 0 means divided by 100, so (1234 << 2) | 3 reads as 12.34, and the MULRK values
// 30 and 34 read as 7 and 8.
std::vector<CellCase> cellCases()
{
    return {
        {"LABELSST", record(RecordId::LabelSst, cell(0, 0) + u32(1)), 1, 1, "Organización", Text},
        {"LABEL compressed", record(RecordId::Label, cell(0, 1) + compressedString("Año")), 1, 2, "Año",
         Text},
        {"LABEL UTF-16", record(RecordId::Label, cell(0, 2) + wideString("Ωmega €")), 1, 3, "Ωmega €", Text},
        {"RSTRING",
         record(RecordId::RString, cell(0, 3) + compressedString("rico") + u16(1) + u16(0) + u16(5)), 1, 4,
         "rico", Text},
        {"RK integer", record(RecordId::Rk, cell(1, 0) + u32((1u << 2) | 2)), 2, 1, "1", Number},
        {"RK negative integer",
         record(RecordId::Rk, cell(1, 1) + u32(static_cast<std::uint32_t>(-3 << 2) | 2)), 2, 2, "-3", Number},
        {"RK integer / 100", record(RecordId::Rk, cell(1, 2) + u32((1234u << 2) | 3)), 2, 3, "12.34", Number},
        {"RK double", record(RecordId::Rk, cell(1, 3) + u32(rkOfDouble(0.5))), 2, 4, "0.5", Number},
        {"MULRK first",
         record(RecordId::MulRk, cell(2, 0).left(4) + u16(15) + u32(30) + u16(15) + u32(34) + u16(2)), 3, 1,
         "7", Number},
        {"MULRK second", {}, 3, 2, "8", Number},
        {"NUMBER integral", record(RecordId::Number, cell(3, 0) + f64(42.0)), 4, 1, "42", Number},
        {"NUMBER half", record(RecordId::Number, cell(3, 1) + f64(0.5)), 4, 2, "0.5", Number},
        {"NUMBER 1e20", record(RecordId::Number, cell(3, 2) + f64(1e20)), 4, 3, "1E+20", Number},
        {"NUMBER identifier", record(RecordId::Number, cell(3, 3) + f64(85010112345.0)), 4, 4, "85010112345",
         Number},
        {"FORMULA number", formula(4, 0, f64(2.5)), 5, 1, "2.5", Number},
        {"FORMULA string",
         formula(4, 1, special(0)) + record(RecordId::String, compressedString("resultado")), 5, 2,
         "resultado", Text},
        {"FORMULA string after SHRFMLA",
         formula(4, 2, special(0)) + record(RecordId::ShrFmla, QByteArray(10, '\0')) +
             record(RecordId::String, wideString("compartida")),
         5, 3, "compartida", Text},
        {"FORMULA TRUE", formula(4, 3, special(1, 1)), 5, 4, "TRUE", Truth},
        {"FORMULA FALSE", formula(4, 4, special(1, 0)), 5, 5, "FALSE", Truth},
        {"FORMULA error", formula(4, 5, special(2, 0x07)), 5, 6, "#DIV/0!", Text},
        {"FORMULA empty", formula(4, 6, special(3)), 5, 7, "", Empty},
        {"FORMULA string without STRING", formula(5, 0, special(0)) + record(RecordId::Blank, cell(9, 9)), 6,
         1, "", Empty},
        {"BOOLERR TRUE", record(RecordId::BoolErr, cell(6, 0) + u8(1) + u8(0)), 7, 1, "TRUE", Truth},
        {"BOOLERR FALSE", record(RecordId::BoolErr, cell(6, 1) + u8(0) + u8(0)), 7, 2, "FALSE", Truth},
        {"BOOLERR #N/A", record(RecordId::BoolErr, cell(6, 2) + u8(0x2A) + u8(1)), 7, 3, "#N/A", Text},
        {"BOOLERR #REF!", record(RecordId::BoolErr, cell(6, 3) + u8(0x17) + u8(1)), 7, 4, "#REF!", Text},
        {"BLANK", record(RecordId::Blank, cell(7, 0)), 8, 1, "", Empty},
        {"MULBLANK", record(RecordId::MulBlank, cell(7, 1) + u16(15) + u16(3)), 8, 3, "", Empty},
        {"last row", record(RecordId::Number, cell(65535, 255) + f64(-1.25)), 65536, 256, "-1.25", Number},
    };
}

// Relies on Kind listing its values in the order of the variant's alternatives.
Kind kindOf(const CellValue& value)
{
    return static_cast<Kind>(value.index());
}

} // namespace

TEST(CellRecords, EachKindReadsAsItsValueAndText)
{
    QByteArray records;
    for (const CellCase& c : cellCases())
        records += c.records;
    // A cell beyond column IV cannot be shown: it is dropped, the rest of the sheet still read.
    records += record(RecordId::Number, cell(0, 300) + f64(1));
    // The LABELSST case uses index 1, which counts from 0 and so picks "Organización", the second
    // string.
    const auto book =
        workbook::readXls(compoundFile(workbookStream({{"Hoja1", records}}, sst({"Nombre", "Organización"}))))
            .value;
    const workbook::Worksheet& sheet = book->WorkSheets(1);
    for (const CellCase& c : cellCases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sheet.text(c.row, c.column), c.text);
        EXPECT_EQ(kindOf(sheet.value(c.row, c.column)), c.kind);
    }
}

// Calls the decoder directly at its limits. The integer form is a signed 30-bit number, from -2^29
// to 2^29 - 1, so 0x80000002 must keep its sign when the two flag bits are shifted out. Setting
// bit 0 on the RK form of 1234.5 divides it by 100; that result is rounded, hence EXPECT_DOUBLE_EQ
// there and exact comparison elsewhere.
TEST(CellRecords, RkNumbersDecodeAllFourForms)
{
    EXPECT_EQ(workbook::biff::rkNumber(0x00000002), 0.0);
    EXPECT_EQ(workbook::biff::rkNumber((536870911u << 2) | 2), 536870911.0); // largest 30-bit integer
    EXPECT_EQ(workbook::biff::rkNumber(0x80000002), -536870912.0);           // smallest
    EXPECT_DOUBLE_EQ(workbook::biff::rkNumber(rkOfDouble(1234.5) | 1), 12.345);
    EXPECT_EQ(workbook::biff::rkNumber(rkOfDouble(-0.75)), -0.75);
}
