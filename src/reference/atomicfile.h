// The one way the program writes a file: the whole content goes to a temporary file in the
// target's folder, reaches the disk, and only then replaces the target by a rename. Any failure
// (a full disk included) removes the temporary file and leaves the old target byte for byte.
#pragma once

#include "reference/result.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace reference
{

// Run once the new content is complete on the disk and just before it replaces the target: what
// must be on record before the new file exists (the package number a workbook carries). Returning
// false stops the write: the temporary file goes and the target stays as it was.
using BeforeCommit = std::function<bool()>;

// Writes `bytes` to `path`, replacing an existing file atomically. A new file gets the usual
// permissions (0666 less the umask); a replaced one keeps its permissions. A symbolic link is
// followed, so the file it points to is replaced and the link stays.
//
// A failure of the system is FailureKind::Io with the errno as systemError and its Spanish text
// (systemErrorText: lower case, without a final full stop) as the message; a `beforeCommit` that
// said no is FailureKind::Stopped with an empty message.
//
// The temporary file is ".<name>.tmp" in the target's folder (".<name>.<8 hex digits>.tmp" when
// that one is taken), held under an advisory lock while it is written, so that a leftover whose
// writer is gone can be told apart from a write in progress (removeLeftovers).
Result<> writeFileAtomically(const QString& path, const QByteArray& bytes,
                             const BeforeCommit& beforeCommit = {});

// The temporaries writeFileAtomically leaves when its process dies half-way, for the files named
// `targetNames` in `folder`: removed when older than `minimumAgeSeconds` and no longer held by a
// writer. Nothing else is touched. Returns the names removed.
QStringList removeLeftovers(const QString& folder, const QStringList& targetNames,
                            int minimumAgeSeconds = 60);

// The Spanish text of a system error number ("no queda espacio en el disco" for ENOSPC).
QString systemErrorText(int systemError);

// A reason as a sentence of its own: capital first letter, full stop ("No queda espacio en el
// disco.").
QString reasonSentence(const QString& reason);

} // namespace reference
