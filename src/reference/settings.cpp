// The installation settings: reading them with the new-year rule, creating and writing them back.
#include "settings.h"

#include "codepage.h"

#include <QFileInfo>

namespace reference
{
namespace
{

// The characters of `text` that the settings file can hold.
QString writableOnly(const QString& text)
{
    QString kept;
    for (const QChar c : text) {
        if (fitsWindows1252(c))
            kept += c;
    }
    return kept;
}

// Turns every run of "y" into "yyyy" and leaves out what the settings file cannot hold (the
// right-to-left marks of Arabic formats, a quoted Cyrillic "г"), dropping quotes left empty.
QString cleanedFormat(const QString& format)
{
    QString result;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            const qsizetype close = format.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? format.size() : close;
            const QString literal = writableOnly(format.mid(i + 1, end - i - 1));
            if (!literal.isEmpty())
                result += u'\'' + literal + u'\'';
            i = end;
        } else if (c == u'y') {
            while (i + 1 < format.size() && format.at(i + 1) == u'y')
                ++i;
            result += QStringLiteral("yyyy");
        } else if (fitsWindows1252(c)) {
            result += c;
        }
    }
    return result;
}

// Dates are written with the C locale's digits: a locale's own digits (Arabic-Indic, Bengali,
// Adlam...) have no place in the code page and would never read back.
QString dateText(const QDate& date, const QLocale& locale)
{
    return QLocale::c().toString(date, settingsDateFormat(locale));
}

QDate dateFromText(const QString& text, const QLocale& locale)
{
    return text.isEmpty() ? QDate() : QLocale::c().toDate(text, settingsDateFormat(locale));
}

bool writeAll(IniFile& ini, int orden, const QDate& fecha, const QString& organismo, const QLocale& locale)
{
    return ini.writeInteger(kSection, kKeyOrden, orden) &&
           ini.writeString(kSection, kKeyFecha, dateText(fecha, locale)) &&
           ini.writeString(kSection, kKeyOrganismo, organismo);
}

} // namespace

QString settingsDateFormat(const QLocale& locale)
{
    return cleanedFormat(locale.dateFormat(QLocale::ShortFormat));
}

InstallSettings loadSettings(const IniFile& ini, const QDate& today, const QLocale& locale)
{
    InstallSettings settings;
    settings.OrdenPaquete = ini.readInteger(kSection, kKeyOrden, 1);
    const QDate read = dateFromText(ini.readString(kSection, kKeyFecha, QString()), locale);
    settings.FechaIni = read.isValid() ? read : today;
    settings.OrganismoActual = ini.readString(kSection, kKeyOrganismo, QString());
    if (settings.FechaIni.year() < today.year())
        settings.OrdenPaquete = 1;
    return settings;
}

bool createSettings(IniFile& ini, const QDate& today, InstallSettings* out, const QLocale& locale)
{
    if (!writeAll(ini, 0, today, QString(), locale))
        return false;
    if (out)
        *out = loadSettings(ini, today, locale);
    return true;
}

bool writeSettingsAtClose(IniFile& ini, const InstallSettings& settings, const QDate& today,
                          const QLocale& locale)
{
    // A settings file deleted while the program ran is not brought back; the next start makes it.
    if (!QFileInfo::exists(ini.path()))
        return true;
    return writeAll(ini, settings.OrdenPaquete, today, settings.OrganismoActual, locale);
}

} // namespace reference
