// The package numbers of one settings file: the number this copy proposes, the numbers it notes as
// used, and what it writes back at close, shared with every other copy of the program that uses
// the same file.
#pragma once

#include "settings.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace reference
{

class IniFile;

// The number to propose from the settings' next number `next`: the first at or above it, within
// PackageNumbers::kFirst .. kLast, that `held` (the numbers the register holds for the year, in
// any order) does not contain; `next`, kept within that range, when every later one is held.
int firstFreePackageNumber(int next, std::vector<int> held);

class PackageNumbers
{
  public:
    // The numbers a package may carry.
    static constexpr int kFirst = 1;
    static constexpr int kLast = 10000;

    // `path` is the settings file; `today` says what day it is whenever asked.
    PackageNumbers(QString path, std::function<QDate()> today, const QLocale& locale = QLocale::system());
    ~PackageNumbers();
    PackageNumbers(const PackageNumbers&) = delete;
    PackageNumbers& operator=(const PackageNumbers&) = delete;

    const QString& path() const;

    // At start: reads the file, or makes it when there is none (the first package is then 1).
    // False when it exists and cannot be read, or cannot be made; errorString() says why. Nothing
    // is proposed or written from a file that was never read.
    bool start();
    // The file has been read since start; until then proposed() re-tries the read.
    bool settingsRead() const { return m_read; }

    // The number to propose: this copy's, or a later one another copy has noted since, within
    // kFirst .. kLast. Nothing, with "No se pudo leer <path>: <reason>" in errorString(), when the
    // file cannot be read.
    std::optional<int> proposed();
    // The number to propose now, without reading the file again.
    int next() const;
    // The clerk confirmed `number`: the numbering goes on from it, also when the workbook that was
    // to carry it fails before it is noted.
    void confirm(int number);
    // Notes `number` as used, under the lock and before the workbook that carries it lands: the
    // next number is then `number` + 1. TakenByAnotherCopy when another copy noted it (or a later
    // one) since this copy last read the file: next() is then the next free number. Failed, with
    // the reason in errorString(), when the file cannot be read or written.
    Reservation noteUsed(int number);
    // Whether `number` is still free of the other copies, as noteUsed would find it, without noting
    // anything: TakenByAnotherCopy when another copy noted it (or a later one) since this copy last
    // read the file, next() being then the next free number. Failed, with "No se pudo leer <path>:
    // <reason>" in errorString(), when the file cannot be read.
    NumberCheck check(int number);
    // At close: writes the number and the organisation back, taking a higher number another copy
    // wrote meanwhile. A file deleted while the program ran is left for the next start to make.
    // False, with the reason in errorString(), when it cannot be read or written.
    bool saveAtClose();

    // The organisation chosen last, which the next start selects again.
    QString organisation() const { return m_settings.OrganismoActual; }
    void setOrganisation(const QString& organisation) { m_settings.OrganismoActual = organisation; }

    // Why the last call that failed did, in the words the clerk is shown.
    QString errorString() const { return m_error; }

  private:
    bool readNow();
    QString iniFailure() const;

    std::unique_ptr<IniFile> m_ini;
    std::function<QDate()> m_today;
    QLocale m_locale;
    InstallSettings m_settings;
    PackageCounter m_counter;
    bool m_read = false;
    QString m_error;
};

} // namespace reference
