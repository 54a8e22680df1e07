// The sheet painter: the used range measured, placed on the page, its texts drawn with their
// overflow into empty neighbours, then its lines, the heavier of two lines on one edge winning.
#include "workbook/render/sheetpainter.h"

#include <QBuffer>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

namespace workbook::render
{

namespace
{

constexpr double kCellPaddingDigits = 5.0 / 7.0; // the padding a stored column width includes
constexpr double kTextBottomInset = 1.5;         // points between a cell's bottom and its text
constexpr double kPointsPerInch = 72;
// A text is made no smaller than this part of its size: one longer still (thousands of
// characters) is cut at the edge of its room, as it would be unreadable smaller.
constexpr double kSmallestShrink = 0.25;

const CellFormat& formatOf(const CellData& data)
{
    static const CellFormat standard;
    return data.format ? *data.format : standard;
}

bool hasLine(const CellFormat& format)
{
    return std::any_of(format.borders.begin(), format.borders.end(),
                       [](const BorderFormat& border) { return border.lineStyle != xlLineStyleNone; });
}

// Which of two lines on the same edge shows: the heavier; at equal weight a continuous one.
int lineRank(const BorderFormat& border)
{
    if (border.lineStyle == xlLineStyleNone)
        return 0;
    int weight = 2;
    switch (border.weight) {
    case xlHairline:
        weight = 1;
        break;
    case xlMedium:
        weight = 3;
        break;
    case xlThick:
        weight = 4;
        break;
    }
    if (border.lineStyle == xlDouble)
        weight = 4;
    return weight * 2 + (border.lineStyle == xlContinuous ? 1 : 0);
}

// Line widths in points, as a spreadsheet prints them: one, two and three screen pixels.
double lineWidth(const BorderFormat& border)
{
    switch (border.weight) {
    case xlHairline:
        return 0.25;
    case xlMedium:
        return 1.5;
    case xlThick:
        return 2.25;
    default:
        return 0.75;
    }
}

Qt::PenStyle penStyle(int lineStyle)
{
    switch (lineStyle) {
    case xlDash:
        return Qt::DashLine;
    case xlDot:
        return Qt::DotLine;
    case xlDashDot:
    case xlSlantDashDot:
        return Qt::DashDotLine;
    case xlDashDotDot:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

bool invisible(const FontFormat& font)
{
    return font.color && *font.color == kInvisibleColour;
}

QColor textColour(const FontFormat& font)
{
    if (!font.color)
        return Qt::black;
    const std::uint32_t bgr = *font.color;
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

enum class Side { Left, Right, Centre };

// The characters of `text` that lie at least in part between `left` and `right` (device units
// from the text's start), and where the first of them starts.
struct VisiblePart {
    qsizetype first = 0;
    qsizetype count = 0;
    double offset = 0;
};

VisiblePart visiblePart(const QString& text, const QFontMetricsF& metrics, double left, double right)
{
    const auto advance = [&](qsizetype n) { return metrics.horizontalAdvance(text.left(n)); };
    // The prefix widths grow with their length: two binary searches over them.
    const auto firstWhere = [&](auto test) {
        qsizetype low = 0, high = text.size();
        while (low < high) {
            const qsizetype middle = low + (high - low) / 2;
            if (test(middle))
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    };
    VisiblePart part;
    part.first = firstWhere([&](qsizetype n) { return advance(n + 1) > left; });  // ends past left
    qsizetype end = firstWhere([&](qsizetype n) { return advance(n) >= right; }); // starts at right
    // A character outside the basic plane is two code units: never cut between them.
    if (part.first > 0 && part.first < text.size() && text[part.first].isLowSurrogate())
        --part.first;
    if (end > 0 && end < text.size() && text[end].isLowSurrogate())
        ++end;
    part.count = std::max<qsizetype>(0, end - part.first);
    part.offset = advance(part.first);
    return part;
}

// Where a value sits in its cell: the cell's alignment, or in the general alignment texts to the
// left, numbers to the right and truth values in the middle.
Side sideOf(const CellFormat& format, const CellValue& value)
{
    switch (format.horizontalAlignment) {
    case xlHAlignRight:
        return Side::Right;
    case xlHAlignCenter:
    case xlHAlignCenterAcrossSelection:
        return Side::Centre;
    case xlHAlignGeneral:
        if (std::holds_alternative<double>(value))
            return Side::Right;
        if (std::holds_alternative<bool>(value))
            return Side::Centre;
        return Side::Left;
    default:
        return Side::Left;
    }
}

// Maps sheet points to the device: the placement on the paper, then the device's pixels.
class DeviceMap
{
  public:
    DeviceMap(const PagePlacement& placement, QPointF paintOrigin, double dotsPerPoint)
        : m_placement(placement), m_paintOrigin(paintOrigin), m_dots(dotsPerPoint)
    {
    }
    double x(double sheetX) const
    {
        return (m_placement.origin.x() + sheetX * m_placement.scale - m_paintOrigin.x()) * m_dots;
    }
    double y(double sheetY) const
    {
        return (m_placement.origin.y() + sheetY * m_placement.scale - m_paintOrigin.y()) * m_dots;
    }
    double length(double points) const { return points * m_placement.scale * m_dots; }
    double scale() const { return m_placement.scale; }

  private:
    PagePlacement m_placement;
    QPointF m_paintOrigin;
    double m_dots;
};

class PagePainter
{
  public:
    PagePainter(QPainter& painter, const Worksheet& sheet, const SheetGeometry& geometry,
                const DeviceMap& map)
        : m_painter(painter), m_sheet(sheet), m_geometry(geometry), m_map(map)
    {
    }

    void paintTexts();
    void paintLines();

  private:
    // Whether the cell shows a text on paper, which stops a neighbour's text from running over it.
    bool isFilled(int row, int column) const;
    void paintText(int row, int column, const CellData& data, const QString& text);
    QFont deviceFont(const FontFormat& format, double shrink) const;
    void drawRun(const BorderFormat& border, QPointF from, QPointF to);

    QPainter& m_painter;
    const Worksheet& m_sheet;
    const SheetGeometry& m_geometry;
    const DeviceMap& m_map;
};

bool PagePainter::isFilled(int row, int column) const
{
    const auto found = m_sheet.cells().find({row, column});
    return found != m_sheet.cells().end() && showsOnPaper(found->second);
}

void PagePainter::paintTexts()
{
    // The texts that do not show first, so that those running over them are drawn on top.
    for (const bool visible : {false, true}) {
        for (const auto& [address, data] : m_sheet.cells()) {
            const auto [row, column] = address;
            if (row > m_geometry.lastRow || column > m_geometry.lastColumn ||
                invisible(formatOf(data).font) == visible)
                continue;
            const QString text = displayText(data.value);
            if (!text.isEmpty())
                paintText(row, column, data, text);
        }
    }
}

QFont PagePainter::deviceFont(const FontFormat& format, double shrink) const
{
    QFont font(format.name);
    font.setPointSizeF(format.size * m_map.scale() * shrink);
    font.setBold(format.bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void PagePainter::paintText(int row, int column, const CellData& data, const QString& text)
{
    const std::vector<double>& columns = m_geometry.columnEdges;
    const double cellLeft = columns[static_cast<std::size_t>(column - 1)];
    const double cellRight = columns[static_cast<std::size_t>(column)];
    const double bottom = m_geometry.rowEdges[static_cast<std::size_t>(row)];
    const double top = m_geometry.rowEdges[static_cast<std::size_t>(row - 1)];
    if (cellRight <= cellLeft || bottom <= top)
        return; // a hidden column or row prints nothing
    const CellFormat& format = formatOf(data);
    QFont font = deviceFont(format.font, 1);
    QFontMetricsF metrics(font, m_painter.device());

    const double unitLength = m_map.length(1);
    // The width in points: the page's own measure, or the device's when it is wider.
    const auto widthOn = [&](const QFontMetricsF& deviceMetrics, double shrink) {
        return std::max(deviceMetrics.horizontalAdvance(text) / unitLength,
                        textWidth(format.font, text) * shrink) +
               2 * kTextInset;
    };
    double width = widthOn(metrics, 1);
    const Side side = sideOf(format, data.value);
    // A text too wide for its cell runs over empty neighbours on the side it grows to, up to the
    // first filled one (or the edge of the range); other values stay in their cell.
    int first = column;
    int last = column;
    const bool overflows = std::holds_alternative<QString>(data.value);
    const auto span = [&] {
        return columns[static_cast<std::size_t>(last)] - columns[static_cast<std::size_t>(first - 1)];
    };
    while (overflows && span() < width) {
        const bool growRight =
            side != Side::Right && last < m_geometry.lastColumn && !isFilled(row, last + 1);
        const bool growLeft = side != Side::Left && first > 1 && !isFilled(row, first - 1);
        if (!growRight && !growLeft)
            break;
        if (growRight)
            ++last;
        if (growLeft)
            --first;
    }
    // Still too wide: drawn smaller until it fits that room, down to kSmallestShrink of its size.
    const double room = span();
    if (width > room && room > 2 * kTextInset) {
        double shrink = 1;
        for (int attempt = 0; attempt < 4 && width > room && shrink > kSmallestShrink; ++attempt) {
            shrink *= (room - 2 * kTextInset) / (width - 2 * kTextInset) * (attempt == 0 ? 1 : 0.995);
            shrink = std::max(shrink, kSmallestShrink);
            font = deviceFont(format.font, shrink);
            metrics = QFontMetricsF(font, m_painter.device());
            width = widthOn(metrics, shrink);
        }
    }
    double textLeft = cellLeft + kTextInset;
    if (side == Side::Right)
        textLeft = cellRight - width + kTextInset;
    else if (side == Side::Centre)
        textLeft = (cellLeft + cellRight - width) / 2 + kTextInset;

    const QPointF baseline(m_map.x(textLeft), m_map.y(bottom - kTextBottomInset) - metrics.descent());
    const double clipLeft = columns[static_cast<std::size_t>(first - 1)];
    const double clipRight = columns[static_cast<std::size_t>(last)];
    const bool clipped = textLeft < clipLeft || textLeft + width - 2 * kTextInset > clipRight ||
                         metrics.height() > m_map.length(bottom - top);
    if (clipped) {
        m_painter.save();
        m_painter.setClipRect(
            QRectF(QPointF(m_map.x(clipLeft), m_map.y(top)), QPointF(m_map.x(clipRight), m_map.y(bottom))));
    }
    m_painter.setFont(font);
    m_painter.setPen(textColour(format.font));
    if (clipped) {
        // Only the characters that show, at least in part, go on the page, so that the page's
        // text is what the clerk sees on paper.
        const VisiblePart part =
            visiblePart(text, metrics, m_map.x(clipLeft) - baseline.x(), m_map.x(clipRight) - baseline.x());
        m_painter.drawText(QPointF(baseline.x() + part.offset, baseline.y()),
                           text.mid(part.first, part.count));
        m_painter.restore();
    } else {
        m_painter.drawText(baseline, text);
    }
}

void PagePainter::drawRun(const BorderFormat& border, QPointF from, QPointF to)
{
    const double width = m_map.length(lineWidth(border));
    QPen pen(Qt::black, width, penStyle(border.lineStyle),
             border.lineStyle == xlContinuous ? Qt::SquareCap : Qt::FlatCap);
    if (border.lineStyle == xlDouble) {
        // Two thin lines with a thin line's width between them.
        const double thin = m_map.length(lineWidth({xlContinuous, xlThin}));
        pen.setWidthF(thin);
        const QPointF offset = from.y() == to.y() ? QPointF(0, thin) : QPointF(thin, 0);
        m_painter.setPen(pen);
        m_painter.drawLine(from - offset, to - offset);
        m_painter.drawLine(from + offset, to + offset);
        return;
    }
    m_painter.setPen(pen);
    m_painter.drawLine(from, to);
}

void PagePainter::paintLines()
{
    const int rows = m_geometry.lastRow;
    const int columns = m_geometry.lastColumn;
    if (rows == 0 || columns == 0)
        return;
    // horizontal[r][c]: the line above row r + 1 (r = rows: below the last row) in column c + 1;
    // vertical[r][c]: the line left of column c + 1 in row r + 1.
    std::vector<std::vector<BorderFormat>> horizontal(
        static_cast<std::size_t>(rows) + 1, std::vector<BorderFormat>(static_cast<std::size_t>(columns)));
    std::vector<std::vector<BorderFormat>> vertical(
        static_cast<std::size_t>(rows), std::vector<BorderFormat>(static_cast<std::size_t>(columns) + 1));
    const auto merge = [](BorderFormat& edge, const BorderFormat& line) {
        if (lineRank(line) > lineRank(edge))
            edge = line;
    };
    for (const auto& [address, data] : m_sheet.cells()) {
        const auto [row, column] = address;
        if (!data.format || row > rows || column > columns)
            continue;
        const auto& borders = data.format->borders;
        const auto r = static_cast<std::size_t>(row - 1);
        const auto c = static_cast<std::size_t>(column - 1);
        merge(horizontal[r][c], borders[static_cast<std::size_t>(EdgeIndex::Top)]);
        merge(horizontal[r + 1][c], borders[static_cast<std::size_t>(EdgeIndex::Bottom)]);
        merge(vertical[r][c], borders[static_cast<std::size_t>(EdgeIndex::Left)]);
        merge(vertical[r][c + 1], borders[static_cast<std::size_t>(EdgeIndex::Right)]);
    }
    const std::vector<double>& xs = m_geometry.columnEdges;
    const std::vector<double>& ys = m_geometry.rowEdges;
    // Neighbouring pieces of the same line are drawn as one, so that dashes run on.
    for (std::size_t r = 0; r < horizontal.size(); ++r) {
        const auto& edges = horizontal[r];
        for (std::size_t c = 0; c < edges.size();) {
            std::size_t end = c + 1;
            while (end < edges.size() && edges[end] == edges[c])
                ++end;
            if (edges[c].lineStyle != xlLineStyleNone)
                drawRun(edges[c], QPointF(m_map.x(xs[c]), m_map.y(ys[r])),
                        QPointF(m_map.x(xs[end]), m_map.y(ys[r])));
            c = end;
        }
    }
    for (std::size_t c = 0; c <= static_cast<std::size_t>(columns); ++c) {
        for (std::size_t r = 0; r < vertical.size();) {
            std::size_t end = r + 1;
            while (end < vertical.size() && vertical[end][c] == vertical[r][c])
                ++end;
            if (vertical[r][c].lineStyle != xlLineStyleNone)
                drawRun(vertical[r][c], QPointF(m_map.x(xs[c]), m_map.y(ys[r])),
                        QPointF(m_map.x(xs[c]), m_map.y(ys[end])));
            r = end;
        }
    }
}

} // namespace

bool showsOnPaper(const CellData& data)
{
    return !invisible(formatOf(data).font) && !displayText(data.value).isEmpty();
}

double textWidth(const FontFormat& font, const QString& text)
{
    constexpr int kPixels = 1000; // large, so that the advance is the design width
    QFont qfont(font.name);
    qfont.setPixelSize(kPixels);
    qfont.setBold(font.bold);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    return QFontMetricsF(qfont).horizontalAdvance(text) / kPixels * font.size;
}

double digitWidth(const FontFormat& font)
{
    constexpr int kPixels = 1000; // large, so that the advance is the design width
    QFont qfont(font.name);
    qfont.setPixelSize(kPixels);
    qfont.setBold(font.bold);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(qfont);
    double widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    return widest / kPixels * font.size;
}

SheetGeometry measureSheet(const Worksheet& sheet, double digitWidth)
{
    SheetGeometry geometry;
    for (const auto& [address, data] : sheet.cells()) {
        if ((data.format && hasLine(*data.format)) || !displayText(data.value).isEmpty()) {
            geometry.lastRow = std::max(geometry.lastRow, address.first);
            geometry.lastColumn = std::max(geometry.lastColumn, address.second);
        }
    }
    geometry.columnEdges.push_back(0);
    for (int column = 1; column <= geometry.lastColumn; ++column) {
        const double characters = sheet.columnWidth(column).value_or(sheet.defaultColumnWidth());
        const double width = characters > 0 ? (characters + kCellPaddingDigits) * digitWidth : 0;
        geometry.columnEdges.push_back(geometry.columnEdges.back() + width);
    }
    geometry.rowEdges.push_back(0);
    for (int row = 1; row <= geometry.lastRow; ++row)
        geometry.rowEdges.push_back(geometry.rowEdges.back() +
                                    sheet.rowHeight(row).value_or(sheet.defaultRowHeight()));
    return geometry;
}

PagePlacement placeOnPage(QSizeF formSize, QSizeF paperSize)
{
    const double availableWidth = std::max(0.0, paperSize.width() - 2 * kSideMargin);
    const double availableHeight = std::max(0.0, paperSize.height() - kTopMargin - kBottomMargin);
    PagePlacement placement;
    if (formSize.width() > 0)
        placement.scale = std::min(placement.scale, availableWidth / formSize.width());
    if (formSize.height() > 0)
        placement.scale = std::min(placement.scale, availableHeight / formSize.height());
    // A whole per cent, rounded down, as spreadsheets scale a sheet to fit its pages.
    placement.scale = std::max(0.01, std::floor(placement.scale * 100 + 1e-9) / 100);
    placement.origin =
        QPointF(kSideMargin + (availableWidth - formSize.width() * placement.scale) / 2, kTopMargin);
    return placement;
}

QPageLayout requestPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}

void paintSheetPage(QPainter& painter, const Worksheet& sheet)
{
    QPaintDevice* device = painter.device();
    const double dotsPerPoint = device->logicalDpiX() / kPointsPerInch;
    QSizeF paper(device->width() / dotsPerPoint, device->height() / dotsPerPoint);
    QPointF paintOrigin;
    if (const auto* paged = dynamic_cast<QPagedPaintDevice*>(device)) {
        const QPageLayout layout = paged->pageLayout();
        paper = layout.fullRect(QPageLayout::Point).size();
        paintOrigin = layout.paintRect(QPageLayout::Point).topLeft();
    }
    const SheetGeometry geometry = measureSheet(sheet, digitWidth(sheet.standardFont()));
    const DeviceMap map(placeOnPage(QSizeF(geometry.width(), geometry.height()), paper), paintOrigin,
                        dotsPerPoint);
    PagePainter page(painter, sheet, geometry, map);
    painter.save();
    page.paintTexts();
    page.paintLines();
    painter.restore();
}

reference::Result<QByteArray> sheetPdf(const Worksheet& sheet, const QPageLayout& pageLayout)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(pageLayout);
        writer.setCreator(QStringLiteral("Ostrevia Quendar"));
        writer.setTitle(QStringLiteral("Modelo de Solicitud de Legalización"));
        QPainter painter;
        if (!painter.begin(&writer))
            return reference::failure(reference::FailureKind::Other,
                                      QStringLiteral("No se pudo empezar el documento PDF."));
        paintSheetPage(painter, sheet);
        if (!painter.end())
            return reference::failure(reference::FailureKind::Other,
                                      QStringLiteral("No se pudo terminar el documento PDF."));
    }
    return buffer.data();
}

} // namespace workbook::render
