// Writing a compound (OLE2) file holding one stream.
#pragma once

#include "workbook/requestlayout.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace workbook::ole
{

// Streams smaller than this are kept in the mini stream (64-byte sectors); from this size on
// they occupy regular 512-byte sectors.
inline constexpr std::size_t kMiniStreamCutoff = layout::kMiniStreamCutoff;

// The bytes of a version-3 compound file (512-byte sectors) whose root holds the single stream
// `streamName` with `data`. A stream from the mini-stream cutoff on is laid out directly; a smaller
// one goes through libgsf. Raises WorkbookError when the library fails.
QByteArray writeCompoundFile(const QString& streamName, const std::vector<std::uint8_t>& data);

} // namespace workbook::ole
