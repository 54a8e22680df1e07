// The document-type and organisation catalogs: reading the files, the category filter and the
// list test.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace reference
{

// Decodes a catalog file's bytes: Windows-1252, unless the whole file is valid UTF-8 and holds a
// byte above 0x7F (then UTF-8). A NUL byte ends the text. Lines end at CR, LF or CR LF; a last
// line without a break is an entry, a break at the very end adds no empty entry. Every line is
// kept exactly as written (blanks, empty lines, duplicates).
QStringList splitCatalogText(const QByteArray& bytes);

// Reads a catalog file by the name given (relative names resolve against the current
// directory). On failure returns nothing and sets `error` to "Cannot open file <fileName>".
std::optional<QStringList> readCatalogFile(const QString& fileName, QString* error);

// The lines of ListaDocs offered in ComboBox1: those whose last character is "2" when `study` is
// true, "1" when it is false; in file order.
QStringList documentTypesForCategory(const QStringList& listaDocs, bool study);

// A catalog line's code: the text before its first ":" (the empty text when there is none).
QString codeOfLine(const QString& line);

// The first line of `listaDocs` (file order, every category) whose code equals `code` exactly.
std::optional<QString> catalogLineForCode(const QStringList& listaDocs, const QString& code);

// The list test: true when `text` is not empty and equals an entry of `list` exactly.
bool Verificar(const QStringList& list, const QString& text);

} // namespace reference
