// Reading a whole file into memory, a failure carrying the system's error number and its Spanish
// text, so that a file the system cannot read is told apart from one whose content is wrong.
#pragma once

#include "reference/result.h"

#include <QByteArray>
#include <QString>

namespace reference
{

// Reads the file at `path` whole, through open and read. A failure carries the errno as
// systemError and its Spanish text (systemErrorText: lower case, without a full stop) as the
// message. A folder fails as FailureKind::Io with EISDIR; a file holding more than `maxBytes`
// bytes (when not negative) as FailureKind::TooLarge with EFBIG; any other as FailureKind::Io.
Result<QByteArray> readWholeFile(const QString& path, qsizetype maxBytes = -1);

} // namespace reference
