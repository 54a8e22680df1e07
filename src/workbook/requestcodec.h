// A request and its workbook, both ways: writing a request::Request on the form and reading one
// back, and the one judgement of whether a file holds a request, with the message the clerk is
// shown.
#pragma once

#include "reference/result.h"
#include "request/request.h"
#include "workbook/requestform.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace workbook
{

// Why a file is not a request.
enum class NotARequest {
    Unreadable,    // the system cannot read the file (permissions, a disk error, a folder)
    Empty,         // the file holds no byte
    NotAWorkbook,  // read, but not a workbook this program reads (another format, damaged, encrypted)
    NotProtected,  // the first sheet is not protected
    OtherPassword, // the first sheet is protected with another password
};

struct RequestRefusal {
    NotARequest reason = NotARequest::NotAWorkbook;
    QString message;      // what the clerk is shown, in Spanish
    QString detail;       // what the reader found wrong, for the command line; empty when nothing more
    QString systemReason; // for Unreadable, the system's reason in Spanish, as a sentence
};

// The message the clerk is shown when `fileName` is not a request; `systemReason` is the system's
// reason in Spanish, for a file it cannot read.
QString refusalMessage(NotARequest reason, const QString& fileName, const QString& systemReason = QString());

// A file read, but found to be no workbook (`detail` says why): for a reader of the whole workbook
// that finds more wrong than the request's own sheet.
RequestRefusal notAWorkbook(const QString& fileName, const QString& detail);

// A file that holds no byte.
RequestRefusal emptyFile(const QString& fileName);

// A file the system cannot read; `systemReason` is the system's reason in Spanish.
RequestRefusal unreadable(const QString& fileName, const QString& systemReason);

// Why a workbook whose first worksheet is `sheet` (null when it has none) holds no request that
// `password` opens; nothing when it does. The judgement readRequest makes of the values it reads.
std::optional<RequestRefusal> firstSheetRefusal(const Worksheet* sheet, const QString& password,
                                                const QString& fileName);

// Files larger than this are no request of this program and are not read.
inline constexpr qsizetype kMaxRequestFileBytes = qsizetype{16} * 1024 * 1024;

// Why a file larger than kMaxRequestFileBytes is no request.
QString tooLargeForARequest();

// The refusal of `size` bytes as too many for a request; nothing when they are not.
std::optional<RequestRefusal> sizeRefusal(qsizetype size, const QString& fileName);

// A file read whole to be judged as a request: its bytes, or why it was not read (too large for a
// request, or unreadable with the system's reason).
struct RequestFile {
    std::optional<RequestRefusal> refusal;
    QByteArray bytes;
};
RequestFile readRequestFile(const QString& fileName);

// A file judged and, when it is a request, read.
struct RequestReading {
    std::optional<RequestRefusal> refusal; // set when the file is not a request
    // The request, when there is no refusal, as readRequestSheet reads it.
    request::Request request;
    QDate savedOn; // F3 as a date ("05 / 03 / 2024", any separators); invalid when it holds none
    // The file puts its twelfth remark line over the processor's name, as an older writer did: the
    // request has no processor's name.
    bool olderRemarkLayout = false;
    QByteArray fileBytes; // the file as read (empty when unreadable), for a reader of its formats
};

// Reads the file `fileName` (at most kMaxRequestFileBytes) and, when its first sheet is protected and
// `password` lifts that protection, the request it holds. Only the cells are read; readXls(fileBytes) gives
// the formats.
RequestReading readRequest(const QString& fileName, const QString& password);

// The same for a file's bytes already in memory; `fileName` only names the file in messages.
RequestReading readRequestBytes(const QByteArray& bytes, const QString& password,
                                const QString& fileName = QString());

// The request on `sheet`, a worksheet read whole and already recognised as a request; the same
// request readRequestBytes reads from the file. C2 with every letter raised, accented ones
// included; the persons of every row up to the first empty name, in order, each with the type of
// identifier that follows from the identifier, the documents of the summary and "Comparece" when
// its number is a folio number (a workbook keeps neither); the package number of C3 (0 when it holds no whole
// number) and the year of F3's date (0 when it holds none).
request::Request readRequestSheet(const Worksheet& sheet);

// Whether `sheet`, a request's worksheet, is of the older remark layout (see RequestReading).
bool olderRemarkLayout(const Worksheet& sheet);

// Whether `a` and `b` fill in the same form: what a workbook keeps of a request (neither the type
// of identifier nor "Comparece", each person's documents as their summary), the package number
// and its year aside.
bool sameOnForm(const request::Request& a, const request::Request& b);

// Fills in the form drawn on `sheet` with `request`, its package number and `dateText` (F3,
// formatSaveDate's text). Raises WorkbookError for more persons than the form has rows.
void fillRequest(Worksheet& sheet, const request::Request& request, const QString& dateText);

// The whole .xls file of `request` saved on `dateText`, sheet and workbook protected with
// `password`.
QByteArray requestBytes(const request::Request& request, const QString& dateText, const QString& password);

// The whole save of `request` on `dateText`, sheet and workbook protected with `password`, written
// to `fileName` (replaced only by a complete file). `beforeCommit`, given the workbook's bytes,
// runs once they are on the disk and before they replace the file; when it returns false nothing
// is replaced and the save fails with kind Stopped and no message. Fails with kind Io (the
// system's reason as a sentence, and its error number) when the file cannot be written, and with
// kind Other for more persons than the form has rows.
reference::Result<> saveRequest(const request::Request& request, const QString& dateText,
                                const QString& fileName, const QString& password,
                                const std::function<bool(const QByteArray&)>& beforeCommit = {});

} // namespace workbook
