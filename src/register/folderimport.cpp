// Adding a folder of saved workbooks to the register.
#include "register/folderimport.h"

#include "reference/wholenumber.h"
#include "request/request.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestcodec.h"
#include "workbook/requestlayout.h"
#include "workbook/requestworkbook.h"
#include "workbook/workbookerror.h"
#include "workbook/xlsformat.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace registry
{

SavedPackage savedPackageOf(const QByteArray& workbookBytes)
{
    SavedPackage saved;
    std::optional<workbook::SheetValues> sheet;
    try {
        sheet = workbook::readFirstSheetValues(workbookBytes, workbook::layout::kPersonColumns);
    } catch (const workbook::WorkbookError&) {
        return saved;
    }
    if (!sheet)
        return saved;
    const auto text = [&sheet](workbook::layout::CellAddress cell) {
        return sheet->text(cell.row, cell.column);
    };
    saved.number =
        std::max(0, reference::toInt32(text(workbook::layout::kPackageNumber).trimmed()).value_or(0));
    static const QRegularExpression datePattern(
        QStringLiteral("^\\s*(\\d{1,2})\\D{1,5}(\\d{1,2})\\D{1,5}(\\d{4})\\s*$"));
    const QRegularExpressionMatch match = datePattern.match(text(workbook::layout::kDate));
    if (match.hasMatch())
        saved.date = QDate(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    return saved;
}

RequestRegister::Entry entryOfWorkbook(const QString& file, const workbook::RequestReading& reading,
                                       const FileStamp& stamp)
{
    const SavedPackage saved = savedPackageOf(reading.fileBytes);
    const QDateTime modified = QDateTime::fromMSecsSinceEpoch(stamp.modifiedMs);
    QDateTime savedAt = modified;
    if (saved.date.isValid() && saved.date != modified.date())
        savedAt = saved.date.startOfDay();
    const int year = saved.date.isValid() ? saved.date.year() : modified.date().year();
    return {request::fromWorkbook(reading.request, saved.number, year), file, savedAt, stamp};
}

namespace
{

QStringList workbookFiles(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.xls")}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << registeredPath(it.next());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

ImportSummary importFolder(RequestRegister& reg, const QString& folder, const ImportProgress& progress)
{
    ImportSummary summary;
    const QStringList files = workbookFiles(folder);
    summary.total = static_cast<int>(files.size());
    const QString password = workbook::protectionPassword();
    // Requests read but not yet recorded: written together, a few dozen per transaction.
    std::vector<RequestRegister::Entry> pending;
    const auto flush = [&reg, &summary, &pending]() {
        if (pending.empty())
            return true;
        const QString error = reg.recordAll(pending);
        if (!error.isEmpty()) {
            summary.error = error;
            return false;
        }
        for (const RequestRegister::Entry& entry : pending)
            summary.added << entry.file;
        pending.clear();
        return true;
    };
    int done = 0;
    for (const QString& file : files) {
        if (progress && !progress(done, summary.total, file)) {
            summary.cancelled = true;
            flush();
            return summary;
        }
        ++done;
        const std::optional<FileStamp> stamp = fileStamp(file);
        if (!stamp) {
            summary.notRequests.push_back({file, QStringLiteral("El archivo ya no existe")});
            continue;
        }
        const Result<std::optional<FileStamp>> known = reg.stampOf(file);
        if (!known.ok()) {
            summary.error = known.error;
            return summary;
        }
        if (known.value && *known.value == *stamp) {
            summary.alreadyThere << file;
            continue;
        }
        if (stamp->size > workbook::kMaxRequestFileBytes) {
            summary.notRequests.push_back({file, workbook::tooLargeForARequest()});
            continue;
        }
        const workbook::RequestReading reading = workbook::readRequest(file, password);
        if (reading.refusal) {
            summary.notRequests.push_back({file, reading.refusal->message});
            continue;
        }
        pending.push_back(entryOfWorkbook(file, reading, *stamp));
        if (pending.size() >= kImportBatch && !flush())
            return summary;
    }
    if (!flush())
        return summary;
    // The names of every request added go into the search index now, in one go, rather than at
    // the first search. Should that fail, the first search takes them in or reads the names.
    reg.updateSearchIndex();
    if (progress)
        progress(done, summary.total, QString());
    return summary;
}

} // namespace registry
