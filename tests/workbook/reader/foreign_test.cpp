// Workbooks saved by other programs (LibreOffice, xlwt, Apache POI, Gnumeric): cells, protection and
// decryption with the default password.
#include "workbook/xlsformat.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using workbook::passwordVerifier;

namespace
{

// OSTREVIA_TEST_DATA must be a string literal defined by the build, since it is joined to the path
// at compile time.
const QString kForeignFolder = QStringLiteral(OSTREVIA_TEST_DATA "/workbook/data/foreign/");

// A file that cannot be opened gives empty bytes, which readXls() refuses as no compound document,
// so a missing fixture appears as a read failure in the test that uses it.
QByteArray fixture(const QString& name)
{
    QFile file(kForeignFolder + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// What one fixture must report. Protection and password are separate: a sheet or workbook can be
// protected with no password at all, and then its password is empty here.
struct ForeignCase {
    const char* file;
    bool sheetProtected;
    QString sheetPassword; // empty: none
    bool workbookProtected;
    QString workbookPassword;
};

// The three-person request every fixture holds: (row, column, text).
const std::vector<std::tuple<int, int, QString>> kRequest3 = {
    {2, 3, "Instituto politécnico de Valdemora"},
    {2, 5, "0"},
    {3, 6, "14 / 03 / 2024"},
    {7, 1, "1"},
    {7, 5, "85020312345"},
    {7, 6, "2AB,1CD"},
    {8, 3, "Ferrán"},
    {8, 6, " Sin  Documentos "},
    {9, 1, "Fam"},
    {9, 4, "Peñalver"},
    {9, 7, "1"},
    {10, 2, ""},
    {39, 7, "4"},
    {40, 1, "1- Trae fotocopia del título"},
    {41, 1, "Fam- Acude la madre con poder notarial"},
    {50, 6, "Rosalía Etxeberri Campos"},
    {51, 1, "Anselmo Quiroga Lafuente"},
};

} // namespace

class ForeignWorkbooks : public ::testing::Test
{
  protected:
    // The fixtures are committed with the tests: without them the test fails, it does not pass
    // unseen.
    void SetUp() override
    {
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so a missing folder
        // gives this one message and not an error for each fixture.
        ASSERT_TRUE(QDir(kForeignFolder).exists())
            << "the foreign fixtures are missing: " << kForeignFolder.toStdString();
    }
};

// Runs the same request, saved by different programs, through the same checks, so a difference
// between fixtures points at the way that program writes its records.
TEST_F(ForeignWorkbooks, RequestCellsAndProtectionReadBack)
{
    // `ours` is the password tried on every sheet below, and `other` stands for a sheet that was
    // locked with a different one.
    const QString ours = QStringLiteral("58302417"), other = QStringLiteral("11112222");
    const std::vector<ForeignCase> cases = {
        {"lo_request3_protected.xls", true, ours, true, ours}, // standard RC4
        {"lo_request3_otherpassword.xls", true, other, true, other},
        {"lo_request3_unprotected.xls", false, {}, false, {}},
        {"lo_sheet_protected_nopassword.xls", true, {}, false, {}},
        {"lo_sheet_protected_only.xls", true, ours, false, {}},
        {"xlwt_request3_protected.xls", true, ours, true, {}},
        {"xlwt_request3_otherpassword.xls", true, other, true, {}},
        {"xlwt_unprotected.xls", false, {}, false, {}},
        {"poi_cryptoapi.xls", true, ours, false, {}}, // RC4 CryptoAPI
    };
    for (const ForeignCase& c : cases) {
        SCOPED_TRACE(c.file);
        const auto book = workbook::readXls(fixture(QLatin1String(c.file))).value;
        // A non-const reference, because Unprotect() is called on the sheet at the end of the
        // loop.
        workbook::Worksheet& sheet = book->WorkSheets(1);
        for (const auto& [row, column, text] : kRequest3)
            EXPECT_EQ(sheet.text(row, column), text) << row << "," << column;
        EXPECT_EQ(sheet.ProtectContents(), c.sheetProtected);
        // The file keeps only a short verifier and not the password, so verifiers are compared.
        // For an empty password both sides must agree on the value that means none.
        EXPECT_EQ(sheet.passwordVerifier(), passwordVerifier(c.sheetPassword));
        EXPECT_EQ(book->ProtectStructure(), c.workbookProtected);
        EXPECT_EQ(book->passwordVerifier(), passwordVerifier(c.workbookPassword));
        // Only a sheet locked with a different password may refuse. Sheets without a password, or
        // without protection, must accept the call even though a password is given.
        if (c.sheetPassword == other)
            EXPECT_THROW(sheet.Unprotect(ours), workbook::WorkbookError);
        else
            EXPECT_NO_THROW(sheet.Unprotect(ours));
    }
}

// Checks display text for typed cells: numbers, formula results and truth values, which appear as
// TRUE and FALSE.
TEST_F(ForeignWorkbooks, NumbersFormulasAndTruthValues)
{
    const auto book = workbook::readXls(fixture(QStringLiteral("lo_numbers.xls"))).value;
    const workbook::Worksheet& sheet = book->WorkSheets(1);
    const std::vector<std::tuple<int, int, QString>> cells = {
        {3, 3, "23"},    {7, 5, "85020312345"}, {8, 7, "0"},   {39, 7, "4"},
        {44, 2, "2.5"},  {44, 3, "12.34"},      {44, 4, "-7"}, {45, 2, "Marisela Quintana"},
        {45, 3, "TRUE"}, {45, 4, "FALSE"},
    };
    for (const auto& [row, column, text] : cells)
        EXPECT_EQ(sheet.text(row, column), text) << row << "," << column;
    // std::get throws if the cell holds another alternative, so this checks that the value is
    // stored as a number as well as its size.
    EXPECT_EQ(std::get<double>(sheet.value(44, 5)), 1e20);
    // Eleven digits exceed 32 bits but stay far below 2^53, so the double holds the identifier
    // exactly and == is justified.
    EXPECT_EQ(std::get<double>(sheet.value(7, 5)), 85020312345.0);
}

TEST_F(ForeignWorkbooks, LongStringsSplitOverContinueRecords)
{
    const auto book = workbook::readXls(fixture(QStringLiteral("lo_long_accented.xls"))).value;
    const workbook::Worksheet& sheet = book->WorkSheets(1);
    // 16 characters * 600 + 3 = 9603. Even at one byte each that is more than the 8224 bytes a
    // BIFF8 record can hold, so the string has to continue in another record.
    EXPECT_EQ(sheet.text(40, 1), QStringLiteral("1- ") + QStringLiteral("Añoranza ¿útil? ").repeated(600));
    // Ő and € lie outside Latin-1, so this string needs two bytes per character: (9 * 700 + 3) * 2
    // = 12606 bytes, again more than one record.
    EXPECT_EQ(sheet.text(41, 1), QStringLiteral("2- ") + QStringLiteral("Ő€ ñandú ").repeated(700));
    EXPECT_EQ(sheet.text(42, 1), QStringLiteral("3- ¿Qué pasó? Ya está."));
    EXPECT_EQ(sheet.text(2, 3), QStringLiteral("Consejería de Educación y Ciencia"));
    EXPECT_EQ(sheet.text(36, 2), QStringLiteral("Íñigo30"));
    // A miscounted byte at a split would shift the strings stored after it, so a long run of short
    // numbered strings shows whether the reader stayed in step.
    for (int row = 1; row <= 400; ++row)
        ASSERT_EQ(sheet.text(row, 8), QStringLiteral("Dato %1 ñ¿á").arg(row));
}

// Here the whole message is compared, not a fragment, so rewording either text in the reader means
// changing it here too.
TEST_F(ForeignWorkbooks, UnreadableFilesSayWhy)
{
    const struct {
        const char* file;
        reference::FailureKind kind;
        QString message;
    } cases[] = {
        {"poi_realpassword.xls", reference::FailureKind::Encrypted,
         QStringLiteral("The workbook is encrypted with a password")},
        {"gnumeric_biff5.xls", reference::FailureKind::NotAWorkbook,
         QStringLiteral("The file is an Excel 5.0/95 workbook, which cannot be read")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto read = workbook::readXls(fixture(QLatin1String(c.file)));
        EXPECT_EQ(read.kind(), c.kind);
        EXPECT_EQ(read.message(), c.message);
        // On failure the result carries no workbook, so callers can test the pointer as well as
        // the kind.
        EXPECT_EQ(read.value, nullptr);
    }
}
