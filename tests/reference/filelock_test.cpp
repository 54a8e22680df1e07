// The lock files beside the settings: a live holder is waited for and named, a crash's leftover
// (empty, garbage or a dead holder's) never blocks, and a lock file that cannot be made says why.
#include "reference/filelock.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

using reference::FileLock;

namespace
{

TEST(FileLock, ALiveHolderIsWaitedForAndNamedThenTheLockIsFree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("x.lock"));
    FileLock holder(path);
    ASSERT_TRUE(holder.tryLock(0));
    EXPECT_TRUE(QFile(path).open(QIODevice::ReadOnly));

    // A second object on the same path plays the other copy of the program, so the lock must hold
    // between objects of one process. That is also why the holder named below is this process.
    FileLock waiting(path);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(waiting.tryLock(300));
    // The refusal must use up the whole wait, not come back at the first failed try.
    EXPECT_GE(timer.elapsed(), 300);
    EXPECT_TRUE(waiting.heldByAnother());
    EXPECT_EQ(waiting.holder(), getpid());
    EXPECT_EQ(waiting.reason(),
              QStringLiteral("otra copia del programa (proceso %1) está usando el archivo").arg(getpid()));

    holder.unlock();
    EXPECT_FALSE(QFile::exists(path)) << "a lock given back leaves no file";
    EXPECT_TRUE(waiting.tryLock(0));
    EXPECT_FALSE(waiting.heldByAnother());
    waiting.unlock();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(FileLock, ALockFileLeftByACrashIsTakenAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("x.lock"));
    // The "1\n" row names process 1, which runs on any Unix system, so a number in the file is not
    // enough to make it a held lock.
    for (const QByteArray& left :
         {QByteArray(), QByteArray("1\n"), QByteArray("4194303\nhost\n1\n"), QByteArray(100000, '\xff')}) {
        SCOPED_TRACE(left.left(20).toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(left);
        file.close();
        FileLock lock(path);
        QElapsedTimer timer;
        timer.start();
        // Five seconds are allowed but less than one may pass, which shows that the leftover is
        // taken without waiting for the time limit.
        EXPECT_TRUE(lock.tryLock(5000));
        EXPECT_LT(timer.elapsed(), 1000);
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // The old content is replaced by this process's number. The line break in the comparison
        // keeps 12 from matching 123.
        EXPECT_TRUE(written.readAll().startsWith(QByteArray::number(getpid()) + '\n'));
    }
}

TEST(FileLock, ALockFileThatCannotBeMadeSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder "no" does not exist, so the failure comes from the file system and must not be
    // reported as another holder.
    FileLock lock(dir.filePath(QStringLiteral("no/x.lock")));
    EXPECT_FALSE(lock.tryLock(1000));
    EXPECT_FALSE(lock.heldByAnother());
    EXPECT_EQ(lock.reason(), QStringLiteral("el archivo o la carpeta no existe"));
}

} // namespace
