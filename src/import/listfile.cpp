// Choosing the reader by the file's name, and the messages that refuse a whole list.
#include "import/listfile.h"

#include "import/delimitedtext.h"
#include "import/listmessages.h"
#include "import/zipworkbook.h"
#include "reference/wholefile.h"
#include "workbook/ole/compoundreader.h"
#include "workbook/spreadsheet.h"
#include "workbook/xlsformat.h"

#include <QFileInfo>
#include <map>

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

QString msgUnreadable(const QString& fileName, const QString& reason)
{
    return QStringLiteral("No se pudo leer el archivo «%1»: %2.").arg(QFileInfo(fileName).fileName(), reason);
}

namespace
{

const QByteArray kZipMagic("PK\x03\x04", 4);
// What the workbook reader says of a workbook encrypted with a password other than the default.
const QString kReaderEncrypted = QStringLiteral("The workbook is encrypted with a password");

ListReading refused(const QString& message)
{
    ListReading reading;
    reading.error = message;
    return reading;
}

// Every worksheet of an .xls workbook, its cells as the sheet shows them.
ListReading readXlsList(const QByteArray& bytes, const QString& fileName)
{
    if (!workbook::ole::CompoundReader::hasSignature(bytes))
        return refused(msgNotWhatNamed(fileName, QStringLiteral(".xls")));
    std::unique_ptr<workbook::Workbook> book;
    try {
        book = workbook::readXls(bytes);
    } catch (const workbook::WorkbookError& error) {
        // The reader's own words are for the command line; the clerk is told in Spanish.
        if (error.message() == kReaderEncrypted)
            return refused(msgEncrypted(fileName));
        return refused(
            msgDamaged(fileName, QStringLiteral("no es un libro de Excel 97-2003 que se pueda leer")));
    }
    ListReading reading;
    for (int index = 1; index <= book->sheetCount(); ++index) {
        const workbook::Worksheet& worksheet = book->WorkSheets(index);
        ListSheet sheet;
        sheet.name = worksheet.name();
        std::map<int, QStringList> rows;
        for (const auto& [address, cell] : worksheet.cells()) {
            const auto [row, column] = address;
            const QString text = workbook::displayText(cell.value);
            if (column > kMaxColumns || text.trimmed().isEmpty())
                continue;
            if (row > kMaxRows)
                return refused(msgTooManyRows(fileSubject(fileName)));
            QStringList& cells = rows[row];
            while (cells.size() < column)
                cells.push_back(QString());
            cells[column - 1] = text;
        }
        for (auto& [row, cells] : rows)
            sheet.rows.push_back({row, std::move(cells)});
        reading.sheets.push_back(std::move(sheet));
    }
    return reading;
}

} // namespace

ListReading readListBytes(const QByteArray& bytes, const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    ListReading reading;
    if (suffix == u"csv" || suffix == u"txt") {
        if (bytes.startsWith(kZipMagic) || workbook::ole::CompoundReader::hasSignature(bytes))
            return refused(msgNotText(fileName));
        return readDelimitedBytes(bytes, fileName);
    }
    if (bytes.size() > kMaxUnpackedBytes)
        return refused(msgTooBig(fileSubject(fileName)));
    if (suffix == u"xlsx" || suffix == u"ods") {
        const QString kind = QStringLiteral(".") + suffix;
        if (workbook::ole::CompoundReader::hasSignature(bytes) && suffix == u"xlsx")
            return refused(msgEncrypted(fileName)); // a password-protected .xlsx is a compound file
        if (!bytes.startsWith(kZipMagic))
            return refused(msgNotWhatNamed(fileName, kind));
        reading = readZipWorkbook(bytes, suffix == u"xlsx" ? ZipKind::Xlsx : ZipKind::Ods, fileName);
    } else if (suffix == u"xls") {
        reading = readXlsList(bytes, fileName);
    } else {
        return refused(msgUnknownType(fileName));
    }
    if (!reading.ok())
        return reading;
    for (std::size_t index = 0; index < reading.sheets.size(); ++index) {
        if (reading.sheets[index].hasData()) {
            reading.defaultSheet = static_cast<int>(index);
            return reading;
        }
    }
    return refused(msgEmptyList(fileSubject(fileName)));
}

ListReading readListFile(const QString& path)
{
    // A file far beyond the limit is refused before any of it is read.
    const QFileInfo info(path);
    if (info.isFile() && info.size() > kMaxUnpackedBytes)
        return refused(msgTooBig(fileSubject(path)));
    const reference::ReadOutcome read = reference::readWholeFile(path);
    if (!read.ok)
        return refused(msgUnreadable(path, read.reason));
    return readListBytes(read.bytes, path);
}

} // namespace import
