// Workbooks written by the program's own writer read back value for value, protection included.
#include "workbook/xlsformat.h"

#include <gtest/gtest.h>

using workbook::CellValue;

TEST(WriterRoundTrip, ProtectedWorkbookReadsBackEveryValue)
{
    workbook::Workbook book;
    workbook::Worksheet& sheet = book.addSheet(QStringLiteral("Hoja1"));
    // 19 characters repeated 600 times make 11400, more than the 8224 bytes one record can hold
    // even at one byte each, so the text has to be split and joined again.
    const QString longText = QStringLiteral("Observación número ").repeated(600); // past one record
    // The identity number is digits given as text, beside real numbers that are whole, fractional
    // and negative.
    const std::vector<std::tuple<int, int, CellValue>> cells = {
        {1, 2, QStringLiteral("Modelo de Solicitud de Legalización")},
        {2, 5, 1.0},
        {3, 3, 2024.0},
        {7, 5, QStringLiteral("85020312345")},
        {7, 6, QStringLiteral("Ő€ ñandú")}, // needs UTF-16
        {8, 7, 0.5},
        {9, 1, -12.75},
        {40, 1, longText},
        {52, 7, QStringLiteral("¿fin?")},
    };
    for (const auto& [row, column, value] : cells)
        sheet.setCellValue(row, column, value);
    // Sheet and workbook are protected separately, and each is checked separately after reading.
    sheet.Protect(QStringLiteral("58302417"));
    book.Protect(QStringLiteral("58302417"));

    const auto read = workbook::readXls(workbook::writeXls(book)).value;
    // The single sheet is asserted before it is fetched by its number.
    ASSERT_EQ(read->sheetCount(), 1);
    const workbook::Worksheet& back = read->WorkSheets(1);
    EXPECT_EQ(back.name(), QStringLiteral("Hoja1"));
    for (const auto& [row, column, value] : cells)
        EXPECT_EQ(back.value(row, column), value) << row << "," << column;
    // A cell that was never set reads as the empty value.
    EXPECT_EQ(back.value(10, 1), CellValue());
    EXPECT_TRUE(back.ProtectContents());
    // The file carries a 16-bit verifier and not the password, so verifiers are what can be
    // compared.
    EXPECT_EQ(back.passwordVerifier(), workbook::passwordVerifier(QStringLiteral("58302417")));
    EXPECT_TRUE(read->ProtectStructure());
    EXPECT_EQ(read->passwordVerifier(), workbook::passwordVerifier(QStringLiteral("58302417")));

    // This is the same sheet as `back`, now open to change, so unprotecting it has to come after
    // the checks above.
    workbook::Worksheet& editable = read->WorkSheets(1);
    EXPECT_THROW(editable.Unprotect(QStringLiteral("87654321")), workbook::WorkbookError);
    editable.Unprotect(QStringLiteral("58302417"));
    EXPECT_FALSE(editable.ProtectContents());
}
