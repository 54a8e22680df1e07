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

// The largest catalog file read; anything bigger is no catalog of document types or
// organisations.
inline constexpr qsizetype kMaxCatalogBytes = qsizetype{1024} * 1024;

// Reads a catalog file by the name given (relative names resolve against the current
// directory). A file that cannot be opened or read through (a folder, a disk error, one larger
// than kMaxCatalogBytes) gives nothing and sets `error` to "No se puede abrir el archivo
// <fileName>" and, on a second line, the system's reason.
std::optional<QStringList> readCatalogFile(const QString& fileName, QString* error);

// The lines of ListaDocs offered in ComboBox1: those whose last character is "2" when `study` is
// true, "1" when it is false; in file order. Of several lines of one category with the same code
// only the first is offered.
QStringList documentTypesForCategory(const QStringList& listaDocs, bool study);

// A catalog line's code: the text before its first ":" (the empty text when there is none).
QString codeOfLine(const QString& line);

// The line of a stored document's code in the request's category: the first line offered for
// that category (documentTypesForCategory) whose code equals `code` exactly, and never a line of
// the other category.
std::optional<QString> catalogLineForCode(const QStringList& listaDocs, const QString& code, bool study);

// A code that stands on more than one line of the document catalog, with those lines' numbers
// (1 for the first line of the file).
struct RepeatedCode {
    QString code;
    QList<int> lines;
};
// Every non-empty code found on more than one line, in the order of its first line.
QList<RepeatedCode> repeatedCodes(const QStringList& listaDocs);
// The start-up message about them, one line per code; the empty text when there are none.
QString repeatedCodesMessage(const QStringList& listaDocs, const QString& fileName);

// The list test: true when `text` is not empty and equals an entry of `list` exactly.
bool Verificar(const QStringList& list, const QString& text);

// The line of `list` that `text` names: the line equal to it, otherwise the first line equal to it
// without regard to case (accented letters included); the empty text when there is none.
QString lineNamed(const QStringList& list, const QString& text);

} // namespace reference
