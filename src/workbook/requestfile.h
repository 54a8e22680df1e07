// Recognising a saved request in a file, the way the open command does: a readable workbook
// whose first worksheet is protected with the protection password.
#pragma once

#include "spreadsheet.h"

#include <QString>
#include <memory>

namespace workbook
{

enum class RequestCheck {
    Request,       // the first sheet is protected and the password lifts its protection
    Unreadable,    // not a workbook the reader can read (another format, damaged, encrypted)
    NotProtected,  // the first sheet is not protected
    OtherPassword, // the first sheet is protected with another password
};

struct RequestFile {
    RequestCheck check = RequestCheck::Unreadable;
    QString reason;                 // why it is not a request, in English, for the command line
    std::unique_ptr<Workbook> book; // the workbook read, also when it is not a request
};

// Reads `fileName` and judges it. The sheet's protection is lifted with `password` and set again,
// so the workbook in memory ends protected as it was; the file is never written.
RequestFile readRequestFile(const QString& fileName, const QString& password);

} // namespace workbook
