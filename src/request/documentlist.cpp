// Document entries: parsing the three forms, merging an added type, collecting the record entries.
#include "documentlist.h"

#include "reference/catalog.h"

#include <algorithm>
#include <limits>

namespace request
{
namespace
{

// The limit is 32-bit but held in 64 bits, so sums are formed without overflow and cut afterwards.
constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();

std::int32_t heldInRange(std::int64_t value)
{
    return static_cast<std::int32_t>(std::min(value, kMaxCount));
}

// The code of a parsed entry (Cant_Doc always gives exactly one text).
const QString& codeOf(const TCantDoc& parsed)
{
    return parsed.Lista.front();
}

// An entry in the summary's quoted form: " <entry with blanks doubled> ".
bool isQuoted(const QString& entry)
{
    // The length check keeps a lone blank from counting as both the opening and the closing one.
    return entry.size() >= 2 && entry.front() == u' ' && entry.back() == u' ';
}

} // namespace

TCantDoc Cant_Doc(const QString& text)
{
    TCantDoc result;
    // The marker must be caught whole: the loop below skips blanks and would turn it into the code
    // "SinDocumentos", which no comparison with the marker matches.
    if (text == kSinDocumentos) {
        result.Lista.append(text);
        return result;
    }
    std::int64_t count = 0;
    QString code;
    for (const QChar c : text) {
        if (c == u':')
            break;
        // "3 AB:x1" gives count 3 and code "AB". Digits join the count wherever they stand before
        // the colon, so "3A4B" gives 34 and "AB". Cutting at each digit keeps a long run of them
        // from overflowing.
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            count = std::min(count * 10 + (c.unicode() - u'0'), kMaxCount);
        else if (c != u' ')
            code += c;
    }
    result.Cantidad = heldInRange(count);
    result.Lista.append(code);
    return result;
}

std::optional<TCantDoc> collectDocuments(const QStringList& items)
{
    if (items.isEmpty())
        return std::nullopt;
    TCantDoc collected;
    // The first item alone decides. The count stays 0, which is what documentsProblem expects
    // beside the marker.
    if (items.front() == kSinDocumentos) {
        collected.Lista.append(kSinDocumentos);
        return collected;
    }
    std::int64_t total = 0;
    for (const QString& item : items) {
        const TCantDoc parsed = Cant_Doc(item);
        // Writes the short form: "3 AB:x1" becomes "3AB", without the blank or the text after the
        // colon.
        collected.Lista.append(QString::number(parsed.Cantidad) + codeOf(parsed));
        total = std::min(total + parsed.Cantidad, kMaxCount);
    }
    collected.Cantidad = heldInRange(total);
    return collected;
}

QStringList addDocumentItem(const QStringList& items, const QString& line, int count)
{
    QStringList result = items;
    // The marker says there are no documents, so it cannot stay beside a real one.
    if (!result.isEmpty() && result.front() == kSinDocumentos)
        result.clear();
    const QString code = reference::codeOfLine(line);
    for (QString& item : result) {
        const TCantDoc parsed = Cant_Doc(item);
        // Items are matched by code, not by their whole text. With "2 AB:x1" in the list, adding 3
        // of the line "AB:x1" gives "5 AB:x1" in the same place.
        if (codeOf(parsed) == code) {
            item = QString::number(heldInRange(std::int64_t(count) + parsed.Cantidad)) + u' ' + line;
            return result;
        }
    }
    result.append(QString::number(count) + u' ' + line);
    return result;
}

DocumentAddition addDocument(const QStringList& items, const QString& chosen, int count, bool comparece,
                             const QStringList& listaDocs)
{
    if (chosen == kSinDocumentos) {
        if (!comparece)
            return {kMsgDebeTenerDocumento, items, false};
        return {QString(), {kSinDocumentos}, true};
    }
    if (!reference::Verificar(listaDocs, chosen))
        return {kMsgTipoDocumento, items, false};
    return {QString(), addDocumentItem(items, chosen, count), false};
}

QStringList removeSelectedItems(const QStringList& items, const QVector<bool>& selected)
{
    QStringList kept;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Positions past the end of `selected` count as not selected, so a shorter vector never
        // drops items.
        if (i >= selected.size() || !selected[i])
            kept.append(items[i]);
    }
    return kept;
}

DocumentEditors documentEditorsForRecord(const QStringList& documentos, const QStringList& listaDocs,
                                         bool study)
{
    DocumentEditors editors;
    if (documentos.isEmpty())
        return editors;
    const TCantDoc last = Cant_Doc(documentos.back());
    editors.spinValue = last.Cantidad;
    // Cant_Doc returns this text only for an entry that is exactly the marker, because codes it
    // builds itself hold no blanks.
    if (codeOf(last) == kSinDocumentos) {
        editors.items.append(kSinDocumentos);
        editors.chooserText = kSinDocumentos;
        return editors;
    }
    for (const QString& entry : documentos) {
        const TCantDoc parsed = Cant_Doc(entry);
        if (const std::optional<QString> line =
                reference::catalogLineForCode(listaDocs, codeOf(parsed), study))
            editors.items.append(QString::number(parsed.Cantidad) + u' ' + *line);
    }
    // When the category lacks the last code this is nothing, so the chooser keeps its text
    // although the count has been set.
    editors.chooserText = reference::catalogLineForCode(listaDocs, codeOf(last), study);
    return editors;
}

DocumentEditors documentEditorsAfterRemoval(const QStringList& kept, const QStringList& listaDocs, bool study)
{
    DocumentEditors editors;
    editors.items = kept;
    if (kept.isEmpty()) {
        // An empty text, unlike nothing, clears the chooser. The count keeps its default of 1.
        editors.chooserText = QString();
        return editors;
    }
    const TCantDoc last = Cant_Doc(kept.constLast());
    editors.spinValue = last.Cantidad;
    if (codeOf(last) == kSinDocumentos)
        editors.chooserText = kSinDocumentos;
    else
        editors.chooserText = reference::catalogLineForCode(listaDocs, codeOf(last), study);
    return editors;
}

QStringList splitSummary(const QString& summary)
{
    QStringList entries = summary.split(u',');
    for (QString& entry : entries) {
        // The outer blanks are removed before the inner ones are halved: " 3A  B " becomes "3A B".
        // An entry with a blank at one end only is left as it is.
        if (isQuoted(entry))
            entry = entry.mid(1, entry.size() - 2).replace(QStringLiteral("  "), QStringLiteral(" "));
    }
    return entries;
}

} // namespace request
