// The request form: drawing the fixed form on a new workbook and the rules of its cells. The
// request's codec (requestcodec.h) fills it in and saves it.
#pragma once

#include "requestlayout.h"
#include "spreadsheet.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace workbook
{

// Draws the form on the first worksheet of the application's first workbook: fixed texts,
// widths, alignment, lines, fonts, the hidden marker.
void Plantilla(Application& app);

// F3's text: "dd / mm / yyyy" with the locale's date separator in place of each "/".
QString formatSaveDate(const QDate& date, const QLocale& locale = QLocale::system());

// C2's text, the organisation as it reads: the first character unchanged, every later letter in
// lower case, accented ones included ("DIRECCIÓN MUNICIPAL" is "Dirección municipal").
QString organisationForSheet(const QString& organisation);

// The sheet row of remark line n (from 1): rows 40 to 50 for the first eleven lines, then 53,
// 54, ... so that no line falls on the names and captions of rows 51 and 52.
using layout::remarkRow;

// The remark line of a person: "<Numero>- <Observaciones>".
QString remarkLine(const QString& numero, const QString& remark);

// A document count as the form holds it; raises WorkbookError when `text` is not a whole number.
std::int32_t documentCount(const QString& text);

// The remark lines of a saved request, handed out in order to the person rows as they are read.
// Both layouts are read: the one written now (lines from the twelfth on at A53 and below) and the
// older one that puts line n in A(39 + n), the twelfth over the processor's name in A51 and the
// thirteenth over its caption in A52. Which one a file uses shows at the twelfth line: when A51
// holds a line for the person next in turn, the file is of the older layout.
class RemarkLines
{
  public:
    explicit RemarkLines(const Worksheet& sheet)
        : m_lineAt([&sheet](int row) { return sheet.text(row, layout::kRemarkColumn); })
    {
    }
    // The lines of a sheet read some other way: `lineAt` gives the text in column A of a row.
    explicit RemarkLines(std::function<QString(int row)> lineAt) : m_lineAt(std::move(lineAt)) {}

    // The remark of the person whose folio or relation word is `numero`, when the next line is
    // theirs (its text before the first hyphen equals `numero`; an empty `numero` matches a line
    // that begins with the hyphen): the text after the hyphen and the one blank behind it. The line
    // is then used up. Otherwise nothing, and the line waits for a later person.
    std::optional<QString> takeFor(const QString& numero);

    // True once A51 has been taken as a remark line: the file holds no processor's name.
    bool processorCellTaken() const { return m_layout == Layout::Older; }

  private:
    enum class Layout { Undecided, Current, Older };

    std::function<QString(int row)> m_lineAt;
    int m_taken = 0; // lines used up so far
    Layout m_layout = Layout::Undecided;
};

} // namespace workbook
