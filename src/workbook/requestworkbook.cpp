// A request read with its workbook: one bounded read of the file, one parse of the workbook.
#include "workbook/requestworkbook.h"

#include "workbook/xlsformat.h"

namespace workbook
{

// Checks run from cheap to costly: size, emptiness, parsing, then the first sheet's protection. A
// refusal at one of the first three steps returns at once, without a book. The entry point that
// takes only a file name loads the bytes and hands them on, so both apply the same checks in the
// same order.
RequestWorkbook readRequestWorkbookBytes(const QByteArray& bytes, const QString& password,
                                         const QString& fileName)
{
    RequestWorkbook reading;
    reading.refusal = sizeRefusal(bytes.size(), fileName);
    if (reading.refusal)
        return reading;
    if (bytes.isEmpty()) {
        reading.refusal = emptyFile(fileName);
        return reading;
    }
    reference::Result<std::unique_ptr<Workbook>> read = readXls(bytes);
    if (!read.ok()) {
        reading.refusal = notAWorkbook(fileName, read.message());
        return reading;
    }
    reading.book = std::move(read.value);
    // WorkSheets(1) throws on a workbook without sheets, so the count is tested first and null
    // stands for no sheet.
    const Worksheet* first = reading.book->sheetCount() > 0 ? &reading.book->WorkSheets(1) : nullptr;
    reading.refusal = firstSheetRefusal(first, password, fileName);
    if (!first)
        reading.book.reset();
    else if (!reading.refusal)
        reading.request = readRequestSheet(*first);
    return reading;
}

RequestWorkbook readRequestWorkbook(const QString& fileName, const QString& password)
{
    const RequestFile file = readRequestFile(fileName);
    if (!file.refusal)
        return readRequestWorkbookBytes(file.bytes, password, fileName);
    RequestWorkbook reading;
    reading.refusal = file.refusal;
    return reading;
}

} // namespace workbook
