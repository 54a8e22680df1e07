/*
 * Points the register and the package numbers at one place, this computer or the office's
 * PostgreSQL server, and moves both together when the choice changes. start() and choose() set the
 * choice, use() hands it to the keeper and the request files, and connect() then opens the
 * register. For a server, connect() tries it first in a worker thread; m_reaching, m_reached and
 * m_connected describe that attempt and live and end together. An attempt finishes in
 * settleConnection(), which runs the caller's callback, or in abandonConnection(), which drops it;
 * both wait for the thread.
 */
#include "desk/office.h"

#include "desk/passwordstore.h"
#include "desk/questions.h"
#include "desk/registerkeeper.h"
#include "desk/requestfiles.h"
#include "reference/inifile.h"
#include "register/packagesequence.h"
#include "register/serverwatch.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QThread>
#include <utility>

namespace desk
{

// m_context belongs to the thread that builds the Office, which is what brings the queued end of a
// connection attempt back to that thread.
Office::Office(Questions& questions, RegisterKeeper& keeper, RequestFiles& files, QString settingsFolder,
               QString settingsPath, std::shared_ptr<PasswordStore> passwords, bool keepsRegister)
    : m_questions(questions), m_keeper(keeper), m_files(files), m_folder(std::move(settingsFolder)),
      m_settingsPath(std::move(settingsPath)), m_passwords(std::move(passwords)), m_keeps(keepsRegister),
      m_context(std::make_unique<QObject>())
{
}

Office::~Office()
{
    // The watch goes first because its callback uses this object.
    m_watch.reset();
    abandonConnection();
}

void Office::start()
{
    const reference::Result<reference::IniContent> read = reference::IniFile(m_settingsPath).read();
    if (!read.ok())
        return; // the settings' own start tells the clerk
    m_settings = readOfficeSettings(read.value.document);
    // With this computer's own register there is no password to fetch, and the keeper and request
    // files stay as they were set up.
    if (!m_settings.shared || !m_keeps)
        return;
    const reference::Result<std::optional<QString>> kept = m_passwords->read(passwordKey(m_settings));
    // A keychain that answers but holds no password counts as a success: the password is then
    // empty and nothing is asked. Only a failed read leads to the question, where cancelling has
    // the same effect as typing nothing.
    if (kept.ok()) {
        m_password = kept.value.value_or(QString());
    } else {
        // No keychain: the password is asked for each start; none typed lets the client
        // library's password file serve.
        m_password = m_questions
                         .askPassword(QStringLiteral("%1\nContraseña del usuario %2 en el servidor %3 "
                                                     "(vacía: la del archivo de contraseñas de PostgreSQL):")
                                          .arg(kept.message(), m_settings.user, m_settings.host))
                         .value_or(QString());
    }
    use();
}

void Office::use()
{
    // An attempt under way was made for the previous choice, so its answer must not reach the
    // keeper after the switch.
    abandonConnection();
    // The register and the package numbers live together: on the office's server both, or the
    // file and the settings of this PC.
    if (m_settings.shared) {
        const registry::ServerSettings server = serverSettingsOf(m_settings, m_password);
        m_keeper.useServer(server);
        m_files.setSequence(
            registry::makeServerPackageSequence(server, registry::Workstation::ofThisComputer()));
    } else {
        m_keeper.useServer(std::nullopt);
        m_files.setSequence(nullptr);
    }
    watch();
}

void Office::watch()
{
    // Dropped before the checks, so that going back to this computer's register also ends the
    // notices from the server.
    m_watch.reset();
    if (!m_settings.shared || !m_keeper.onServer())
        return;
    // m_followed is read when a notice comes, not here, so setFollower() may be called after the
    // watch is made.
    m_watch = std::make_unique<registry::ServerWatch>(serverSettingsOf(m_settings, m_password),
                                                      [this](bool /*reconnected*/) {
                                                          // After a drop, the register's first statement
                                                          // connects again by itself.
                                                          if (m_followed)
                                                              m_followed();
                                                      });
}

void Office::connect(const Busy& whileBusy, std::function<void()> done)
{
    abandonConnection();
    // Without a server there is nothing to wait for: `done` runs before connect() returns.
    if (!m_keeps || !m_keeper.onServer()) {
        m_keeper.open();
        if (done)
            done();
        return;
    }
    // A connection of the register can only be used in the thread that made it: the server is
    // reached in a thread of its own with a register of its own, and the keeper's register is opened
    // here once that one answered (quickly then).
    const registry::ServerSettings server = serverSettingsOf(m_settings, m_password);
    // Starts as a failure, so a thread that ended without storing an answer would count as a
    // server not reached. The result is shared, and the thread holds its own reference instead of
    // a pointer to this object.
    const auto reached = std::make_shared<reference::Result<registry::OpenedRegister>>(
        reference::failure(reference::FailureKind::Other, QString()));
    m_reached = reached;
    m_connected = std::move(done);
    m_reaching.reset(QThread::create([server, reached] {
        const std::unique_ptr<registry::RequestRegister> probe = registry::makePostgresRegister(server);
        *reached = probe->open(QString());
        probe->close();
    }));
    QThread* const thread = m_reaching.get();
    // The queued call may arrive after the attempt was settled early or replaced by another. The
    // captured pointer is therefore only compared with the current thread, never followed.
    QObject::connect(
        thread, &QThread::finished, m_context.get(),
        [this, thread] {
            if (m_reaching.get() == thread)
                settleConnection();
        },
        Qt::QueuedConnection);
    // The second way to the answer: a use of the register that cannot wait for the event loop
    // settles the attempt at once, under the wait notice.
    m_keeper.awaitConnection([this, whileBusy] { runBusy(whileBusy, [this] { settleConnection(); }); });
    // Started last, when both ways to settleConnection() are in place, so that even an immediate
    // answer is not missed.
    thread->start();
}

bool Office::connecting() const
{
    return m_reaching != nullptr;
}

void Office::settleConnection()
{
    // Whichever of the two ways comes second finds the attempt already settled and does nothing.
    if (!m_reaching)
        return;
    // Returns at once if the thread has ended. Only after it may the result be read here, since
    // the thread writes it without a lock.
    m_reaching->wait();
    m_reaching.reset();
    const std::shared_ptr<reference::Result<registry::OpenedRegister>> reached = std::move(m_reached);
    m_keeper.awaitConnection(nullptr);
    if (reached->ok())
        m_keeper.open();
    else
        m_keeper.unreachable(reached->message());
    // m_connected is emptied before the callback runs, so a callback that calls connect() again
    // does not have its new one wiped afterwards.
    if (const std::function<void()> done = std::exchange(m_connected, nullptr))
        done();
}

void Office::abandonConnection()
{
    if (!m_reaching)
        return;
    // The answer is no longer wanted but the thread is still waited for, so this can block for as
    // long as the server takes to answer or fail.
    m_reaching->wait();
    m_reaching.reset();
    m_reached.reset();
    m_connected = nullptr;
    m_keeper.awaitConnection(nullptr);
}

bool Office::choose(const OfficeChoice& choice)
{
    reference::IniFile ini(m_settingsPath);
    // Written before anything else changes: if it fails, the running choice, password and register
    // stay as they were.
    if (!writeOfficeSettings(ini, choice.settings)) {
        m_questions.showError(
            QStringLiteral("No se guardó la elección del registro.\n%1").arg(ini.errorString()));
        return false;
    }
    if (choice.settings.shared) {
        const reference::Result<> kept = m_passwords->write(passwordKey(choice.settings), choice.password);
        // An empty password that could not be stored is no loss, so the clerk is told only about
        // one really typed.
        if (!kept.ok() && !choice.password.isEmpty())
            m_questions.inform(
                QStringLiteral("%1\nLa contraseña no se guardó: se pedirá cada vez que se abra el "
                               "programa.")
                    .arg(kept.message()));
    }
    // Compared before the members take the new values; afterwards there would be no difference
    // left to see.
    const bool changed = !(choice.settings == m_settings) || choice.password != m_password;
    m_settings = choice.settings;
    m_password = choice.password;
    // The same choice confirmed again leaves an open or connecting register alone, but with a
    // closed one it goes on, which gives the clerk a way to retry the server.
    if (!changed && (m_keeper.reg().isOpen() || connecting()))
        return false;
    if (m_keeps)
        use();
    return true;
}

bool Office::copyThisComputersRegister(const Progress& progress, const Busy& whileBusy)
{
    if (!m_keeper.onServer()) {
        m_questions.showError(
            QStringLiteral("El registro de este equipo se copia al registro de la oficina: elija antes "
                           "«Oficina compartida» en «Registro» → «Oficina compartida…»."));
        return false;
    }
    const QString localFile = QDir(m_folder).filePath(registry::RequestRegister::kFileName);
    if (!QFileInfo::exists(localFile)) {
        m_questions.inform(
            QStringLiteral("Este equipo no tiene registro de solicitudes (%1) que copiar.").arg(localFile));
        return false;
    }
    runBusy(whileBusy, [this] { m_keeper.open(); });
    if (!m_keeper.reg().isOpen()) {
        m_questions.showError(
            QStringLiteral("No se puede llegar al registro de la oficina (%1): no se copió nada.")
                .arg(m_keeper.reg().path()));
        return false;
    }
    // A second register, separate from the keeper's, which stays on the server as the target of
    // the copy.
    const std::unique_ptr<registry::RequestRegister> local = registry::makeSqliteRegister();
    if (const auto opened = local->open(m_folder); !opened.ok()) {
        m_questions.showError(QStringLiteral("No se pudo abrir el registro de este equipo %1.\n%2")
                                  .arg(local->path(), opened.message()));
        return false;
    }
    const auto copied = registry::copyRegister(*local, m_keeper.reg(), progress.step);
    // Called after success, failure and cancelling alike, before any message. The refusals above
    // return without it, as no step has run by then.
    if (progress.ended)
        progress.ended();
    if (!copied.ok()) {
        m_questions.showError(
            QStringLiteral("No se copió nada al registro de la oficina.\n%1").arg(copied.message()));
        return false;
    }
    // Cancelling comes back as a successful result with this flag set, so it needs its own test
    // after the one for failure.
    if (copied.value.cancelled) {
        m_questions.inform(QStringLiteral("Copia cancelada: no se copió nada al registro de la oficina."));
        return false;
    }
    // Each year's numbering on the server goes on above the numbers copied, and above this PC's
    // own next number, so that no number this PC handed out is handed out again.
    QString told = copied.value.summary();
    // The copy already stands at this point: a failure to raise the numbers is added to the
    // summary and the method still returns true.
    if (const reference::Result<> raised = m_files.raiseOfficeNumbers(copied.value.highestNumber);
        !raised.ok())
        told += QStringLiteral("\n") + raised.message();
    m_questions.inform(told);
    return true;
}

} // namespace desk
