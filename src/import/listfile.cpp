// Choosing the reader by the file's bytes, and the messages that refuse a whole list.
#include "import/listfile.h"

#include "import/delimitedtext.h"
#include "import/listmessages.h"
#include "import/sheetbuilder.h"
#include "import/zipworkbook.h"
#include "reference/wholefile.h"
#include "workbook/ole/compoundreader.h"
#include "workbook/spreadsheet.h"
#include "workbook/xlsformat.h"

#include <QFileInfo>

namespace import
{

QString fileSubject(const QString& fileName)
{
    return QStringLiteral("El archivo «%1»").arg(QFileInfo(fileName).fileName());
}

QString msgEmptyList(const QString& subject)
{
    return QStringLiteral("%1 no contiene ninguna persona: la lista está vacía.").arg(subject);
}

QString msgTooManyRows(const QString& subject)
{
    return QStringLiteral("%1 tiene más de %2 filas: divida la lista en partes más pequeñas.")
        .arg(subject)
        .arg(kMaxRows);
}

QString msgTooBig(const QString& subject)
{
    return QStringLiteral("%1 es demasiado grande: pasa de %2 MB de datos.")
        .arg(subject)
        .arg(kMaxUnpackedBytes / 1024 / 1024);
}

QString msgNotText(const QString& fileName)
{
    return QStringLiteral("%1 no es un archivo de texto: su contenido no corresponde con su nombre.")
        .arg(fileSubject(fileName));
}

QString msgNotWhatNamed(const QString& fileName, const QString& kind)
{
    return QStringLiteral("%1 no es un libro %2: su contenido no corresponde con su nombre.")
        .arg(fileSubject(fileName), kind);
}

QString msgEncrypted(const QString& fileName)
{
    return QStringLiteral("%1 está cifrado con una contraseña: guárdelo sin contraseña e impórtelo de nuevo.")
        .arg(fileSubject(fileName));
}

QString msgDamaged(const QString& fileName, const QString& detail)
{
    return QStringLiteral("%1 está dañado y no se puede leer (%2).").arg(fileSubject(fileName), detail);
}

QString msgUnknownType(const QString& fileName)
{
    return QStringLiteral("%1 no es de un tipo que se pueda importar: use un archivo .csv, .txt, .xlsx, .ods "
                          "o .xls.")
        .arg(fileSubject(fileName));
}

QString msgNotAList(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"csv" || suffix == u"txt")
        return msgNotText(fileName);
    if (suffix == u"xlsx" || suffix == u"ods" || suffix == u"xls")
        return msgNotWhatNamed(fileName, QStringLiteral(".") + suffix);
    return msgUnknownType(fileName);
}

QString msgUnreadable(const QString& fileName, const QString& reason)
{
    return QStringLiteral("No se pudo leer el archivo «%1»: %2.").arg(QFileInfo(fileName).fileName(), reason);
}

ListReading refusedList(reference::FailureKind kind, const QString& message, int systemError)
{
    ListReading reading;
    reading.failed = reference::failure(kind, message, systemError);
    return reading;
}

namespace
{

using reference::FailureKind;

const QByteArray kZipMagic("PK\x03\x04", 4);
const QByteArray kEmptyZipMagic("PK\x05\x06", 4);

// The text an .xls cell shows in a list: a number in a date format as a date.
QString xlsCellText(const workbook::ListCell& cell, const workbook::ListWorkbook& book)
{
    if (const auto* number = std::get_if<double>(&cell.value)) {
        const auto code = book.formatCodes.find(cell.numberFormat);
        if (workbook::isDateFormat(cell.numberFormat,
                                   code == book.formatCodes.end() ? QString() : code->second))
            if (const std::optional<QDate> day = serialDate(*number, book.dates1904))
                return dateText(*day);
        return numberText(*number);
    }
    return workbook::displayText(cell.value);
}

// Every worksheet of an .xls workbook (a compound file), its cells as the sheet shows them. A
// compound file that holds an encrypted Office Open XML package, or a workbook stream encrypted
// with a password, is refused as encrypted; one that holds no workbook as no list.
ListReading readXlsList(const QByteArray& bytes, const QString& fileName)
{
    const reference::Result<workbook::ListWorkbook> read = workbook::readXlsCells(bytes);
    switch (read.kind()) {
    case FailureKind::None:
        break;
    case FailureKind::Encrypted:
        return refusedList(FailureKind::Encrypted, msgEncrypted(fileName));
    case FailureKind::NotFound: // a compound file of another kind of document
        return refusedList(FailureKind::NotAWorkbook, msgNotAList(fileName));
    default:
        // The reader's own words are for the command line; the clerk is told in Spanish.
        return refusedList(
            FailureKind::NotAWorkbook,
            msgDamaged(fileName, QStringLiteral("no es un libro de Excel 97-2003 que se pueda leer")));
    }
    const workbook::ListWorkbook& book = read.value;
    ListReading reading;
    for (const workbook::ListWorksheet& worksheet : book.sheets) {
        SheetBuilder builder;
        for (const auto& [address, cell] : worksheet.cells) {
            const auto [row, column] = address;
            if (!builder.put(row, column, xlsCellText(cell, book)))
                return refusedList(FailureKind::TooLarge, msgTooManyRows(fileSubject(fileName)));
        }
        for (const workbook::CellRange& range : worksheet.merged)
            builder.merge(range.firstRow, range.firstColumn, range.lastRow, range.lastColumn);
        reading.sheets.push_back(builder.take(worksheet.name));
    }
    return reading;
}

} // namespace

ListReading readListBytes(const QByteArray& bytes, const QString& fileName)
{
    if (bytes.size() > kMaxUnpackedBytes)
        return refusedList(FailureKind::TooLarge, msgTooBig(fileSubject(fileName)));
    // The kind is told from the bytes, whatever the name says: a compound file is an .xls, a zip
    // an .xlsx or an .ods, anything that reads as text a list of delimited cells.
    ListReading reading;
    if (workbook::ole::CompoundReader::hasSignature(bytes)) {
        reading = readXlsList(bytes, fileName);
    } else if (bytes.startsWith(kZipMagic) || bytes.startsWith(kEmptyZipMagic)) {
        reading = readZipWorkbook(bytes, fileName);
    } else {
        if (bytes.isEmpty())
            return refusedList(FailureKind::Other, msgEmptyList(fileSubject(fileName)));
        // No text holds a NUL byte, except UTF-16 after its byte-order mark.
        const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
        if (!utf16 && bytes.contains('\0'))
            return refusedList(FailureKind::NotAWorkbook, msgNotAList(fileName));
        return readDelimitedBytes(bytes, fileName);
    }
    if (!reading.ok())
        return reading;
    for (std::size_t index = 0; index < reading.sheets.size(); ++index) {
        if (reading.sheets[index].hasData()) {
            reading.defaultSheet = static_cast<int>(index);
            return reading;
        }
    }
    return refusedList(FailureKind::Other, msgEmptyList(fileSubject(fileName)));
}
ListReading readListFile(const QString& path)
{
    // A file far beyond the limit is refused before any of it is read.
    const QFileInfo info(path);
    if (info.isFile() && info.size() > kMaxUnpackedBytes)
        return refusedList(FailureKind::TooLarge, msgTooBig(fileSubject(path)));
    const reference::Result<QByteArray> read = reference::readWholeFile(path);
    if (!read.ok())
        return refusedList(FailureKind::Io, msgUnreadable(path, read.message()), read.failed.systemError);
    return readListBytes(read.value, path);
}

} // namespace import
