// The package numbers of one settings file, shared by the copies of the program that use it.
#include "packagenumbers.h"

#include "atomicfile.h"
#include "inifile.h"

#include <QFile>
#include <algorithm>

namespace reference
{

int firstFreePackageNumber(int next, std::vector<int> held)
{
    const int first = std::clamp(next, PackageNumbers::kFirst, PackageNumbers::kLast);
    std::sort(held.begin(), held.end());
    for (int number = first; number <= PackageNumbers::kLast; ++number) {
        if (!std::binary_search(held.begin(), held.end(), number))
            return number;
    }
    return first;
}

PackageNumbers::PackageNumbers(QString path, std::function<QDate()> today, const QLocale& locale)
    : m_ini(std::make_unique<IniFile>(std::move(path))), m_today(std::move(today)), m_locale(locale)
{
}

PackageNumbers::~PackageNumbers() = default;

const QString& PackageNumbers::path() const
{
    return m_ini->path();
}

QString PackageNumbers::iniFailure() const
{
    // A file that cannot be read says why on the same line.
    return m_ini->readFailed() ? m_ini->errorString() + QStringLiteral(": ") + m_ini->errorReason()
                               : m_ini->errorString();
}

Failure PackageNumbers::takenByAnotherCopy(int number)
{
    return failure(
        FailureKind::Stopped,
        QStringLiteral("El número de paquete %1 acaba de usarse en otra copia del programa.").arg(number));
}

Result<> PackageNumbers::start()
{
    if (QFile::exists(path()))
        return readNow();
    InstallSettings settings;
    PackageCounter counter;
    // Another copy may make the file at the same moment: its file stands and is read instead.
    if (!createSettings(*m_ini, m_today(), &settings, &counter, m_locale))
        return failure(FailureKind::Io, iniFailure());
    m_settings = settings;
    m_counter = counter;
    m_read = true;
    return {};
}

Result<> PackageNumbers::readNow()
{
    const SettingsReading reading = readSettings(*m_ini, m_today(), m_locale);
    if (!reading.ok) {
        // Never a guess: until the file reads, nothing is proposed and nothing is written.
        return failure(FailureKind::Io, reading.error);
    }
    // An organisation the clerk chose while the file could not be read stays.
    const QString chosen = m_settings.OrganismoActual;
    m_settings = reading.settings;
    if (!chosen.isEmpty())
        m_settings.OrganismoActual = chosen;
    m_counter = reading.counter;
    m_read = true;
    return {};
}

Result<int> PackageNumbers::proposed()
{
    if (!m_read) {
        if (Result<> read = readNow(); !read.ok())
            return read.failed;
    } else if (QString error;
               !refreshPackageNumber(*m_ini, m_settings, m_counter, m_today(), &error, m_locale)) {
        return failure(FailureKind::Io, error);
    }
    return next();
}

int PackageNumbers::next() const
{
    return std::clamp(m_settings.OrdenPaquete, kFirst, kLast);
}

void PackageNumbers::confirm(int number)
{
    m_settings.OrdenPaquete = number;
}

Result<> PackageNumbers::noteUsed(int number)
{
    InstallSettings settings = m_settings;
    const Reservation reservation =
        reservePackageNumber(*m_ini, number, settings, m_counter, m_today(), m_locale);
    if (reservation == Reservation::Failed)
        return failure(FailureKind::Io,
                       m_ini->errorString() + QLatin1Char('\n') + reasonSentence(m_ini->errorReason()));
    m_settings.OrdenPaquete = settings.OrdenPaquete;
    if (reservation == Reservation::TakenByAnotherCopy)
        return takenByAnotherCopy(number);
    return {};
}

Result<> PackageNumbers::check(int number)
{
    if (!m_read) {
        if (Result<> read = readNow(); !read.ok())
            return read;
    }
    QString error;
    switch (checkPackageNumber(*m_ini, number, m_settings, m_counter, m_today(), &error, m_locale)) {
    case NumberCheck::Free:
        break;
    case NumberCheck::TakenByAnotherCopy:
        return takenByAnotherCopy(number);
    case NumberCheck::Failed:
        return failure(FailureKind::Io, error);
    }
    return {};
}

Result<> PackageNumbers::saveAtClose()
{
    if (!QFile::exists(path()))
        return {};
    // Settings never read are not written from guesses; a read that succeeds now goes first.
    if (!m_read) {
        if (Result<> read = readNow(); !read.ok())
            return read;
    }
    if (!writeSettingsAtClose(*m_ini, m_settings, m_counter, m_today(), m_locale))
        return failure(FailureKind::Io, iniFailure());
    return {};
}

} // namespace reference
