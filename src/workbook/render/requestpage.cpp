// The page of a saved request: the remark lines moved, on paper only, into a remarks area with a
// line for each of them.
#include "workbook/render/requestpage.h"

#include "workbook/render/sheetpainter.h"
#include "workbook/requestcodec.h"
#include "workbook/requestform.h"
#include "workbook/requestlayout.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace workbook::render
{

namespace
{

using layout::kFirstRemarkRow;
using layout::kFormLastRow;
using layout::kRemarkColumn;

constexpr int kRequesterRow = layout::kRequester.row; // 50: the eleventh line shares it with F50
constexpr int kLastLineAloneRow = kRequesterRow - 1;  // 49: the last line of the form alone on its row
constexpr int kProcessorRow = layout::kProcessor.row; // 51
constexpr int kLinesAlone = kLastLineAloneRow - kFirstRemarkRow + 1;

// The caption under the processor's name, A52, which an older writer covered with a remark line.
QString processorCaption()
{
    for (const layout::FixedText& fixed : layout::kFixedTexts) {
        if (fixed.cell.row == kFormLastRow && fixed.cell.column == kRemarkColumn)
            return QString::fromUtf16(fixed.text);
    }
    return QString();
}

std::shared_ptr<CellFormat> formatAt(const Worksheet& sheet, int row, int column)
{
    const auto found = sheet.cells().find({row, column});
    return found == sheet.cells().end() ? nullptr : found->second.format;
}

// The rows of column A that hold remark lines, from the top down: rows 40 to 50 and 53 on, and in
// the older layout also A51 and, unless it still holds its caption, A52.
std::vector<int> remarkLineRows(const Worksheet& sheet, bool olderLayout)
{
    const QString caption = processorCaption();
    std::vector<int> rows;
    for (const auto& [address, data] : sheet.cells()) {
        const auto [row, column] = address;
        const QString text = displayText(data.value);
        if (column != kRemarkColumn || row < kFirstRemarkRow || text.isEmpty())
            continue;
        if (row == kProcessorRow && !olderLayout)
            continue;
        if (row == kFormLastRow && (!olderLayout || text == caption))
            continue;
        rows.push_back(row);
    }
    return rows;
}

// Whether the text of A`row` fits the room it may take on its row: up to the first cell to its
// right that shows a text (the requester's name in F50), or the form's right edge.
bool fitsItsRow(const Worksheet& sheet, int row)
{
    const SheetGeometry geometry = measureSheet(sheet, digitWidth(sheet.standardFont()));
    int end = geometry.lastColumn;
    for (int column = kRemarkColumn + 1; column <= geometry.lastColumn; ++column) {
        const auto found = sheet.cells().find({row, column});
        if (found != sheet.cells().end() && showsOnPaper(found->second)) {
            end = column - 1;
            break;
        }
    }
    const auto format = formatAt(sheet, row, kRemarkColumn);
    const double room = geometry.columnEdges[static_cast<std::size_t>(end)];
    return textWidth(format ? format->font : FontFormat(), sheet.text(row, kRemarkColumn)) + 2 * kTextInset <=
           room;
}

} // namespace

Worksheet requestPageSheet(const Worksheet& sheet)
{
    const bool olderLayout = olderRemarkLayout(sheet);
    const std::vector<int> lineRows = remarkLineRows(sheet, olderLayout);
    const bool pastTheBlock = !lineRows.empty() && lineRows.back() > kRequesterRow;
    const bool cutByTheName =
        !lineRows.empty() && lineRows.back() == kRequesterRow && !fitsItsRow(sheet, kRequesterRow);
    if (!pastTheBlock && !cutByTheName)
        return sheet;

    // The lines go one per row from row 40; those past row 49 get rows of their own, drawn as
    // row 49, above the rows of the names, which move down by as many.
    const int lines = static_cast<int>(lineRows.size());
    const int added = std::max(0, lines - kLinesAlone);
    const auto target = [&](int row) { return row < kRequesterRow ? row : row + added; };
    const std::set<int> moved(lineRows.begin(), lineRows.end());

    Worksheet page(sheet.name());
    page.setStandardFont(sheet.standardFont());
    page.setDefaultColumnWidth(sheet.defaultColumnWidth());
    page.setDefaultRowHeight(sheet.defaultRowHeight());
    for (const auto& [column, width] : sheet.columnWidths())
        page.setColumnWidth(column, width);
    int lastRow = 0;
    int lastColumn = layout::kFormLastColumn;
    for (const auto& [address, data] : sheet.cells()) {
        const auto [row, column] = address;
        lastRow = std::max(lastRow, row);
        lastColumn = std::max(lastColumn, column);
        page.setSharedFormat(target(row), column, data.format);
        if (!(column == kRemarkColumn && moved.count(row) > 0))
            page.setCellValue(target(row), column, data.value);
    }
    for (int row = 1; row <= lastRow; ++row) {
        if (const std::optional<double> height = sheet.rowHeight(row))
            page.setRowHeight(target(row), *height);
    }
    for (int row = kRequesterRow; row < kRequesterRow + added; ++row) {
        for (int column = 1; column <= lastColumn; ++column)
            page.setSharedFormat(row, column, formatAt(sheet, kLastLineAloneRow, column));
        if (const std::optional<double> height = sheet.rowHeight(kLastLineAloneRow))
            page.setRowHeight(row, *height);
    }
    for (int n = 0; n < lines; ++n) {
        const int row = kFirstRemarkRow + n;
        page.setSharedFormat(row, kRemarkColumn,
                             formatAt(sheet, std::min(row, kLastLineAloneRow), kRemarkColumn));
        page.setCellValue(row, kRemarkColumn,
                          sheet.value(lineRows[static_cast<std::size_t>(n)], kRemarkColumn));
    }
    // An older file covered the caption with a line: the form's caption is printed.
    if (olderLayout && moved.count(kFormLastRow) > 0)
        page.setCellValue(target(kFormLastRow), kRemarkColumn, processorCaption());
    return page;
}

bool remarkLineFits(const QString& line)
{
    // The form as a save draws it: its columns and the font of its remark lines.
    struct RemarkLine {
        FontFormat font;
        double room = 0;
    };
    static const RemarkLine form = [] {
        Application app;
        Worksheet& sheet = app.WorkBooks().Add(1).WorkSheets(1);
        Plantilla(app);
        const SheetGeometry geometry = measureSheet(sheet, digitWidth(sheet.standardFont()));
        const auto format = formatAt(sheet, kFirstRemarkRow, kRemarkColumn);
        return RemarkLine{format ? format->font : FontFormat(),
                          geometry.columnEdges[static_cast<std::size_t>(layout::kFormLastColumn)]};
    }();
    return textWidth(form.font, line) + 2 * kTextInset <= form.room;
}

} // namespace workbook::render
