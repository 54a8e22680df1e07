// A saved request together with its whole workbook, as drawing its page needs it: the file read
// once, judged as "Abrir" judges it, and parsed once with every format.
#pragma once

#include "workbook/requestcodec.h"
#include "workbook/spreadsheet.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace workbook
{

struct RequestWorkbook {
    std::optional<RequestRefusal> refusal; // set when the file is not a request
    request::Request request; // the request, when there is no refusal, as readRequestSheet reads it
    // The workbook with every sheet and format: always when there is no refusal, and also for a
    // workbook whose first sheet is not protected or protected with another password; null when
    // the file cannot be read or is no workbook with a worksheet.
    std::unique_ptr<Workbook> book;
};

// Reads the file `fileName` (at most kMaxRequestFileBytes) once and, when its first sheet is
// protected and `password` lifts that protection, the request it holds and its whole workbook.
// The refusals and their messages are those of readRequest.
RequestWorkbook readRequestWorkbook(const QString& fileName, const QString& password);

// The same for a file's bytes already in memory; `fileName` only names the file in messages.
RequestWorkbook readRequestWorkbookBytes(const QByteArray& bytes, const QString& password,
                                         const QString& fileName = QString());

} // namespace workbook
