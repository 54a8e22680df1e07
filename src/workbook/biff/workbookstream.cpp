// The Workbook stream: formats and strings gathered over all sheets, then written in order.
#include "workbook/biff/workbookstream.h"

#include "workbook/biff/globalswriter.h"
#include "workbook/biff/sheetwriter.h"

namespace workbook::biff
{

// Works in two passes. Planning every sheet first fills the shared formats and strings, because
// the globals that carry them come ahead of the sheets.
std::vector<std::uint8_t> workbookStream(const Workbook& book)
{
    if (book.sheetCount() == 0)
        throw WorkbookError(QStringLiteral("Un libro sin hojas no se puede guardar"));
    FormatTable formats;
    SharedStrings strings;
    std::vector<std::vector<PlannedCell>> sheets;
    sheets.reserve(static_cast<std::size_t>(book.sheetCount()));
    for (int i = 1; i <= book.sheetCount(); ++i)
        sheets.push_back(planSheet(book.WorkSheets(i), formats, strings));

    RecordWriter out;
    const std::vector<std::size_t> offsetFields = writeGlobals(out, book, formats, strings);
    for (int i = 1; i <= book.sheetCount(); ++i) {
        const auto index = static_cast<std::size_t>(i - 1);
        // The sheet's start is known only now, after the globals and earlier sheets are out, so
        // the offset field that writeGlobals noted is filled in here, before writeSheet moves the
        // position.
        out.patchU32(offsetFields[index], static_cast<std::uint32_t>(out.position()));
        writeSheet(out, book.WorkSheets(i), sheets[index], i == 1);
    }
    return out.takeBytes();
}

} // namespace workbook::biff
