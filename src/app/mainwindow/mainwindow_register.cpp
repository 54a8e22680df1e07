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
#include "register/registerrows.h"
#include "register/requestregister.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QStatusBar>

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
    m_office->setFollower([this] { m_registerCommands->registerChanged(); });
    // The first picture of the window needs nothing of the register. The office's server is
    // reached meanwhile without holding up the window.
    toolkit::afterFirstPaint(this, [this] { guarded([this] { connectRegister(); }); });
}

void TForm1::readOfficeSettings()
{
    if (!m_environment.passwords)
        m_environment.passwords = std::make_shared<KeychainStore>();
    m_office = std::make_unique<desk::Office>(m_prompts, *m_keeper, *m_files, m_settingsDir, settingsPath(),
                                              m_environment.passwords, m_environment.keepsRegister);
    m_office->start();
}

void TForm1::connectRegister()
{
    if (m_keeper->onServer())
        statusBar()->showMessage(QStringLiteral("Conectando con el registro de la oficina…"));
    m_office->connect(busy(), [this] { statusBar()->clearMessage(); });
}

void TForm1::officeSettings()
{
    const std::optional<desk::OfficeChoice> choice =
        m_prompts.askOfficeSettings(m_office->settings(), m_office->password());
    if (!choice || !m_office->choose(*choice))
        return;
    m_registerCommands->setRegister(m_keeper->reg());
    connectRegister();
}

void TForm1::copyToOffice()
{
    std::unique_ptr<QProgressDialog> progress;
    desk::Office::Progress shown;
    shown.step = [this, &progress](int done, int total) {
        if (!progress) {
            progress = std::make_unique<QProgressDialog>(
                QStringLiteral("Copiando el registro de este equipo a la oficina…"),
                QStringLiteral("Cancelar"), 0, 0, this);
            progress->setObjectName(QStringLiteral("CopiaProgreso"));
            progress->setWindowTitle(QStringLiteral("Copiar el registro"));
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(0);
            progress->setAutoReset(false);
            progress->setAutoClose(false);
        }
        progress->setMaximum(total);
        progress->setValue(done);
        QCoreApplication::processEvents();
        return !progress->wasCanceled();
    };
    shown.ended = [&progress] {
        if (progress)
            progress->close();
    };
    if (m_office->copyThisComputersRegister(shown, busy()))
        m_registerCommands->registerChanged();
}

bool TForm1::personMaySendAgain(const request::TDatos& datos, const QString& previousIdentifier,
                                registry::SendingCommand command)
{
    return m_keeper->personMaySendAgain(datos, previousIdentifier, command, m_files->openedFile());
}
