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
// Section Carpetas: where the requests are saved, and the folder the clerk used last.
inline const QString kFoldersSection = QStringLiteral("Carpetas");
inline const QString kKeySolicitudes = QStringLiteral("Solicitudes");
inline const QString kKeyUltima = QStringLiteral("Ultima");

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

// Load: the three keys of `document` (defaults 1, today, empty) and the new-year rule (a year of
// Fecha before today's year makes the number 1).
InstallSettings loadSettings(const IniDocument& document, const QDate& today,
                             const QLocale& locale = QLocale::system());

// Several copies of the program may share one settings file. Each remembers what Orden_paquete
// held when it last read or wrote it, and the year its own number belongs to: a different value
// in the file is another copy's doing, whose higher number must never be undone.
struct PackageCounter {
    QString seen; // the text of Orden_paquete as last read or written; empty when missing
    int year = 0; // the year of this copy's number
};

// What `document` holds when this copy reads it at start.
PackageCounter counterAtStart(const IniDocument& document, const QDate& today,
                              const QLocale& locale = QLocale::system());

// The settings read once at start, or why they could not be: a file that exists but cannot be
// read is never taken for defaults.
struct SettingsReading {
    bool ok = false;
    bool missing = false; // no file: Nuevo makes it
    InstallSettings settings;
    PackageCounter counter;
    QString error; // "No se pudo leer <path>: <reason>"
};
SettingsReading readSettings(const IniFile& ini, const QDate& today,
                             const QLocale& locale = QLocale::system());

// Nuevo: writes Orden_paquete = 0, Fecha = today, Organismo = empty (in that order) and returns
// what Load then reads. A file another copy made meanwhile stands and is read instead. Returns
// false (and leaves `out` alone) when the file cannot be written, or exists and cannot be read;
// ini.errorString() and ini.errorReason() then say which ("No se puede escribir en <path>").
bool createSettings(IniFile& ini, const QDate& today, InstallSettings* out, PackageCounter* counter = nullptr,
                    const QLocale& locale = QLocale::system());

// Of two package numbers, the one to go on from: the later year's, or the higher of one year.
int laterPackageNumber(int ours, int ourYear, int theirs, int theirYear);

// Before the package number is proposed: when another copy changed Orden_paquete since this copy
// last saw it, `settings.OrdenPaquete` becomes the later of the two numbers. False, with the
// reading's message in `error`, when the file exists and cannot be read; a missing file changes
// nothing.
bool refreshPackageNumber(const IniFile& ini, InstallSettings& settings, PackageCounter& counter,
                          const QDate& today, QString* error = nullptr,
                          const QLocale& locale = QLocale::system());

// Writes Orden_paquete, Fecha = today and Organismo in one replacement of the file, holding the
// lock beside it (<file>.lock) and after re-reading it as refreshPackageNumber does: this copy's
// number when nobody else changed it (a lowered number included), otherwise the later one. Every
// other key and section stays as it was. Returns false, writing nothing, when the lock cannot be
// had or the file cannot be read or written; ini.errorString() and ini.errorReason() say why.
bool writeSharedSettings(IniFile& ini, InstallSettings& settings, PackageCounter& counter, const QDate& today,
                         const QLocale& locale = QLocale::system());

// Notes package number `confirmed` as used before the workbook that carries it is written: under
// the lock, re-reads the file; when another copy has noted `confirmed` or a later number since
// this copy last saw the file (it proposed from what it saw), nothing is written and
// `settings.OrdenPaquete` becomes the next free number. Otherwise writes Orden_paquete =
// confirmed + 1 with Fecha and Organismo, as writeSharedSettings.
enum class Reservation { Noted, TakenByAnotherCopy, Failed };
Reservation reservePackageNumber(IniFile& ini, int confirmed, InstallSettings& settings,
                                 PackageCounter& counter, const QDate& today,
                                 const QLocale& locale = QLocale::system());

// The check reservePackageNumber makes, without the lock and without writing anything: whether
// another copy has noted `confirmed` or a later number since this copy last saw the file. When it
// has, `settings.OrdenPaquete` becomes the next free number (TakenByAnotherCopy); otherwise a number
// another copy wrote meanwhile is taken as refreshPackageNumber takes it (Free). Failed, with the
// reading's message in `error`, when the file exists and cannot be read; a missing file is Free.
enum class NumberCheck { Free, TakenByAnotherCopy, Failed };
NumberCheck checkPackageNumber(const IniFile& ini, int confirmed, InstallSettings& settings,
                               PackageCounter& counter, const QDate& today, QString* error = nullptr,
                               const QLocale& locale = QLocale::system());

// FormClose: writeSharedSettings, unless the file was deleted while the program ran (the next
// start makes it anew). Returns false when the write fails.
bool writeSettingsAtClose(IniFile& ini, InstallSettings& settings, PackageCounter& counter,
                          const QDate& today, const QLocale& locale = QLocale::system());

// How long a write of the settings file waits for another copy that holds its lock, in ms.
inline constexpr int kSettingsLockWaitMs = 5000;

// Writes one key under the lock every write holds, after re-reading the file: every other key,
// section and comment stays as it was; a missing section goes right after section Instalacion; a
// key that already holds `value` is not written again. A missing file is not made (the start makes
// it with its own keys; one deleted while the program runs is not brought back). False when the
// lock cannot be had within `lockWaitMs`, or the file is missing or cannot be read or written;
// ini.errorString() and ini.errorReason() say why.
bool writeSettingLocked(IniFile& ini, const QString& section, const QString& key, const QString& value,
                        int lockWaitMs = kSettingsLockWaitMs);
// The same for several keys of one section, in a single replacement of the file: all or none.
bool writeSettingsLocked(IniFile& ini, const QString& section, const QList<QPair<QString, QString>>& values,
                         int lockWaitMs = kSettingsLockWaitMs);

// The lock every write of the settings file `iniPath` holds.
QString settingsLockPath(const QString& iniPath);

} // namespace reference
