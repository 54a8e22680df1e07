// The installation settings: reading them with the new-year rule, creating and writing them back.
#include "settings.h"

#include "atomicfile.h"
#include "codepage.h"
#include "wholenumber.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>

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

// The three keys, in their order, in one replacement of the file.
bool writeAll(IniFile& ini, int orden, const QDate& fecha, const QString& organismo, const QLocale& locale)
{
    return ini.writeStrings(kSection, {{kKeyOrden, QString::number(orden)},
                                       {kKeyFecha, dateText(fecha, locale)},
                                       {kKeyOrganismo, organismo}});
}

// How long a write waits for another copy that holds the settings file's lock.
constexpr int kLockWaitMs = 5000;

// The lock every write of the settings file holds, so that a copy re-reads and writes the file
// while no other copy does.
class WriteLock
{
  public:
    explicit WriteLock(const IniFile& ini)
        : m_lock(ini.path() + QStringLiteral(".lock")), m_folder(QFileInfo(ini.path()).absolutePath())
    {
        m_lock.setStaleLockTime(0); // only the lock of a copy that is gone is stale
        m_locked = m_lock.tryLock(kLockWaitMs);
    }
    bool locked() const { return m_locked; }
    // Why the lock could not be taken.
    QString reason() const
    {
        switch (m_lock.error()) {
        case QLockFile::LockFailedError:
            return QStringLiteral("otra copia del programa está escribiendo el archivo");
        case QLockFile::PermissionError:
            return systemErrorText(EACCES);
        default:
            // The lock file could be made but not written: on a full disk it is taken back.
            return systemErrorText(QStorageInfo(m_folder).bytesAvailable() == 0 ? ENOSPC : EIO);
        }
    }

  private:
    QLockFile m_lock;
    QString m_folder;
    bool m_locked = false;
};

// The year of the number the file holds: that of its Fecha, today's when it has none.
int fileYear(const IniFile& ini, const QDate& today, const QLocale& locale)
{
    const QDate fecha = dateFromText(ini.readString(kSection, kKeyFecha, QString()), locale);
    return fecha.isValid() ? fecha.year() : today.year();
}

// Takes the file's number when another copy changed it since this copy last saw it.
void mergeWithFile(const IniFile& ini, InstallSettings& settings, PackageCounter& counter, const QDate& today,
                   const QLocale& locale)
{
    const QString text = ini.readString(kSection, kKeyOrden, QString());
    if (text == counter.seen)
        return;
    counter.seen = text;
    const int theirYear = fileYear(ini, today, locale);
    if (theirYear < counter.year)
        return; // a number of an earlier year counts for nothing now
    // As readInteger reads it: not a whole number counts as missing, that is 1.
    const int theirs = toInt32(text).value_or(1);
    settings.OrdenPaquete = laterPackageNumber(settings.OrdenPaquete, counter.year, theirs, theirYear);
    counter.year = theirYear;
}

} // namespace

QString settingsFolder(const QString& appDir, const QString& configDir)
{
    if (QFileInfo(appDir).isWritable() || configDir.isEmpty())
        return appDir;
    QDir().mkpath(configDir);
    return QDir(configDir).absolutePath() + QLatin1Char('/');
}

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
    const WriteLock lock(ini);
    if (!lock.locked())
        return ini.failWrite(lock.reason());
    // Another copy started at the same moment may have made the file first: its file stands.
    if (!QFileInfo::exists(ini.path()) && !writeAll(ini, 0, today, QString(), locale))
        return false;
    if (out)
        *out = loadSettings(ini, today, locale);
    return true;
}

PackageCounter counterAtStart(const IniFile& ini, const QDate& today, const QLocale& locale)
{
    PackageCounter counter;
    counter.seen = ini.readString(kSection, kKeyOrden, QString());
    // A number of an earlier year has become 1 of this year (the new-year rule).
    counter.year = std::max(fileYear(ini, today, locale), today.year());
    return counter;
}

int laterPackageNumber(int ours, int ourYear, int theirs, int theirYear)
{
    if (theirYear != ourYear)
        return theirYear > ourYear ? theirs : ours;
    return std::max(ours, theirs);
}

void refreshPackageNumber(const IniFile& ini, InstallSettings& settings, PackageCounter& counter,
                          const QDate& today, const QLocale& locale)
{
    // Writes replace the file by a rename, so a read sees one whole file without the lock.
    if (QFileInfo::exists(ini.path()))
        mergeWithFile(ini, settings, counter, today, locale);
}

bool writeSharedSettings(IniFile& ini, InstallSettings& settings, PackageCounter& counter, const QDate& today,
                         const QLocale& locale)
{
    const WriteLock lock(ini);
    if (!lock.locked())
        return ini.failWrite(lock.reason());
    mergeWithFile(ini, settings, counter, today, locale);
    if (!writeAll(ini, settings.OrdenPaquete, today, settings.OrganismoActual, locale))
        return false;
    counter.seen = QString::number(settings.OrdenPaquete);
    counter.year = today.year();
    return true;
}

bool writeSettingsAtClose(IniFile& ini, InstallSettings& settings, PackageCounter& counter,
                          const QDate& today, const QLocale& locale)
{
    // A settings file deleted while the program ran is not brought back; the next start makes it.
    if (!QFileInfo::exists(ini.path()))
        return true;
    return writeSharedSettings(ini, settings, counter, today, locale);
}

} // namespace reference
