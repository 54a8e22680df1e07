// Reading a whole file into memory, a failure carrying the system's error number and its Spanish
// text, so that a file the system cannot read is told apart from one whose content is wrong.
#pragma once

#include <QByteArray>
#include <QString>

namespace reference
{

struct ReadOutcome {
    bool ok = false;
    QByteArray bytes;    // the whole file when ok
    int systemError = 0; // errno of the step that failed; 0 on success
    QString reason;      // that error in Spanish (systemErrorText), lower case, without a full stop
};

// Reads the file at `path` whole, through open and read. A folder fails with EISDIR; a file
// holding more than `maxBytes` bytes (when not negative) fails with EFBIG.
ReadOutcome readWholeFile(const QString& path, qsizetype maxBytes = -1);

} // namespace reference
