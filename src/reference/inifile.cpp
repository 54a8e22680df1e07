// The INI file: finding a key in its section, reading it, and rewriting one line in place.
#include "inifile.h"

#include "atomicfile.h"
#include "codepage.h"
#include "wholefile.h"
#include "wholenumber.h"

#include <QFile>
#include <QFileInfo>
#include <QVector>
#include <cerrno>
#include <utility>

namespace reference
{
namespace
{

// Limits what readString returns, in characters; longer values are still written and kept whole.
constexpr qsizetype kMaxValueLength = 2047;
// Used for lines that are added or that lacked a break; the other lines keep the break they had.
const QByteArray kLineBreak = QByteArrayLiteral("\r\n");

// Only space and tab count, so other white space, such as a no-break space, stays part of a name
// or value.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Each line keeps its own break, so joinLines gives back the same bytes for a document nobody
// changed, even one with mixed breaks.
QVector<IniLine> splitLines(const QByteArray& bytes)
{
    QVector<IniLine> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) != '\r' && bytes.at(i) != '\n')
            continue;
        const qsizetype breakLength =
            (bytes.at(i) == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n') ? 2 : 1;
        lines.append({bytes.mid(start, i - start), bytes.mid(i, breakLength)});
        i += breakLength - 1;
        start = i + 1;
    }
    // A last line without a break gets an empty ending, which setValue must fill before it puts a
    // line after it.
    if (start < bytes.size())
        lines.append({bytes.mid(start), QByteArray()});
    return lines;
}

// The name of a section line ("[name]", blanks around the name ignored), nothing for other lines.
std::optional<QString> sectionName(const QString& line)
{
    const QString trimmed = trimBlanks(line);
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    // "[abc]" has its bracket at 4 and gives 3 characters; "[abc" has none, and the length -1
    // takes the rest. Text after the bracket is ignored.
    const qsizetype close = trimmed.indexOf(u']');
    return trimBlanks(trimmed.mid(1, close < 0 ? -1 : close - 1));
}

// The key and value of a "key=value" line, blanks around both ignored.
std::optional<std::pair<QString, QString>> keyAndValue(const QString& line)
{
    // The first equals sign divides, so "a=b=c" is key "a" with value "b=c". Comment signs get no
    // special treatment: ";a=1" has the key ";a".
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    return std::pair{trimBlanks(line.left(equals)), trimBlanks(line.mid(equals + 1))};
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a key lives: its section line, its own line and the section's last non-blank line
// (-1 for what is missing).
struct Location {
    int section = -1;
    int key = -1;
    // New lines go in after this one, which keeps the blank lines before the next section where
    // they are.
    int lastContent = -1;
};

// For the lines "[A]", "x=1", an empty one and "[B]", looking for x in A gives section 0, key 1
// and lastContent 1; the loop stops at "[B]".
Location locate(const QVector<IniLine>& lines, const QString& section, const QString& key)
{
    Location found;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = decodeWindows1252(lines[i].text);
        if (const auto name = sectionName(line)) {
            if (found.section >= 0)
                break; // only the first section of that name counts
            // Starting lastContent at the section line gives an empty section a place for its
            // first key.
            if (sameName(*name, trimBlanks(section)))
                found.section = found.lastContent = i;
            continue;
        }
        // Keys above the wanted section, including those before any section line, are passed over.
        if (found.section < 0)
            continue;
        if (!trimBlanks(line).isEmpty())
            found.lastContent = i;
        const auto pair = keyAndValue(line);
        // The first key of that name wins, but the loop goes on because lastContent still has to
        // reach the section's end.
        if (found.key < 0 && pair && sameName(pair->first, trimBlanks(key)))
            found.key = i;
    }
    return found;
}

QByteArray joinLines(const QVector<IniLine>& lines)
{
    QByteArray bytes;
    for (const IniLine& line : lines)
        bytes += line.text + line.ending;
    return bytes;
}

// A file that denies writing, or carries no write permission for anyone (kept even by root, as
// a read-only file is on Windows).
bool isReadOnly(const QFileInfo& info)
{
    // A missing file is not read-only, so a write may create it.
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return info.exists() && (!info.isWritable() || (info.permissions() & anyWrite) == 0);
}

// Replaces the value of `key` in place, or adds the key at the end of its section, or the section
// after the section `after` (when there is one) or at the end of the file.
void setValue(QVector<IniLine>& lines, const QString& section, const QString& key, const QString& value,
              const QString& after = QString())
{
    // Both places are found before the lines change, since an insertion would shift the indexes.
    const Location found = locate(lines, section, key);
    const Location previous = after.isEmpty() ? Location() : locate(lines, after, QString());
    if (found.key >= 0) {
        // The key keeps the spelling it has in the file but loses the blanks around it: "Name = 1"
        // set to 2 becomes "Name=2". The line's break is untouched.
        const QString existingKey = keyAndValue(decodeWindows1252(lines[found.key].text))->first;
        lines[found.key].text = encodeWindows1252(existingKey + u'=' + value);
    } else if (found.section >= 0) {
        IniLine& last = lines[found.lastContent];
        // Without a break the added line would run on from this one.
        if (last.ending.isEmpty())
            last.ending = kLineBreak;
        lines.insert(found.lastContent + 1, IniLine{encodeWindows1252(key + u'=' + value), kLineBreak});
    } else if (previous.section >= 0) {
        IniLine& last = lines[previous.lastContent];
        if (last.ending.isEmpty())
            last.ending = kLineBreak;
        // Both insertions use the same index, so the key goes in first and the section line then
        // pushes it down.
        lines.insert(previous.lastContent + 1, IniLine{encodeWindows1252(key + u'=' + value), kLineBreak});
        lines.insert(previous.lastContent + 1, IniLine{encodeWindows1252(u'[' + section + u']'), kLineBreak});
    } else {
        if (!lines.isEmpty() && lines.back().ending.isEmpty())
            lines.back().ending = kLineBreak;
        lines.append({encodeWindows1252(u'[' + section + u']'), kLineBreak});
        lines.append({encodeWindows1252(key + u'=' + value), kLineBreak});
    }
}

} // namespace

IniDocument::IniDocument(const QByteArray& bytes) : m_lines(splitLines(bytes))
{
}

// The default stands only for a missing key; a key with nothing after its equals sign gives the
// empty text. The pair can be used unchecked because locate accepts only lines that have one.
QString IniDocument::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Location found = locate(m_lines, section, key);
    if (found.key < 0)
        return defaultValue;
    const auto pair = keyAndValue(decodeWindows1252(m_lines[found.key].text));
    return pair->second.left(kMaxValueLength);
}

// The default covers both a missing key and a text from which toInt32 gets no number.
int IniDocument::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    return toInt32(readString(section, key, QString())).value_or(defaultValue);
}

// Changes the lines in memory only; they reach the disk when the document is written through
// IniFile.
void IniDocument::setString(const QString& section, const QString& key, const QString& value)
{
    setValue(m_lines, section, key, value);
}

// The section `after` matters only while `section` does not exist; an existing section keeps its
// place.
void IniDocument::setStringAfter(const QString& section, const QString& key, const QString& value,
                                 const QString& after)
{
    setValue(m_lines, section, key, value, after);
}

QByteArray IniDocument::bytes() const
{
    return joinLines(m_lines);
}

IniFile::IniFile(QString path) : m_path(std::move(path))
{
}

Result<IniContent> IniFile::read() const
{
    // A settings file is a few lines: anything larger is no file of ours.
    constexpr qint64 kMaxSize = 1 << 20;
    // The size is tested after reading: 1048576 bytes are accepted, one more is TooLarge.
    const Result<QByteArray> file = readWholeFile(m_path);
    if (file.ok() && file.value.size() <= kMaxSize)
        return IniContent{IniDocument(file.value), false};
    // A missing file is no failure but an empty document marked true, so a first write can start
    // from it.
    if (!file.ok() && file.failed.systemError == ENOENT)
        return IniContent{IniDocument(), true};
    // A file that is too large was read without a system error, so EFBIG is supplied to give the
    // message its reason.
    const int error = file.ok() ? EFBIG : file.failed.systemError;
    const FailureKind kind = file.ok() ? FailureKind::TooLarge : file.kind();
    return failure(
        kind,
        QStringLiteral("No se pudo leer %1: %2")
            .arg(QFileInfo(m_path).absoluteFilePath(), file.ok() ? systemErrorText(EFBIG) : file.message()),
        error);
}

// Reads the file anew on each call. To take several values from the same state, use one read() and
// its document.
QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return read().value.document.readString(section, key, defaultValue);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    return read().value.document.readInteger(section, key, defaultValue);
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    return writeStrings(section, {{key, value}});
}

// All pairs are set in memory and written once, so they reach the file together or not at all. A
// failed read stops here, because writing after it would replace settings that were never seen.
bool IniFile::writeStrings(const QString& section, const QList<QPair<QString, QString>>& values)
{
    Result<IniContent> reading = read();
    if (!reading.ok())
        return failRead(reading.failed);
    for (const auto& [key, value] : values)
        reading.value.document.setString(section, key, value);
    return writeDocument(reading.value.document);
}

bool IniFile::writeDocument(const IniDocument& document)
{
    // The rename needs write permission on the folder, not on the file, so without this test a
    // read-only file would be replaced.
    if (isReadOnly(QFileInfo(m_path)))
        return failWrite(systemErrorText(EACCES));
    const Result<> written = writeFileAtomically(m_path, document.bytes());
    if (!written.ok())
        return failWrite(written.message());
    // Clears what an earlier failure left, so the three fields describe the latest write.
    m_error.clear();
    m_reason.clear();
    m_readFailed = false;
    return true;
}

// Returns false so that callers can return it directly. m_readFailed tells this case from
// failRead, where nothing was written because the old content could not be read.
bool IniFile::failWrite(const QString& reason)
{
    m_error = QStringLiteral("No se puede escribir en %1").arg(QFileInfo(m_path).absoluteFilePath());
    m_reason = reason;
    m_readFailed = false;
    return false;
}

bool IniFile::failRead(const Failure& reading)
{
    m_error = QStringLiteral("No se pudo leer %1").arg(QFileInfo(m_path).absoluteFilePath());
    // Built from the number, because the message from read() already names the path that m_error
    // carries.
    m_reason = systemErrorText(reading.systemError);
    m_readFailed = true;
    return false;
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

} // namespace reference
