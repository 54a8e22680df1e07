// "Incorporar carpeta…": every request workbook under a folder added to the register.
#pragma once

#include "register/requestregister.h"
#include "workbook/requestcodec.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace registry
{

// Why a file found is not added.
enum class SkipKind {
    Gone,          // it went away while the folder was read
    TooLarge,      // larger than any request
    Empty,         // it holds no byte
    NotAWorkbook,  // not an Excel 97-2003 workbook this program reads
    NotARequest,   // a workbook, but its first sheet is not protected: no request
    OtherPassword, // a request protected with another password (another installation's)
    Unreadable,    // the system could not read it
};

// A file found that is not a request, and why.
struct SkippedFile {
    QString file;
    QString reason; // skipReason's text
    SkipKind kind = SkipKind::NotAWorkbook;
};

// The sentence that says why a file was not added, for the summary: "El archivo está vacío",
// "No es un libro de Excel 97-2003 que el programa pueda leer (otro formato, dañado o cifrado)",
// "Es un libro de Excel,
// pero no una solicitud: su primera hoja no está protegida", "Es una solicitud protegida con otra
// contraseña (de otra instalación del programa)", "No se pudo leer: <detail>" (the system's
// reason)...
QString skipReason(SkipKind kind, const QString& detail = QString());

// The reason a request reader's refusal gives a file found.
SkippedFile skippedFile(const QString& file, const workbook::RequestRefusal& refusal);

// A request found at a new path that the register holds at `earlier`, with the same year, package
// number and content.
struct SameRequest {
    QString file;
    QString earlier;
};

struct ImportSummary {
    QStringList added;               // full paths, in the order scanned
    QStringList alreadyThere;        // registered before with the same size and modification time
    std::vector<SameRequest> moved;  // its earlier file is gone: the entry now names the new one
    std::vector<SameRequest> copies; // its earlier file is still there: the register keeps that one
    std::vector<SkippedFile> notRequests;
    int total = 0;          // the .xls files found
    bool cancelled = false; // the progress callback asked to stop; what was read stays
    QString error;          // the register could not be written: the import stopped there, and the files
                            // read since the last transaction (at most kImportBatch) are not in `added`
};

// Called before each file with the files done so far, the total and the file about to be read;
// returns false to stop.
using ImportProgress = std::function<bool(int done, int total, const QString& file)>;

// How many requests one transaction of an import records; a cancelled import keeps those read.
inline constexpr std::size_t kImportBatch = 50;

// Scans `folder` and its subfolders (without following links to folders) for files ending in
// ".xls" in any case, in the order of their paths. Each is read as "Abrir" reads it, with the
// deployment's password; a request is recorded with the package number and the date its sheet
// holds (the year of that date; the file's modification time when its date is the same day, the
// start of that day otherwise, and the modification time when the sheet holds no date), unless
// the register already holds that file with the same size and modification time.
ImportSummary importFolder(RequestRegister& reg, const QString& folder, const ImportProgress& progress = {});

// The entry of a request workbook read as "Abrir" reads it, whose file has `stamp`: the package
// number and the date its sheet holds (the year of that date; the file's modification time when its
// date is the same day, the start of that day otherwise, and the modification time when the sheet
// holds no date).
RequestRegister::Entry entryOfWorkbook(const QString& file, const workbook::RequestReading& reading,
                                       const FileStamp& stamp);

} // namespace registry
