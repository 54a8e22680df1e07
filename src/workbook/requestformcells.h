// The form's cells as the form's writer fills them in: private to the request's codec and the
// form's writer (and the tests of the writer, which put texts on the form no request gives). Every
// other reader and writer of a request goes through requestcodec.h with a request::Request.
#pragma once

#include "reference/result.h"
#include "workbook/requestform.h"
#include "workbook/requestlayout.h"
#include "workbook/spreadsheet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace workbook
{

// A person's cells A to G as texts: folio or relation word, name, first and second surname,
// identifier, documents summary, document count.
using PersonRowTexts = std::array<QString, layout::kPersonColumns>;

// The texts of one saved request's cells.
struct RequestContent {
    QString organisation; // the chosen catalog line, unchanged (C2's case is made here)
    bool studyDocuments = false;
    int packageNumber = 1;
    QString dateText;                       // F3, already formatted (formatSaveDate)
    std::vector<PersonRowTexts> personRows; // grid texts of the persons, in order
    QStringList remarkLines;                // remarkLine() of each person with remarks, in order
    QString requester;                      // F50
    QString processor;                      // A51
};

// Writes the request's cells (F3, C3, E2, C2, F50, A51, person rows, G39, remark lines).
// Raises WorkbookError when a person's document count is not a whole number.
void fillRequest(Worksheet& sheet, const RequestContent& content);

// The bytes of the .xls file a save writes: a new workbook, the form, the request, sheet and
// workbook protected with `password`.
QByteArray requestWorkbookBytes(const RequestContent& content, const QString& password);

// The whole save: a new workbook, the form, the request, sheet and workbook protected with
// `password`, written to `fileName` (replaced only by a complete file). `beforeCommit`, given the
// workbook's bytes, runs once they are on the disk and before they replace the file; when it
// returns false nothing is replaced and the save fails with kind Stopped and no message. Fails
// with kind Io and the system's reason as a sentence when the file cannot be written, and with
// kind Other when the content does not fit the form (a document count that is no whole number,
// more persons than rows).
reference::Result<> saveRequest(const RequestContent& content, const QString& fileName,
                                const QString& password,
                                const std::function<bool(const QByteArray&)>& beforeCommit = {});

} // namespace workbook
