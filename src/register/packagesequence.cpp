// The package numbers of the settings file behind the sequence "Salvar" uses.
#include "register/packagesequence.h"

#include "reference/packagenumbers.h"

#include <QSysInfo>

namespace registry
{

namespace
{

class SettingsPackageSequence final : public PackageSequence
{
  public:
    explicit SettingsPackageSequence(reference::PackageNumbers& numbers) : m_numbers(numbers) {}

    // The settings file knows the year from the clock it was given.
    reference::Result<int> proposed(int /*year*/) override { return m_numbers.proposed(); }
    int next() const override { return m_numbers.next(); }
    void confirm(int number) override { m_numbers.confirm(number); }
    reference::Result<> check(int /*year*/, int number) override { return m_numbers.check(number); }
    reference::Result<> reserve(const NumberReservation& reservation) override
    {
        return m_numbers.noteUsed(reservation.number);
    }
    // This PC's numbers go on from its own settings file, which numbers() of the file keeps.
    reference::Result<> raiseTo(int /*year*/, int /*next*/) override { return {}; }
    bool shared() const override { return false; }

  private:
    reference::PackageNumbers& m_numbers;
};

} // namespace

std::unique_ptr<PackageSequence> makeSettingsPackageSequence(reference::PackageNumbers& numbers)
{
    return std::make_unique<SettingsPackageSequence>(numbers);
}

Workstation Workstation::ofThisComputer()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return {user, QSysInfo::machineHostName()};
}

} // namespace registry
