// Search forms of names and identifiers.
#include "register/searchtext.h"

#include <algorithm>

namespace registry
{

bool isIgnoredPunctuation(QChar c)
{
    // Categories settle whole families of signs; the dot and the straight apostrophe are listed
    // singly below because their category also holds signs that are kept, such as the comma.
    switch (c.category()) {
    case QChar::Punctuation_Dash:         // - ‐ ‑ – —
    case QChar::Punctuation_InitialQuote: // ‘ “ «
    case QChar::Punctuation_FinalQuote:   // ’ ” »
    case QChar::Symbol_Modifier:          // ` ´ ¨ used as apostrophes
        return true;
    default:
        break;
    }
    switch (c.unicode()) {
    case u'\'':
    case u'.':
    case 0x00B7: // middle dot
    case 0x02BC: // modifier letter apostrophe
    case 0x2026: // ellipsis
    case 0x2032: // prime
        return true;
    default:
        return false;
    }
}

QString searchForm(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    bool pendingBlank = false;
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing ||
            category == QChar::Mark_SpacingCombining || isIgnoredPunctuation(c))
            continue;
        if (c.isSpace()) {
            // A blank is only noted here and written once a kept character follows, so blanks at
            // either end vanish. Removed signs leave the note standing: "García - López" gives
            // "garcia lopez", with one space.
            pendingBlank = !out.isEmpty();
            continue;
        }
        if (pendingBlank) {
            out.append(u' ');
            pendingBlank = false;
        }
        out.append(c);
    }
    return out.toCaseFolded();
}

QString namesSearchText(const QString& nombre, const QString& primerApellido, const QString& segundoApellido)
{
    QStringList parts;
    for (const QString* field : {&nombre, &primerApellido, &segundoApellido}) {
        const QString form = searchForm(*field);
        // A field that is empty, or holds only removed signs, adds no part and so no second space:
        // "Ana", "", "Ruiz" gives "ana ruiz".
        if (!form.isEmpty())
            parts.append(form);
    }
    return parts.join(u' ');
}

QString identifierKey(const QString& identifier)
{
    return searchForm(identifier).toUpper();
}

QStringList searchWords(const QString& text)
{
    // An empty form would otherwise split into one empty word; skipping it makes a blank search
    // give an empty list.
    return searchForm(text).split(u' ', Qt::SkipEmptyParts);
}

bool isIdentifierWord(const QString& word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace registry
