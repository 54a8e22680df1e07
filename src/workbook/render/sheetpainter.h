// Drawing a worksheet the way a spreadsheet prints it, on one page: the used range's cells with
// their texts, fonts, alignment and lines, at the column widths and row heights of the sheet,
// shrunk to fit the page and centred across it.
#pragma once

#include "reference/result.h"
#include "workbook/spreadsheet.h"

#include <QByteArray>
#include <QPageLayout>
#include <QPointF>
#include <QSizeF>
#include <cstdint>
#include <vector>

class QPainter;

namespace workbook::render
{

// The used range of a sheet and its grid, in points before any scaling.
struct SheetGeometry {
    int lastRow = 0;                 // the range is A1 to (lastRow, lastColumn); 0 for a sheet with nothing
    int lastColumn = 0;              // to print
    std::vector<double> columnEdges; // lastColumn + 1 positions from the left of column A
    std::vector<double> rowEdges;    // lastRow + 1 positions from the top of row 1
    double width() const { return columnEdges.empty() ? 0 : columnEdges.back(); }
    double height() const { return rowEdges.empty() ? 0 : rowEdges.back(); }
};

// Texts are drawn in their cell and run over empty neighbours as a spreadsheet prints them; a text
// wider than that room is drawn smaller until it fits, as a spreadsheet's "shrink to fit" does, so
// that no text is cut on paper (down to a quarter of its size: a text of thousands of characters is
// cut at the edge of its room).
//
// The used range is every cell that shows a text or a line. `digitWidth` is the width in points
// of a digit of the standard font, the unit of column widths.
SheetGeometry measureSheet(const Worksheet& sheet, double digitWidth);

// The width in points of the widest digit of `font` (Arial 10 for the sheets the program writes).
double digitWidth(const FontFormat& font);

// The width in points of `text` written in `font` at the font's own size, before any scaling of
// the page: the measure by which the page decides whether a text fits the room it may take.
double textWidth(const FontFormat& font, const QString& text);

// Points between a cell's side and its text, on either side: a text fits a room when its width
// and these two insets do.
inline constexpr double kTextInset = 2;

// A text in this colour (Excel's colour number of white) does not show on the paper: it stops no
// neighbour's text from running over its cell, and every other text is drawn over it.
inline constexpr std::uint32_t kInvisibleColour = 0xFFFFFF;

// Whether the cell shows a text on the paper: a value with a text, in a colour that shows.
bool showsOnPaper(const CellData& data);

// The page margins, in points: three quarters of an inch left and right, an inch at top and
// bottom, a spreadsheet's defaults.
inline constexpr double kSideMargin = 54;
inline constexpr double kTopMargin = 72;
inline constexpr double kBottomMargin = 72;

// Where a form of `formSize` points goes on a paper of `paperSize` points: shrunk (never grown)
// to a whole per cent so that it fits between the margins, one page wide and one tall, and
// centred across the page.
struct PagePlacement {
    double scale = 1;
    QPointF origin; // top left of the form on the paper, points
};
PagePlacement placeOnPage(QSizeF formSize, QSizeF paperSize);

// The page a request prints on: US Letter, portrait. The layout has no margins of its own, so
// that the form is placed the same on every device; printers keep their own minimum.
QPageLayout requestPageLayout();

// Paints the sheet as one page on the painter's device (a printer, a PDF writer, a preview),
// whatever its resolution; the painter's origin is the top left of the device's paint area.
void paintSheetPage(QPainter& painter, const Worksheet& sheet);

// The sheet as a one-page PDF document on `pageLayout`, the request's page unless a printer asks
// for another. Fails (kind Other) when the document cannot be made.
reference::Result<QByteArray> sheetPdf(const Worksheet& sheet,
                                       const QPageLayout& pageLayout = requestPageLayout());

} // namespace workbook::render
