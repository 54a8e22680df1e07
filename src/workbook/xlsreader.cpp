// Placeholder until the BIFF8 reader lands.
#include "xlsformat.h"

namespace workbook {

std::unique_ptr<Workbook> readXls(const QByteArray&)
{
    throw WorkbookError(QStringLiteral("Reading .xls files is not available yet"));
}

} // namespace workbook
