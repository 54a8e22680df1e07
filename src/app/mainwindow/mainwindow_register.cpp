// The main window and the register of saved requests: the menu "Registro", wired to the register
// the desk keeps, and the question about a person already sent.
#include "app/mainwindow/mainwindow.h"

#include "app/dialogs/keychainstore.h"
#include "app/dialogs/prompts.h"
#include "app/registerwindows/registercommands.h"
#include "app/widgets/firstpaint.h"
#include "app/widgets/stringgrid.h"
#include "desk/registerkeeper.h"
#include "desk/requestfiles.h"
#include "reference/requestfolders.h"
#include "register/packagesequence.h"
#include "register/registerrows.h"
#include "register/requestregister.h"
#include "register/serverwatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

void TForm1::setUpRegister()
{
    const auto open = [this](const QString& file) {
        bool opened = false;
        guarded([&] { opened = m_files->openFile(file, request(), openHooks()); });
        keepDraft();
        return opened;
    };
    m_registerCommands = new RegisterCommands(m_keeper->reg(), m_prompts, open, this);
    m_keeper->setChangedHandler([this] { m_registerCommands->registerChanged(); });
    m_registerCommands->setBeforeReading([this] { guarded([this] { m_keeper->catchUp(); }); });
    m_registerCommands->setToday(m_environment.today);
    m_registerCommands->setSizesFile(settingsPath());
    // "Incorporar carpeta…" starts in the folder used last, as "Abrir" does, and a folder
    // incorporated is the folder used last.
    m_registerCommands->setFolderMemory([this] { return m_files->folders().last(); },
                                        [this](const QString& folder) { m_files->folders().used(folder); });
    // A request opened from "Buscar persona": the person found is the row selected, and in view.
    connect(m_registerCommands, &RegisterCommands::personOpened, this, [this](const request::TDatos& found) {
        if (const int row = registry::rowOfPerson(Solicitud->TablaDatos(), found); row >= 0) {
            StringGrid1->selectRow(row);
            StringGrid1->showRow(row);
        }
    });
    // Each command opens the register first, when the window has not done so yet.
    connect(BuscarPersona1, &QAction::triggered, this, [this] {
        m_keeper->open();
        m_registerCommands->searchPerson();
    });
    connect(PaquetesAnio1, &QAction::triggered, this, [this] {
        m_keeper->open();
        m_registerCommands->packagesOfYear();
    });
    connect(IncorporarCarpeta1, &QAction::triggered, this, [this] {
        m_keeper->open();
        m_registerCommands->importFolder();
    });
    connect(OficinaCompartida1, &QAction::triggered, this, [this] { guarded([this] { officeSettings(); }); });
    connect(CopiarRegistro1, &QAction::triggered, this, [this] { guarded([this] { copyToOffice(); }); });
    // The first picture of the window needs nothing of the register. Reaching the office's server
    // may take up to its connect timeout: under the wait notice.
    toolkit::afterFirstPaint(this, [this] {
        guarded([this] {
            if (m_keeper->onServer())
                busy()([this] { m_keeper->open(); });
            else
                m_keeper->open();
        });
    });
}

void TForm1::readOfficeSettings()
{
    if (!m_environment.passwords)
        m_environment.passwords = std::make_shared<KeychainStore>();
    const reference::Result<reference::IniContent> read = reference::IniFile(settingsPath()).read();
    if (!read.ok())
        return; // the settings' own start tells the clerk
    m_office = desk::readOfficeSettings(read.value.document);
    if (!m_office.shared || !m_environment.keepsRegister)
        return;
    const reference::Result<std::optional<QString>> kept =
        m_environment.passwords->read(desk::passwordKey(m_office));
    if (kept.ok()) {
        m_officePassword = kept.value.value_or(QString());
    } else {
        // No keychain: the password is asked for each start; none typed lets the client
        // library's password file serve.
        m_officePassword =
            m_prompts
                .askPassword(QStringLiteral("%1\nContraseña del usuario %2 en el servidor %3 "
                                            "(vacía: la del archivo de contraseñas de PostgreSQL):")
                                 .arg(kept.message(), m_office.user, m_office.host))
                .value_or(QString());
    }
    useOffice();
}

void TForm1::useOffice()
{
    // The register and the package numbers live together: on the office's server both, or the
    // file and the settings of this PC.
    if (m_office.shared) {
        const registry::ServerSettings server = desk::serverSettingsOf(m_office, m_officePassword);
        m_keeper->useServer(server);
        m_files->setSequence(
            registry::makeServerPackageSequence(server, registry::Workstation::ofThisComputer()));
    } else {
        m_keeper->useServer(std::nullopt);
        m_files->setSequence(nullptr);
    }
    watchServer();
}

void TForm1::watchServer()
{
    m_watch.reset();
    if (!m_office.shared || !m_keeper->onServer())
        return;
    m_watch = std::make_unique<registry::ServerWatch>(
        desk::serverSettingsOf(m_office, m_officePassword), [this](bool reconnected) {
            // After a drop, the register's own connection finds out at its first statement, which
            // fails; the windows' reading then connects again.
            if (reconnected && m_keeper->reg().isOpen())
                static_cast<void>(m_keeper->reg().requestCount());
            if (m_registerCommands)
                m_registerCommands->registerChanged();
        });
}

void TForm1::officeSettings()
{
    const std::optional<desk::OfficeChoice> choice = m_prompts.askOfficeSettings(m_office, m_officePassword);
    if (!choice)
        return;
    reference::IniFile ini(settingsPath());
    if (!desk::writeOfficeSettings(ini, choice->settings)) {
        m_prompts.showError(
            QStringLiteral("No se guardó la elección del registro.\n%1").arg(ini.errorString()));
        return;
    }
    if (choice->settings.shared) {
        const reference::Result<> kept =
            m_environment.passwords->write(desk::passwordKey(choice->settings), choice->password);
        if (!kept.ok() && !choice->password.isEmpty())
            m_prompts.inform(
                QStringLiteral("%1\nLa contraseña no se guardó: se pedirá cada vez que se abra el "
                               "programa.")
                    .arg(kept.message()));
    }
    const bool changed = !(choice->settings == m_office) || choice->password != m_officePassword;
    m_office = choice->settings;
    m_officePassword = choice->password;
    if (!changed && m_keeper->reg().isOpen())
        return;
    if (m_environment.keepsRegister)
        useOffice();
    m_registerCommands->setRegister(m_keeper->reg());
    busy()([this] { m_keeper->open(); });
}

void TForm1::copyToOffice()
{
    if (!m_keeper->onServer()) {
        m_prompts.showError(
            QStringLiteral("El registro de este equipo se copia al registro de la oficina: elija antes "
                           "«Oficina compartida» en «Registro» → «Oficina compartida…»."));
        return;
    }
    const QString localFile = QDir(m_settingsDir).filePath(registry::RequestRegister::kFileName);
    if (!QFileInfo::exists(localFile)) {
        m_prompts.inform(
            QStringLiteral("Este equipo no tiene registro de solicitudes (%1) que copiar.").arg(localFile));
        return;
    }
    busy()([this] { m_keeper->open(); });
    if (!m_keeper->reg().isOpen()) {
        m_prompts.showError(
            QStringLiteral("No se puede llegar al registro de la oficina (%1): no se copió nada.")
                .arg(m_keeper->reg().path()));
        return;
    }
    const std::unique_ptr<registry::RequestRegister> local = registry::makeSqliteRegister();
    if (const auto opened = local->open(m_settingsDir); !opened.ok()) {
        m_prompts.showError(QStringLiteral("No se pudo abrir el registro de este equipo %1.\n%2")
                                .arg(local->path(), opened.message()));
        return;
    }
    QProgressDialog progress(QStringLiteral("Copiando el registro de este equipo a la oficina…"),
                             QStringLiteral("Cancelar"), 0, 0, this);
    progress.setObjectName(QStringLiteral("CopiaProgreso"));
    progress.setWindowTitle(QStringLiteral("Copiar el registro"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    const auto copied = registry::copyRegister(*local, m_keeper->reg(), [&progress](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    progress.close();
    if (!copied.ok()) {
        m_prompts.showError(
            QStringLiteral("No se copió nada al registro de la oficina.\n%1").arg(copied.message()));
        return;
    }
    if (copied.value.cancelled) {
        m_prompts.inform(QStringLiteral("Copia cancelada: no se copió nada al registro de la oficina."));
        return;
    }
    // Each year's numbering on the server goes on above the numbers copied, and above this PC's
    // own next number, so that no number this PC handed out is handed out again.
    QString told = copied.value.summary();
    if (const reference::Result<> raised = m_files->raiseOfficeNumbers(copied.value.highestNumber);
        !raised.ok())
        told += QStringLiteral("\n") + raised.message();
    m_prompts.inform(told);
    m_registerCommands->registerChanged();
}

bool TForm1::personMaySendAgain(const request::TDatos& datos, const QString& previousIdentifier,
                                registry::SendingCommand command)
{
    return m_keeper->personMaySendAgain(datos, previousIdentifier, command, m_files->openedFile());
}
