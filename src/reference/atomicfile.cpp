/*
 * Replaces a file by filling a temporary beside it and renaming that over the target, and clears
 * away temporaries whose writer died. In a write one error number runs through all steps: each
 * goes ahead only while it is zero, except the close, which runs regardless. A failure or a
 * refusal by the caller's check ends in one exit that unlinks the temporary. Writer and clean-up
 * depend on each other through the temporary's name pattern and its advisory lock, so a change to
 * either belongs in both. The error texts are lower-case fragments, which reasonSentence turns
 * into sentences.
 */
#include "reference/atomicfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reference
{
namespace
{

// Keeps the number beside the text, so a caller can test the cause without comparing Spanish
// words.
Failure ioFailure(int systemError)
{
    return failure(FailureKind::Io, systemErrorText(systemError), systemError);
}

// Opens a new, unused file beside the target, held under an advisory lock until it is closed;
// -1 with errno set on failure.
int createTemporary(const QString& folder, const QString& baseName, QByteArray* tempPath)
{
    // For report.txt the first try is .report.txt.tmp; later tries add a random number padded to
    // eight hex digits, such as .report.txt.0000002a.tmp.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = attempt == 0
                                 ? QStringLiteral("%1/.%2.tmp").arg(folder, baseName)
                                 : QStringLiteral("%1/.%2.%3.tmp")
                                       .arg(folder, baseName)
                                       .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        *tempPath = QFile::encodeName(name);
        // O_EXCL fails with EEXIST when the name is taken, even by a symbolic link, so another
        // writer's file is never opened or overwritten here.
        const int fd = ::open(tempPath->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // Only a leftover of a dead writer is free; file systems without such locks do without.
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        // Only a taken name is worth another try; a forbidden folder would refuse the next name as
        // well.
        if (errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// write may accept fewer bytes than asked, so the loop advances by what was taken: 10 bytes with 4
// accepted leave 6, starting at offset 4. An empty array succeeds without a call. On false, errno
// holds the cause.
bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A result of zero sets no errno, so one is supplied; without this branch the loop could
        // spin without progress.
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

Result<> writeFileAtomically(const QString& path, const QByteArray& bytes, const BeforeCommit& beforeCommit)
{
    QFileInfo info(path);
    // A rename onto a link would replace the link itself, and the temporary must share a file
    // system with the real file.
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget());
    if (info.isDir())
        return ioFailure(EISDIR);
    const QString target = info.absoluteFilePath();
    const QByteArray targetName = QFile::encodeName(target);

    struct stat existing {
    };
    // A failed stat counts as a new file, which keeps the permissions it was created with.
    const bool replacing = ::stat(targetName.constData(), &existing) == 0;

    QByteArray tempName;
    const int fd = createTemporary(info.absolutePath(), info.fileName(), &tempName);
    if (fd < 0)
        return ioFailure(errno);

    int error = 0;
    // The mask drops the file type bits: 0100640 becomes 0640. Unlike the mode given to open, this
    // one is not cut by the umask.
    if (replacing && ::fchmod(fd, existing.st_mode & 07777) != 0)
        error = errno;
    if (error == 0 && !writeAll(fd, bytes))
        error = errno;
    // Without this, a power cut after the rename could leave the target's name on incomplete
    // content.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    // An error here counts only when none came earlier, so the first cause is reported. Closing
    // also releases the advisory lock, before the check and the rename.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // What must be on record before the new file exists; the temporary file is fresh, so no
    // start-up of another copy takes it for a leftover meanwhile.
    const bool stopped = error == 0 && beforeCommit && !beforeCommit();
    if (error == 0 && !stopped && ::rename(tempName.constData(), targetName.constData()) != 0)
        error = errno;
    // The number was copied when the step failed, because unlink may change errno.
    if (error != 0 || stopped) {
        ::unlink(tempName.constData());
        if (stopped)
            return failure(FailureKind::Stopped, QString());
        return ioFailure(error);
    }

    // The rename itself reaches the disk with the folder's entry.
    const int folder =
        ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the new content is already in place, so a failure here does not change the
    // result.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

QStringList removeLeftovers(const QString& folder, const QStringList& targetNames, int minimumAgeSeconds)
{
    QStringList removed;
    // With no names the group in the pattern would be empty and would match a file called "..tmp".
    if (targetNames.isEmpty())
        return removed;
    QStringList names;
    for (const QString& name : targetNames)
        names << QRegularExpression::escape(name);
    // For a.ini this matches .a.ini.tmp and .a.ini.0000002a.tmp, but not .a.ini.2a.tmp.
    const QRegularExpression pattern(
        QStringLiteral("^\\.(?:%1)\\.(?:[0-9a-f]{8}\\.)?tmp$").arg(names.join(u'|')));
    // The age limit covers the moments when a live writer holds no lock: just after creating its
    // file, and between close and rename.
    const QDateTime oldest = QDateTime::currentDateTimeUtc().addSecs(-minimumAgeSeconds);
    const QDir dir(folder);
    // Hidden is needed because the temporaries' names begin with a dot.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!pattern.match(entry.fileName()).hasMatch() || entry.isSymLink() ||
            entry.lastModified().toUTC() > oldest)
            continue;
        const QByteArray name = QFile::encodeName(entry.absoluteFilePath());
        const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A writer still at work holds its temporary file; one that died holds nothing.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(name.constData()) == 0)
            removed << entry.fileName();
        ::close(fd);
    }
    return removed;
}

// The full stop is added without looking for one, so the reason must come without it: "permiso
// denegado" gives "Permiso denegado."
QString reasonSentence(const QString& reason)
{
    if (reason.isEmpty())
        return reason;
    return reason.front().toUpper() + reason.mid(1) + u'.';
}

QString systemErrorText(int systemError)
{
    switch (systemError) {
    case ENOSPC:
        return QStringLiteral("no queda espacio en el disco");
    case EDQUOT:
        return QStringLiteral("se ha superado la cuota de disco");
    case EACCES:
    case EPERM:
        return QStringLiteral("permiso denegado");
    case EROFS:
        return QStringLiteral("el disco es de solo lectura");
    case ENOENT:
        return QStringLiteral("el archivo o la carpeta no existe");
    case ENOTDIR:
        return QStringLiteral("una parte de la ruta no es una carpeta");
    case EISDIR:
        return QStringLiteral("es una carpeta, no un archivo");
    case ENAMETOOLONG:
        return QStringLiteral("el nombre del archivo es demasiado largo");
    case EIO:
        return QStringLiteral("error de lectura o escritura en el dispositivo");
    case EFBIG:
        return QStringLiteral("el archivo es demasiado grande");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("hay demasiados archivos abiertos");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("el archivo está en uso");
    case EEXIST:
        return QStringLiteral("ya existe un archivo con ese nombre");
    case ELOOP:
        return QStringLiteral("demasiados enlaces simbólicos en la ruta");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("el dispositivo no está disponible");
    default:
        return QStringLiteral("error del sistema número %1").arg(systemError);
    }
}

} // namespace reference
