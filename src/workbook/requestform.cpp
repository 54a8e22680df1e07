// The request form: Plantilla draws the fixed layout, fillRequest writes one request into it,
// saveRequest runs the whole save as the spreadsheet is driven.
#include "workbook/requestform.h"

#include "reference/wholenumber.h"
#include "workbook/protectionpassword.h"

#include <array>

namespace workbook
{

namespace
{

struct FixedText {
    int row;
    int column;
    QString text;
};

// In the order they are written; every one but the marker in F2 is bold.
const std::array<FixedText, 18>& fixedTexts()
{
    static const std::array<FixedText, 18> texts = {{
        {1, 2, QStringLiteral("Modelo de Solicitud de Legalización de Organismos e Instituciones a TIRVAL")},
        {2, 1, QStringLiteral("Organismo o Institución:")},
        {3, 2, QStringLiteral("Nro paquete:")},
        {2, 6, kFormMarker},
        {3, 5, QStringLiteral("Fecha:")},
        {4, 2, QStringLiteral("Listado de personas para las que se solicita la legalización de documentos")},
        {6, 1, QStringLiteral("No.")},
        {6, 2, QStringLiteral("Nombre")},
        {6, 3, QStringLiteral("1er.Apellido")},
        {6, 4, QStringLiteral("2do.Apellido")},
        {6, 5, QStringLiteral("Identificador")},
        {6, 6, QStringLiteral("Tipos de documentos")},
        {6, 7, QStringLiteral("Doc")},
        {39, 1, QStringLiteral("Observaciones:")},
        {39, 6, QStringLiteral("Subtotal")},
        {51, 5, QStringLiteral("Nombre y Firma del que hace la solicitud")},
        {52, 1, QStringLiteral("Nombre y Firma del Tramitador")},
        {52, 5, QStringLiteral("Sello o Cuño Oficial de la Oficina")},
    }};
    return texts;
}

constexpr std::array<int, 7> kColumnWidths = {5, 15, 12, 12, 12, 50, 5};
constexpr int kLastRow = 52;
constexpr int kLastColumn = 7;
constexpr int kFirstLeftAlignedRow = 6;
constexpr int kSubtotalRow = 39;  // top edge medium; G39 boxed
constexpr int kLastBoxedRow = 39; // rows up to here have lines on all four edges
constexpr int kFirstPersonRow = 7;
constexpr int kMaxPersons = 30;
constexpr int kFirstRemarkRow = 40;
constexpr int kRemarkLinesInBlock = 11;
constexpr std::uint32_t kWhite = 16777215;

// A medium line on one edge. The spreadsheet draws a continuous line when a weight is given to
// an edge without one; the model keeps the two apart, so the style is set here too.
void mediumEdge(const Cell& cell, int xlEdge)
{
    Border border = cell.border(xlEdge);
    border.setWeight(xlMedium);
    border.setLineStyle(xlContinuous);
}

// Both sides of an edge shared with a medium line get the medium weight, so every program
// draws it the same: the bottom of row 38, the right of F39 and the top of G40.
void mediumNeighbourEdges(const Cell& cell, int row, int column)
{
    if (row == kSubtotalRow - 1)
        mediumEdge(cell, xlBottom);
    if (row == kSubtotalRow && column == kLastColumn - 1)
        mediumEdge(cell, xlRight);
    if (row == kSubtotalRow + 1 && column == kLastColumn)
        mediumEdge(cell, xlTop);
}

void drawCellLines(Cell cell, int row, int column)
{
    if (row == 1)
        mediumEdge(cell, xlTop);
    if (row == kLastRow)
        mediumEdge(cell, xlBottom);
    if (row >= kFirstLeftAlignedRow)
        cell.setHorizontalAlignment(xlHAlignLeft);
    if (row == kSubtotalRow) {
        mediumEdge(cell, xlTop);
        if (column == kLastColumn) {
            mediumEdge(cell, xlLeft);
            mediumEdge(cell, xlRight);
            mediumEdge(cell, xlBottom);
        }
    }
    mediumNeighbourEdges(cell, row, column);
    if (column == 1)
        mediumEdge(cell, xlLeft);
    if (column == kLastColumn)
        mediumEdge(cell, xlRight);
    if (row <= kLastBoxedRow)
        cell.borders().setLineStyle(xlContinuous);
    else
        cell.border(xlTop).setLineStyle(xlContinuous);
}

} // namespace

void Plantilla(Application& app)
{
    Worksheet& sheet = app.WorkBooks()(1).WorkSheets(1);
    for (const FixedText& fixed : fixedTexts())
        sheet.Cells(fixed.row, fixed.column).setValue(fixed.text);
    for (int column = 1; column <= kLastColumn; ++column)
        app.Columns(column).setColumnWidth(kColumnWidths[static_cast<std::size_t>(column - 1)]);
    for (int row = 1; row <= kLastRow; ++row) {
        for (int column = 1; column <= kLastColumn; ++column)
            drawCellLines(app.Cells(row, column), row, column);
    }
    for (int row = 1; row <= kLastRow; ++row) {
        for (int column = 1; column <= kLastColumn; ++column) {
            Font font = app.Cells(row, column).font();
            font.setSize(10);
            font.setName(QStringLiteral("Arial"));
        }
    }
    for (const FixedText& fixed : fixedTexts()) {
        if (fixed.text != kFormMarker)
            sheet.Cells(fixed.row, fixed.column).font().setFontStyle(QStringLiteral("Bold"));
    }
    sheet.Cells(2, 5).font().setColor(kWhite);
    sheet.Cells(2, 6).font().setColor(kWhite);
}

int remarkRow(int lineNumber)
{
    if (lineNumber <= kRemarkLinesInBlock)
        return kFirstRemarkRow + lineNumber - 1;
    return kLastRow + lineNumber - kRemarkLinesInBlock;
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
        remark = remarkOf(m_sheet.text(remarkRow(line), 1), numero);
    } else if (m_layout == Layout::Older) {
        remark = remarkOf(m_sheet.text(kFirstRemarkRow + line - 1, 1), numero);
    } else if ((remark = remarkOf(m_sheet.text(kFirstRemarkRow + line - 1, 1), numero))) {
        m_layout = Layout::Older; // the twelfth line sits where the processor's name would
    } else if ((remark = remarkOf(m_sheet.text(remarkRow(line), 1), numero))) {
        m_layout = Layout::Current;
    }
    if (remark)
        ++m_taken;
    return remark;
}

QString organisationForSheet(const QString& organisation)
{
    QString text = organisation;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'A' && c <= u'Z')
            text[i] = QChar(static_cast<char16_t>(c - u'A' + u'a'));
    }
    return text;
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

static void fillPersons(Worksheet& sheet, const std::vector<std::array<QString, 7>>& rows)
{
    if (rows.size() > static_cast<std::size_t>(kMaxPersons))
        throw WorkbookError(QStringLiteral("Una solicitud tiene como máximo %1 personas, no %2")
                                .arg(kMaxPersons)
                                .arg(rows.size()));
    qint64 subtotal = 0;
    int row = kFirstPersonRow;
    for (const auto& texts : rows) {
        for (std::size_t j = 0; j < texts.size(); ++j)
            sheet.Cells(row, static_cast<int>(j) + 1).setValue(texts[j]);
        const std::optional<std::int32_t> count = reference::toInt32(texts[6]);
        if (!count)
            throw WorkbookError(QStringLiteral("'%1' no es un número entero válido").arg(texts[6]));
        subtotal += *count;
        ++row;
    }
    sheet.Cells(kSubtotalRow, kLastColumn).setValue(QString::number(subtotal));
}

void fillRequest(Worksheet& sheet, const RequestContent& content)
{
    sheet.Cells(3, 6).setValue(content.dateText);
    sheet.Cells(3, 3).setValue(content.packageNumber);
    sheet.Cells(2, 5).setValue(content.studyDocuments ? 1 : 0);
    sheet.Cells(2, 3).setValue(organisationForSheet(content.organisation));
    sheet.Cells(50, 6).setValue(content.requester);
    sheet.Cells(51, 1).setValue(content.processor);
    if (content.personRows.empty())
        return;
    fillPersons(sheet, content.personRows);
    for (qsizetype n = 1; n <= content.remarkLines.size(); ++n)
        sheet.Cells(remarkRow(static_cast<int>(n)), 1).setValue(content.remarkLines[n - 1]);
}

void saveRequest(const RequestContent& content, const QString& fileName, const QString& password)
{
    Application app;
    Workbook& book = app.WorkBooks().Add(1);
    Worksheet& sheet = book.WorkSheets(1);
    Plantilla(app);
    fillRequest(sheet, content);
    sheet.Protect(password);
    book.Protect(password);
    app.DisplayAlerts = false;
    book.SaveAs(fileName);
    app.Quit();
    app.DisplayAlerts = true;
}

} // namespace workbook
