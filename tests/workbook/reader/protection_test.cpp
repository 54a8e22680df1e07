// Reading sheet and workbook protection, and what Unprotect then accepts.
#include "xlsbuilder.h"

#include "workbook/xlsformat.h"

#include <gtest/gtest.h>

using namespace readertest;
using workbook::passwordVerifier;

namespace
{

// The verifier is the one expected after reading, which is 0 whenever the sheet does not count as
// protected, even if a PASSWORD record is present.
struct ProtectionCase {
    const char* what;
    QByteArray sheetRecords;
    bool isProtected;
    std::uint16_t verifier;
};

// Wraps the records in a one-sheet workbook, with `globals` going to the workbook's own part of
// the stream. Each call parses afresh, so lifting protection in one block cannot affect another.
std::unique_ptr<workbook::Workbook> readSheet(const QByteArray& records, const QByteArray& globals = {})
{
    return workbook::readXls(compoundFile(workbookStream({{"Hoja1", records}}, {}, globals))).value;
}

} // namespace

TEST(Protection, SheetIsProtectedIffItsProtectRecordIsNonZero)
{
    const std::uint16_t v = passwordVerifier(QStringLiteral("58302417"));
    // The chart has its own BOF and EOF, so its PROTECT belongs to the chart and must not lock the
    // sheet around it.
    const QByteArray chartWithProtect = bof(0x0020) + protect(true) + record(RecordId::Eof);
    // The value 0x0100 has a zero low byte, so it catches a reader that looks at one byte or
    // compares with 1. The two cases after it show that a password counts only beside a non-zero
    // PROTECT.
    const std::vector<ProtectionCase> cases = {
        {"no records", {}, false, 0},
        {"PROTECT 1 and PASSWORD", protect(true) + password(v), true, v},
        {"PROTECT 1 without PASSWORD", protect(true), true, 0},
        {"PROTECT with another non-zero value", record(RecordId::Protect, u16(0x0100)), true, 0},
        {"PROTECT 0 with PASSWORD", protect(false) + password(v), false, 0},
        {"PASSWORD alone", password(v), false, 0},
        {"PROTECT only inside an embedded chart", chartWithProtect, false, 0},
    };
    for (const ProtectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto book = readSheet(c.sheetRecords);
        EXPECT_EQ(book->WorkSheets(1).ProtectContents(), c.isProtected);
        EXPECT_EQ(book->WorkSheets(1).passwordVerifier(), c.verifier);
    }
}

TEST(Protection, UnprotectChecksTheStoredVerifier)
{
    const QByteArray withPassword = protect(true) + password(passwordVerifier(QStringLiteral("58302417")));
    {
        auto book = readSheet(withPassword);
        EXPECT_THROW(book->WorkSheets(1).Unprotect(QStringLiteral("12345678")), workbook::WorkbookError);
        EXPECT_THROW(book->WorkSheets(1).Unprotect(QString()), workbook::WorkbookError);
        // Checked after both refusals: a failed attempt must leave the protection in place for the
        // right password to lift.
        EXPECT_TRUE(book->WorkSheets(1).ProtectContents());
        book->WorkSheets(1).Unprotect(QStringLiteral("58302417"));
        EXPECT_FALSE(book->WorkSheets(1).ProtectContents());
    }
    {
        // Without a password any argument lifts the protection, as in the spreadsheet.
        auto book = readSheet(protect(true));
        EXPECT_NO_THROW(book->WorkSheets(1).Unprotect(QStringLiteral("cualquiera")));
        EXPECT_FALSE(book->WorkSheets(1).ProtectContents());
    }
}

TEST(Protection, WorkbookProtectionComesFromTheGlobals)
{
    const std::uint16_t v = passwordVerifier(QStringLiteral("58302417"));
    // WINDOWPROTECT comes first with 0, so a reader that took it for PROTECT would find the
    // structure unprotected.
    const auto locked = readSheet({}, record(RecordId::WindowProtect, u16(0)) + protect(true) + password(v));
    EXPECT_TRUE(locked->ProtectStructure());
    EXPECT_EQ(locked->passwordVerifier(), v);
    EXPECT_FALSE(locked->WorkSheets(1).ProtectContents()); // the sheet has its own records

    // The reverse case: the sheet is locked and the workbook is not, so neither state may leak
    // into the other. The workbook's PASSWORD is ignored because its PROTECT is 0.
    const auto open = readSheet(protect(true), protect(false) + password(v));
    EXPECT_FALSE(open->ProtectStructure());
    EXPECT_EQ(open->passwordVerifier(), 0);
    EXPECT_TRUE(open->WorkSheets(1).ProtectContents());
}
