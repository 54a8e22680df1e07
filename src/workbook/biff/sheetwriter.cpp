// The worksheet substream, record by record in file order.
#include "workbook/biff/sheetwriter.h"

#include "workbook/biff/commonrecords.h"
#include "workbook/biff/limits.h"

#include <algorithm>
#include <cmath>

namespace workbook::biff
{

namespace
{

// Turns a worksheet into a flat list of planned cells, then writes that list as one substream
// between BOF and EOF. planSheet comes first: it assigns each kept cell its XF and, for a text,
// its shared-string index, adding to the tables passed in. writeSheet then needs only the sheet's
// settings and the plan, and emits settings, protection, columns, dimensions and cells in a fixed
// order. The dimensions and the row grouping both rely on the plan being sorted by row and then
// column.
constexpr std::uint16_t kRowHeightTwips = 255;

// Iteration is switched off, so the count of 100 and the delta of 0.001 are stored without taking
// effect.
void writeCalculationSettings(RecordWriter& out)
{
    writeWord(out, RecordId::CalcMode, 1);
    writeWord(out, RecordId::CalcCount, 100);
    writeWord(out, RecordId::RefMode, 1);
    writeWord(out, RecordId::Iteration, 0);
    out.begin(RecordId::Delta);
    out.f64(0.001);
    out.end();
    writeWord(out, RecordId::SaveRecalc, 1);
}

void writeGuts(RecordWriter& out)
{
    out.begin(RecordId::Guts);
    out.fill(0, 8);
    out.end();
}

// The zero flags leave default rows visible; 255 twips are 12.75 points, at 20 twips to the point.
void writeDefaultRowHeight(RecordWriter& out)
{
    out.begin(RecordId::DefaultRowHeight);
    out.u16(0);
    out.u16(kRowHeightTwips);
    out.end();
}

// Fit to one page wide and one tall, portrait, on letter paper.
void writeSetup(RecordWriter& out)
{
    out.begin(RecordId::Setup);
    out.u16(1);      // letter
    out.u16(100);    // scale (unused while fitting)
    out.u16(1);      // first page number
    out.u16(1);      // fit width in pages
    out.u16(1);      // fit height in pages
    out.u16(0x0002); // portrait; paper, scale and orientation valid
    out.u16(600);    // horizontal DPI
    out.u16(600);    // vertical DPI
    out.f64(0.5);    // header margin, inches
    out.f64(0.5);    // footer margin
    out.u16(1);      // copies
    out.end();
}

void writePageSettings(RecordWriter& out)
{
    writeWord(out, RecordId::PrintHeaders, 0);
    writeWord(out, RecordId::PrintGridLines, 0);
    writeWord(out, RecordId::GridSet, 1);
    writeGuts(out);
    writeDefaultRowHeight(out);
    // This bit makes the one-by-one page fit in SETUP apply instead of its scale.
    writeWord(out, RecordId::WsBool, 0x05C1); // fit to page
    out.empty(RecordId::Header);
    out.empty(RecordId::Footer);
    writeWord(out, RecordId::HCenter, 1);
    writeWord(out, RecordId::VCenter, 0);
    writeSetup(out);
}

void writeSheetProtection(RecordWriter& out, const Worksheet& sheet)
{
    // An unprotected sheet gets none of these records, which the reader takes as no protection and
    // a zero verifier.
    if (!sheet.ProtectContents())
        return;
    writeProtect(out, true);
    writeWord(out, RecordId::ScenProtect, 1);
    writeWord(out, RecordId::ObjProtect, 1);
    // A zero verifier means no password, so the sheet is protected but PASSWORD is left out.
    if (sheet.passwordVerifier() != 0)
        writePassword(out, sheet.passwordVerifier());
}

void writeColumns(RecordWriter& out, const Worksheet& sheet)
{
    writeWord(out, RecordId::DefColWidth, 8);
    // Each column gets a COLINFO of its own, with the same index as first and last, even when
    // neighbours share a width. The model counts columns from 1, the record from 0.
    for (const auto& [column, width] : sheet.columnWidths()) {
        const auto index = static_cast<std::uint16_t>(column - 1);
        out.begin(RecordId::ColInfo);
        out.u16(index);
        out.u16(index);
        out.u16(storedColumnWidth(width));
        out.u16(kDefaultCellXf);
        // The hidden bit is what carries a zero width: storedColumnWidth(0) still yields the
        // padding, 182, and the reader returns 0 only because of the bit.
        out.u16(width == 0 ? 0x0003 : 0x0002); // width set by the user; hidden at 0
        out.u16(0);
        out.end();
    }
}

// The first row and column are inclusive, the last ones exclusive. Cells in rows 2 to 5 and
// columns 1 to 3, counted from 0, give 2, 6, 1 and 4; an empty plan gives four zeros.
void writeDimensions(RecordWriter& out, const std::vector<PlannedCell>& cells)
{
    std::uint32_t firstRow = 0, lastRow = 0;
    std::uint16_t firstColumn = 0, lastColumn = 0;
    if (!cells.empty()) {
        firstRow = cells.front().row;
        lastRow = cells.back().row + 1U;
        // Row order puts the extreme rows at the ends of the list, but the extreme columns can be
        // in any row, so they need a scan.
        const auto [low, high] = std::minmax_element(
            cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.column < b.column; });
        firstColumn = low->column;
        lastColumn = static_cast<std::uint16_t>(high->column + 1);
    }
    out.begin(RecordId::Dimensions);
    out.u32(firstRow);
    out.u32(lastRow);
    out.u16(firstColumn);
    out.u16(lastColumn);
    out.u16(0);
    out.end();
}

// Takes the last column inclusively and stores it plus one, as DIMENSIONS does.
void writeRow(RecordWriter& out, std::uint16_t row, std::uint16_t firstColumn, std::uint16_t lastColumn)
{
    out.begin(RecordId::Row);
    out.u16(row);
    out.u16(firstColumn);
    out.u16(static_cast<std::uint16_t>(lastColumn + 1));
    out.u16(kRowHeightTwips);
    out.u16(0);
    out.u16(0);
    out.u32(0x000F0100); // row XF 15
    out.end();
}

// Leaves the record open: the caller appends the value, if there is one, and must call end.
void beginCell(RecordWriter& out, RecordId id, const PlannedCell& cell)
{
    out.begin(id);
    out.u16(cell.row);
    out.u16(cell.column);
    out.u16(cell.xf);
}

// A run of blank cells of one row in neighbouring columns: BLANK for one, MULBLANK for more.
void writeBlanks(RecordWriter& out, const PlannedCell* first, const PlannedCell* last)
{
    // Here `last` is the final cell of the run, not one past it, so equal pointers mean a single
    // cell.
    if (first == last) {
        beginCell(out, RecordId::Blank, *first);
        out.end();
        return;
    }
    out.begin(RecordId::MulBlank);
    out.u16(first->row);
    out.u16(first->column);
    // No count is stored; a reader derives it from the record size, so there must be exactly one
    // XF per column from first to last.
    for (const PlannedCell* cell = first; cell <= last; ++cell)
        out.u16(cell->xf);
    out.u16(last->column);
    out.end();
}

void writeValueCell(RecordWriter& out, const PlannedCell& cell)
{
    switch (cell.kind) {
    case PlannedCell::Kind::Text:
        beginCell(out, RecordId::LabelSst, cell);
        out.u32(cell.sstIndex);
        break;
    case PlannedCell::Kind::Number:
        // NaN and the infinities are written as an error cell, before rkInteger or NUMBER can see
        // them.
        if (!std::isfinite(cell.number)) {
            beginCell(out, RecordId::BoolErr, cell);
            out.u8(0x24); // #NUM!
            // RK takes 4 bytes where NUMBER takes 8, so whole numbers in range use it: 5 becomes
            // 22, while 2.5 goes to NUMBER.
            out.u8(1);    // an error
        } else if (const auto rk = rkInteger(cell.number)) {
            beginCell(out, RecordId::Rk, cell);
            out.u32(*rk);
        } else {
            beginCell(out, RecordId::Number, cell);
            out.f64(cell.number);
        }
        break;
    case PlannedCell::Kind::Truth:
        beginCell(out, RecordId::BoolErr, cell);
        out.u8(cell.truth ? 1 : 0);
        out.u8(0); // a truth value, not an error
        break;
    // Returns before the shared end below, because no record has been opened; writeRowCells sends
    // blanks to writeBlanks instead.
    case PlannedCell::Kind::Blank:
        return;
    }
    out.end();
}

// The cells of one row, from `first` up to (not including) `end`.
void writeRowCells(RecordWriter& out, const PlannedCell* first, const PlannedCell* end)
{
    // MULBLANK holds at most (kMaxRecordBody - 6) / 2 XFs; a row has at most 256 cells anyway.
    for (const PlannedCell* cell = first; cell != end;) {
        if (cell->kind != PlannedCell::Kind::Blank) {
            writeValueCell(out, *cell);
            ++cell;
            continue;
        }
        const PlannedCell* last = cell;
        // A value cell or a gap in the columns ends the run: blanks in columns 2, 3 and 5 become a
        // MULBLANK for 2 to 3 and a BLANK for 5. The end test must come first, as last[1] is read
        // after it.
        while (last + 1 != end && last[1].kind == PlannedCell::Kind::Blank &&
               last[1].column == last->column + 1)
            ++last;
        writeBlanks(out, cell, last);
        cell = last + 1;
    }
}

void writeCells(RecordWriter& out, const std::vector<PlannedCell>& cells)
{
    const PlannedCell* const end = cells.data() + cells.size();
    // Each row's ROW record directly precedes its cells, and a row with no planned cell gets none.
    // The inner loop advances at least once, so rowEnd - 1 is valid; an empty plan skips the outer
    // loop.
    for (const PlannedCell* rowStart = cells.data(); rowStart != end;) {
        const PlannedCell* rowEnd = rowStart;
        while (rowEnd != end && rowEnd->row == rowStart->row)
            ++rowEnd;
        writeRow(out, rowStart->row, rowStart->column, (rowEnd - 1)->column);
        writeRowCells(out, rowStart, rowEnd);
        rowStart = rowEnd;
    }
}

// The two flag values differ only by 0x0600, the selected and shown bits, so just the first sheet
// opens as the active tab.
void writeWindow2(RecordWriter& out, bool firstSheet)
{
    out.begin(RecordId::Window2);
    // Grid lines, headers, zeros, automatic grid colour, outline symbols; selected and shown.
    out.u16(firstSheet ? 0x06B6 : 0x00B6);
    out.u16(0);    // top row
    out.u16(0);    // left column
    out.u16(0x40); // grid colour
    out.u16(0);
    out.u16(0); // zoom in page-break preview (default)
    out.u16(0); // zoom in normal view (default)
    out.u32(0);
    out.end();
}

} // namespace

std::uint16_t storedColumnWidth(double characters)
{
    // A width of 8 gives 8 * 256 + 182 = 2230. The fraction is cut off, so a width read back can
    // be slightly smaller than the one written.
    const double stored = (characters * kDigitWidthPixels + kCellPaddingPixels) / kDigitWidthPixels * 256;
    return static_cast<std::uint16_t>(std::clamp(std::trunc(stored), 0.0, 65535.0));
}

std::optional<std::uint32_t> rkInteger(double number)
{
    constexpr double low = -(1 << 29);
    constexpr double high = (1 << 29) - 1;
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    // The range is what 30 signed bits can hold.
    if (!(number >= low && number <= high) || number != std::trunc(number))
        return std::nullopt;
    const auto value = static_cast<std::int32_t>(number);
    // The low two bits are flags, and 0x2 marks an integer: -3 becomes 0xFFFFFFF6, which rkNumber
    // shifts back to -3.
    return (static_cast<std::uint32_t>(value) << 2) | 0x2;
}

std::vector<PlannedCell> planSheet(const Worksheet& sheet, FormatTable& formats, SharedStrings& strings)
{
    std::vector<PlannedCell> cells;
    cells.reserve(sheet.cells().size());
    for (const auto& [address, data] : sheet.cells()) {
        PlannedCell cell;
        cell.row = static_cast<std::uint16_t>(address.first - 1);
        cell.column = static_cast<std::uint16_t>(address.second - 1);
        // An empty text falls through to the format test below: with a format it stays a Blank
        // cell, without one it is dropped.
        if (const auto* text = std::get_if<QString>(&data.value); text && !text->isEmpty()) {
            cell.kind = PlannedCell::Kind::Text;
            // Every call adds to the table's cell total, so planning the same sheet twice into one
            // table would count its texts twice.
            cell.sstIndex = strings.add(*text);
        } else if (const auto* number = std::get_if<double>(&data.value)) {
            cell.kind = PlannedCell::Kind::Number;
            cell.number = *number;
        } else if (const auto* truth = std::get_if<bool>(&data.value)) {
            cell.kind = PlannedCell::Kind::Truth;
            cell.truth = *truth;
        } else if (!data.format) {
            continue;
        }
        cell.xf = formats.xfFor(data.format.get());
        cells.push_back(cell);
    }
    return cells;
}

// `cells` must be the plan made from this same sheet, with its indices referring to the tables
// written to the same workbook.
void writeSheet(RecordWriter& out, const Worksheet& sheet, const std::vector<PlannedCell>& cells,
                bool firstSheet)
{
    writeBof(out, kBofWorksheet);
    writeCalculationSettings(out);
    writePageSettings(out);
    writeSheetProtection(out, sheet);
    writeColumns(out, sheet);
    writeDimensions(out, cells);
    writeCells(out, cells);
    writeWindow2(out, firstSheet);
    writeEof(out);
}

} // namespace workbook::biff
