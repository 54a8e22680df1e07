// Lists as text: rows ending in line breaks, cells separated by tabs (as spreadsheets copy them),
// by ";" or by "," (CSV), quoted cells holding separators, quotes and line breaks.
#pragma once

#include "import/listsheet.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

namespace import
{

// The text of a list file's bytes: UTF-8 after its byte-order mark, UTF-16 after its own, UTF-8
// when the bytes are valid UTF-8, otherwise Windows-1252. Nothing when the bytes hold a NUL byte
// outside UTF-16 (no text file does).
std::optional<QString> decodeListText(const QByteArray& bytes);

// The separator of a CSV text: the one of tab, ";" and "," found most often outside quotes in the
// first line with data (in that order of preference on a tie); ";" when there is none.
QChar detectSeparator(QStringView text);

// Splits `text` into rows and cells at `separator`. A cell that begins with a double quote runs to
// the next lone quote ("" stands for one quote) and may hold separators and line breaks. Rows end
// at CR, LF or CR LF. Rows without text are left out; cells beyond kMaxColumns are dropped.
// Returns false, with the rows read so far, when a row with data lies beyond kMaxRows.
bool splitDelimited(QStringView text, QChar separator, std::vector<ListRow>& rows);

// The clipboard's text as a list: cells separated by tabs when the first row with data holds a
// tab, otherwise CSV with its separator detected. Refused when empty or beyond the limits.
ListReading readPastedText(const QString& text);

// A .csv or .txt file's bytes as a list; `fileName` names the file in the messages.
ListReading readDelimitedBytes(const QByteArray& bytes, const QString& fileName);

} // namespace import
