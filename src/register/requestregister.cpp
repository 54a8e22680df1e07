// The register's values that do not depend on its engine.
#include "register/requestregister.h"

#include "reference/counting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>

namespace registry
{

std::optional<FileStamp> fileStamp(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return FileStamp{info.size(), info.lastModified().toMSecsSinceEpoch()};
}

// Gives nothing on any failure of stat(), such as a folder that may not be entered, and not only
// when the file is absent. A symbolic link is followed, so the identity is that of its target.
std::optional<FileIdentity> fileIdentity(const QString& path)
{
    struct stat info {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

// A relative path is taken from the current folder, and "." and ".." are resolved in the text
// alone: "/a/b/../c" becomes "/a/c". Symbolic links stay as written, so two paths to one file can
// remain different. An empty path stays empty and does not turn into a folder.
QString registeredPath(const QString& path)
{
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString OpenedRegister::setAsideMessage() const
{
    return QStringLiteral(
               "El registro %1 no se podía leer (%2); se guardó como %3 y se empezó un registro nuevo.")
        .arg(path, setAsideReason, setAside);
}

QString RequestRegister::replacedMessage(const QString& path)
{
    return QStringLiteral("El registro de solicitudes %1 fue borrado o reemplazado mientras el programa "
                          "estaba abierto: se abrió de nuevo.")
        .arg(path);
}

} // namespace registry

namespace registry
{

// Each count picks its own singular or plural, and 0 takes the plural. The conflicts follow one to
// a line, only when there are some.
QString RegisterCopy::summary() const
{
    QString told =
        (copied == 1 ? QStringLiteral("Se copió %1 al registro de la oficina; ")
                     : QStringLiteral("Se copiaron %1 al registro de la oficina; "))
            .arg(reference::countText(copied, "solicitud", "solicitudes")) +
        (alreadyThere == 1 ? QStringLiteral("%1 ya estaba en él.") : QStringLiteral("%1 ya estaban en él."))
            .arg(alreadyThere);
    if (!conflicts.isEmpty())
        told +=
            QStringLiteral("\nLa oficina ya tenía estos archivos con otra solicitud, que se dejó como estaba "
                           "(no se copiaron):\n%1")
                .arg(conflicts.join(u'\n'));
    return told;
}

// Reads everything first and writes last: the new entries gather in memory and reach `to` in the
// one recordAll() at the end, so a failure or a cancel before it leaves `to` untouched.
reference::Result<RegisterCopy> copyRegister(const RequestRegister& from, RequestRegister& to,
                                             const std::function<bool(int done, int total)>& progress)
{
    const reference::Result<QStringList> files = from.files();
    if (!files.ok())
        return files.failed;
    RegisterCopy copy;
    std::vector<RequestRegister::Entry> entries;
    const auto total = static_cast<int>(files.value.size());
    for (int i = 0; i < total; ++i) {
        // Asked before entry `i` is read, so the first call reports 0 done. An empty `progress`
        // means the copy cannot be stopped.
        if (progress && !progress(i, total)) {
            copy.cancelled = true;
            // These numbers belong to entries that will not be written, and would push the year's
            // counter too far.
            copy.highestNumber.clear();
            return copy;
        }
        const QString& file = files.value.at(i);
        const auto read = from.requestOf(file);
        if (!read.ok())
            return read.failed;
        if (!read.value)
            continue; // taken out meanwhile
        const auto held = to.requestOf(file);
        if (!held.ok())
            return held.failed;
        if (held.value) {
            // The same path on another computer may be another request: never written over.
            if (held.value->request == read.value->request && held.value->savedAt == read.value->savedAt)
                ++copy.alreadyThere;
            else
                copy.conflicts << file;
            continue;
        }
        const RegisteredRequest& entry = *read.value;
        entries.push_back({entry.request, entry.file, entry.savedAt, entry.stamp});
        // The same rule by which record() picks the year: an entry with packageYear 0 saved in
        // March 2024 counts for 2024.
        const int year =
            entry.request.packageYear > 0 ? entry.request.packageYear : entry.savedAt.date().year();
        // A year seen for the first time starts at 0. Entries already there or in conflict never
        // get here, so they do not raise the number.
        int& highest = copy.highestNumber[year];
        highest = std::max(highest, entry.request.packageNumber);
    }
    // The last chance to stop before the write, and the only call when `from` holds no files.
    if (progress && !progress(total, total)) {
        copy.cancelled = true;
        copy.highestNumber.clear();
        return copy;
    }
    if (!entries.empty()) {
        if (const reference::Result<> written = to.recordAll(entries); !written.ok())
            return written.failed;
    }
    // Set only once the write has succeeded, so a cancelled copy keeps 0.
    copy.copied = static_cast<int>(entries.size());
    return copy;
}

} // namespace registry
