// Reading the catalog files, the category filter of the document types and the list test.
#include "catalog.h"

#include "codepage.h"

#include <QFile>
#include <QStringDecoder>

namespace reference
{
namespace
{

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
    if (hasByteAbove7F(bytes)) {
        // A byte-order mark is not special: it stays part of the first line. Stateless: a
        // sequence cut off by the end of the file is an error, not something to wait for.
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    return decodeWindows1252(bytes);
}

} // namespace

QStringList splitCatalogText(const QByteArray& bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    const QString text = decodeCatalog(nul < 0 ? bytes : bytes.left(nul));
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

std::optional<QStringList> readCatalogFile(const QString& fileName, QString* error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open file %1").arg(fileName);
        return std::nullopt;
    }
    return splitCatalogText(file.readAll());
}

QStringList documentTypesForCategory(const QStringList& listaDocs, bool study)
{
    const QChar wanted = study ? u'2' : u'1';
    QStringList offered;
    for (const QString& line : listaDocs) {
        if (!line.isEmpty() && line.back() == wanted)
            offered.append(line);
    }
    return offered;
}

QString codeOfLine(const QString& line)
{
    const qsizetype colon = line.indexOf(u':');
    return colon < 0 ? QString() : line.left(colon);
}

std::optional<QString> catalogLineForCode(const QStringList& listaDocs, const QString& code)
{
    for (const QString& line : listaDocs) {
        if (codeOfLine(line) == code)
            return line;
    }
    return std::nullopt;
}

bool Verificar(const QStringList& list, const QString& text)
{
    return !text.isEmpty() && list.contains(text, Qt::CaseSensitive);
}

} // namespace reference
