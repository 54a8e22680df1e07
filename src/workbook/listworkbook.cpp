// Telling a date format from a number format.
#include "workbook/listworkbook.h"

namespace workbook
{

bool isDateFormat(std::uint16_t id, const QString& code)
{
    // The built-in date formats: 14 to 17 and 22 (date and time), 27 to 36 and 50 to 58 (the East
    // Asian ones). 18 to 21 and 45 to 47 show a time only.
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (id < 164)
        return false;
    // Only the first section counts: the one for positive numbers.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char16_t c = code.at(i).unicode();
        if (c == u';')
            return false;
        if (c == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            if (end < 0)
                return false;
            i = end;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            if (end < 0)
                return false;
            i = end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown, padded or repeated as it is
        } else if (c == u'd' || c == u'D' || c == u'y' || c == u'Y') {
            return true;
        }
    }
    return false;
}

} // namespace workbook
