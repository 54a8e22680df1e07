// Reading an .xls file: the compound file, decryption, the globals and every worksheet.
#include "workbook/xlsformat.h"

#include "workbook/biff/globalsreader.h"
#include "workbook/biff/sheetreader.h"
#include "workbook/crypto/streamdecryption.h"
#include "workbook/ole/compoundreader.h"

#include <map>

namespace workbook
{

namespace
{

// Who reads the workbook stream: a reader of lists tells a compound file that holds no workbook
// (an Office document encrypted with a password, another kind of document) from a damaged one.
enum class Holder { Workbook, List };

QByteArray workbookStream(const QByteArray& bytes, Holder holder)
{
    const ole::CompoundReader container(bytes);
    if (std::optional<QByteArray> stream = container.readStream(QStringLiteral("Workbook")))
        return *std::move(stream);
    const QStringList streams = container.streamNames();
    if (streams.contains(QStringLiteral("Book"), Qt::CaseInsensitive))
        throw WorkbookError(QStringLiteral("The file is an Excel 5.0/95 workbook, which cannot be read"));
    if (holder == Holder::List && streams.contains(QStringLiteral("EncryptedPackage"), Qt::CaseInsensitive))
        throw EncryptedWorkbookError(); // an .xlsx protected with a password to open it
    throw WorkbookError(
        QStringLiteral("The file holds no Workbook stream: it is not an Excel 97-2003 workbook"),
        holder == Holder::List ? reference::FailureKind::NotFound : reference::FailureKind::NotAWorkbook);
}

// Stream ranges of the sheets read so far. Each sheet is read once and no two may overlap, so a
// hostile sheet list cannot make the reader walk the same records again and again.
class SheetRanges
{
  public:
    explicit SheetRanges(std::size_t globalsEnd) : m_globalsEnd(globalsEnd) {}

    void checkStart(std::size_t start) const
    {
        const auto after = m_ranges.upper_bound(start);
        const bool insidePrevious = after != m_ranges.begin() && std::prev(after)->second > start;
        if (start < m_globalsEnd || insidePrevious)
            overlap();
    }
    void add(std::size_t start, std::size_t end)
    {
        const auto after = m_ranges.upper_bound(start);
        if (after != m_ranges.end() && after->first < end)
            overlap();
        m_ranges.emplace(start, end);
    }

  private:
    [[noreturn]] static void overlap()
    {
        throw WorkbookError(QStringLiteral("The sheets of the workbook overlap in its stream"));
    }

    std::size_t m_globalsEnd;
    std::map<std::size_t, std::size_t> m_ranges;
};

// The workbook stream, decrypted when it is encrypted with the built-in default password.
QByteArray plainWorkbookStream(const QByteArray& bytes, Holder holder = Holder::Workbook)
{
    QByteArray stream = workbookStream(bytes, holder);
    crypto::decryptWorkbookStream(stream, QString::fromLatin1(crypto::kDefaultPassword));
    return stream;
}

std::unique_ptr<Workbook> readWholeWorkbook(const QByteArray& bytes)
{
    const QByteArray stream = plainWorkbookStream(bytes);
    const biff::GlobalsContent globals = biff::readGlobals(stream);
    auto book = std::make_unique<Workbook>();
    book->setProtection(globals.isProtected, globals.verifier);
    SheetRanges ranges(globals.end);
    for (const biff::SheetEntry& entry : globals.sheets) {
        if (entry.type != biff::kWorksheetType)
            continue; // chart, macro and module sheets hold no cells for us
        ranges.checkStart(entry.offset);
        Worksheet& sheet = book->addSheet(entry.name);
        ranges.add(entry.offset, biff::readWorksheet(stream, entry.offset, globals, sheet));
    }
    return book;
}

ListWorkbook readListCells(const QByteArray& bytes)
{
    const QByteArray stream = plainWorkbookStream(bytes, Holder::List);
    const biff::GlobalsContent globals = biff::readGlobals(stream);
    ListWorkbook book;
    book.formatCodes = globals.formatCodes;
    book.dates1904 = globals.dates1904;
    SheetRanges ranges(globals.end);
    for (const biff::SheetEntry& entry : globals.sheets) {
        if (entry.type != biff::kWorksheetType)
            continue;
        ranges.checkStart(entry.offset);
        ListWorksheet& sheet = book.sheets.emplace_back();
        sheet.name = entry.name;
        ranges.add(entry.offset, biff::readWorksheetCells(stream, entry.offset, globals, sheet));
    }
    return book;
}

std::optional<SheetValues> readFirstValues(const QByteArray& bytes, int columns)
{
    const QByteArray stream = plainWorkbookStream(bytes);
    const biff::GlobalsContent globals = biff::readGlobals(stream, false);
    for (const biff::SheetEntry& entry : globals.sheets) {
        if (entry.type != biff::kWorksheetType)
            continue;
        SheetRanges(globals.end).checkStart(entry.offset);
        SheetValues values(columns);
        biff::readWorksheetValues(stream, entry.offset, globals, entry.name, values);
        return values;
    }
    return std::nullopt;
}

} // namespace

// The readers' exceptions end here: each public reader returns what they say as a failure.

reference::Result<std::unique_ptr<Workbook>> readXls(const QByteArray& bytes)
{
    try {
        return readWholeWorkbook(bytes);
    } catch (const WorkbookError& error) {
        return error.failure();
    }
}

reference::Result<ListWorkbook> readXlsCells(const QByteArray& bytes)
{
    try {
        return readListCells(bytes);
    } catch (const WorkbookError& error) {
        return error.failure();
    }
}

reference::Result<std::optional<SheetValues>> readFirstSheetValues(const QByteArray& bytes, int columns)
{
    try {
        return readFirstValues(bytes, columns);
    } catch (const WorkbookError& error) {
        return error.failure();
    }
}

} // namespace workbook
