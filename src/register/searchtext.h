// The form in which names and identifiers are compared when searching the register: accents,
// case, apostrophes, hyphens and dots ignored, blanks collapsed, so that "perez" finds "Pérez",
// "ofarrill" finds "O'Farrill" and "b1234" finds "B123456". Indexing and searching both use it: a
// change here changes the keys a register holds, and needs a new schema version that computes
// them again.
#pragma once

#include <QString>
#include <QStringList>

namespace registry
{

// Whether `c` is left out of a search form: an apostrophe (straight, curly, modifier or accent
// used as one, a curly quote), a hyphen or dash, a dot.
bool isIgnoredPunctuation(QChar c);

// `text` with every accent and other combining mark removed (after canonical decomposition, so
// "ñ" gives "n"), the punctuation isIgnoredPunctuation names removed ("O'Farrill" gives
// "ofarrill", "García-López" "garcialopez"), case folded, every run of blanks made one space and
// no blank at either end.
QString searchForm(const QString& text);

// The text a person's names are found by: the three names in their search form, separated by one
// space.
QString namesSearchText(const QString& nombre, const QString& primerApellido, const QString& segundoApellido);

// An identifier as two identifiers are compared: without blanks at either end, in its search
// form raised to capitals ("b123456 " and "B123456" are the same).
QString identifierKey(const QString& identifier);

// The words of a search text, in search form, each at least one character long.
QStringList searchWords(const QString& text);

// Whether a search word is looked for as the beginning of an identifier (it holds a digit) rather
// than as a part of a name.
bool isIdentifierWord(const QString& word);

} // namespace registry
