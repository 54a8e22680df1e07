// The package numbers of one settings file: the number this copy proposes, the numbers it notes as
// used, and what it writes back at close, shared with every other copy of the program that uses
// the same file.
#pragma once

#include "result.h"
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
    // Fails (FailureKind::Io, the message saying why) when it exists and cannot be read, or cannot
    // be made. Nothing is proposed or written from a file that was never read.
    Result<> start();
    // The file has been read since start; until then proposed() re-tries the read.
    bool settingsRead() const { return m_read; }

    // The number to propose: this copy's, or a later one another copy has noted since, within
    // kFirst .. kLast. Fails with "No se pudo leer <path>: <reason>" when the file cannot be read.
    Result<int> proposed();
    // The number to propose now, without reading the file again.
    int next() const;
    // The clerk confirmed `number`: the numbering goes on from it, also when the workbook that was
    // to carry it fails before it is noted.
    void confirm(int number);
    // Notes `number` as used, under the lock and before the workbook that carries it lands: the
    // next number is then `number` + 1. Fails with FailureKind::Stopped ("El número de paquete <n>
    // acaba de usarse en otra copia del programa.") when another copy noted it (or a later one)
    // since this copy last read the file: next() is then the next free number; with
    // FailureKind::Io, the reason in the message, when the file cannot be read or written.
    Result<> noteUsed(int number);
    // Whether `number` is still free of the other copies, as noteUsed would find it, without noting
    // anything: FailureKind::Stopped when another copy noted it (or a later one) since this copy
    // last read the file, next() being then the next free number; FailureKind::Io, with "No se pudo
    // leer <path>: <reason>", when the file cannot be read.
    Result<> check(int number);
    // At close: writes the number and the organisation back, taking a higher number another copy
    // wrote meanwhile. A file deleted while the program ran is left for the next start to make.
    // Fails (FailureKind::Io, the reason in the message) when it cannot be read or written.
    Result<> saveAtClose();

    // The organisation chosen last, which the next start selects again.
    QString organisation() const { return m_settings.OrganismoActual; }
    void setOrganisation(const QString& organisation) { m_settings.OrganismoActual = organisation; }

  private:
    Result<> readNow();
    QString iniFailure() const;
    static Failure takenByAnotherCopy(int number);

    std::unique_ptr<IniFile> m_ini;
    std::function<QDate()> m_today;
    QLocale m_locale;
    InstallSettings m_settings;
    PackageCounter m_counter;
    bool m_read = false;
};

} // namespace reference
