// Counts in the clerk's words: "1 persona", "3 personas".
#pragma once

#include <QString>

namespace reference
{

// `count` with the singular `one` or the plural `many` (UTF-8) that agrees with it.
inline QString countText(int count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QString::fromUtf8(count == 1 ? one : many));
}

} // namespace reference
