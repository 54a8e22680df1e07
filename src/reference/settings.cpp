// The installation settings: reading them with the new-year rule, creating and writing them back.
#include "settings.h"

#include <QFileInfo>

namespace reference
{
namespace
{

// Turns every run of "y" outside quoted literal text into "yyyy".
QString withFourDigitYear(const QString& format)
{
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u'y') {
            result += c;
            continue;
        }
        while (i + 1 < format.size() && format.at(i + 1) == u'y')
            ++i;
        result += QStringLiteral("yyyy");
    }
    return result;
}

bool writeAll(IniFile& ini, int orden, const QDate& fecha, const QString& organismo, const QLocale& locale)
{
    return ini.writeInteger(kSection, kKeyOrden, orden) &&
           ini.writeString(kSection, kKeyFecha, locale.toString(fecha, settingsDateFormat(locale))) &&
           ini.writeString(kSection, kKeyOrganismo, organismo);
}

} // namespace

QString settingsDateFormat(const QLocale& locale)
{
    return withFourDigitYear(locale.dateFormat(QLocale::ShortFormat));
}

InstallSettings loadSettings(const IniFile& ini, const QDate& today, const QLocale& locale)
{
    InstallSettings settings;
    settings.OrdenPaquete = ini.readInteger(kSection, kKeyOrden, 1);
    const QString fecha = ini.readString(kSection, kKeyFecha, QString());
    const QDate read = fecha.isEmpty() ? QDate() : locale.toDate(fecha, settingsDateFormat(locale));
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
