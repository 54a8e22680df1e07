// The errors of the workbook layers: a file that cannot be read or written, bytes that are not a
// readable workbook, a wrong password.
#pragma once

#include <QString>
#include <stdexcept>

namespace workbook
{

// Raised by every failing operation (a file that cannot be read or written, a wrong password).
class WorkbookError : public std::runtime_error
{
  public:
    explicit WorkbookError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

  private:
    QString m_message;
};

// Raised when the system cannot read a file at all (permission denied, an I/O error, a folder),
// as opposed to a file that is read but is not a workbook. The message is the system's reason in
// Spanish, as a sentence.
class FileAccessError : public WorkbookError
{
  public:
    FileAccessError(const QString& reason, int systemError)
        : WorkbookError(reason), m_systemError(systemError)
    {
    }
    int systemError() const { return m_systemError; }

  private:
    int m_systemError;
};

// Raised when the workbook's stream is encrypted with a password the reader does not have (or in
// a way it cannot decrypt): a workbook that is sound but closed to the reader, as opposed to one
// that is damaged. Its message is for the command line.
class EncryptedWorkbookError : public WorkbookError
{
  public:
    EncryptedWorkbookError() : WorkbookError(QStringLiteral("The workbook is encrypted with a password")) {}
};

} // namespace workbook
