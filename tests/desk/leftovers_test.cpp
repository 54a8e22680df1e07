// What a crash leaves in the settings folder, removed at start: the temporaries of the program's
// own files and a settings lock nobody holds; a lock another copy holds and anybody else's files
// stay. Real files and a real lock.
#include "desk/leftovers.h"
#include "reference/filelock.h"
#include "reference/settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

void make(const QString& path, int ageSeconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                 QFileDevice::FileModificationTime));
}

TEST(Leftovers, TheCrashesLeftoversGoAndWhatIsHeldOrNotOursStays)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    const QString settings = reference::kSettingsFileName;
    const QString kept[] = {settings, QStringLiteral(".solicitud.xls.tmp")};
    const QString gone[] = {QLatin1Char('.') + settings + QStringLiteral(".tmp"),
                            QStringLiteral(".FileInitostrevia.borrador.tmp"),
                            settings + QStringLiteral(".lock")};
    for (const QString& name : kept)
        make(folder + name, 120);
    for (const QString& name : gone)
        make(folder + name, 120);

    desk::removeLeftovers(folder);
    for (const QString& name : kept)
        EXPECT_TRUE(QFile::exists(folder + name)) << name.toStdString();
    for (const QString& name : gone)
        EXPECT_FALSE(QFile::exists(folder + name)) << name.toStdString();

    // A lock a running copy holds is no leftover.
    reference::FileLock held(reference::settingsLockPath(folder + settings));
    ASSERT_TRUE(held.tryLock(0));
    desk::removeLeftovers(folder);
    EXPECT_TRUE(QFile::exists(held.path()));

    desk::removeLeftovers(QString()); // no settings folder: nothing to look at, nothing happens
}

} // namespace
