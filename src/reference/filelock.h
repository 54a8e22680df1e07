// The lock files the program keeps beside the settings (the settings file's, the draft's): one
// running copy at a time holds each. The lock is an advisory lock on the open file, which the
// system lets go when its holder ends however it ends, so a lock file left by a crash (empty,
// half-written or whole) never stands in the way: the next copy takes it over. The file holds the
// holder's process number, machine and start time, for the message that names it.
#pragma once

#include <QString>

namespace reference
{

class FileLock
{
  public:
    explicit FileLock(QString path);
    ~FileLock(); // unlocks
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    const QString& path() const { return m_path; }

    // Takes the lock, waiting at most `timeoutMs` for a copy of the program that holds it. False
    // when it could not: held by another copy, or the lock file cannot be made (a read-only
    // folder, a full disk); reason() then says which.
    bool tryLock(int timeoutMs);
    // Gives the lock back and removes the lock file.
    void unlock();
    bool locked() const { return m_fd >= 0; }

    // Why tryLock failed, in Spanish, lower case: "otra copia del programa (proceso 4321) está
    // usando el archivo", or the system's reason ("permiso denegado").
    QString reason() const { return m_reason; }
    // The process number of the copy that held the lock when tryLock gave up; 0 when no copy
    // held it or its number could not be read.
    qint64 holder() const { return m_holder; }
    // True when tryLock gave up because another copy holds the lock.
    bool heldByAnother() const { return m_busy; }

  private:
    QString m_path;
    int m_fd = -1;
    QString m_reason;
    qint64 m_holder = 0;
    bool m_busy = false;
};

// The text a lock held by another copy gives: "otra copia del programa (proceso <pid>) está usando
// el archivo", without the number when it is not known.
QString otherCopyText(qint64 pid);

} // namespace reference
