// The sheet painter: the used range and its grid, the place on the page, and what lands on the
// paper (drawn into an image at 144 DPI and looked at pixel by pixel).
#include "workbook/render/sheetpainter.h"

#include "workbook/requestform.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace workbook;
using namespace workbook::render;

namespace
{

constexpr double kDpi = 144;
constexpr double kDotsPerPoint = kDpi / 72;

// A fresh form as a save draws it, before the request is filled in.
struct Form {
    Application app;
    Worksheet* sheet;
    Form()
    {
        sheet = &app.WorkBooks().Add(1).WorkSheets(1);
        Plantilla(app);
    }
};

// The sheet drawn on a Letter-sized white image.
QImage paper(const Worksheet& sheet)
{
    QImage image(static_cast<int>(8.5 * kDpi), static_cast<int>(11 * kDpi), QImage::Format_RGB32);
    image.setDotsPerMeterX(static_cast<int>(kDpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(static_cast<int>(kDpi / 0.0254 + 0.5));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintSheetPage(painter, sheet);
    return image;
}

// Where a point of the sheet lands on the image.
struct Mapping {
    SheetGeometry geometry;
    PagePlacement placement;
    explicit Mapping(const Worksheet& sheet)
        : geometry(measureSheet(sheet, digitWidth(sheet.standardFont()))),
          placement(placeOnPage({geometry.width(), geometry.height()}, {612, 792}))
    {
    }
    int x(double sheetX) const
    {
        return static_cast<int>((placement.origin.x() + sheetX * placement.scale) * kDotsPerPoint);
    }
    int y(double sheetY) const
    {
        return static_cast<int>((placement.origin.y() + sheetY * placement.scale) * kDotsPerPoint);
    }
    double left(int column) const { return geometry.columnEdges[static_cast<std::size_t>(column - 1)]; }
    double right(int column) const { return geometry.columnEdges[static_cast<std::size_t>(column)]; }
    double top(int row) const { return geometry.rowEdges[static_cast<std::size_t>(row - 1)]; }
    double bottom(int row) const { return geometry.rowEdges[static_cast<std::size_t>(row)]; }
};

bool dark(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// Dark pixels inside a rectangle of the image, the sides given in sheet points.
int darkPixels(const QImage& image, const Mapping& map, double left, double top, double right, double bottom)
{
    int count = 0;
    for (int y = map.y(top); y < map.y(bottom); ++y) {
        for (int x = map.x(left); x < map.x(right); ++x)
            count += dark(image, x, y) ? 1 : 0;
    }
    return count;
}

// How many dark pixels in a row from x across a line, on image row y.
int lineThickness(const QImage& image, int x, int y)
{
    int from = x - 6;
    while (from < x + 6 && !dark(image, from, y))
        ++from;
    int to = from;
    while (to < x + 8 && dark(image, to, y))
        ++to;
    return to - from;
}

} // namespace

TEST(SheetPainter, ArialIsDrawnWithAMetricCompatibleFont)
{
    const QFontInfo info(QFont(QStringLiteral("Arial"), 10));
    EXPECT_TRUE(info.family() == QStringLiteral("Arial") ||
                info.family() == QStringLiteral("Liberation Sans"))
        << info.family().toStdString() << ": install fonts-liberation2 (scripts/deps.sh)";
    // Arial's digits are 0.556 of the font's size wide.
    EXPECT_NEAR(digitWidth(FontFormat()), 5.56, 0.02);
}

TEST(SheetPainter, TheUsedRangeAndItsGridFollowTheSheet)
{
    Form form;
    const double digit = digitWidth(form.sheet->standardFont());
    SheetGeometry geometry = measureSheet(*form.sheet, digit);
    EXPECT_EQ(geometry.lastRow, 52);
    EXPECT_EQ(geometry.lastColumn, 7);
    const double widths[] = {5, 15, 12, 12, 12, 50, 5};
    for (int c = 0; c < 7; ++c)
        EXPECT_NEAR(geometry.columnEdges[c + 1] - geometry.columnEdges[c], (widths[c] + 5 / 7.0) * digit,
                    1e-9)
            << c;
    EXPECT_DOUBLE_EQ(geometry.height(), 52 * 12.75);

    // Remark lines from row 53 on belong to the range; a text far out widens it; a format
    // without lines or text does not; a hidden column and a tall row count as they are.
    form.sheet->Cells(remarkRow(14), 1).setValue(QStringLiteral("14- catorce"));
    form.sheet->formatAt(60, 10).font.bold = true;
    form.sheet->setColumnWidth(2, 0);
    form.sheet->setRowHeight(3, 30);
    geometry = measureSheet(*form.sheet, digit);
    EXPECT_EQ(geometry.lastRow, 55);
    EXPECT_EQ(geometry.lastColumn, 7);
    EXPECT_DOUBLE_EQ(geometry.columnEdges[2], geometry.columnEdges[1]);
    EXPECT_DOUBLE_EQ(geometry.height(), 54 * 12.75 + 30);
    form.sheet->Cells(2, 9).setValue(QStringLiteral("x"));
    geometry = measureSheet(*form.sheet, digit);
    EXPECT_EQ(geometry.lastColumn, 9);
    EXPECT_NEAR(geometry.columnEdges[9] - geometry.columnEdges[8], (8 + 5 / 7.0) * digit, 1e-9);

    EXPECT_EQ(measureSheet(Worksheet(), digit).lastRow, 0);
}

TEST(SheetPainter, TheFormIsShrunkToAWholePerCentAndCentredAcrossTheLetterPage)
{
    struct Case {
        const char* what;
        QSizeF form;
        double scale;
    };
    const Case cases[] = {
        {"the request form: as wide as the page allows", {645.6, 663}, 0.78},
        {"a small sheet is not grown", {200, 100}, 1},
        {"a long sheet is shrunk to the page's height", {500, 2000}, 0.32},
        {"an empty sheet", {0, 0}, 1},
    };
    for (const Case& c : cases) {
        const PagePlacement placement = placeOnPage(c.form, {612, 792});
        EXPECT_DOUBLE_EQ(placement.scale, c.scale) << c.what;
        EXPECT_NEAR(placement.origin.x() * 2 + c.form.width() * placement.scale, 612, 1e-9) << c.what;
        EXPECT_EQ(placement.origin.y(), kTopMargin) << c.what;
        EXPECT_LE(c.form.width() * placement.scale, 612 - 2 * kSideMargin) << c.what;
        EXPECT_LE(c.form.height() * placement.scale, 792 - kTopMargin - kBottomMargin) << c.what;
    }
}

TEST(SheetPainter, MediumLinesAreHeavierThanThinOnesAndTheFrameIsWhereTheFileSaysIt)
{
    Form form;
    const QImage image = paper(*form.sheet);
    const Mapping map(*form.sheet);
    const int row20 = map.y((map.top(20) + map.bottom(20)) / 2);
    const int frame = lineThickness(image, map.x(0), row20);
    const int inner = lineThickness(image, map.x(map.right(2)), row20);
    EXPECT_GE(inner, 1);
    EXPECT_GT(frame, inner);
    // Rows 40 to 52 have their top line only: no line between B45 and C45.
    const int row45 = map.y((map.top(45) + map.bottom(45)) / 2);
    EXPECT_EQ(lineThickness(image, map.x(map.right(2)), row45), 0);
    // Nothing outside the form.
    EXPECT_EQ(darkPixels(image, map, -20, map.bottom(52) + 4, map.right(7) + 20, map.bottom(52) + 40), 0);
}

TEST(SheetPainter, TextsRunOverEmptyNeighboursStopAtFilledOnesAndWhiteOnesDoNotShow)
{
    Form form;
    Worksheet& sheet = *form.sheet;
    const QString longText = QStringLiteral("1- Observación muy larga ").repeated(6);
    sheet.Cells(40, 1).setValue(longText);            // runs over B40 to G40
    sheet.Cells(41, 1).setValue(longText);            // stopped by C41
    sheet.Cells(41, 3).setValue(7);                   // a number, on the left of C41 as the form aligns
    sheet.Cells(2, 5).setValue(1);                    // white, as the form's flag
    sheet.Cells(43, 2).setValue(QStringLiteral("x")); // and a text of the usual colour
    const QImage image = paper(sheet);
    const Mapping map(sheet);
    const auto inside = [&](int row, double left, double right) {
        return darkPixels(image, map, left + 1, map.top(row) + 1.5, right - 1, map.bottom(row) - 1);
    };
    EXPECT_GT(inside(40, map.left(4), map.right(4)), 0);
    EXPECT_GT(inside(41, map.left(2), map.right(2)), 0);
    EXPECT_GT(inside(41, map.left(3), (map.left(3) + map.right(3)) / 2), 0);
    EXPECT_EQ(inside(41, (map.left(3) + map.right(3)) / 2, map.right(7)), 0);
    EXPECT_EQ(inside(2, map.left(5), map.right(5)), 0);
    EXPECT_GT(inside(43, map.left(2), map.right(2)), 0);
}

TEST(SheetPainter, PdfIsOneLetterPage)
{
    Form form;
    const QByteArray pdf = sheetPdf(*form.sheet);
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 1);
    EXPECT_TRUE(QString::fromLatin1(pdf).contains(
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 612(\\.0+)? 792(\\.0+)?\\]"))));
}
