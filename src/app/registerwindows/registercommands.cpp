// The register's commands: each window made once and brought forward, the import run.
#include "app/registerwindows/registercommands.h"

#include "app/dialogs/prompts.h"
#include "app/registerwindows/registerimport.h"
#include "app/registerwindows/registerpackageswindow.h"
#include "app/registerwindows/registertable.h"
#include "register/requestregister.h"

#include <QDir>
#include <QTimer>

namespace
{

// Turns the register's three menu commands into windows and an import, each guarded by
// registerReady, which stops the command with an error when the register is closed. The search and
// packages windows are created on first use and afterwards updated and raised, while an import
// makes a new summary each time. The QPointer members tell whether a window exists, so setRegister
// can delete two of them and the next command builds new ones.
const QString kMsgRegistroCerrado =
    QStringLiteral("El registro de solicitudes no está abierto, así que no se puede consultar ni completar. "
                   "Cierre el programa y vuelva a abrirlo.");

void bringForward(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

RegisterCommands::RegisterCommands(registry::RequestRegister& reg, Prompts& prompts, OpenWorkbook open,
                                   QWidget* window)
    : QObject(window), m_register(&reg), m_prompts(prompts), m_open(std::move(open)), m_window(window),
      m_lastFolder(QDir::homePath())
{
}

// Deleting a null pointer does nothing, and a QPointer turns null when its window goes, so the
// next command takes the creating branch with the new register.
void RegisterCommands::setRegister(registry::RequestRegister& reg)
{
    // The windows read the register they were made with: they are made again on the new one.
    delete m_search;
    delete m_packages;
    m_register = &reg;
}

void RegisterCommands::setFolderMemory(std::function<QString()> start,
                                       std::function<void(const QString&)> used)
{
    m_startFolder = std::move(start);
    m_folderUsed = std::move(used);
}

bool RegisterCommands::registerReady()
{
    if (m_register->isOpen())
        return true;
    m_prompts.showError(kMsgRegistroCerrado);
    return false;
}

void RegisterCommands::setBeforeReading(std::function<void()> beforeReading)
{
    m_beforeReading = std::move(beforeReading);
    // A search window made later gets the function in searchPerson; one that already exists needs
    // it now.
    if (m_search)
        m_search->setBeforeSearch(m_beforeReading);
}

void RegisterCommands::setToday(std::function<QDate()> today)
{
    // An empty function is ignored, so m_today keeps its earlier, callable value.
    if (today)
        m_today = std::move(today);
}

void RegisterCommands::setSizesFile(const QString& settingsPath)
{
    // Passed on when a window is made; setting it later does not reach windows that exist.
    m_sizesFile = settingsPath;
}

void RegisterCommands::registerChanged()
{
    // The names just recorded go into the search index after the save has finished, not during it.
    QTimer::singleShot(0, this, [this] {
        // Should it fail, the first search takes the names in, or reads them.
        if (m_register->isOpen())
            static_cast<void>(m_register->updateSearchIndex());
    });
    // A hidden window is skipped here because searchPerson refreshes it before showing it again.
    if (m_search && m_search->isVisible())
        m_search->refresh();
    if (m_packages && m_packages->isVisible())
        m_packages->refresh();
}

void RegisterCommands::searchPerson()
{
    if (!registerReady())
        return;
    if (!m_search) {
        m_search = new PersonSearchWindow(*m_register, m_prompts, m_open, m_window);
        m_search->setBeforeSearch(m_beforeReading);
        connect(m_search, &PersonSearchWindow::personOpened, this, &RegisterCommands::personOpened);
        registerview::keepAcrossRuns(m_search, m_sizesFile);
    } else {
        m_search->refresh();
    }
    bringForward(m_search);
    m_search->readyForTyping();
}

void RegisterCommands::packagesOfYear()
{
    if (!registerReady())
        return;
    // Has to come before both branches, since either may read the register.
    if (m_beforeReading)
        m_beforeReading();
    if (!m_packages) {
        m_packages = new PackagesWindow(*m_register, m_prompts, m_open, m_today, m_window);
        registerview::keepAcrossRuns(m_packages, m_sizesFile);
    } else {
        m_packages->showCurrentYear();
    }
    bringForward(m_packages);
    m_packages->readyForYear();
}

void RegisterCommands::importFolder()
{
    if (!registerReady())
        return;
    const QString folder = m_prompts.folderName(m_startFolder ? m_startFolder() : m_lastFolder);
    if (folder.isEmpty())
        return;
    m_lastFolder = folder;
    if (m_folderUsed)
        m_folderUsed(folder);
    // A cancelled import also returns here, so the summary and registerChanged below still follow
    // for what was added.
    const registry::ImportSummary summary = registerimport::importWithProgress(*m_register, folder, m_window);
    if (m_summary)
        m_summary->close();
    // The earlier summary deletes itself after closing, through WA_DeleteOnClose. By then
    // m_summary points to this dialog, and it turns null once this one is closed and deleted.
    m_summary = new ImportSummaryDialog(folder, summary, m_window);
    m_summary->setAttribute(Qt::WA_DeleteOnClose);
    registerview::keepAcrossRuns(m_summary, m_sizesFile);
    bringForward(m_summary);
    registerChanged();
}
