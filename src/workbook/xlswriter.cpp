// writeXls: the model serialised as a BIFF8 Workbook stream inside a compound file.
#include "workbook/xlsformat.h"

#include "workbook/biff/globalswriter.h"
#include "workbook/biff/sheetwriter.h"
#include "workbook/ole/compoundwriter.h"

namespace workbook
{

QByteArray writeXls(const Workbook& book)
{
    if (book.sheetCount() == 0)
        throw WorkbookError(QStringLiteral("A workbook without worksheets cannot be saved"));
    biff::FormatTable formats;
    biff::SharedStrings strings;
    std::vector<std::vector<biff::PlannedCell>> sheets;
    sheets.reserve(static_cast<std::size_t>(book.sheetCount()));
    for (int i = 1; i <= book.sheetCount(); ++i)
        sheets.push_back(biff::planSheet(book.WorkSheets(i), formats, strings));

    biff::RecordWriter out;
    const std::vector<std::size_t> offsetFields = biff::writeGlobals(out, book, formats, strings);
    for (int i = 1; i <= book.sheetCount(); ++i) {
        const auto index = static_cast<std::size_t>(i - 1);
        out.patchU32(offsetFields[index], static_cast<std::uint32_t>(out.position()));
        biff::writeSheet(out, book.WorkSheets(i), sheets[index], i == 1);
    }
    // Zero bytes after the last EOF keep a small stream out of the mini stream.
    if (out.position() < ole::kMiniStreamCutoff)
        out.fill(0, ole::kMiniStreamCutoff - out.position());
    return ole::writeCompoundFile(QStringLiteral("Workbook"), out.bytes());
}

} // namespace workbook
