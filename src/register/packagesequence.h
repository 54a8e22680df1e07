// The package numbers "Salvar" proposes and reserves, whatever keeps them: the settings file of this
// PC ("Este equipo solo", reference::PackageNumbers) or the office's server, one sequence per year
// shared by every clerk (makeServerPackageSequence).
#pragma once

#include "reference/result.h"
#include "register/requestregister.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>

namespace reference
{
class PackageNumbers;
}

namespace registry
{

// A number to reserve before the workbook that carries it lands.
struct NumberReservation {
    int year = 0;
    int number = 0;
    QString file;         // where the workbook is to land (its registered path)
    QUuid requestId;      // made by the program for this save: the same for each retry of it
    QDateTime reservedAt; // the program's clock
};

class PackageSequence
{
  public:
    PackageSequence() = default;
    virtual ~PackageSequence() = default;
    PackageSequence(const PackageSequence&) = delete;
    PackageSequence& operator=(const PackageSequence&) = delete;

    // The number to propose for `year`, read again from what keeps the sequence. Fails with
    // FailureKind::Io, the reason in the message, when it cannot be read.
    virtual reference::Result<int> proposed(int year) = 0;
    // The number to propose now, as last read or confirmed, without reading again.
    virtual int next() const = 0;
    // The clerk confirmed `number`: the numbering goes on from it.
    virtual void confirm(int number) = 0;
    // Whether `number` is still free of the other copies (or clerks): FailureKind::Stopped, naming
    // the number, when another took it since it was proposed (next() is then the next free one);
    // FailureKind::Io when it cannot be told.
    virtual reference::Result<> check(int year, int number) = 0;
    // Reserves the number before the workbook lands: the sequence goes on after it. Stopped when
    // another took it meanwhile (next() is then the next free one); Io, the reason in the message,
    // when it cannot be reserved (a reservation whose outcome was lost is looked up first at the
    // next try with the same request id).
    virtual reference::Result<> reserve(const NumberReservation& reservation) = 0;
    // The numbering of `year` goes on at `next` at the least (a copy of numbers handed out
    // elsewhere); a counter already beyond it stays. Io, the reason in the message, when it cannot be
    // raised.
    virtual reference::Result<> raiseTo(int year, int next) = 0;
    // Whether the sequence is the office's: one that cannot be reached refuses the save (never a
    // local number instead) and the clerk may try again.
    virtual bool shared() const = 0;
};

// The sequence of the settings file `numbers` (kept by the caller), exactly as it numbers alone.
std::unique_ptr<PackageSequence> makeSettingsPackageSequence(reference::PackageNumbers& numbers);

// Who saves on this PC: the clerk's user name and the PC's host name, by default the system's.
struct Workstation {
    QString user;
    QString computer;
    static Workstation ofThisComputer();
};

// The office's sequence on the server of `settings`, on a connection of its own (connected when
// first needed, and again after the server dropped it).
std::unique_ptr<PackageSequence> makeServerPackageSequence(const ServerSettings& settings,
                                                           const Workstation& workstation);

} // namespace registry
