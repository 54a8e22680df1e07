// The office's package numbers on a PostgreSQL server: a counter row per year and a reservation per
// save, on a connection of their own. Private to the register library: the desk reaches it through
// PackageSequence (makeServerPackageSequence); the tests reach its steps here.
#pragma once

#include "register/packagesequence.h"
#include "register/sqlquery.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <optional>

namespace registry
{

class ServerPackageSequence final : public PackageSequence
{
  public:
    // The name the connection gives the server (application_name), to find its session.
    static inline const QString kApplicationName = QStringLiteral("ostrevia-paquetes");
    // How long the counter's statement waits for another clerk's.
    static constexpr int kLockTimeoutMs = 5000;

    ServerPackageSequence(ServerSettings settings, Workstation workstation);
    ~ServerPackageSequence() override;
    ServerPackageSequence(const ServerPackageSequence&) = delete;
    ServerPackageSequence& operator=(const ServerPackageSequence&) = delete;

    reference::Result<int> proposed(int year) override;
    int next() const override { return m_next; }
    void confirm(int number) override { m_next = number; }
    reference::Result<> check(int year, int number) override;
    reference::Result<> reserve(const NumberReservation& reservation) override;
    reference::Result<> raiseTo(int year, int next) override;
    bool shared() const override { return true; }

    // The steps of a reservation, for the tests of faults: `hook` runs at each; at AfterCommit,
    // true takes the commit's outcome as lost (as when the connection dropped while it was sent).
    enum class Step { Begun, CounterRaised, Reserved, AfterCommit };
    void setStepHook(std::function<bool(Step)> hook) { m_stepHook = std::move(hook); }

  private:
    // Connected, again after a drop; why not.
    std::optional<reference::Failure> connected();
    // A connection was made and no statement found it dropped since.
    bool connectionWasOpen() const { return !m_lost && m_db.isOpen(); }
    reference::Result<int> counterOf(int year);
    // What the save tells the clerk: why, in Spanish, without the password.
    reference::Failure failure(const QSqlError& error);
    // The reservation made by `requestId`, looked up after a commit whose outcome was lost.
    reference::Result<std::optional<int>> reservationOf(const QUuid& requestId);
    std::optional<QSqlError> reserveOnce(const NumberReservation& reservation, std::optional<int>* raised);
    bool step(Step at) const { return m_stepHook && m_stepHook(at); }

    ServerSettings m_settings;
    Workstation m_workstation;
    QString m_connection;
    QSqlDatabase m_db;
    sqlquery::KeptStatements m_kept; // the reservation's statements, prepared once per connection
    bool m_lost = false;
    int m_year = 0;
    int m_seen = 1; // the counter of m_year as last read: the number proposed
    int m_next = 1;
    std::optional<QUuid> m_uncertain; // a reservation whose commit outcome was lost
    std::function<bool(Step)> m_stepHook;
};

} // namespace registry
