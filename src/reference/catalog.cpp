// Reading the catalog files, the category filter of the document types and the list test.
#include "catalog.h"

#include "atomicfile.h"
#include "codepage.h"
#include "wholefile.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

namespace reference
{
namespace
{

// The cast matters where char is signed: 0xE9 would be -23 there and never count as above 0x7F.
bool hasByteAbove7F(const QByteArray& bytes)
{
    for (const char b : bytes) {
        if (static_cast<unsigned char>(b) > 0x7F)
            return true;
    }
    return false;
}

// A file saved as UTF-8 by a modern editor is read as such; every other file is the code page.
QString decodeCatalog(const QByteArray& bytes)
{
    // Bytes up to 0x7F read the same in both encodings, so only a file with higher bytes needs the
    // UTF-8 trial.
    if (hasByteAbove7F(bytes)) {
        // A byte-order mark is not special: it stays part of the first line. Stateless: a
        // sequence cut off by the end of the file is an error, not something to wait for.
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        QString text = utf8.decode(bytes);
        // One bad sequence sends the whole file to the code page: "é" stored as the single byte
        // 0xE9 before a plain letter is invalid UTF-8.
        if (!utf8.hasError())
            return text;
    }
    return decodeWindows1252(bytes);
}

// "1", "1 y 6", "2, 4 y 7".
QString spanishList(const QList<int>& numbers)
{
    QString text;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            text += i + 1 == numbers.size() ? QStringLiteral(" y ") : QStringLiteral(", ");
        text += QString::number(numbers[i]);
    }
    return text;
}

} // namespace

QStringList splitCatalogText(const QByteArray& bytes)
{
    // Cut before decoding, so bytes after the NUL have no say in the choice of encoding.
    const qsizetype nul = bytes.indexOf('\0');
    const QString text = decodeCatalog(nul < 0 ? bytes : bytes.left(nul));
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // Skips the LF of a CR LF pair, so "a\r\nb" gives two entries and not an empty one between
        // them.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // After a final break start equals the size, and nothing is added.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

// The error pointer may be null, and its text is left alone on success.
std::optional<QStringList> readCatalogFile(const QString& fileName, QString* error)
{
    const Result<QByteArray> file = readWholeFile(fileName, kMaxCatalogBytes);
    if (!file.ok()) {
        if (error)
            *error = QStringLiteral("No se puede abrir el archivo %1\n%2")
                         .arg(fileName, reasonSentence(file.message()));
        return std::nullopt;
    }
    return splitCatalogText(file.value);
}

// The category is the very last character, so a blank after the digit keeps a line out of both
// categories.
QStringList documentTypesForCategory(const QStringList& listaDocs, bool study)
{
    const QChar wanted = study ? u'2' : u'1';
    QStringList offered;
    QSet<QString> codes;
    for (const QString& line : listaDocs) {
        if (line.isEmpty() || line.back() != wanted)
            continue;
        const QString code = codeOfLine(line);
        // Lines without a code cannot repeat one another, so all of them in the category are
        // offered.
        if (!code.isEmpty()) {
            if (codes.contains(code))
                continue;
            codes.insert(code);
        }
        offered.append(line);
    }
    return offered;
}

QString codeOfLine(const QString& line)
{
    const qsizetype colon = line.indexOf(u':');
    return colon < 0 ? QString() : line.left(colon);
}

std::optional<QString> catalogLineForCode(const QStringList& listaDocs, const QString& code, bool study)
{
    // Searching the filtered list keeps this in step with what is offered: a later duplicate is
    // never returned. An empty code finds the first offered line that has none.
    for (const QString& line : documentTypesForCategory(listaDocs, study)) {
        if (codeOfLine(line) == code)
            return line;
    }
    return std::nullopt;
}

// Categories play no part here: a code used once in each category is reported, although
// documentTypesForCategory offers both lines.
QList<RepeatedCode> repeatedCodes(const QStringList& listaDocs)
{
    QList<RepeatedCode> found;
    // Holds each code's position in found, not its line number. The positions stay valid because
    // nothing is removed until the loop has ended.
    QHash<QString, qsizetype> indexOfCode;
    for (qsizetype i = 0; i < listaDocs.size(); ++i) {
        const QString code = codeOfLine(listaDocs[i]);
        if (code.isEmpty())
            continue;
        const auto known = indexOfCode.constFind(code);
        if (known == indexOfCode.constEnd()) {
            indexOfCode.insert(code, found.size());
            found.append({code, {static_cast<int>(i + 1)}});
        } else {
            found[*known].lines.append(static_cast<int>(i + 1));
        }
    }
    found.removeIf([](const RepeatedCode& code) { return code.lines.size() < 2; });
    return found;
}

QString repeatedCodesMessage(const QStringList& listaDocs, const QString& fileName)
{
    const QList<RepeatedCode> repeated = repeatedCodes(listaDocs);
    if (repeated.isEmpty())
        return QString();
    QStringList lines;
    for (const RepeatedCode& code : repeated)
        lines << QStringLiteral("El código %1 está en más de una línea de %2: las líneas %3.")
                     .arg(code.code, fileName, spanishList(code.lines));
    lines << QStringLiteral("Se usa la primera línea de cada categoría. Corrija el archivo para que cada "
                            "código esté en una sola línea.");
    return lines.join(u'\n');
}

// The empty text is refused even when the list holds an empty line, which splitCatalogText keeps.
bool Verificar(const QStringList& list, const QString& text)
{
    return !text.isEmpty() && list.contains(text, Qt::CaseSensitive);
}

QString lineNamed(const QStringList& list, const QString& text)
{
    // Exact equality goes first, so with entries "AB" and "ab" the text "ab" names itself and not
    // the earlier "AB". An empty text is returned as it came.
    if (text.isEmpty() || list.contains(text, Qt::CaseSensitive))
        return text;
    for (const QString& line : list) {
        if (QString::compare(line, text, Qt::CaseInsensitive) == 0)
            return line;
    }
    return QString();
}

} // namespace reference
