// Windows-1252, the single-byte code page of the catalogs and the settings file.
#pragma once

#include <QByteArray>
#include <QString>

namespace reference
{

// Every byte becomes one character; the five bytes the code page leaves undefined become the
// control characters of the same value, as Windows maps them.
QString decodeWindows1252(const QByteArray& bytes);

// Every character becomes one byte; a character the code page cannot hold becomes "?".
QByteArray encodeWindows1252(const QString& text);

// Whether the code page holds the character (a lone surrogate never fits).
bool fitsWindows1252(QChar c);

} // namespace reference
