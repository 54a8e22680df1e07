// writeXls: the workbook's BIFF8 stream inside a compound file; the name a workbook is saved under.
#include "workbook/xlsformat.h"

#include "workbook/biff/workbookstream.h"
#include "workbook/ole/compoundformat.h"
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

QString xlsFileName(const QString& name)
{
    const QString extension = QStringLiteral(".xls");
    return name.endsWith(extension, Qt::CaseInsensitive) ? name : name + extension;
}

} // namespace workbook
