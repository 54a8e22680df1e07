// The protection password of request workbooks: a deployment setting, never shown or written.
#pragma once

#include <QString>

namespace workbook
{

// The build's default (CMake option OSTREVIA_PROTECTION_PASSWORD), replaced at run time by the
// environment variable OSTREVIA_PROTECTION_PASSWORD when that holds eight decimal digits.
QString protectionPassword();

// The hidden seven-character marker written in F2 of every request workbook.
inline const QString kFormMarker = QStringLiteral("OQ-SLT7");

} // namespace workbook
