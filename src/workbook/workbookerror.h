// The exceptions of the workbook library's readers and writers: a file that cannot be read or
// written, bytes that are not a readable workbook, a wrong password. They stay inside the library:
// its public functions that can fail turn them into a reference::Result with their kind.
#pragma once

#include "reference/result.h"

#include <QString>
#include <stdexcept>

namespace workbook
{

// Raised by every failing operation (a file that cannot be read or written, a wrong password).
// Its kind is what a public function reports when it turns the exception into a failure; bytes
// that are no readable workbook unless the raiser says otherwise.
class WorkbookError : public std::runtime_error
{
  public:
    explicit WorkbookError(const QString& message,
                           reference::FailureKind kind = reference::FailureKind::NotAWorkbook)
        : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind)
    {
    }
    QString message() const { return m_message; }
    reference::FailureKind kind() const { return m_kind; }
    virtual int systemError() const { return 0; }

    // The failure a public function returns for this exception.
    reference::Failure failure() const { return reference::failure(m_kind, m_message, systemError()); }

  private:
    QString m_message;
    reference::FailureKind m_kind;
};

// Raised when the system cannot read a file at all (permission denied, an I/O error, a folder),
// as opposed to a file that is read but is not a workbook. The message is the system's reason in
// Spanish, as a sentence.
class FileAccessError : public WorkbookError
{
  public:
    FileAccessError(const QString& reason, int systemError)
        : WorkbookError(reason, reference::FailureKind::Io), m_systemError(systemError)
    {
    }
    int systemError() const override { return m_systemError; }

  private:
    int m_systemError;
};

// Raised when the workbook's stream is encrypted with a password the reader does not have (or in
// a way it cannot decrypt): a workbook that is sound but closed to the reader, as opposed to one
// that is damaged. Its message is for the command line.
class EncryptedWorkbookError : public WorkbookError
{
  public:
    EncryptedWorkbookError()
        : WorkbookError(QStringLiteral("The workbook is encrypted with a password"),
                        reference::FailureKind::Encrypted)
    {
    }
};

} // namespace workbook
