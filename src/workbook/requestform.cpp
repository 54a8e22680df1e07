// The request form: Plantilla draws the fixed layout, fillRequest writes one request into it,
// saveRequest runs the whole save as the spreadsheet is driven.
#include "workbook/requestformcells.h"

#include "reference/atomicfile.h"
#include "reference/wholenumber.h"
#include "workbook/protectionpassword.h"
#include "workbook/requestlayout.h"
#include "workbook/xlsformat.h"

#include <algorithm>
#include <array>
#include <memory>

namespace workbook
{

namespace
{

using layout::kRemarkColumn;
using layout::kRemarkLinesInBlock;
using layout::kSubtotalRow; // top edge medium; G39 boxed

constexpr std::array<int, layout::kFormLastColumn> kColumnWidths = {5, 15, 12, 12, 12, 50, 5};
constexpr int kLastRow = layout::kFormLastRow;
constexpr int kLastColumn = layout::kFormLastColumn;
constexpr int kFirstLeftAlignedRow = layout::kHeadingRow;
constexpr int kLastBoxedRow = kSubtotalRow; // rows up to here have lines on all four edges
constexpr std::uint32_t kWhite = 16777215;

Cell cellAt(Worksheet& sheet, layout::CellAddress address)
{
    return sheet.Cells(address.row, address.column);
}

// A medium line on one edge. The spreadsheet draws a continuous line when a weight is given to
// an edge without one; the model keeps the two apart, so the style is set here too.
void mediumEdge(CellFormat& format, EdgeIndex edge)
{
    BorderFormat& border = format.borders[static_cast<std::size_t>(edge)];
    border.weight = xlMedium;
    border.lineStyle = xlContinuous;
}

// Both sides of an edge shared with a medium line get the medium weight, so every program
// draws it the same: the bottom of row 38, the right of F39 and the top of G40.
void mediumNeighbourEdges(CellFormat& format, int row, int column)
{
    if (row == kSubtotalRow - 1)
        mediumEdge(format, EdgeIndex::Bottom);
    if (row == kSubtotalRow && column == kLastColumn - 1)
        mediumEdge(format, EdgeIndex::Right);
    if (row == kSubtotalRow + 1 && column == kLastColumn)
        mediumEdge(format, EdgeIndex::Top);
}

// The lines and alignment of the form's cell (row, column).
void drawCellLines(CellFormat& format, int row, int column)
{
    if (row == 1)
        mediumEdge(format, EdgeIndex::Top);
    if (row == kLastRow)
        mediumEdge(format, EdgeIndex::Bottom);
    if (row >= kFirstLeftAlignedRow)
        format.horizontalAlignment = xlHAlignLeft;
    if (row == kSubtotalRow) {
        mediumEdge(format, EdgeIndex::Top);
        if (column == kLastColumn) {
            mediumEdge(format, EdgeIndex::Left);
            mediumEdge(format, EdgeIndex::Right);
            mediumEdge(format, EdgeIndex::Bottom);
        }
    }
    mediumNeighbourEdges(format, row, column);
    if (column == 1)
        mediumEdge(format, EdgeIndex::Left);
    if (column == kLastColumn)
        mediumEdge(format, EdgeIndex::Right);
    if (row <= kLastBoxedRow) {
        for (BorderFormat& border : format.borders)
            border.lineStyle = xlContinuous;
    } else {
        format.borders[static_cast<std::size_t>(EdgeIndex::Top)].lineStyle = xlContinuous;
    }
}

bool isAt(layout::CellAddress cell, int row, int column)
{
    return cell.row == row && cell.column == column;
}

} // namespace

// Each cell's format is worked out whole and given once; cells of the same format share it, as
// a workbook read from a file does.
void Plantilla(Application& app)
{
    Worksheet& sheet = app.WorkBooks()(1).WorkSheets(1);
    for (int column = 1; column <= kLastColumn; ++column)
        app.Columns(column).setColumnWidth(kColumnWidths[static_cast<std::size_t>(column - 1)]);
    std::array<std::array<bool, kLastColumn + 1>, kLastRow + 1> bold{};
    for (const layout::FixedText& fixed : layout::kFixedTexts)
        bold[static_cast<std::size_t>(fixed.cell.row)][static_cast<std::size_t>(fixed.cell.column)] = true;
    std::vector<std::shared_ptr<CellFormat>> formats;
    std::shared_ptr<CellFormat> last;
    for (int row = 1; row <= kLastRow; ++row) {
        for (int column = 1; column <= kLastColumn; ++column) {
            CellFormat format;
            drawCellLines(format, row, column);
            format.font.size = 10;
            format.font.name = QStringLiteral("Arial");
            format.font.bold = bold[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            if (isAt(layout::kStudyFlag, row, column) || isAt(layout::kMarker, row, column))
                format.font.color = kWhite;
            // Every format here has the same font name and size: the rest tells them apart. The
            // cell to the left most often has the same one.
            const auto equal = [&](const std::shared_ptr<CellFormat>& known) {
                return known->borders == format.borders &&
                       known->horizontalAlignment == format.horizontalAlignment &&
                       known->font.bold == format.font.bold && known->font.color == format.font.color;
            };
            if (!last || !equal(last)) {
                const auto same = std::find_if(formats.begin(), formats.end(), equal);
                last = same != formats.end()
                           ? *same
                           : formats.emplace_back(std::make_shared<CellFormat>(std::move(format)));
            }
            sheet.setSharedFormat(row, column, last);
        }
    }
    for (const layout::FixedText& fixed : layout::kFixedTexts)
        cellAt(sheet, fixed.cell).setValue(QString::fromUtf16(fixed.text));
    cellAt(sheet, layout::kMarker).setValue(kFormMarker);
}

namespace
{

// The remark in `line` when the line belongs to `numero`.
std::optional<QString> remarkOf(const QString& line, const QString& numero)
{
    const qsizetype hyphen = line.indexOf(QLatin1Char('-'));
    if (line.isEmpty() || hyphen < 0 || line.left(hyphen) != numero)
        return std::nullopt;
    QString text = line.mid(hyphen + 1);
    if (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    return text;
}

} // namespace

std::optional<QString> RemarkLines::takeFor(const QString& numero)
{
    const int line = m_taken + 1;
    std::optional<QString> remark;
    if (line <= kRemarkLinesInBlock || m_layout == Layout::Current) {
        remark = remarkOf(m_lineAt(layout::remarkRow(line)), numero);
    } else if (m_layout == Layout::Older) {
        remark = remarkOf(m_lineAt(layout::olderRemarkRow(line)), numero);
    } else if ((remark = remarkOf(m_lineAt(layout::olderRemarkRow(line)), numero))) {
        m_layout = Layout::Older; // the twelfth line sits where the processor's name would
    } else if ((remark = remarkOf(m_lineAt(layout::remarkRow(line)), numero))) {
        m_layout = Layout::Current;
    }
    if (remark)
        ++m_taken;
    return remark;
}

QString organisationForSheet(const QString& organisation)
{
    if (organisation.isEmpty())
        return organisation;
    // The first character whole, also one outside the basic plane (two code units).
    const qsizetype first = organisation.front().isHighSurrogate() && organisation.size() > 1 ? 2 : 1;
    return organisation.left(first) + organisation.mid(first).toLower();
}

QString formatSaveDate(const QDate& date, const QLocale& locale)
{
    QChar separator = u'/';
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        if (!c.isLetter() && !c.isSpace()) {
            separator = c;
            break;
        }
    }
    const QString between = QStringLiteral(" %1 ").arg(separator);
    return date.toString(QStringLiteral("dd")) + between + date.toString(QStringLiteral("MM")) + between +
           date.toString(QStringLiteral("yyyy"));
}

std::int32_t documentCount(const QString& text)
{
    const std::optional<std::int32_t> count = reference::toInt32(text);
    if (!count)
        throw WorkbookError(QStringLiteral("«%1» no es un número entero válido").arg(text));
    return *count;
}

QString remarkLine(const QString& numero, const QString& remark)
{
    return numero + QStringLiteral("- ") + remark;
}

static void fillPersons(Worksheet& sheet, const std::vector<PersonRowTexts>& rows)
{
    if (rows.size() > static_cast<std::size_t>(layout::kPersonRows))
        throw WorkbookError(QStringLiteral("Una solicitud tiene como máximo %1 personas, no %2")
                                .arg(layout::kPersonRows)
                                .arg(rows.size()));
    qint64 subtotal = 0;
    int row = layout::kFirstPersonRow;
    for (const auto& texts : rows) {
        for (std::size_t j = 0; j < texts.size(); ++j)
            sheet.Cells(row, static_cast<int>(j) + 1).setValue(texts[j]);
        subtotal += documentCount(texts[layout::kCountColumn - 1]);
        ++row;
    }
    cellAt(sheet, layout::kSubtotal).setValue(QString::number(subtotal));
}

void fillRequest(Worksheet& sheet, const RequestContent& content)
{
    cellAt(sheet, layout::kDate).setValue(content.dateText);
    cellAt(sheet, layout::kPackageNumber).setValue(content.packageNumber);
    cellAt(sheet, layout::kStudyFlag).setValue(content.studyDocuments ? 1 : 0);
    cellAt(sheet, layout::kOrganisation).setValue(organisationForSheet(content.organisation));
    cellAt(sheet, layout::kRequester).setValue(content.requester);
    cellAt(sheet, layout::kProcessor).setValue(content.processor);
    if (content.personRows.empty())
        return;
    fillPersons(sheet, content.personRows);
    for (qsizetype n = 1; n <= content.remarkLines.size(); ++n)
        sheet.Cells(layout::remarkRow(static_cast<int>(n)), kRemarkColumn)
            .setValue(content.remarkLines[n - 1]);
}

QByteArray requestWorkbookBytes(const RequestContent& content, const QString& password)
{
    Application app;
    Workbook& book = app.WorkBooks().Add(1);
    Worksheet& sheet = book.WorkSheets(1);
    Plantilla(app);
    fillRequest(sheet, content);
    sheet.Protect(password);
    book.Protect(password);
    return writeXls(book);
}

reference::Result<> saveRequest(const RequestContent& content, const QString& fileName,
                                const QString& password,
                                const std::function<bool(const QByteArray&)>& beforeCommit)
{
    QByteArray bytes;
    try {
        bytes = requestWorkbookBytes(content, password);
    } catch (const WorkbookError& error) {
        return reference::failure(reference::FailureKind::Other, error.message());
    }
    reference::BeforeCommit hook;
    if (beforeCommit)
        hook = [&] { return beforeCommit(bytes); };
    const reference::Result<> written = reference::writeFileAtomically(fileName, bytes, hook);
    if (written.kind() == reference::FailureKind::Stopped)
        return reference::failure(reference::FailureKind::Stopped, QString());
    if (!written.ok())
        return reference::failure(reference::FailureKind::Io, reference::reasonSentence(written.message()),
                                  written.failed.systemError);
    return {};
}

} // namespace workbook
