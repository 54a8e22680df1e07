// What a crash leaves in the settings folder.
#include "desk/leftovers.h"

#include "desk/draftkeeper.h"
#include "desk/pendingqueue.h"
#include "reference/atomicfile.h"
#include "reference/filelock.h"
#include "reference/settings.h"

#include <QFile>

namespace desk
{

void removeLeftovers(const QString& settingsDir)
{
    if (settingsDir.isEmpty())
        return;
    reference::removeLeftovers(
        settingsDir, {reference::kSettingsFileName, DraftKeeper::kFileName, PendingQueue::kFileName});
    // A lock file that no running copy holds is a crash's leftover; taking it removes it.
    reference::FileLock lock(reference::settingsLockPath(settingsDir + reference::kSettingsFileName));
    if (QFile::exists(lock.path()) && lock.tryLock(0))
        lock.unlock();
}

} // namespace desk
