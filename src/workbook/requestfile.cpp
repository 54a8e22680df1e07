// Recognising a saved request: read the workbook, then its first sheet's protection.
#include "workbook/requestfile.h"

namespace workbook
{

// The checks run from reading to protection to password and stop at the first that fails. Once the
// workbook is read, result.book stays set whatever the verdict.
RequestFile readRequestFile(const QString& fileName, const QString& password)
{
    RequestFile result;
    try {
        result.book = readWorkbookFile(fileName);
        // Caught just below, so a workbook with 0 sheets also counts as Unreadable, and
        // WorkSheets(1) is reached only when a first sheet exists.
        if (result.book->sheetCount() < 1)
            throw WorkbookError(QStringLiteral("the workbook has no worksheet"));
    } catch (const WorkbookError& error) {
        result.check = RequestCheck::Unreadable;
        result.reason = QStringLiteral("not a readable workbook: ") + error.message();
        return result;
    }
    Worksheet& sheet = result.book->WorkSheets(1);
    if (!sheet.ProtectContents()) {
        result.check = RequestCheck::NotProtected;
        result.reason = QStringLiteral("not a request: its first sheet is not protected");
        return result;
    }
    try {
        // The password is tested by using it: a WorkbookError here means OtherPassword, and its
        // own message is dropped.
        sheet.Unprotect(password);
    } catch (const WorkbookError&) {
        result.check = RequestCheck::OtherPassword;
        result.reason = QStringLiteral("not a request: its first sheet is protected with another password");
        return result;
    }
    sheet.Protect(password);
    result.check = RequestCheck::Request;
    return result;
}

} // namespace workbook
