// Whole workbooks on disk, through the atomic writer and the whole-file reader.
#include "support/workbookfiles.h"

#include "reference/atomicfile.h"
#include "reference/wholefile.h"
#include "workbook/xlsformat.h"

#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

namespace workbook
{

// The argument is evaluated first, so the whole book is already bytes in memory before the writer
// touches the disk. The writer reports failure as a Result; it becomes an exception here, so a
// test needs no check of its own.
void saveWorkbook(const Workbook& book, const QString& fileName)
{
    const reference::Result<> written = reference::writeFileAtomically(fileName, writeXls(book));
    if (!written.ok())
        throw WorkbookError(reference::reasonSentence(written.message()));
}

std::unique_ptr<Workbook> readWorkbookFile(const QString& fileName)
{
    const reference::Result<QByteArray> file = reference::readWholeFile(fileName);
    if (!file.ok())
        throw FileAccessError(reference::reasonSentence(file.message()), file.failed.systemError);
    // From here on the bytes have been read, so a failure concerns their content: it keeps the
    // reader's kind, whereas the failure above carries the system's error number.
    reference::Result<std::unique_ptr<Workbook>> read = readXls(file.value);
    if (!read.ok())
        throw WorkbookError(read.message(), read.kind());
    // The value is a member of a local, which a plain return would try to copy, and a unique_ptr
    // cannot be copied.
    return std::move(read.value);
}

QString fileIn(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile out(path);
    // QFile buffers what it is given, so a full write() count alone proves little; flush() brings
    // a disk error out here, where it can still be raised.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() ||
        !out.flush())
        throw std::runtime_error("cannot write the test file " + path.toStdString());
    return path;
}

} // namespace workbook
