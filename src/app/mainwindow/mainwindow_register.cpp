// The main window and the register of saved requests: the menu "Registro", wired to the register
// the desk keeps, and the question about a person already sent.
#include "app/mainwindow/mainwindow.h"

#include "app/dialogs/prompts.h"
#include "app/registerwindows/registercommands.h"
#include "app/widgets/firstpaint.h"
#include "app/widgets/stringgrid.h"
#include "desk/registerkeeper.h"
#include "desk/requestfiles.h"
#include "reference/requestfolders.h"
#include "register/registerrows.h"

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
    // The first picture of the window needs nothing of the register.
    toolkit::afterFirstPaint(this, [this] { guarded([this] { m_keeper->open(); }); });
}

bool TForm1::personMaySendAgain(const request::TDatos& datos, const QString& previousIdentifier,
                                registry::SendingCommand command)
{
    return m_keeper->personMaySendAgain(datos, previousIdentifier, command, m_files->openedFile());
}
