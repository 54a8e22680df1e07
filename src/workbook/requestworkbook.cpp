// A request read with its workbook: one bounded read of the file, one parse of the workbook.
#include "workbook/requestworkbook.h"

#include "reference/atomicfile.h"
#include "reference/wholefile.h"
#include "workbook/xlsformat.h"

#include <cerrno>

namespace workbook
{

RequestWorkbook readRequestWorkbookBytes(const QByteArray& bytes, const QString& password,
                                         const QString& fileName)
{
    RequestWorkbook reading;
    if (bytes.size() > kMaxRequestFileBytes) {
        reading.refusal = notAWorkbook(fileName, tooLargeForARequest());
        return reading;
    }
    try {
        reading.book = readXls(bytes);
    } catch (const WorkbookError& error) {
        reading.refusal = notAWorkbook(fileName, error.message());
        return reading;
    }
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
    const reference::ReadOutcome file = reference::readWholeFile(fileName, kMaxRequestFileBytes);
    if (file.ok)
        return readRequestWorkbookBytes(file.bytes, password, fileName);
    RequestWorkbook reading;
    // A file too large to be a request is judged by its size, not refused as unreadable.
    if (file.systemError == EFBIG)
        reading.refusal = notAWorkbook(fileName, tooLargeForARequest());
    else
        reading.refusal = unreadable(fileName, reference::reasonSentence(file.reason));
    return reading;
}

} // namespace workbook
