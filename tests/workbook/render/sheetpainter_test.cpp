// The sheet painter: the used range and its grid, the place on the page, and what lands on the
// paper (drawn into an image at 144 DPI and looked at pixel by pixel).
#include "workbook/render/sheetpainter.h"

#include "support/savedperson.h"
#include "workbook/render/requestpage.h"
#include "workbook/requestcodec.h"
#include "workbook/requestform.h"
#include "workbook/xlsformat.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <functional>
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
    // The same on the paper, in points.
    double pointX(double sheetX) const { return placement.origin.x() + sheetX * placement.scale; }
    double pointY(double sheetY) const { return placement.origin.y() + sheetY * placement.scale; }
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

// The words of a PDF page as pdftotext reads them, in the order they were drawn. pdftotext is a test
// dependency (scripts/deps.sh installs poppler-utils): without it the test fails.
QString pdfText(const QByteArray& pdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        ADD_FAILURE() << "pdftotext is missing: scripts/deps.sh test installs poppler-utils";
        return QString();
    }
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-raw"), QStringLiteral("-"), QStringLiteral("-")});
    process.write(pdf);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

// A word of a PDF page and its box on the page, in points from the top left (pdftotext -bbox).
struct PdfWord {
    QString text;
    QRectF box;
};

QList<PdfWord> pdfWords(const QByteArray& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), QStringLiteral("-"), QStringLiteral("-")});
    process.write(pdf);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression word(QString::fromLatin1(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">(.*?)</word>"));
    QList<PdfWord> words;
    for (const QRegularExpressionMatch& match : word.globalMatch(html)) {
        words.push_back(
            {match.captured(5), QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                                       QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()))});
    }
    if (words.isEmpty())
        ADD_FAILURE() << "pdftotext -bbox found no words (poppler-utils installed?)";
    return words;
}

const QString kProcessorCaption = QStringLiteral("Nombre y Firma del Tramitador");

// A request of `persons` persons (folios 1, 2, ...), person k with the remark `remark(k)` (none
// when empty), written as a save writes it and read back whole as printing reads it. In the older
// layout remark line n stands in A(39 + n).
std::unique_ptr<Workbook> savedRequest(int persons, const std::function<QString(int)>& remark,
                                       bool olderLayout = false)
{
    request::Request saved;
    saved.organisation = QStringLiteral("DIRECCIÓN MUNICIPAL DE EDUCACIÓN");
    saved.requester = QStringLiteral("Marta Solís");
    saved.processor = QStringLiteral("Luis Ñáñez");
    QStringList lines;
    for (int k = 1; k <= persons; ++k) {
        saved.persons.push_back(support::savedPerson(
            QString::number(k), QStringLiteral("Nombre%1").arg(k), QStringLiteral("Pérez"),
            QStringLiteral("Gil"), QStringLiteral("X%1").arg(k), QStringLiteral("1AB"), 1, remark(k)));
        if (!remark(k).isEmpty())
            lines << remarkLine(QString::number(k), remark(k));
    }
    saved.packageNumber = 7;
    // The older layout's lines go in by hand below: the request is written without its remarks.
    if (olderLayout)
        for (request::TDatos& person : saved.persons)
            person.Observaciones.clear();
    Application app;
    Workbook& book = app.WorkBooks().Add(1);
    Plantilla(app);
    fillRequest(book.WorkSheets(1), saved, QStringLiteral("02 / 03 / 2026"));
    if (olderLayout) {
        for (qsizetype n = 1; n <= lines.size(); ++n)
            book.WorkSheets(1).Cells(39 + static_cast<int>(n), 1).setValue(lines[n - 1]);
    }
    return readXls(writeXls(book)).value;
}

QString note(int k)
{
    return QStringLiteral("nota %1").arg(k);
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
    sheet.Cells(41, 1).setValue(longText.left(36));   // stopped by C41, drawn smaller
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
    const QByteArray pdf = sheetPdf(*form.sheet).value;
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 1);
    EXPECT_TRUE(QString::fromLatin1(pdf).contains(
        QRegularExpression(QStringLiteral("/MediaBox \\[0 0 612(\\.0+)? 792(\\.0+)?\\]"))));
}

TEST(SheetPainter, ATextTooWideForItsRoomIsDrawnWholeAndSmallerNeverCut)
{
    Form form;
    Worksheet& sheet = *form.sheet;
    const QString remark = QStringLiteral("1- ") + QStringLiteral("observación larguísima ").repeated(7);
    sheet.Cells(40, 1).setValue(remark);                                       // wider than the whole form
    sheet.Cells(41, 1).setValue(QStringLiteral("Paralelepípedo rectangular")); // stopped by C41
    sheet.Cells(41, 3).setValue(7);
    // The organisation runs over the hidden flag and marker, which do not show on paper.
    sheet.Cells(2, 3).setValue(QStringLiteral("Instituto superior de cerámica artística del valle"));
    sheet.Cells(2, 5).setValue(1);
    const QString page = pdfText(sheetPdf(sheet).value);
    EXPECT_TRUE(page.contains(remark.simplified())) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Paralelepípedo rectangular 7"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Instituto superior de cerámica artística del valle")))
        << page.toStdString();

    const QImage image = paper(sheet);
    const Mapping map(sheet);
    // Nothing beyond the form's right side; the long remark reaches into G40, the shrunk text of A41
    // stays left of C41's number, and the organisation shows over E2 at its full size.
    EXPECT_EQ(darkPixels(image, map, map.right(7) + 2, map.top(40), map.right(7) + 40, map.bottom(41)), 0);
    EXPECT_GT(darkPixels(image, map, map.left(7), map.top(40) + 1.5, map.right(7) - 1, map.bottom(40) - 1),
              0);
    EXPECT_GT(darkPixels(image, map, map.left(2), map.top(41) + 1.5, map.right(2) - 1, map.bottom(41) - 1),
              0);
    EXPECT_GT(darkPixels(image, map, map.left(5) + 1, map.top(2) + 1.5, map.right(5) - 1, map.bottom(2) - 1),
              0);
}

TEST(RequestPage, EveryRemarkLineHasALineOfTheFormAboveTheNames)
{
    const QString longLine = QStringLiteral("larga ").repeated(20); // fits A..G, not A..E
    struct Case {
        const char* what;
        int persons;
        std::function<QString(int)> remark;
        bool olderLayout;
        int addedRows; // rows of remark lines the page has beyond the form's
    };
    const Case cases[] = {
        {"three remarks: the sheet as it is", 3, note, false, 0},
        {"eleven short remarks: the eleventh beside the requester's name", 11, note, false, 0},
        {"an eleventh too long to end before the requester's name", 11,
         [&](int k) { return k == 11 ? longLine : note(k); }, false, 1},
        {"thirteen remarks", 13, note, false, 3},
        {"thirty persons, every other one with a remark", 30,
         [](int k) { return k % 2 == 0 ? note(k) : QString(); }, false, 5},
        {"fourteen remarks of the older layout", 14, note, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Workbook> book = savedRequest(c.persons, c.remark, c.olderLayout);
        const Worksheet& sheet = book->WorkSheets(1);
        const Worksheet page = requestPageSheet(sheet);
        QStringList lines;
        for (int k = 1; k <= c.persons; ++k) {
            if (!c.remark(k).isEmpty())
                lines << remarkLine(QString::number(k), c.remark(k));
        }
        // The lines one per row from row 40, in order; the names and captions below them.
        for (qsizetype n = 0; n < lines.size(); ++n)
            EXPECT_EQ(page.text(40 + static_cast<int>(n), 1), lines[n]) << "line " << n + 1;
        const int shift = c.addedRows;
        EXPECT_EQ(page.text(50 + shift, 6), QStringLiteral("Marta Solís"));
        EXPECT_EQ(page.text(51 + shift, 1), c.olderLayout ? QString() : QStringLiteral("Luis Ñáñez"));
        EXPECT_EQ(page.text(51 + shift, 5), QStringLiteral("Nombre y Firma del que hace la solicitud"));
        EXPECT_EQ(page.text(52 + shift, 1), kProcessorCaption);
        const SheetGeometry geometry = measureSheet(page, digitWidth(page.standardFont()));
        EXPECT_EQ(geometry.lastRow, 52 + shift) << "nothing below the form";
        EXPECT_EQ(geometry.lastColumn, 7);
        if (shift == 0 && !c.olderLayout) {
            EXPECT_EQ(page.cells().size(), sheet.cells().size());
        }
        // A line of its own is drawn as the form's remark lines: the frame at both sides, a line on top.
        for (int row = 40; row <= 52 + shift; ++row) {
            const auto& left = page.cells().at({row, 1}).format;
            const auto& right = page.cells().at({row, 7}).format;
            ASSERT_TRUE(left && right) << row;
            EXPECT_EQ(left->borders[static_cast<std::size_t>(EdgeIndex::Left)].weight, xlMedium) << row;
            EXPECT_EQ(right->borders[static_cast<std::size_t>(EdgeIndex::Right)].weight, xlMedium) << row;
            EXPECT_EQ(left->borders[static_cast<std::size_t>(EdgeIndex::Top)].lineStyle, xlContinuous) << row;
        }
        // The sheet itself is as it was read.
        EXPECT_EQ(sheet.text(52, 1), c.olderLayout ? lines[12] : kProcessorCaption);
    }
}

TEST(RequestPage, ARemarkLineFitsWhenThePageDrawsItAtTheFormsSize)
{
    Form form;
    const Mapping map(*form.sheet);
    const FontFormat remarkFont = form.sheet->formatAt(40, 1).font;
    // The longest line of this text that fits, and one character more.
    const QString text =
        QStringLiteral("1- ") + QStringLiteral("Trae el original y dos copias, ").repeated(8);
    qsizetype fitting = 0;
    while (fitting < text.size() && remarkLineFits(text.left(fitting + 1)))
        ++fitting;
    ASSERT_GT(fitting, 60);
    ASSERT_LT(fitting, text.size());
    EXPECT_TRUE(remarkLineFits(QStringLiteral("12- Trae el original")));
    // It fills the width of columns A to G, less a little room at either side.
    EXPECT_LE(textWidth(remarkFont, text.left(fitting)) + 2 * kTextInset, map.right(7));
    EXPECT_GT(textWidth(remarkFont, text.left(fitting + 1)) + 2 * kTextInset, map.right(7));
    // Drawn, the fitting line keeps the form's size (its last word ends where its width ends) and
    // the longer one is made smaller to end within the same room, by the form's right side.
    const auto lastWordRight = [&](const QString& line) {
        Form drawn;
        drawn.sheet->Cells(40, 1).setValue(line);
        const QList<PdfWord> words = pdfWords(sheetPdf(*drawn.sheet).value);
        double right = 0;
        for (const PdfWord& word : words) {
            if (word.box.top() > map.pointY(map.top(40)) &&
                word.box.bottom() < map.pointY(map.bottom(40) + 2))
                right = std::max(right, word.box.right());
        }
        return right;
    };
    const QString fittingLine = text.left(fitting).trimmed();
    EXPECT_NEAR(lastWordRight(fittingLine), map.pointX(kTextInset + textWidth(remarkFont, fittingLine)), 1.5);
    EXPECT_LE(lastWordRight(text.trimmed()), map.pointX(map.right(7) - kTextInset) + 0.5);
    // (A font's sizes come in steps of a device pixel: the smaller size fills the room within 2 %.)
    EXPECT_GT(lastWordRight(text.trimmed()), map.pointX(map.right(7) * 0.98 - kTextInset));
}
