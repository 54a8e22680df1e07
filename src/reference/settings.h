// The installation settings: the yearly package number, the date of the last run and the
// remembered organisation, kept in section Instalacion of the settings file.
#pragma once

#include "inifile.h"

#include <QDate>
#include <QLocale>
#include <QString>

namespace reference
{

inline const QString kSettingsFileName = QStringLiteral("FileInitostrevia.ini");
inline const QString kSection = QStringLiteral("Instalacion");
inline const QString kKeyOrden = QStringLiteral("Orden_paquete");
inline const QString kKeyFecha = QStringLiteral("Fecha");
inline const QString kKeyOrganismo = QStringLiteral("Organismo");

struct InstallSettings {
    int OrdenPaquete = 0;
    QDate FechaIni;
    QString OrganismoActual;
};

// The locale's short date format (its order of day, month and year and its separators) with
// the year forced to four digits ("dd/MM/yy" becomes "dd/MM/yyyy") and plain 0-9 digits, so
// that every locale's date survives the Windows-1252 file; used both to write and to read Fecha.
QString settingsDateFormat(const QLocale& locale = QLocale::system());

// Load: reads the three keys (defaults 1, today, empty) and applies the new-year rule (a year of
// Fecha before today's year makes the number 1).
InstallSettings loadSettings(const IniFile& ini, const QDate& today,
                             const QLocale& locale = QLocale::system());

// Nuevo: writes Orden_paquete = 0, Fecha = today, Organismo = empty (in that order) and returns
// what Load then reads. Returns false (and leaves `out` alone) when the file cannot be written;
// ini.errorString() then says "Unable to write to <path>".
bool createSettings(IniFile& ini, const QDate& today, InstallSettings* out,
                    const QLocale& locale = QLocale::system());

// FormClose: writes Orden_paquete, Fecha = today and Organismo. Returns false when a write fails.
bool writeSettingsAtClose(IniFile& ini, const InstallSettings& settings, const QDate& today,
                          const QLocale& locale = QLocale::system());

} // namespace reference
