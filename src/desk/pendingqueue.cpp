/*
 * Keeps a text file of workbook paths that wait for the register, and empties it when the register
 * accepts them. Adding a path and recording the list both hold the same lock file from reading the
 * list to rewriting it, so two copies of the program cannot overwrite each other's changes.
 * Listing the files takes no lock.
 */
#include "desk/pendingqueue.h"

#include "reference/atomicfile.h"
#include "reference/filelock.h"
#include "reference/wholefile.h"
#include "register/folderimport.h"
#include "register/requestregister.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"

#include <QFile>

namespace desk
{

namespace
{

// How far a copy waits for another that is updating the list of files to register.
constexpr int kLockWaitMs = 5000;

// Of repeated paths the first stays, which keeps the order of arrival.
QStringList linesOf(const QString& path)
{
    const reference::Result<QByteArray> read = reference::readWholeFile(path);
    if (!read.ok())
        return {};
    QStringList lines = QString::fromUtf8(read.value).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeDuplicates();
    return lines;
}

bool writeLines(const QString& path, const QStringList& lines)
{
    // An empty queue has no file at all. remove() also fails when the file was never there, so its
    // absence counts as success.
    if (lines.isEmpty())
        return QFile::remove(path) || !QFile::exists(path);
    return reference::writeFileAtomically(path, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8())
        .ok();
}

} // namespace

PendingQueue::PendingQueue(QString folder) : m_folder(std::move(folder))
{
}

QString PendingQueue::path() const
{
    return m_folder + kFileName;
}

QStringList PendingQueue::files() const
{
    return m_folder.isEmpty() ? QStringList() : linesOf(path());
}

bool PendingQueue::add(const QString& file)
{
    if (m_folder.isEmpty())
        return false;
    reference::FileLock lock(path() + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        return false;
    QStringList lines = linesOf(path());
    // A path already waiting counts as added, and the file is not rewritten.
    if (lines.contains(file))
        return true;
    lines << file;
    return writeLines(path(), lines);
}

bool PendingQueue::recordInto(registry::RequestRegister& reg)
{
    // Returns before taking the lock; a closed register also gives true here, with the files left
    // waiting.
    if (m_folder.isEmpty() || !reg.isOpen() || !QFile::exists(path()))
        return true;
    reference::FileLock lock(path() + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        return false;
    QStringList left;
    bool blocked = false;
    for (const QString& file : linesOf(path())) {
        // With A, B and C waiting and B refused, A leaves the queue, and B and C stay in that
        // order without C being tried.
        if (blocked) {
            left << file;
            continue;
        }
        const std::optional<registry::FileStamp> stamp = registry::fileStamp(file);
        if (!stamp)
            continue; // gone: nothing to register
        const workbook::RequestReading reading = workbook::readRequest(file, workbook::protectionPassword());
        if (reading.refusal)
            continue; // no longer a request
        const registry::RequestRegister::Entry entry = registry::entryOfWorkbook(file, reading, *stamp);
        if (!reg.record(entry.request, entry.file, entry.savedAt, entry.stamp).ok()) {
            left << file;
            blocked = true;
        }
    }
    writeLines(path(), left);
    return !blocked;
}

} // namespace desk
