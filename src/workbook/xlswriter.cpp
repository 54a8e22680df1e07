// writeXls: the workbook's BIFF8 stream inside a compound file.
#include "workbook/xlsformat.h"

#include "workbook/biff/workbookstream.h"
#include "workbook/ole/compoundwriter.h"

namespace workbook
{

QByteArray writeXls(const Workbook& book)
{
    std::vector<std::uint8_t> stream = biff::workbookStream(book);
    // Zero bytes after the last EOF keep a small stream out of the mini stream.
    if (stream.size() < ole::kMiniStreamCutoff)
        stream.resize(ole::kMiniStreamCutoff, 0);
    return ole::writeCompoundFile(QStringLiteral("Workbook"), stream);
}

} // namespace workbook
