// The sizes the clerk gives the list windows, kept in the settings file from one run to the next:
// section Ventanas, one key per window (its object name), the value "<width>x<height>".
#pragma once

#include "inifile.h"

#include <QSize>
#include <QString>
#include <optional>

namespace reference
{

inline const QString kWindowsSection = QStringLiteral("Ventanas");

// "800x600" (blanks around it, and "X", allowed) as a size; nothing for anything else: a side that
// is not a whole number from 1 to 65535, a sign, a fraction, a missing or third side.
std::optional<QSize> parseWindowSize(const QString& text);

// The value written for `size`: "800x600".
QString windowSizeText(QSize size);

// `wanted`, cut down to fit in `available` (a screen's room for windows) with room left for the
// window's frame and title bar. An invalid or empty `available` (no screen) changes nothing.
QSize fitWindowSize(QSize wanted, QSize available);

// The size noted for `window` in the settings file; nothing when none is noted, the value does not
// read, or the file cannot be read.
std::optional<QSize> readWindowSize(const IniFile& ini, const QString& window);

// Notes `size` for `window`, holding the lock every write of the settings file holds, and keeping
// every other line of the file. False, writing nothing, when the size is not valid, the lock
// cannot be had, or the file is missing (the start makes it), cannot be read or cannot be written.
bool writeWindowSize(IniFile& ini, const QString& window, QSize size);

} // namespace reference
