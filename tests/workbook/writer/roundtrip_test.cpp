// Written workbooks read back by the program's reader: the full form, values of every kind and
// strings long enough to continue across records.
#include "formfixture.h"
#include "workbook/protectionpassword.h"
#include "workbook/xlsformat.h"

#include <gtest/gtest.h>

using namespace workbook;

namespace
{

// Every cell with a non-empty text, as (row, column) -> text.
std::map<std::pair<int, int>, QString> texts(const Worksheet& sheet)
{
    std::map<std::pair<int, int>, QString> result;
    // Cells with a format but no text are dropped. Two sheets then compare equal by what they
    // show, even if one holds blank entries that the other lacks.
    for (const auto& [address, data] : sheet.cells()) {
        const QString text = displayText(data.value);
        if (!text.isEmpty())
            result[address] = text;
    }
    return result;
}

} // namespace

TEST(RoundTrip, FullFormReadsBackCellForCell)
{
    Application app;
    RequestContent content = writertest::sampleContent(30);
    // The eighth person stands in row 7 + 7 = 14. The Chinese character does not fit in one byte,
    // so the name has to be stored as UTF-16.
    content.personRows[7][1] = QStringLiteral("Ĉiuj 李 Ωmega");
    const Workbook& book = writertest::buildForm(app, content, protectionPassword());
    const std::unique_ptr<Workbook> read = readXls(writeXls(book)).value;

    ASSERT_EQ(read->sheetCount(), 1);
    Worksheet& sheet = read->WorkSheets(1);
    EXPECT_EQ(texts(sheet), texts(book.WorkSheets(1)));
    EXPECT_EQ(sheet.text(2, 5), QStringLiteral("1"));
    EXPECT_EQ(sheet.text(3, 3), QStringLiteral("45"));
    EXPECT_EQ(sheet.text(14, 2), QStringLiteral("Ĉiuj 李 Ωmega"));
    // Thirty persons fill rows 7 to 36, so row 37 must be empty for the list to end there.
    EXPECT_EQ(sheet.text(37, 2), QString()) << "a reader stops after the thirtieth person";

    EXPECT_TRUE(sheet.ProtectContents());
    EXPECT_EQ(sheet.passwordVerifier(), passwordVerifier(protectionPassword()));
    // The wrong password is tried first, while the sheet is still protected; after the right one
    // there would be nothing left to refuse.
    EXPECT_THROW(sheet.Unprotect(QStringLiteral("00000000")), WorkbookError);
    EXPECT_NO_THROW(sheet.Unprotect(protectionPassword()));
    EXPECT_TRUE(read->ProtectStructure());
    EXPECT_EQ(read->passwordVerifier(), passwordVerifier(protectionPassword()));
}

TEST(RoundTrip, ValuesOfEveryKindAndLongStrings)
{
    Workbook book;
    Worksheet& sheet = book.addSheet(QStringLiteral("Hoja1"));
    // The numbers include -2^29, the smallest signed 30-bit integer an RK record can hold, and
    // 2^29, one more than the largest. The long strings exceed the 8224 bytes a record's body may
    // have: 9000 characters at one byte, and 5000 at two bytes, which make 10000.
    const std::vector<CellValue> values = {
        CellValue(QStringLiteral("Cuño ¿sí? ¡ñ!")),
        CellValue(0.0),
        CellValue(-536870912.0),
        CellValue(536870912.0),
        CellValue(12345678901.0),
        CellValue(-0.125),
        CellValue(true),
        CellValue(false),
        CellValue(QString(9000, u'é')),          // compressed, continues
        CellValue(QString(5000, QChar(0x4E2D))), // UTF-16, continues
    };
    for (std::size_t i = 0; i < values.size(); ++i)
        sheet.setCellValue(static_cast<int>(i) + 1, 1, values[i]);
    sheet.Protect(QString());

    const std::unique_ptr<Workbook> read = readXls(writeXls(book)).value;
    Worksheet& back = read->WorkSheets(1);
    // Values are compared as displayed, so this checks that nothing visible is lost, not which
    // type the reader chooses.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(back.text(static_cast<int>(i) + 1, 1), displayText(values[i])) << "row " << i + 1;
    EXPECT_TRUE(back.ProtectContents());
    // An empty password still protects the sheet, but its verifier is 0. The book was not
    // protected and must not become so by protecting a sheet.
    EXPECT_EQ(back.passwordVerifier(), 0);
    EXPECT_FALSE(read->ProtectStructure());
}

TEST(RoundTrip, SeveralSheetsKeepTheirOrder)
{
    Workbook book;
    // The two texts stand in different cells, A1 and B2, so sheets read back in the wrong order
    // would give empty texts.
    book.addSheet(QStringLiteral("Primera")).Cells(1, 1).setValue("uno");
    book.addSheet(QStringLiteral("Segunda")).Cells(2, 2).setValue("dos");
    const std::unique_ptr<Workbook> read = readXls(writeXls(book)).value;
    ASSERT_EQ(read->sheetCount(), 2);
    EXPECT_EQ(read->WorkSheets(1).text(1, 1), QStringLiteral("uno"));
    EXPECT_EQ(read->WorkSheets(2).text(2, 2), QStringLiteral("dos"));
}
