// The one way the program writes a file: the whole content goes to a temporary file in the
// target's folder, reaches the disk, and only then replaces the target by a rename. Any failure
// (a full disk included) removes the temporary file and leaves the old target byte for byte.
#pragma once

#include <QByteArray>
#include <QString>

namespace reference
{

struct WriteOutcome {
    bool ok = false;
    int systemError = 0; // errno of the step that failed; 0 on success
    QString reason;      // that error in Spanish, lower case, without a final full stop
};

// Writes `bytes` to `path`, replacing an existing file atomically. A new file gets the usual
// permissions (0666 less the umask); a replaced one keeps its permissions. A symbolic link is
// followed, so the file it points to is replaced and the link stays.
WriteOutcome writeFileAtomically(const QString& path, const QByteArray& bytes);

// The Spanish text of a system error number ("no queda espacio en el disco" for ENOSPC).
QString systemErrorText(int systemError);

// A reason as a sentence of its own: capital first letter, full stop ("No queda espacio en el
// disco.").
QString reasonSentence(const QString& reason);

} // namespace reference
