// Writing a compound (OLE2) file holding one stream.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace workbook::ole
{

// The bytes of a version-3 compound file (512-byte sectors) whose root holds the single stream
// `streamName` with `data`: in regular sectors from the mini-stream cutoff on, in the mini stream
// below it. Raises WorkbookError for a name longer than 31 characters or a stream of 4 GB or more.
QByteArray writeCompoundFile(const QString& streamName, const std::vector<std::uint8_t>& data);

} // namespace workbook::ole
