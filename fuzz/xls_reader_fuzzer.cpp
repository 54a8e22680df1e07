// libFuzzer entry point: reads arbitrary bytes as an .xls file, then queries every sheet as the
// open command does (cell texts of the form, protection, unprotecting with the password).
#include "workbook/xlsformat.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const std::unique_ptr<workbook::Workbook> book = workbook::readXls(bytes);
        std::size_t characters = book->ProtectStructure() ? book->passwordVerifier() : 0;
        for (int index = 1; index <= book->sheetCount(); ++index) {
            workbook::Worksheet& sheet = book->WorkSheets(index);
            for (const auto& [address, cell] : sheet.cells())
                characters += static_cast<std::size_t>(workbook::displayText(cell.value).size());
            for (int row = 1; row <= 52; ++row)
                for (int column = 1; column <= 7; ++column)
                    characters += static_cast<std::size_t>(sheet.text(row, column).size());
            if (sheet.ProtectContents()) {
                try {
                    sheet.Unprotect(QStringLiteral(OSTREVIA_PROTECTION_PASSWORD));
                } catch (const workbook::WorkbookError&) {
                }
            }
        }
        (void)characters;
    } catch (const workbook::WorkbookError&) {
    }
    return 0;
}
