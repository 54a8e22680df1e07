// The installation settings: reading them with the new-year rule, creating and writing them back.
#include "settings.h"

#include "atomicfile.h"
#include "codepage.h"
#include "filelock.h"
#include "wholenumber.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <optional>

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

// The three keys, in their order.
void setAll(IniDocument& document, int orden, const QDate& fecha, const QString& organismo,
            const QLocale& locale)
{
    document.setString(kSection, kKeyOrden, QString::number(orden));
    document.setString(kSection, kKeyFecha, dateText(fecha, locale));
    document.setString(kSection, kKeyOrganismo, organismo);
}

// The lock every write of the settings file holds, so that a copy re-reads and writes the file
// while no other copy does.
class WriteLock
{
  public:
    explicit WriteLock(const IniFile& ini, int waitMs = kSettingsLockWaitMs)
        : m_lock(settingsLockPath(ini.path()))
    {
        m_locked = m_lock.tryLock(waitMs);
    }
    bool locked() const { return m_locked; }
    QString reason() const { return m_lock.reason(); }

  private:
    FileLock m_lock;
    bool m_locked = false;
};

// The year of the number the document holds: that of its Fecha, today's when it has none.
int fileYear(const IniDocument& document, const QDate& today, const QLocale& locale)
{
    const QDate fecha = dateFromText(document.readString(kSection, kKeyFecha, QString()), locale);
    return fecha.isValid() ? fecha.year() : today.year();
}

// Another copy's number in the file, when it changed Orden_paquete since this copy last saw it
// and the number belongs to this copy's year or a later one.
struct OtherNumber {
    int number = 0;
    int year = 0;
};
std::optional<OtherNumber> changedByAnother(const IniDocument& document, PackageCounter& counter,
                                            const QDate& today, const QLocale& locale)
{
    const QString text = document.readString(kSection, kKeyOrden, QString());
    if (text == counter.seen)
        return std::nullopt;
    counter.seen = text;
    const int theirYear = fileYear(document, today, locale);
    if (theirYear < counter.year)
        return std::nullopt; // a number of an earlier year counts for nothing now
    // As Load reads it: not a whole number counts as missing, that is 1.
    return OtherNumber{toInt32(text).value_or(1), theirYear};
}

// Takes the file's number when another copy changed it since this copy last saw it.
void mergeWithFile(const IniDocument& document, InstallSettings& settings, PackageCounter& counter,
                   const QDate& today, const QLocale& locale)
{
    if (const auto theirs = changedByAnother(document, counter, today, locale)) {
        settings.OrdenPaquete =
            laterPackageNumber(settings.OrdenPaquete, counter.year, theirs->number, theirs->year);
        counter.year = theirs->year;
    }
}

// When another copy changed the file since this copy last saw it: true when it noted `confirmed` or
// a later number (the file holds the next free number of the copy that wrote it), which
// `settings.OrdenPaquete` then becomes; otherwise its number is taken as mergeWithFile takes it.
bool takenByAnother(const IniDocument& document, int confirmed, InstallSettings& settings,
                    PackageCounter& counter, const QDate& today, const QLocale& locale)
{
    const auto theirs = changedByAnother(document, counter, today, locale);
    if (!theirs)
        return false;
    if (theirs->number > confirmed) {
        settings.OrdenPaquete = theirs->number;
        counter.year = theirs->year;
        return true;
    }
    settings.OrdenPaquete =
        laterPackageNumber(settings.OrdenPaquete, counter.year, theirs->number, theirs->year);
    counter.year = theirs->year;
    return false;
}

// Writes this copy's three values into `document` and the document to the file.
bool writeBack(IniFile& ini, IniDocument& document, InstallSettings& settings, PackageCounter& counter,
               const QDate& today, const QLocale& locale)
{
    setAll(document, settings.OrdenPaquete, today, settings.OrganismoActual, locale);
    if (!ini.writeDocument(document))
        return false;
    counter.seen = QString::number(settings.OrdenPaquete);
    counter.year = today.year();
    return true;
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

InstallSettings loadSettings(const IniDocument& document, const QDate& today, const QLocale& locale)
{
    InstallSettings settings;
    settings.OrdenPaquete = document.readInteger(kSection, kKeyOrden, 1);
    const QDate read = dateFromText(document.readString(kSection, kKeyFecha, QString()), locale);
    settings.FechaIni = read.isValid() ? read : today;
    settings.OrganismoActual = document.readString(kSection, kKeyOrganismo, QString());
    if (settings.FechaIni.year() < today.year())
        settings.OrdenPaquete = 1;
    return settings;
}

PackageCounter counterAtStart(const IniDocument& document, const QDate& today, const QLocale& locale)
{
    PackageCounter counter;
    counter.seen = document.readString(kSection, kKeyOrden, QString());
    // A number of an earlier year has become 1 of this year (the new-year rule).
    counter.year = std::max(fileYear(document, today, locale), today.year());
    return counter;
}

SettingsReading readSettings(const IniFile& ini, const QDate& today, const QLocale& locale)
{
    const Result<IniContent> reading = ini.read();
    SettingsReading result;
    result.ok = reading.ok();
    result.missing = reading.value.missing;
    result.error = reading.message();
    if (reading.ok()) {
        result.settings = loadSettings(reading.value.document, today, locale);
        result.counter = counterAtStart(reading.value.document, today, locale);
    }
    return result;
}

bool createSettings(IniFile& ini, const QDate& today, InstallSettings* out, PackageCounter* counter,
                    const QLocale& locale)
{
    const WriteLock lock(ini);
    if (!lock.locked())
        return ini.failWrite(lock.reason());
    Result<IniContent> reading = ini.read();
    if (!reading.ok())
        return ini.failRead(reading.failed);
    // Another copy started at the same moment may have made the file first: its file stands.
    if (reading.value.missing) {
        setAll(reading.value.document, 0, today, QString(), locale);
        if (!ini.writeDocument(reading.value.document))
            return false;
    }
    if (out)
        *out = loadSettings(reading.value.document, today, locale);
    if (counter)
        *counter = counterAtStart(reading.value.document, today, locale);
    return true;
}

int laterPackageNumber(int ours, int ourYear, int theirs, int theirYear)
{
    if (theirYear != ourYear)
        return theirYear > ourYear ? theirs : ours;
    return std::max(ours, theirs);
}

bool refreshPackageNumber(const IniFile& ini, InstallSettings& settings, PackageCounter& counter,
                          const QDate& today, QString* error, const QLocale& locale)
{
    // Writes replace the file by a rename, so a read sees one whole file without the lock.
    const Result<IniContent> reading = ini.read();
    if (!reading.ok()) {
        if (error)
            *error = reading.message();
        return false;
    }
    if (!reading.value.missing)
        mergeWithFile(reading.value.document, settings, counter, today, locale);
    return true;
}

bool writeSharedSettings(IniFile& ini, InstallSettings& settings, PackageCounter& counter, const QDate& today,
                         const QLocale& locale)
{
    const WriteLock lock(ini);
    if (!lock.locked())
        return ini.failWrite(lock.reason());
    Result<IniContent> reading = ini.read();
    if (!reading.ok())
        return ini.failRead(reading.failed);
    mergeWithFile(reading.value.document, settings, counter, today, locale);
    return writeBack(ini, reading.value.document, settings, counter, today, locale);
}

Reservation reservePackageNumber(IniFile& ini, int confirmed, InstallSettings& settings,
                                 PackageCounter& counter, const QDate& today, const QLocale& locale)
{
    const WriteLock lock(ini);
    if (!lock.locked()) {
        ini.failWrite(lock.reason());
        return Reservation::Failed;
    }
    Result<IniContent> reading = ini.read();
    if (!reading.ok()) {
        ini.failRead(reading.failed);
        return Reservation::Failed;
    }
    if (takenByAnother(reading.value.document, confirmed, settings, counter, today, locale))
        return Reservation::TakenByAnotherCopy;
    settings.OrdenPaquete = confirmed + 1;
    return writeBack(ini, reading.value.document, settings, counter, today, locale) ? Reservation::Noted
                                                                                    : Reservation::Failed;
}

NumberCheck checkPackageNumber(const IniFile& ini, int confirmed, InstallSettings& settings,
                               PackageCounter& counter, const QDate& today, QString* error,
                               const QLocale& locale)
{
    // Writes replace the file by a rename, so a read sees one whole file without the lock.
    const Result<IniContent> reading = ini.read();
    if (!reading.ok()) {
        if (error)
            *error = reading.message();
        return NumberCheck::Failed;
    }
    if (!reading.value.missing &&
        takenByAnother(reading.value.document, confirmed, settings, counter, today, locale))
        return NumberCheck::TakenByAnotherCopy;
    return NumberCheck::Free;
}

bool writeSettingsAtClose(IniFile& ini, InstallSettings& settings, PackageCounter& counter,
                          const QDate& today, const QLocale& locale)
{
    // A settings file deleted while the program ran is not brought back; the next start makes it.
    if (!QFileInfo::exists(ini.path()))
        return true;
    return writeSharedSettings(ini, settings, counter, today, locale);
}

bool writeSettingLocked(IniFile& ini, const QString& section, const QString& key, const QString& value,
                        int lockWaitMs)
{
    return writeSettingsLocked(ini, section, {{key, value}}, lockWaitMs);
}

bool writeSettingsLocked(IniFile& ini, const QString& section, const QList<QPair<QString, QString>>& values,
                         int lockWaitMs)
{
    const WriteLock lock(ini, lockWaitMs);
    if (!lock.locked())
        return ini.failWrite(lock.reason());
    Result<IniContent> reading = ini.read();
    if (!reading.ok())
        return ini.failRead(reading.failed);
    if (reading.value.missing)
        return ini.failWrite(QStringLiteral("el archivo no existe"));
    IniDocument& document = reading.value.document;
    const bool unchanged = std::all_of(values.begin(), values.end(), [&](const auto& entry) {
        return document.readString(section, entry.first, QString()) == entry.second;
    });
    if (unchanged)
        return true;
    for (const auto& [key, value] : values)
        document.setStringAfter(section, key, value, kSection);
    return ini.writeDocument(document);
}

QString settingsLockPath(const QString& iniPath)
{
    return iniPath + QStringLiteral(".lock");
}

} // namespace reference
