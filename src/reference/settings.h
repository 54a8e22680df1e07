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

// The folder of the settings file, with a trailing separator: the executable's folder `appDir`
// when it can be written (a copy in a user's folder); otherwise the user's configuration folder
// `configDir` (made when missing), as for an installed program; `appDir` when there is none.
QString settingsFolder(const QString& appDir, const QString& configDir);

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

// Several copies of the program may share one settings file. Each remembers what Orden_paquete
// held when it last read or wrote it, and the year its own number belongs to: a different value
// in the file is another copy's doing, whose higher number must never be undone.
struct PackageCounter {
    QString seen; // the text of Orden_paquete as last read or written; empty when missing
    int year = 0; // the year of this copy's number
};

// What the file holds when this copy reads it at start (after loadSettings or createSettings).
PackageCounter counterAtStart(const IniFile& ini, const QDate& today,
                              const QLocale& locale = QLocale::system());

// Of two package numbers, the one to go on from: the later year's, or the higher of one year.
int laterPackageNumber(int ours, int ourYear, int theirs, int theirYear);

// Before the package number is proposed: when another copy changed Orden_paquete since this copy
// last saw it, `settings.OrdenPaquete` becomes the later of the two numbers.
void refreshPackageNumber(const IniFile& ini, InstallSettings& settings, PackageCounter& counter,
                          const QDate& today, const QLocale& locale = QLocale::system());

// Writes Orden_paquete, Fecha = today and Organismo in one replacement of the file, holding the
// lock beside it (<file>.lock) and after re-reading it as refreshPackageNumber does: this copy's
// number when nobody else changed it (a lowered number included), otherwise the later one.
// Returns false when the file cannot be written; ini.errorString() and ini.errorReason() say why.
bool writeSharedSettings(IniFile& ini, InstallSettings& settings, PackageCounter& counter, const QDate& today,
                         const QLocale& locale = QLocale::system());

// FormClose: writeSharedSettings, unless the file was deleted while the program ran (the next
// start makes it anew). Returns false when the write fails.
bool writeSettingsAtClose(IniFile& ini, InstallSettings& settings, PackageCounter& counter,
                          const QDate& today, const QLocale& locale = QLocale::system());

} // namespace reference
