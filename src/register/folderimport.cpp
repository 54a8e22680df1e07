// Adding a folder of saved workbooks to the register.
#include "register/folderimport.h"

#include "request/request.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"
#include "workbook/requestworkbook.h"
#include "workbook/workbookerror.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace registry
{

// Combines the date inside the workbook with the file's modification time. When both fall on one
// day the modification time is kept, as it also has the hour; otherwise the workbook's date wins,
// at the start of that day. A workbook saved on 12 March and copied on 15 March is therefore
// entered as 12 March.
RequestRegister::Entry entryOfWorkbook(const QString& file, const workbook::RequestReading& reading,
                                       const FileStamp& stamp)
{
    const QDateTime modified = QDateTime::fromMSecsSinceEpoch(stamp.modifiedMs);
    QDateTime savedAt = modified;
    if (reading.savedOn.isValid() && reading.savedOn != modified.date())
        savedAt = reading.savedOn.startOfDay();
    request::Request saved = reading.request;
    // Without a date in the workbook, the package year can only come from the file's modification
    // time. The year matters because sameRequest and filesOfPackage identify a package by year and
    // number together.
    if (!reading.savedOn.isValid())
        saved.packageYear = modified.date().year();
    return {std::move(saved), file, savedAt, stamp};
}

// The clerk's text for a skipped file. `detail` is used for SkipKind::Unreadable alone and ignored
// for the other kinds.
QString skipReason(SkipKind kind, const QString& detail)
{
    switch (kind) {
    case SkipKind::Gone:
        return QStringLiteral("El archivo ya no existe");
    case SkipKind::TooLarge:
        return workbook::tooLargeForARequest();
    case SkipKind::Empty:
        return QStringLiteral("El archivo está vacío");
    case SkipKind::NotAWorkbook:
        // The reader's own detail is for the command line, not the clerk.
        return QStringLiteral("No es un libro de Excel 97-2003 que el programa pueda leer (otro formato, "
                              "dañado o cifrado)");
    case SkipKind::NotARequest:
        return QStringLiteral(
            "Es un libro de Excel, pero no una solicitud: su primera hoja no está protegida");
    case SkipKind::OtherPassword:
        return QStringLiteral(
            "Es una solicitud protegida con otra contraseña (de otra instalación del programa)");
    case SkipKind::Unreadable:
        return QStringLiteral("No se pudo leer: %1").arg(detail);
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new kind lacks its text.
    return QString();
}

// Translates the reader's refusal into the register's own kind and text. The system's reason is
// passed on only for an unreadable file.
SkippedFile skippedFile(const QString& file, const workbook::RequestRefusal& refusal)
{
    SkipKind kind = SkipKind::NotAWorkbook;
    QString detail;
    switch (refusal.reason) {
    case workbook::NotARequest::Unreadable:
        kind = SkipKind::Unreadable;
        detail = refusal.systemReason;
        break;
    case workbook::NotARequest::Empty:
        kind = SkipKind::Empty;
        break;
    case workbook::NotARequest::NotAWorkbook:
        kind = SkipKind::NotAWorkbook;
        break;
    case workbook::NotARequest::NotProtected:
        kind = SkipKind::NotARequest;
        break;
    case workbook::NotARequest::OtherPassword:
        kind = SkipKind::OtherPassword;
        break;
    }
    return {file, skipReason(kind, detail), kind};
}

namespace
{

// Whether two entries are of the same request: the same year, package number and content of the
// workbook (what the file holds; neither "Comparece" nor the identifier's type, which it does not).
bool sameRequest(const request::Request& a, const request::Request& b)
{
    return a.packageYear == b.packageYear && a.packageNumber == b.packageNumber && workbook::sameOnForm(a, b);
}

// Searches the subfolders too and matches the extension in either case, since QDir::CaseSensitive
// is not given. Paths go through registeredPath, the form in which importFolder then looks them up
// and records them.
QStringList workbookFiles(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.xls")}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << registeredPath(it.next());
    // The iterator promises no order. Sorting makes the outcome repeatable: of two new copies, the
    // one whose path sorts first is added and the other is listed as its copy.
    std::sort(files.begin(), files.end());
    return files;
}

// The registered request that `entry` repeats at another path; an empty `earlier` when none. A
// register that cannot answer sets the summary's error.
SameRequest sameRegistered(const RequestRegister& reg, const RequestRegister::Entry& entry,
                           ImportSummary& summary)
{
    // Year and number narrow the search to a few files; the content is compared afterwards,
    // because different requests can share a package number.
    const reference::Result<QStringList> files =
        reg.filesOfPackage(entry.request.packageYear, entry.request.packageNumber, entry.file);
    if (!files.ok()) {
        summary.error = files.message();
        return {};
    }
    for (const QString& earlier : files.value) {
        const reference::Result<std::optional<RegisteredRequest>> registered = reg.requestOf(earlier);
        if (!registered.ok()) {
            summary.error = registered.message();
            return {};
        }
        if (registered.value && sameRequest(registered.value->request, entry.request))
            return {entry.file, earlier};
    }
    return {};
}

} // namespace

// Sorts each file into one list of the summary: skipped, already there, copy, moved or added. The
// cheap checks come first (stamp, then size), so that an unchanged or oversized file is never
// opened. An error of the register ends the import with its message in `error`; batches recorded
// before it stay recorded and listed.
ImportSummary importFolder(RequestRegister& reg, const QString& folder, const ImportProgress& progress)
{
    ImportSummary summary;
    const QStringList files = workbookFiles(folder);
    summary.total = static_cast<int>(files.size());
    const QString password = workbook::protectionPassword();
    // Requests read but not yet recorded: written together, a few dozen per transaction.
    std::vector<RequestRegister::Entry> pending;
    // Files enter `added` only after recordAll succeeds, so the summary never claims a request
    // that is still pending. On failure the message is in summary.error and the caller only has to
    // return.
    const auto flush = [&reg, &summary, &pending]() {
        if (pending.empty())
            return true;
        if (const reference::Result<> recorded = reg.recordAll(pending); !recorded.ok()) {
            summary.error = recorded.message();
            return false;
        }
        for (const RequestRegister::Entry& entry : pending)
            summary.added << entry.file;
        pending.clear();
        return true;
    };
    int done = 0;
    for (const QString& file : files) {
        // Called before each file with the number already finished: for three files 0, 1 and 2,
        // then 3 after the loop. Returning false cancels.
        if (progress && !progress(done, summary.total, file)) {
            summary.cancelled = true;
            // Requests already read are kept despite the cancelling. Should recording them fail,
            // summary.error says so beside `cancelled`.
            flush();
            return summary;
        }
        ++done;
        // Taken before the workbook is read: if the file changes during the reading, the recorded
        // stamp is the older one and the next import reads the file again.
        const std::optional<FileStamp> stamp = fileStamp(file);
        if (!stamp) {
            summary.notRequests.push_back({file, skipReason(SkipKind::Gone), SkipKind::Gone});
            continue;
        }
        const reference::Result<std::optional<FileStamp>> known = reg.stampOf(file);
        if (!known.ok()) {
            summary.error = known.message();
            return summary;
        }
        // The same path with the same stamp needs no reading. A registered path whose stamp
        // differs goes on and is recorded anew.
        if (known.value && *known.value == *stamp) {
            summary.alreadyThere << file;
            continue;
        }
        if (stamp->size > workbook::kMaxRequestFileBytes) {
            summary.notRequests.push_back({file, skipReason(SkipKind::TooLarge), SkipKind::TooLarge});
            continue;
        }
        const workbook::RequestReading reading = workbook::readRequest(file, password);
        if (reading.refusal) {
            summary.notRequests.push_back(skippedFile(file, *reading.refusal));
            continue;
        }
        RequestRegister::Entry entry = entryOfWorkbook(file, reading, *stamp);
        // Only a path new to the register can be a copy or a moved file; a registered one that
        // changed is simply updated under its own path.
        if (!known.value) {
            // The same request at another path: read in this folder already, or registered.
            const auto copyOf = std::find_if(pending.begin(), pending.end(), [&entry](const auto& other) {
                return sameRequest(other.request, entry.request);
            });
            // The register does not know the pending requests yet, so they are searched here;
            // those of batches already flushed are found by sameRegistered.
            if (copyOf != pending.end()) {
                summary.copies.push_back({file, copyOf->file});
                continue;
            }
            const SameRequest same = sameRegistered(reg, entry, summary);
            // An empty `earlier` means either no match or a failed query, so the error must be
            // checked before the result is used.
            if (!summary.error.isEmpty())
                return summary;
            if (!same.earlier.isEmpty()) {
                // If the earlier file still exists, this one is a second copy. If it is gone, the
                // file was moved, and its registered entry is given the new path and stamp instead
                // of a second entry being added.
                if (QFileInfo::exists(same.earlier)) {
                    summary.copies.push_back(same);
                    continue;
                }
                if (const reference::Result<> moved = reg.move(same.earlier, file, *stamp); !moved.ok()) {
                    summary.error = moved.message();
                    return summary;
                }
                summary.moved.push_back(same);
                continue;
            }
        }
        pending.push_back(std::move(entry));
        if (pending.size() >= kImportBatch && !flush())
            return summary;
    }
    // Records the last, incomplete batch.
    if (!flush())
        return summary;
    // The names of every request added go into the search index now, in one go, rather than at
    // the first search. Should that fail, the first search takes them in or reads the names.
    static_cast<void>(reg.updateSearchIndex());
    // The closing call has an empty file name and `done` equal to the total; its answer is
    // ignored, as nothing is left to cancel.
    if (progress)
        progress(done, summary.total, QString());
    return summary;
}

} // namespace registry
