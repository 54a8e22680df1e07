// The one write every file of the program goes through: complete files only, the old file kept
// byte for byte on any failure, no temporary file left, and the reason in Spanish.
#include "reference/atomicfile.h"
#include "support/fullfilesystem.h"
#include "support/readonlyfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

using reference::writeFileAtomically;

namespace
{

// The marker for a file that cannot be opened keeps it distinct from an empty file, so a
// comparison with the expected content fails visibly.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Hidden entries are included because the temporary files start with a dot; sorting by name gives
// the lists a fixed order to compare.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The mask drops the file type and keeps the permission bits. The struct starts zeroed, so a
// failed stat gives 0.
mode_t modeOf(const QString& path)
{
    struct stat info {
    };
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(AtomicFile, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("solicitud.xls"));

    // The umask can only be read by setting it, so it is changed and put straight back. With a
    // mask of 022 a new file must get 0644.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    ASSERT_TRUE(writeFileAtomically(path, "first").ok());
    EXPECT_EQ(readAll(path), "first");
    EXPECT_EQ(modeOf(path), 0666 & ~mask);

    // A mode that a new file would not get under the usual mask of 022 shows that the replacement
    // takes over the old file's permissions.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const reference::Result<> outcome = writeFileAtomically(path, QByteArray(100000, 'z'));
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.failed.systemError, 0);
    EXPECT_EQ(readAll(path), QByteArray(100000, 'z'));
    EXPECT_EQ(modeOf(path), 0640u);
    // The only entry left is the file itself, so no temporary file stayed behind.
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("solicitud.xls")});
}

TEST(AtomicFile, ASymbolicLinkStaysAndItsTargetIsReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("real.ini"));
    ASSERT_TRUE(writeFileAtomically(target, "old").ok());
    ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral("link.ini"))));
    ASSERT_TRUE(writeFileAtomically(dir.filePath(QStringLiteral("link.ini")), "new").ok());
    // A rename onto the link's own path would replace the link with a plain file; the write has to
    // go to the target instead.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("link.ini"))).isSymLink());
    EXPECT_EQ(readAll(target), "new");
}

// On a full disk (no room at all, or room for part of the file) nothing changes.
TEST(AtomicFile, FullDiskKeepsTheOldFileAndSaysWhy)
{
    for (const qint64 room : {qint64(0), qint64(4096)}) {
        SCOPED_TRACE(room);
        SmallFileSystem disk(32);
        if (!disk.mounted())
            GTEST_SKIP() << "a tmpfs can be mounted only by the superuser; the read-only folder test covers "
                            "failed writes here";
        const QString path = disk.path(QStringLiteral("old.xls"));
        // The old file must be written before the disk is filled. The new content of 11264 bytes
        // is larger than either room, so with 4096 the write can fail part of the way through.
        const QByteArray old(3000, 'o');
        ASSERT_TRUE(writeFileAtomically(path, old).ok());
        ASSERT_TRUE(disk.fill(room));

        const reference::Result<> outcome = writeFileAtomically(path, QByteArray(11264, 'n'));
        EXPECT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.failed.systemError, ENOSPC);
        EXPECT_EQ(outcome.message(), QStringLiteral("no queda espacio en el disco"));
        EXPECT_EQ(readAll(path), old);
        // .filler is what takes up the disk; a leftover temporary file would appear beside it.
        EXPECT_EQ(entries(disk.path()), (QStringList{QStringLiteral(".filler"), QStringLiteral("old.xls")}));

        // With no old file to keep, a failed write must not leave a partial new one.
        EXPECT_FALSE(writeFileAtomically(disk.path(QStringLiteral("new.xls")), QByteArray(11264, 'n')).ok());
        EXPECT_FALSE(QFile::exists(disk.path(QStringLiteral("new.xls"))));
    }
}

TEST(AtomicFile, UnwritableFolderOrMissingFolderIsReportedInSpanish)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("old.ini"));
    ASSERT_TRUE(writeFileAtomically(path, "kept").ok());
    {
        // The guard lives in its own block because the mkdir further down needs a writable folder
        // again.
        ReadOnlyFolder readOnly(dir.path());
        if (!readOnly.active())
            GTEST_SKIP() << "this file system cannot make a folder read-only";
        const reference::Result<> outcome = writeFileAtomically(path, "lost");
        EXPECT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.message(), QStringLiteral("permiso denegado"));
    }
    EXPECT_EQ(readAll(path), "kept");
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("old.ini")});

    // The subfolder "no" does not exist, and the write is expected to report that, not create it.
    const reference::Result<> missing = writeFileAtomically(dir.filePath(QStringLiteral("no/x.ini")), "x");
    EXPECT_EQ(missing.message(), QStringLiteral("el archivo o la carpeta no existe"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.xls")));
    EXPECT_EQ(writeFileAtomically(dir.filePath(QStringLiteral("folder.xls")), "x").message(),
              QStringLiteral("es una carpeta, no un archivo"));
    // A number with no known description still gets a Spanish text that includes it.
    EXPECT_EQ(reference::systemErrorText(9999), QStringLiteral("error del sistema número 9999"));
}

// The caller's last step runs with the new content complete beside the old file, which it still
// finds in place; saying no keeps the old file and leaves nothing behind.
TEST(AtomicFile, TheStepBeforeTheRenameSeesTheOldFileAndCanStopTheWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("paquete.xls"));
    ASSERT_TRUE(writeFileAtomically(path, "old").ok());
    // The refused write must come first: it leaves "old" in place, which the second pass expects
    // to see again.
    for (const bool go : {false, true}) {
        SCOPED_TRACE(go);
        QByteArray seen;
        QStringList present;
        const reference::Result<> outcome = writeFileAtomically(path, "new", [&] {
            // Runs inside the write, so it records what is on disk just before the rename.
            seen = readAll(path);
            present = entries(dir.path());
            return go;
        });
        EXPECT_EQ(seen, "old");
        EXPECT_EQ(present, (QStringList{QStringLiteral(".paquete.xls.tmp"), QStringLiteral("paquete.xls")}));
        EXPECT_EQ(outcome.ok(), go);
        // A refusal by the step has its own failure kind, which tells it apart from a system
        // error.
        EXPECT_EQ(outcome.kind() == reference::FailureKind::Stopped, !go);
        EXPECT_EQ(readAll(path), go ? "new" : "old");
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("paquete.xls")});
    }
}

// Leftovers of a writer that died are removed once old enough; a write in progress, a fresh
// leftover and every other file stay.
TEST(AtomicFile, OnlyOldLeftoversOfDeadWritersAreRemoved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is closed before its time is set, so that the buffered byte is already written and
    // cannot renew the modification time afterwards.
    const auto make = [&](const QString& name, int ageSeconds) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();
        const QDateTime when = QDateTime::currentDateTime().addSecs(-ageSeconds);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
        file.close();
    };
    // These first three are the ones to go: old, unlocked, and named after a listed file, with or
    // without eight hexadecimal digits before .tmp.
    make(QStringLiteral(".a.ini.tmp"), 120);
    make(QStringLiteral(".a.ini.0123abcd.tmp"), 120);
    make(QStringLiteral(".b.borrador.tmp"), 120);
    make(QStringLiteral(".b.borrador.fedc0000.tmp"), 10); // fresh: perhaps still being written
    make(QStringLiteral(".solicitud.xls.tmp"), 120);      // not one of ours here
    make(QStringLiteral(".a.ini.tmp.bak"), 120);          // not the pattern
    make(QStringLiteral("a.ini"), 120);
    make(QStringLiteral(".a.ini.99999999.tmp"), 120); // held by a writer at work
    QFile held(dir.filePath(QStringLiteral(".a.ini.99999999.tmp")));
    ASSERT_TRUE(held.open(QIODevice::ReadWrite));
    // At 120 seconds this file is old enough to be removed, so only the lock protects it. A flock
    // belongs to the open file description, so it also blocks a second open within this same
    // process. The lock lasts while `held` is open, that is, past the checks below.
    ASSERT_EQ(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);

    const QStringList removed =
        reference::removeLeftovers(dir.path(), {QStringLiteral("a.ini"), QStringLiteral("b.borrador")});
    EXPECT_EQ(removed.size(), 3) << removed.join(u' ').toStdString();
    EXPECT_EQ(entries(dir.path()),
              (QStringList{QStringLiteral(".a.ini.99999999.tmp"), QStringLiteral(".a.ini.tmp.bak"),
                           QStringLiteral(".b.borrador.fedc0000.tmp"), QStringLiteral(".solicitud.xls.tmp"),
                           QStringLiteral("a.ini")}));
}
