// Small zip files made in the tests: hand-written .xlsx and .ods parts, encrypted or oversized.
#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace import::testing
{

using Parts = std::vector<std::pair<QString, QByteArray>>;

// A zip holding `parts`, deflated; each part encrypted with `password` when it is not empty.
QByteArray zipOf(const Parts& parts, const QByteArray& password = QByteArray());

// A minimal .xlsx: one worksheet part per entry of `sheets` (name, the <sheetData> content), and
// the shared strings' <si> elements.
QByteArray xlsxOf(const std::vector<std::pair<QString, QByteArray>>& sheets, const QByteArray& sharedStrings);

// A minimal .ods whose content.xml body holds `tables` (the <table:table> elements).
QByteArray odsOf(const QByteArray& tables);

} // namespace import::testing
