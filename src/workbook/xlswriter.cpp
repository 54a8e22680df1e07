// Placeholder until the BIFF8 writer lands.
#include "xlsformat.h"

namespace workbook {

QByteArray writeXls(const Workbook&)
{
    throw WorkbookError(QStringLiteral("Writing .xls files is not available yet"));
}

} // namespace workbook
