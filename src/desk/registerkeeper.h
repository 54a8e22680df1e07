// The register of saved requests as the clerk's use cases keep it: opened once, followed when it is
// deleted or replaced on disk, every request saved or opened recorded (a save it cannot record
// waits in the pending queue), and its two warnings: a person already sent, a package number
// already used.
#pragma once

#include "desk/clock.h"
#include "desk/pendingqueue.h"
#include "register/registerrows.h"
#include "register/requestregister.h"

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace request
{
struct Request;
struct TDatos;
} // namespace request
namespace workbook
{
struct RequestReading;
}

namespace desk
{

class Questions;

class RegisterKeeper
{
  public:
    // The register kept in `folder` (the settings' folder, with its trailing separator); none when
    // `folder` is empty or `keeps` is false. `waitMs` is how long a write waits for another copy
    // that holds the register (0: the register's own wait).
    RegisterKeeper(Questions& questions, Clock clock, QString folder, bool keeps = true, int waitMs = 0);
    ~RegisterKeeper();
    RegisterKeeper(const RegisterKeeper&) = delete;
    RegisterKeeper& operator=(const RegisterKeeper&) = delete;

    // Keeps `reg` (the office's server) instead of the folder's SQLite register; before open().
    void useRegister(std::unique_ptr<registry::RequestRegister> reg);

    // The register itself, for the windows that search and list it.
    registry::RequestRegister& reg() { return *m_register; }
    const PendingQueue& pending() const { return m_pending; }
    // Called after each record the register took, so that the windows showing it read it again.
    void setChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    // From now on the register is the office's server `server` (nothing: the file in the folder);
    // the register open until now is closed, and the next open() opens the new one.
    void useServer(std::optional<registry::ServerSettings> server);
    bool onServer() const { return m_server.has_value(); }

    // Opens the register and records the files left to record, once: after the window's first
    // picture, or at the register's first use if that comes sooner. While the office's server is
    // being reached elsewhere (awaitConnection), the first open() waits for that instead.
    void open();
    // The office's server is being reached off this thread: `settle` waits for the answer and then
    // opens the register (open()) or says it is out of reach (unreachable()). The first open()
    // before that answer came runs `settle` itself, so that the register is never opened twice at
    // once; nothing clears the wait.
    void awaitConnection(std::function<void()> settle) { m_awaiting = std::move(settle); }
    bool connecting() const { return static_cast<bool>(m_awaiting); }
    // The office's server did not answer (`why`, the register's own words): the clerk is told once,
    // as open() tells it, and the server is tried again only at a use after the pause.
    void unreachable(const QString& why);
    // Before the register is read: a register deleted or replaced on disk is opened again at its
    // path (the clerk is told once), and the saves left pending are recorded; a register that
    // refused them is tried again only after a pause, so that each key of a search does not wait
    // out its busy timeout.
    void catchUp();

    // Records a request saved in `file` (its registered path); a register that cannot take it costs
    // nothing saved: the clerk is told, and the file waits in the pending queue.
    void recordSaved(const request::Request& saved, const QString& file);
    // Records a request opened from `file` that the register does not hold as it is; the clerk is
    // told when it cannot.
    void recordOpened(const QString& file, const workbook::RequestReading& reading);

    // The latest sending of the person `datos` within the time worth a question; nothing for an
    // invoice, an identifier kept as `previousIdentifier`, or a register that is closed or cannot
    // answer. `exceptFile` is the workbook the request on screen was opened from.
    std::optional<registry::EarlierSending> earlierSending(const request::TDatos& datos,
                                                           const QString& previousIdentifier,
                                                           const QString& exceptFile);
    // The two warnings, each a question whose default answer is "No": false when the clerk answers
    // "No". `command` is the one that would send the person again; `file` the one being saved.
    bool personMaySendAgain(const request::TDatos& datos, const QString& previousIdentifier,
                            registry::SendingCommand command, const QString& exceptFile);
    bool packageNumberMayRepeat(int number, const QString& file);
    // The number to propose from the settings' next number `next`: the first at or above it that
    // the register does not hold for this year (`next` itself when the register is closed or cannot
    // answer).
    int unregisteredPackageNumber(int next);

  private:
    void tellUnreachable(const QString& why);
    // The office's server out of reach tried again now.
    void retryServer();
    bool recordPending();
    void changed();

    Questions& m_questions;
    Clock m_clock;
    QString m_folder;
    bool m_keeps;
    int m_waitMs;
    std::optional<registry::ServerSettings> m_server;
    std::unique_ptr<registry::RequestRegister> m_register;
    PendingQueue m_pending;
    std::function<void()> m_changed;
    std::function<void()> m_awaiting;
    bool m_tried = false;
    // Since when a search found the register refusing the saves waiting for it.
    QElapsedTimer m_pendingRefused;
    // Since when the server was last tried.
    QElapsedTimer m_serverTried;
};

} // namespace desk
