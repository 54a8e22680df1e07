// Where the register and the package numbers are kept, as the clerk chooses it: this computer's
// file and settings, or the office's PostgreSQL server for both. Read at start from [Oficina] with
// the password from the keychain (asked when no keychain answers), changed by "Oficina
// compartida…", the server reached without holding up the window, the colleagues' saves followed,
// and "Copiar el registro de este equipo a la oficina…". Every question and message goes through
// Questions; the window only shows its dialogs.
#pragma once

#include "desk/busy.h"
#include "desk/officesettings.h"
#include "reference/result.h"
#include "register/requestregister.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QThread;

namespace registry
{
class ServerWatch;
}

namespace desk
{

class PasswordStore;
class Questions;
class RegisterKeeper;
class RequestFiles;

class Office
{
  public:
    // Runs a step that makes the clerk wait (the window shows its notice meanwhile).
    using Busy = desk::Busy;
    // The copy's progress: `step` with `done` of `total` entries read, false when the clerk
    // cancels; `ended` once the copy is over, before what it did is told.
    struct Progress {
        std::function<bool(int done, int total)> step;
        std::function<void()> ended;
    };

    // `settingsFolder` holds the settings file `settingsPath` and this computer's register;
    // `keepsRegister` false: no register is kept at all (nothing of the server is used then).
    Office(Questions& questions, RegisterKeeper& keeper, RequestFiles& files, QString settingsFolder,
           QString settingsPath, std::shared_ptr<PasswordStore> passwords, bool keepsRegister = true);
    ~Office();
    Office(const Office&) = delete;
    Office& operator=(const Office&) = delete;

    const OfficeSettings& settings() const { return m_settings; }
    const QString& password() const { return m_password; }

    // At start: [Oficina] read from the settings file and, for the office's server, the password
    // from the keychain, or asked when no keychain answers (none typed: the client library's
    // password file serves); then the register and the package numbers of that choice.
    void start();

    // The register of the choice opened, and the pending saves recorded. On the server the server
    // is first reached off this thread: the window goes on meanwhile, and a use of the register
    // before the answer waits for it under `whileBusy`. `done` runs once the register is open or
    // the clerk was told it cannot be reached.
    void connect(const Busy& whileBusy, std::function<void()> done = nullptr);
    bool connecting() const;

    // What the clerk chose in "Oficina compartida…": the settings written to the settings file,
    // the password to the keychain (the clerk is told when it cannot be kept), and, when anything
    // changed or the register is not open, the register and the numbers of the new choice (to be
    // connected). True when the register was changed.
    bool choose(const OfficeChoice& choice);

    // Runs `changed` each time a colleague saves on the office's server (and after the watch's
    // connection came back).
    void setFollower(std::function<void()> changed) { m_followed = std::move(changed); }

    // "Copiar el registro de este equipo a la oficina…": this computer's register copied to the
    // server in one transaction, each year's numbering raised above the numbers copied, and what
    // was copied told. Refused (told) while the register is not the server's, when this computer
    // has no register, when the server cannot be reached, or this computer's register cannot be
    // opened. True when something was copied.
    bool copyThisComputersRegister(const Progress& progress, const Busy& whileBusy);

  private:
    void use();
    void watch();
    // The answer of the server being reached: waited for, then the register opened or the clerk told.
    void settleConnection();
    void abandonConnection();

    Questions& m_questions;
    RegisterKeeper& m_keeper;
    RequestFiles& m_files;
    QString m_folder;
    QString m_settingsPath;
    std::shared_ptr<PasswordStore> m_passwords;
    bool m_keeps;
    OfficeSettings m_settings;
    QString m_password;
    std::function<void()> m_followed;
    std::unique_ptr<registry::ServerWatch> m_watch;
    // While the server is reached: the thread, what it found, what runs after, the context that
    // brings its end to this thread.
    std::unique_ptr<QThread> m_reaching;
    std::shared_ptr<reference::Result<registry::OpenedRegister>> m_reached;
    std::function<void()> m_connected;
    std::unique_ptr<QObject> m_context;
};

} // namespace desk
