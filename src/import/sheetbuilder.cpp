// Gathering a sheet's cells; numbers and dates as a list shows them.
#include "import/sheetbuilder.h"

#include "workbook/spreadsheet.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace import
{

QString numberText(double value)
{
    return workbook::displayText(value);
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// The whole days of the serial pick the date and any time of day is dropped: 61.75 counts as 61,
// which gives 1 March 1900. In the 1900 system serial 1 is 1 January 1900; in the 1904 system
// serial 0 is 1 January 1904.
std::optional<QDate> serialDate(double serial, bool dates1904)
{
    // Checked before the cast below, since converting a NaN or a huge double to an integer is
    // undefined.
    if (!std::isfinite(serial) || serial < (dates1904 ? 0 : 1) || serial >= 3000000)
        return std::nullopt;
    const auto days = static_cast<qint64>(std::floor(serial));
    QDate date;
    if (dates1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days < 60)
        date = QDate(1899, 12, 31).addDays(days);
    else if (days == 60)
        date = QDate(1900, 2, 28); // the 29 February 1900 of the 1900 system, a day that never was
    else
        date = QDate(1899, 12, 30).addDays(days);
    if (!date.isValid() || date.year() > 9999)
        return std::nullopt;
    return date;
}

std::optional<QDate> isoDate(const QString& text)
{
    // The first ten characters hold the day, so "2024-03-05T10:30:00" is read as "2024-03-05".
    const QString day = text.trimmed().left(10);
    const QDate date = QDate::fromString(day, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// False only when a cell with text lies below the last row allowed; blank cells and those too far
// right are dropped with true. A blank cell thus never creates a row.
bool SheetBuilder::put(qint64 row, qint64 column, const QString& text)
{
    if (column < 1 || column > kMaxColumns || row < 1 || text.trimmed().isEmpty())
        return true;
    if (row > kMaxRows)
        return false;
    QStringList& cells = m_rows[static_cast<int>(row)];
    while (cells.size() < column)
        cells.push_back(QString());
    cells[column - 1] = text;
    return true;
}

// Only notes the range, cut to the limits; take() fills it, so a range may be given before its
// cells.
void SheetBuilder::merge(qint64 firstRow, qint64 firstColumn, qint64 lastRow, qint64 lastColumn)
{
    if (firstRow < 1 || firstColumn < 1 || firstRow > kMaxRows || firstColumn > kMaxColumns ||
        lastRow < firstRow || lastColumn < firstColumn)
        return;
    m_merged.push_back({static_cast<int>(firstRow), static_cast<int>(firstColumn),
                        static_cast<int>(std::min<qint64>(lastRow, kMaxRows)),
                        static_cast<int>(std::min<qint64>(lastColumn, kMaxColumns))});
}

ListSheet SheetBuilder::take(const QString& name)
{
    qsizetype width = 0;
    for (const auto& [row, cells] : m_rows)
        width = std::max(width, cells.size());
    // However many ranges a file declares, filling visits no more cells than a sheet can hold.
    std::int64_t budget = std::int64_t{kMaxRows} * kMaxColumns;
    for (const Range& range : m_merged) {
        const auto first = m_rows.find(range.firstRow);
        if (first == m_rows.end() || first->second.size() < range.firstColumn)
            continue;
        // A copy, because padding this same row below may move its cells.
        const QString text = first->second.at(range.firstColumn - 1);
        if (text.isEmpty())
            continue;
        // Cut to the widest row, so a range declared out to column 256 adds no columns beyond the
        // data.
        const int lastColumn = static_cast<int>(std::min<qsizetype>(range.lastColumn, width));
        // Walks only rows that already have text, in ascending order; a merge creates none.
        for (auto it = first; it != m_rows.end() && it->first <= range.lastRow && budget > 0; ++it) {
            QStringList& cells = it->second;
            budget -= std::max(1, lastColumn - range.firstColumn + 1);
            for (int column = range.firstColumn; column <= lastColumn; ++column) {
                while (cells.size() < column)
                    cells.push_back(QString());
                // A cell with its own text keeps it.
                if (cells.at(column - 1).isEmpty())
                    cells[column - 1] = text;
            }
        }
    }
    ListSheet sheet;
    sheet.name = name;
    for (auto& [row, cells] : m_rows)
        sheet.rows.push_back({row, std::move(cells)});
    // Leaves the builder empty for the next sheet.
    m_rows.clear();
    m_merged.clear();
    return sheet;
}

} // namespace import
