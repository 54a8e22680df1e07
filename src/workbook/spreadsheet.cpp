// The in-memory spreadsheet: cells, formats, widths, protection.
#include "spreadsheet.h"

#include "workbook/biff/limits.h"

#include <cmath>

namespace workbook
{

// Keeps cells in a sparse map ordered by row and then column, with Cell and Column as thin handles
// that pass writes on to their Worksheet. Cell writes check the address and throw WorkbookError
// before the map changes, while reading an unwritten cell gives an empty value. Cells can share a
// format until one of them changes it. Protection is held as a flag and a 16-bit verifier. Handles
// keep a plain pointer, so the sheet must outlive them.
QString displayText(const CellValue& value)
{
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (const auto* number = std::get_if<double>(&value)) {
        const double x = *number;
        // The bound keeps the cast to long long in range: 3.0 gives "3", while 1e15 falls through
        // to the 15-digit form and gives "1E+15".
        if (std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < 1e15)
            return QString::number(static_cast<long long>(x));
        if (!std::isfinite(x))
            return QStringLiteral("#NUM!"); // what a spreadsheet shows for a number it cannot hold
        // At most 15 significant digits, as the general format shows them ("1E+20").
        return QString::number(x, 'G', 15);
    }
    return QString();
}

static void checkAddress(int row, int column)
{
    if (row < 1 || row > biff::kMaxRows || column < 1 || column > biff::kMaxColumns)
        throw WorkbookError(QStringLiteral("La celda (%1, %2) está fuera de la hoja").arg(row).arg(column));
}

Cell::Cell(Worksheet& sheet, int row, int column) : m_sheet(&sheet), m_row(row), m_column(column)
{
    // A bad address fails when the handle is made; the map gets no entry until something is
    // written.
    checkAddress(row, column);
}

void Cell::setValue(const QString& text)
{
    // Empty text is stored as the empty value, so value() answers as for an unwritten cell, though
    // the cell now appears in cells().
    m_sheet->setCellValue(m_row, m_column, text.isEmpty() ? CellValue() : CellValue(text));
}

void Cell::setValue(int number)
{
    m_sheet->setCellValue(m_row, m_column, static_cast<double>(number));
}

void Cell::setValue(double number)
{
    m_sheet->setCellValue(m_row, m_column, number);
}

QString Cell::text() const
{
    return m_sheet->text(m_row, m_column);
}

Column::Column(Worksheet& sheet, int column) : m_sheet(&sheet), m_column(column)
{
}

void Column::setColumnWidth(double characters)
{
    m_sheet->setColumnWidth(m_column, characters);
}

Worksheet::Worksheet(QString name) : m_name(std::move(name))
{
}

QString Worksheet::text(int row, int column) const
{
    return displayText(value(row, column));
}

const CellValue& Worksheet::value(int row, int column) const
{
    // Reading must not insert, so every missing cell yields a reference to this one shared empty
    // value.
    static const CellValue empty;
    const auto it = m_cells.find({row, column});
    return it == m_cells.end() ? empty : it->second.value;
}

void Worksheet::setCellValue(int row, int column, CellValue value)
{
    checkAddress(row, column);
    cellData(row, column).value = std::move(value);
}

CellData& Worksheet::cellData(int row, int column)
{
    // Pairs compare by row first: (2, 1) sorts after (1, 9) and is appended with the end hint,
    // while (1, 3) written after (2, 1) takes the ordinary lookup.
    const std::pair<int, int> key{row, column};
    // Cells are mostly written row by row: a cell after the last one goes at the end at once.
    if (m_cells.empty() || m_cells.rbegin()->first < key)
        return m_cells.emplace_hint(m_cells.end(), key, CellData{})->second;
    return m_cells[key];
}

CellFormat& Worksheet::formatAt(int row, int column)
{
    checkAddress(row, column);
    auto& data = cellData(row, column);
    // Changing a format in place would alter every cell that shares it, so a count above 1 forces
    // a copy. The last remaining holder edits its format directly. The returned reference can
    // dangle once setSharedFormat replaces this cell's format.
    if (!data.format)
        data.format = std::make_shared<CellFormat>();
    else if (data.format.use_count() > 1)
        data.format = std::make_shared<CellFormat>(*data.format);
    return *data.format;
}

void Worksheet::setSharedFormat(int row, int column, std::shared_ptr<CellFormat> format)
{
    checkAddress(row, column);
    cellData(row, column).format = std::move(format);
}

std::optional<double> Worksheet::columnWidth(int column) const
{
    const auto it = m_columnWidths.find(column);
    if (it == m_columnWidths.end())
        return std::nullopt;
    return it->second;
}

void Worksheet::setColumnWidth(int column, double characters)
{
    // The range test is negated so that NaN, which fails both comparisons, is rejected too; the
    // other width and height setters do the same.
    if (column < 1 || column > biff::kMaxColumns || !(characters >= 0 && characters <= biff::kMaxColumnWidth))
        throw WorkbookError(
            QStringLiteral("Ancho %1 no válido para la columna %2").arg(characters).arg(column));
    m_columnWidths[column] = characters;
}

void Worksheet::setDefaultColumnWidth(double characters)
{
    if (!(characters >= 0 && characters <= biff::kMaxColumnWidth))
        throw WorkbookError(QStringLiteral("Ancho predeterminado de columna %1 no válido").arg(characters));
    m_defaultColumnWidth = characters;
}

std::optional<double> Worksheet::rowHeight(int row) const
{
    const auto it = m_rowHeights.find(row);
    if (it == m_rowHeights.end())
        return std::nullopt;
    return it->second;
}

void Worksheet::setRowHeight(int row, double points)
{
    if (row < 1 || row > biff::kMaxRows || !(points >= 0 && points <= biff::kMaxRowHeight))
        throw WorkbookError(QStringLiteral("Alto %1 no válido para la fila %2").arg(points).arg(row));
    m_rowHeights[row] = points;
}

void Worksheet::setDefaultRowHeight(double points)
{
    if (!(points >= 0 && points <= biff::kMaxRowHeight))
        throw WorkbookError(QStringLiteral("Alto predeterminado de fila %1 no válido").arg(points));
    m_defaultRowHeight = points;
}

void Worksheet::Protect(const QString& password)
{
    m_protected = true;
    // The namespace must be spelled out, because the plain name finds the member getter, which
    // takes no password.
    m_verifier = workbook::passwordVerifier(password);
}

void Worksheet::Unprotect(const QString& password)
{
    if (!m_protected)
        return;
    // Throwing before the fields change leaves the sheet protected after a wrong password.
    if (m_verifier != 0 && workbook::passwordVerifier(password) != m_verifier)
        throw WorkbookError(QStringLiteral("La contraseña no es correcta."));
    m_protected = false;
    m_verifier = 0;
}

void Worksheet::setProtection(bool isProtected, std::uint16_t verifier)
{
    m_protected = isProtected;
    // An unprotected sheet keeps verifier 0, the same state Unprotect leaves.
    m_verifier = isProtected ? verifier : 0;
}

Workbook::Workbook() = default;

Worksheet& Workbook::WorkSheets(int index)
{
    if (index < 1 || index > sheetCount())
        throw WorkbookError(QStringLiteral("El libro no tiene la hoja %1").arg(index));
    return *m_sheets[static_cast<std::size_t>(index - 1)];
}

const Worksheet& Workbook::WorkSheets(int index) const
{
    // The other overload only looks up, so casting const away changes nothing and the range check
    // stays in one place.
    return const_cast<Workbook*>(this)->WorkSheets(index);
}

Worksheet& Workbook::addSheet(const QString& name)
{
    // Each sheet has its own allocation, so references handed out earlier stay valid when the
    // vector grows.
    m_sheets.push_back(std::make_unique<Worksheet>(name));
    return *m_sheets.back();
}

void Workbook::Protect(const QString& password)
{
    m_protected = true;
    m_verifier = workbook::passwordVerifier(password);
}

void Workbook::setProtection(bool isProtected, std::uint16_t verifier)
{
    m_protected = isProtected;
    m_verifier = isProtected ? verifier : 0;
}

Workbook& Workbooks::Add(int sheets)
{
    auto book = std::make_unique<Workbook>();
    // Zero or a negative count still makes one sheet, so WorkSheets(1) works on the new book; 3
    // gives Hoja1, Hoja2 and Hoja3.
    for (int i = 1; i <= std::max(1, sheets); ++i)
        book->addSheet(QStringLiteral("Hoja%1").arg(i));
    m_books.push_back(std::move(book));
    return *m_books.back();
}

Workbook& Workbooks::operator()(int index)
{
    if (index < 1 || index > count())
        throw WorkbookError(QStringLiteral("No hay ningún libro %1").arg(index));
    return *m_books[static_cast<std::size_t>(index - 1)];
}

Worksheet& Application::activeSheet()
{
    // Throws until a workbook has been added, and again after clear().
    return m_workbooks(1).WorkSheets(1);
}

Column Application::Columns(int column)
{
    return activeSheet().Columns(column);
}

Cell Application::Cells(int row, int column)
{
    return activeSheet().Cells(row, column);
}

std::uint16_t passwordVerifier(const QString& password)
{
    const QByteArray bytes = password.toLatin1().left(15);
    if (bytes.isEmpty())
        return 0;
    std::uint16_t verifier = 0;
    // Characters are mixed in from last to first, and the extra round at -1 mixes in the length.
    // Each round rotates the 15-bit value left by one before the XOR. For "a" (0x61) the value
    // goes from 0x61 to 0xC2 ^ 1 = 0xC3, and the result is 0xCE88.
    for (qsizetype i = bytes.size() - 1; i >= -1; --i) {
        const auto byte = static_cast<std::uint8_t>(i < 0 ? bytes.size() : bytes[i]);
        verifier = static_cast<std::uint16_t>(((verifier >> 14) & 0x01) | ((verifier << 1) & 0x7FFF));
        verifier ^= byte;
    }
    // The loop leaves bit 15 clear and the constant sets it, so a non-empty password never yields
    // 0, the mark for no password.
    return static_cast<std::uint16_t>(verifier ^ 0xCE4B);
}

} // namespace workbook
