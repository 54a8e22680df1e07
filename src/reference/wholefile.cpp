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

ReadOutcome failure(int systemError)
{
    ReadOutcome outcome;
    outcome.systemError = systemError;
    outcome.reason = systemErrorText(systemError);
    return outcome;
}

} // namespace

ReadOutcome readWholeFile(const QString& path, qsizetype maxBytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failure(errno);
    struct stat info {
    };
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return failure(error);
    }
    if (maxBytes >= 0 && S_ISREG(info.st_mode) && info.st_size > maxBytes) {
        ::close(fd);
        return failure(EFBIG);
    }
    ReadOutcome outcome;
    outcome.ok = true;
    if (S_ISREG(info.st_mode) && info.st_size > 0)
        outcome.bytes.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return failure(error);
        }
        if (got == 0)
            break;
        // A file that grows while it is read, or one whose size the system does not tell.
        if (maxBytes >= 0 && outcome.bytes.size() + got > maxBytes) {
            ::close(fd);
            return failure(EFBIG);
        }
        outcome.bytes.append(buffer, static_cast<qsizetype>(got));
    }
    ::close(fd);
    return outcome;
}

} // namespace reference
