// Reading a whole file into memory with the system's reason for a failure.
#include "reference/wholefile.h"

#include "reference/atomicfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reference
{

namespace
{

// Only EFBIG becomes FailureKind::TooLarge; every other errno, EISDIR included, stays
// FailureKind::Io. Callers pass a saved errno, since a later system call may overwrite it.
Failure systemFailure(int systemError)
{
    const FailureKind kind = systemError == EFBIG ? FailureKind::TooLarge : FailureKind::Io;
    return failure(kind, systemErrorText(systemError), systemError);
}

} // namespace

Result<QByteArray> readWholeFile(const QString& path, qsizetype maxBytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return systemFailure(errno);
    // Zeroed so that after a failed fstat the S_ISDIR tests below are false and the errno of fstat
    // is the one reported.
    struct stat info {
    };
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return systemFailure(error);
    }
    // Refuses a large regular file before reading it. The limit itself is allowed, and a maxBytes
    // of 0 accepts only an empty file.
    if (maxBytes >= 0 && S_ISREG(info.st_mode) && info.st_size > maxBytes) {
        ::close(fd);
        return systemFailure(EFBIG);
    }
    QByteArray bytes;
    if (S_ISREG(info.st_mode) && info.st_size > 0)
        bytes.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[65536];
    // One read may return fewer bytes than asked for, so only a return of 0 ends the loop.
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            // A signal interrupted the read before any byte arrived: nothing is lost by trying
            // again.
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return systemFailure(error);
        }
        if (got == 0)
            break;
        // A file that grows while it is read, or one whose size the system does not tell.
        if (maxBytes >= 0 && bytes.size() + got > maxBytes) {
            ::close(fd);
            return systemFailure(EFBIG);
        }
        bytes.append(buffer, static_cast<qsizetype>(got));
    }
    ::close(fd);
    return bytes;
}

} // namespace reference
