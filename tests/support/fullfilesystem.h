// A small, real file system for the length of a test: a tmpfs of a few kilobytes mounted on a
// temporary folder, which `fill` makes full. Mounting needs the superuser (CI runs as root);
// elsewhere `mounted()` is false and the test says so when it skips.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

class SmallFileSystem
{
  public:
    explicit SmallFileSystem(int kilobytes = 64)
    {
        if (!m_dir.isValid() || geteuid() != 0)
            return;
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=%1k,mode=0755").arg(kilobytes),
                                       QStringLiteral("tmpfs"), m_dir.path()}) == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    QString path(const QString& name = {}) const
    {
        return name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
    }

    // Writes a filler file until the file system refuses with ENOSPC, then gives `room` bytes back
    // (in whole pages, as tmpfs counts them). True when the file system ended up full.
    bool fill(qint64 room = 0)
    {
        const QByteArray name = QFile::encodeName(path(QStringLiteral(".filler")));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'x');
        qint64 size = 0;
        bool full = false;
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), static_cast<size_t>(block.size()));
            if (n > 0) {
                size += n;
                continue;
            }
            full = n < 0 && errno == ENOSPC;
            break;
        }
        if (full && room > 0)
            full = ::ftruncate(fd, std::max<qint64>(0, size - room)) == 0;
        ::close(fd);
        return full;
    }

  private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
