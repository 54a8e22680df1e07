// Reading a worksheet substream: every cell's value and format, the column widths and row
// heights, and the sheet's protection.
#include "workbook/biff/sheetreader.h"

#include "workbook/biff/continuedreader.h"
#include "workbook/biff/limits.h"
#include "workbook/biff/recordreader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <utility>

namespace workbook::biff
{

namespace
{

constexpr std::uint16_t kWorksheetBof = 0x0010;
constexpr int kColumns = kMaxColumns;
constexpr double kTwipsPerPoint = 20;

double rowHeightPoints(std::uint16_t twips)
{
    return std::min((twips & 0x7FFF) / kTwipsPerPoint, kMaxRowHeight);
}

// Cells of one substream go to the sheet; a cell beyond column IV is dropped.
class CellReader
{
  public:
    CellReader(Worksheet& sheet, const GlobalsContent& globals)
        : m_sheet(&sheet), m_sharedStrings(globals.sharedStrings), m_formats(globals.formats)
    {
    }
    CellReader(SheetValues& values, const GlobalsContent& globals)
        : m_values(&values), m_sharedStrings(globals.sharedStrings), m_formats(globals.formats)
    {
    }
    CellReader(ListWorksheet& list, const GlobalsContent& globals)
        : m_list(&list), m_sharedStrings(globals.sharedStrings), m_formats(globals.formats),
          m_numberFormats(&globals.numberFormats)
    {
    }

    // Takes one record of the substream's own level (nested blocks already skipped).
    void take(RecordReader& reader, const RecordBody& record);
    bool isProtected() const { return m_protected; }
    std::uint16_t verifier() const { return m_verifier; }

  private:
    // A cell record: row, column and XF index in its first six bytes.
    void put(const RecordBody& record, CellValue value)
    {
        put(record.u16(0), record.u16(2), record.u16(4), std::move(value));
    }
    void put(std::uint16_t row, std::uint16_t column, std::uint16_t xf, CellValue value)
    {
        if (column >= kColumns)
            return;
        if (m_values)
            return m_values->setCellValue(row + 1, column + 1, std::move(value));
        if (m_list) {
            const std::uint16_t format = xf < m_numberFormats->size() ? (*m_numberFormats)[xf] : 0;
            m_list->cells[{row + 1, column + 1}] = ListCell{std::move(value), format};
            return;
        }
        m_sheet->setCellValue(row + 1, column + 1, std::move(value));
        if (const std::shared_ptr<CellFormat>& format = formatOf(xf))
            m_sheet->setSharedFormat(row + 1, column + 1, format);
    }
    // An empty cell matters only for its format: one in the default format is not kept.
    void putBlank(std::uint16_t row, std::uint16_t column, std::uint16_t xf)
    {
        if (column >= kColumns || !m_sheet)
            return;
        if (const std::shared_ptr<CellFormat>& format = formatOf(xf))
            m_sheet->setSharedFormat(row + 1, column + 1, format);
    }
    const std::shared_ptr<CellFormat>& formatOf(std::uint16_t xf) const
    {
        static const std::shared_ptr<CellFormat> none;
        return xf < m_formats.size() ? m_formats[xf] : none;
    }
    void mulBlank(const RecordBody& record);
    void mergedCells(const RecordBody& record);
    void columnInfo(const RecordBody& record);
    void rowInfo(const RecordBody& record);
    void labelSst(const RecordBody& record);
    void mulRk(const RecordBody& record);
    void formula(const RecordBody& record);
    void boolErr(const RecordBody& record);
    void stringResult(RecordReader& reader, const RecordBody& record);

    // One of the three: a whole worksheet, only the values of its first columns, or the values
    // with their number formats and the merged ranges.
    Worksheet* m_sheet = nullptr;
    SheetValues* m_values = nullptr;
    ListWorksheet* m_list = nullptr;
    const std::vector<QString>& m_sharedStrings;
    const std::vector<std::shared_ptr<CellFormat>>& m_formats;
    const std::vector<std::uint16_t>* m_numberFormats = nullptr; // by XF, for the list only
    // FORMULA awaiting STRING: row, column, XF.
    std::optional<std::array<std::uint16_t, 3>> m_pendingString;
    bool m_protected = false;
    std::uint16_t m_verifier = 0;
};

// A cell's inline XLUnicodeString starting at byte 6 (LABEL, RSTRING).
QString inlineString(const RecordBody& record)
{
    ContinuedReader text({record.rest(6)});
    return text.unicodeString();
}

// Records that give formats, widths and heights only.
bool isLayoutRecord(RecordId id)
{
    switch (id) {
    case RecordId::Blank:
    case RecordId::MulBlank:
    case RecordId::ColInfo:
    case RecordId::Row:
    case RecordId::DefColWidth:
    case RecordId::StandardWidth:
    case RecordId::DefaultRowHeight:
        return true;
    default:
        return false;
    }
}

void CellReader::take(RecordReader& reader, const RecordBody& record)
{
    const auto id = static_cast<RecordId>(record.id());
    if (m_pendingString && id != RecordId::String && id != RecordId::ShrFmla && id != RecordId::Array &&
        id != RecordId::Table)
        m_pendingString.reset(); // the STRING never came: the result stays empty
    if ((m_values || m_list) && isLayoutRecord(id))
        return;
    switch (id) {
    case RecordId::LabelSst:
        return labelSst(record);
    case RecordId::Label:
    case RecordId::RString:
        return put(record, inlineString(record));
    case RecordId::Rk:
        return put(record, rkNumber(record.u32(6)));
    case RecordId::MulRk:
        return mulRk(record);
    case RecordId::Number:
        return put(record, record.f64(6));
    case RecordId::Blank:
        return putBlank(record.u16(0), record.u16(2), record.u16(4));
    case RecordId::MulBlank:
        return mulBlank(record);
    case RecordId::ColInfo:
        return columnInfo(record);
    case RecordId::Row:
        return rowInfo(record);
    case RecordId::DefColWidth:
        return m_sheet->setDefaultColumnWidth(std::min<double>(record.u16(0), kMaxColumnWidth));
    case RecordId::StandardWidth:
        return m_sheet->setDefaultColumnWidth(columnWidthCharacters(record.u16(0)));
    case RecordId::DefaultRowHeight:
        return m_sheet->setDefaultRowHeight((record.u16(0) & 0x0002) ? 0 : rowHeightPoints(record.u16(2)));
    case RecordId::Formula:
        return formula(record);
    case RecordId::String:
        return stringResult(reader, record);
    case RecordId::BoolErr:
        return boolErr(record);
    case RecordId::MergedCells:
        return mergedCells(record);
    case RecordId::Protect:
        m_protected = record.u16(0) != 0;
        return;
    case RecordId::Password:
        m_verifier = record.u16(0);
        return;
    default:
        return; // records that change nothing the model holds
    }
}

void CellReader::labelSst(const RecordBody& record)
{
    const std::uint32_t index = record.u32(6);
    if (index >= m_sharedStrings.size())
        throw WorkbookError(QStringLiteral("A text cell refers to shared string %1 of a table of %2")
                                .arg(index)
                                .arg(m_sharedStrings.size()));
    put(record, m_sharedStrings[index]);
}

// MULRK: row, first column, (XF, RK) per column, last column.
void CellReader::mulRk(const RecordBody& record)
{
    record.require(6);
    const std::uint16_t row = record.u16(0);
    const std::uint16_t first = record.u16(2);
    const std::size_t count = (record.size() - 6) / 6;
    for (std::size_t i = 0; i < count && first + i < kColumns; ++i)
        put(row, static_cast<std::uint16_t>(first + i), record.u16(4 + 6 * i),
            rkNumber(record.u32(4 + 6 * i + 2)));
}

// MULBLANK: row, first column, an XF per column, last column.
void CellReader::mulBlank(const RecordBody& record)
{
    record.require(6);
    const std::uint16_t row = record.u16(0);
    const std::uint16_t first = record.u16(2);
    const std::size_t count = (record.size() - 6) / 2;
    for (std::size_t i = 0; i < count && first + i < kColumns; ++i)
        putBlank(row, static_cast<std::uint16_t>(first + i), record.u16(4 + 2 * i));
}

// MERGEDCELLS: a count, then per range its first and last row and its first and last column.
void CellReader::mergedCells(const RecordBody& record)
{
    if (!m_list)
        return;
    const std::size_t count = record.u16(0);
    record.require(2 + 8 * count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 2 + 8 * i;
        const CellRange range{record.u16(at) + 1, record.u16(at + 4) + 1, record.u16(at + 2) + 1,
                              record.u16(at + 6) + 1};
        if (range.firstRow <= range.lastRow && range.firstColumn <= range.lastColumn)
            m_list->merged.push_back(range);
    }
}

// COLINFO: first and last column, width, XF, flags (bit 0: hidden).
void CellReader::columnInfo(const RecordBody& record)
{
    const std::uint16_t first = record.u16(0);
    const std::uint16_t last = record.u16(2);
    const double width = (record.u16(8) & 0x0001) ? 0 : columnWidthCharacters(record.u16(4));
    for (int column = first; column <= last && column < kColumns; ++column)
        m_sheet->setColumnWidth(column + 1, width);
}

// ROW: row, first and last column, height in twips (bit 15: the default height), ..., flags
// (bit 5: hidden).
void CellReader::rowInfo(const RecordBody& record)
{
    const std::uint16_t row = record.u16(0);
    const std::uint16_t height = record.u16(6);
    const bool hidden = (record.u32(12) & 0x0020) != 0;
    if (hidden)
        m_sheet->setRowHeight(row + 1, 0);
    else if (!(height & 0x8000))
        m_sheet->setRowHeight(row + 1, rowHeightPoints(height));
}

// FORMULA: the cached result at byte 6; 0xFFFF in bytes 12-13 marks a non-number whose kind is byte 6.
void CellReader::formula(const RecordBody& record)
{
    const std::uint16_t row = record.u16(0);
    const std::uint16_t column = record.u16(2);
    const std::uint16_t xf = record.u16(4);
    if (record.u16(12) != 0xFFFF)
        return put(row, column, xf, record.f64(6));
    switch (record.u8(6)) {
    case 0:
        m_pendingString = std::array<std::uint16_t, 3>{row, column, xf};
        return;
    case 1:
        return put(row, column, xf, record.u8(8) != 0);
    case 2:
        return put(row, column, xf, errorText(record.u8(8)));
    default:
        return putBlank(row, column, xf); // an empty text
    }
}

// STRING: the text result of the FORMULA before it, perhaps continued in CONTINUE records.
void CellReader::stringResult(RecordReader& reader, const RecordBody& record)
{
    std::vector<RecordBody> fragments{record};
    while (reader.peekId() == static_cast<std::uint16_t>(RecordId::Continue))
        fragments.push_back(reader.next());
    if (!m_pendingString)
        return;
    const auto [row, column, xf] = *m_pendingString;
    m_pendingString.reset();
    put(row, column, xf, ContinuedReader(std::move(fragments)).unicodeString());
}

// BOOLERR: value, then 0 for a truth value or 1 for an error code.
void CellReader::boolErr(const RecordBody& record)
{
    const std::uint8_t value = record.u8(6);
    if (record.u8(7) == 0)
        put(record, value != 0);
    else
        put(record, errorText(value));
}

} // namespace

double columnWidthCharacters(std::uint16_t stored)
{
    return std::clamp(stored / 256.0 - kCellPaddingPixels / kDigitWidthPixels, 0.0, kMaxColumnWidth);
}

double rkNumber(std::uint32_t rk)
{
    double value = (rk & 0x02) ? static_cast<double>(static_cast<std::int32_t>(rk) >> 2)
                               : std::bit_cast<double>(static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32);
    if (rk & 0x01)
        value /= 100;
    return value;
}

QString errorText(std::uint8_t code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    default:
        return QStringLiteral("#N/A"); // 0x2A, and any code the format does not define
    }
}

namespace
{

// The sheet's BOF at `offset`, then its records into `cells`; the offset just past its EOF.
std::size_t readSubstream(const QByteArray& stream, std::size_t offset, const QString& name,
                          CellReader& cells)
{
    RecordReader reader(stream, offset);
    const RecordBody bof = reader.next();
    if (!isRecord(bof, RecordId::Bof) || bof.u16(2) != kWorksheetBof)
        throw WorkbookError(
            QStringLiteral("The sheet \"%1\" does not start where the workbook says").arg(name));
    while (const std::optional<RecordBody> record = reader.nextInSubstream())
        cells.take(reader, *record);
    return reader.position();
}

} // namespace

std::size_t readWorksheet(const QByteArray& stream, std::size_t offset, const GlobalsContent& globals,
                          Worksheet& sheet)
{
    sheet.setStandardFont(globals.standardFont);
    CellReader cells(sheet, globals);
    const std::size_t end = readSubstream(stream, offset, sheet.name(), cells);
    sheet.setProtection(cells.isProtected(), cells.verifier());
    return end;
}

std::size_t readWorksheetCells(const QByteArray& stream, std::size_t offset, const GlobalsContent& globals,
                               ListWorksheet& sheet)
{
    CellReader cells(sheet, globals);
    return readSubstream(stream, offset, sheet.name, cells);
}

std::size_t readWorksheetValues(const QByteArray& stream, std::size_t offset, const GlobalsContent& globals,
                                const QString& name, SheetValues& values)
{
    CellReader cells(values, globals);
    const std::size_t end = readSubstream(stream, offset, name, cells);
    values.setProtection(cells.isProtected(), cells.verifier());
    return end;
}

} // namespace workbook::biff
