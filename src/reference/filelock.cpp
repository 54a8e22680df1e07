// Lock files that a crash cannot wedge: an advisory lock on the open file, released by the system
// when the holder ends, with the holder's identity written inside for messages only.
#include "reference/filelock.h"

#include "reference/atomicfile.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reference
{
namespace
{

constexpr int kPollMs = 50;

// "pid\nhost\nstart\n": the start time tells a reused process number apart when someone reads it.
QByteArray holderText()
{
    QByteArray start;
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.read(4096);
        const qsizetype close = line.lastIndexOf(')');
        if (close > 0) {
            const QList<QByteArray> fields = line.mid(close + 2).split(' ');
            if (fields.size() > 19)
                start = fields.at(19); // the 22nd field of the line
        }
    }
    return QByteArray::number(::getpid()) + '\n' + QSysInfo::machineHostName().toUtf8() + '\n' + start + '\n';
}

// The process number written in the lock file `fd`; 0 when it holds none (not written yet).
qint64 holderOf(int fd)
{
    char buffer[256];
    const ssize_t got = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (got <= 0)
        return 0;
    const QByteArray text(buffer, static_cast<qsizetype>(got));
    bool ok = false;
    const qint64 pid = text.left(text.indexOf('\n')).toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

// The lock file still is the file open as `fd` (a holder that let go removes its file, and
// another copy may have made a new one since this copy opened the old).
bool stillInPlace(int fd, const QByteArray& path)
{
    struct stat opened {
    };
    struct stat named {
    };
    return ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

QString otherCopyText(qint64 pid)
{
    return pid > 0 ? QStringLiteral("otra copia del programa (proceso %1) está usando el archivo").arg(pid)
                   : QStringLiteral("otra copia del programa está usando el archivo");
}

FileLock::FileLock(QString path) : m_path(std::move(path))
{
}

FileLock::~FileLock()
{
    unlock();
}

bool FileLock::tryLock(int timeoutMs)
{
    if (m_fd >= 0)
        return true;
    m_reason.clear();
    m_holder = 0;
    m_busy = false;
    const QByteArray name = QFile::encodeName(m_path);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            m_reason = systemErrorText(errno);
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno == ENOLCK || errno == EOPNOTSUPP) {
            // A file system without such locks is used as if one copy ran at a time.
            if (!stillInPlace(fd, name)) {
                ::close(fd);
                continue;
            }
            // What the file held is a dead holder's; the identity is for messages, so a failure to
            // write it leaves the lock as good. Other copies read it while this one runs, from the
            // system's cache: it is not forced to the disk, which would hold up every start.
            const QByteArray text = holderText();
            [[maybe_unused]] const bool written =
                ::ftruncate(fd, 0) == 0 &&
                ::pwrite(fd, text.constData(), static_cast<size_t>(text.size()), 0) == text.size();
            m_fd = fd;
            return true;
        }
        if (errno != EWOULDBLOCK) {
            m_reason = systemErrorText(errno);
            ::close(fd);
            return false;
        }
        const qint64 holder = holderOf(fd);
        ::close(fd);
        if (waited.elapsed() >= timeoutMs) {
            m_busy = true;
            m_holder = holder;
            m_reason = otherCopyText(holder);
            return false;
        }
        QThread::msleep(kPollMs);
    }
}

void FileLock::unlock()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so that no copy waits on a file that is gone.
    const QByteArray name = QFile::encodeName(m_path);
    if (stillInPlace(m_fd, name))
        ::unlink(name.constData());
    ::close(m_fd);
    m_fd = -1;
}

} // namespace reference
