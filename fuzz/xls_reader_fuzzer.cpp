// libFuzzer entry point: reads arbitrary bytes as a request, as the open command does, then as a
// whole .xls file and queries every sheet (cell texts of the form, protection, unprotecting with
// the password), as the printer and ostrevia-xls do.
#include "workbook/requestcodec.h"
#include "workbook/xlsformat.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const workbook::RequestReading reading =
        workbook::readRequestBytes(bytes, QStringLiteral(OSTREVIA_PROTECTION_PASSWORD));
    std::size_t persons = reading.request.persons.size();
    for (const request::TDatos& person : reading.request.persons)
        persons += static_cast<std::size_t>(person.Observaciones.size());
    (void)persons;
    const reference::Result<std::unique_ptr<workbook::Workbook>> read = workbook::readXls(bytes);
    if (!read.ok())
        return 0;
    const std::unique_ptr<workbook::Workbook>& book = read.value;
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
                // Another password: the sheet stays protected.
            }
        }
    }
    (void)characters;
    return 0;
}
