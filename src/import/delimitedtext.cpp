// Reading lists as text: decoding, the separator, quoted cells, the limits.
#include "import/delimitedtext.h"

#include "import/listmessages.h"
#include "reference/codepage.h"

#include <QStringDecoder>
#include <array>

namespace import
{
namespace
{

using reference::FailureKind;

// Turns bytes or pasted text into a single sheet of rows and cells. A file's bytes are measured,
// decoded and given a separator; pasted text comes in as characters and goes straight to the
// separator. Both then meet in readText, which splits the text and refuses it when it is too long,
// has too many rows or holds no data. The separator is judged from the first line with data alone
// and then used for the whole text.
constexpr char16_t kQuote = u'"';

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

bool hasText(const QStringList& cells)
{
    for (const QString& cell : cells)
        if (!cell.trimmed().isEmpty())
            return true;
    return false;
}

// The first row with data, as raw text up to its line end outside quotes.
QStringView firstDataLine(QStringView text)
{
    qsizetype start = 0;
    bool quoted = false;
    bool data = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A doubled quote flips this twice and so leaves it as it was, which spares looking ahead.
        if (c == kQuote)
            quoted = !quoted;
        if (!quoted && isLineEnd(c)) {
            if (data)
                return text.mid(start, i - start);
            start = i + 1;
            continue;
        }
        if (!c.isSpace())
            data = true;
    }
    return data ? text.mid(start) : QStringView();
}

int countOutsideQuotes(QStringView line, QChar separator)
{
    int count = 0;
    bool quoted = false;
    for (const QChar c : line) {
        if (c == kQuote)
            quoted = !quoted;
        else if (!quoted && c == separator)
            ++count;
    }
    return count;
}

ListReading readText(QStringView text, QChar separator, const QString& subject)
{
    // Counts UTF-16 units, not bytes; for pasted text this is the only size check.
    if (text.size() > kMaxUnpackedBytes)
        return refusedList(FailureKind::TooLarge, msgTooBig(subject));
    ListSheet sheet;
    if (!splitDelimited(text, separator, sheet.rows))
        return refusedList(FailureKind::TooLarge, msgTooManyRows(subject));
    if (!sheet.hasData())
        return refusedList(FailureKind::Other, msgEmptyList(subject));
    ListReading reading;
    reading.sheets.push_back(std::move(sheet));
    return reading;
}

} // namespace

std::optional<QString> decodeListText(const QByteArray& bytes)
{
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(view.sliced(3));
    if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(view.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                           : QStringConverter::Utf16BE);
        return QString(decoder.decode(view.sliced(2)));
    }
    // Tested after UTF-16, where plain Latin letters each carry a zero byte.
    if (view.contains('\0'))
        return std::nullopt;
    // Stateless makes a sequence cut off at the end an error instead of a remainder kept for a
    // next call. hasError can be relied on only once the text has been decoded, hence the order
    // below.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    return reference::decodeWindows1252(bytes);
}

QChar detectSeparator(QStringView text)
{
    const QStringView line = firstDataLine(text);
    constexpr std::array<char16_t, 3> candidates{u'\t', u';', u','};
    QChar best = u';';
    int bestCount = 0;
    for (const char16_t candidate : candidates) {
        const int count = countOutsideQuotes(line, candidate);
        // Strict, so a tie stays with the earlier candidate: "a;b,c" has one of each and gives
        // ";".
        if (count > bestCount) {
            best = candidate;
            bestCount = count;
        }
    }
    return best;
}

bool splitDelimited(QStringView text, QChar separator, std::vector<ListRow>& rows)
{
    int rowNumber = 1;
    QStringList cells;
    QString cell;
    bool inQuotes = false;
    bool cellStart = true;
    auto endCell = [&] {
        if (cells.size() < kMaxColumns)
            cells.push_back(cell);
        cell.clear();
        cellStart = true;
    };
    auto endRow = [&]() -> bool {
        endCell();
        if (hasText(cells)) {
            if (rowNumber > kMaxRows)
                return false;
            rows.push_back({rowNumber, cells});
        }
        cells.clear();
        // Blank rows count too, so a row keeps its place in the source: text, blank, text gives
        // the numbers 1 and 3.
        ++rowNumber;
        return true;
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c != kQuote) {
                cell += c;
            } else if (i + 1 < size && text[i + 1] == kQuote) {
                cell += c;
                ++i;
            } else {
                // cellStart is still false, so text after the closing quote joins the cell: "ab"c
                // gives abc.
                inQuotes = false;
            }
            continue;
        }
        if (c == kQuote && cellStart) {
            inQuotes = true;
            cellStart = false;
        } else if (c == separator) {
            endCell();
        } else if (isLineEnd(c)) {
            // CR LF is one line end; taken as two it would add a blank row and shift the numbers
            // after it.
            if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            if (!endRow())
                return false;
        } else {
            cell += c;
            cellStart = false;
        }
    }
    // Text that ends in a line end has nothing pending and adds no row; a last row without one is
    // closed here, as is a quote left open.
    if (!cell.isEmpty() || !cells.isEmpty() || inQuotes)
        return endRow();
    return true;
}

ListReading readPastedText(const QString& text)
{
    // A single tab decides, however many commas there are: "a, b, c", a tab and "3" make two
    // cells, where the comma would make three.
    const QChar separator = firstDataLine(text).contains(u'\t') ? QChar(u'\t') : detectSeparator(text);
    return readText(text, separator, kPastedSubject);
}

ListReading readDelimitedBytes(const QByteArray& bytes, const QString& fileName)
{
    if (bytes.size() > kMaxUnpackedBytes)
        return refusedList(FailureKind::TooLarge, msgTooBig(fileSubject(fileName)));
    const std::optional<QString> text = decodeListText(bytes);
    if (!text)
        return refusedList(FailureKind::NotAWorkbook, msgNotText(fileName));
    return readText(*text, detectSeparator(*text), fileSubject(fileName));
}

} // namespace import
