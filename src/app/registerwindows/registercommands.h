// The menu "Registro" of the main window: "Buscar persona…", "Paquetes del año…" and
// "Incorporar carpeta…". The windows are made when first asked for and kept, so that each opens
// again as the clerk left it.
#pragma once

#include "app/registerwindows/registersearchwindow.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <functional>

class ImportSummaryDialog;
class PackagesWindow;
class Prompts;
class QWidget;
namespace registry
{
class RequestRegister;
}

class RegisterCommands : public QObject
{
    Q_OBJECT
  public:
    // Opens the workbook `file` on the main window, as "Abrir" does after its question about a
    // request on screen; false when it was not opened.
    using OpenWorkbook = PersonSearchWindow::OpenWorkbook;

    // The windows are separate windows over `window` (the main window), which also owns them.
    RegisterCommands(registry::RequestRegister& reg, Prompts& prompts, OpenWorkbook open,
                     QWidget* window = nullptr);

    // From now on the windows show `reg` (the office's server chosen instead of the file, say);
    // the windows made for the register before are closed.
    void setRegister(registry::RequestRegister& reg);

    // The register has changed (a request recorded): the windows on screen show it.
    void registerChanged();

    // Called before each search and before the packages of a year are read: the main window
    // records the saves left pending and follows a register replaced on disk.
    void setBeforeReading(std::function<void()> beforeReading);

    // The date "Paquetes del año" starts from (its year shown each time the window is opened);
    // the system's date until set.
    void setToday(std::function<QDate()> today);

    // The settings file that keeps the windows' sizes from one run to the next; until set they
    // are kept while the program runs.
    void setSizesFile(const QString& settingsPath);
    // Where "Incorporar carpeta…" starts, and what it does with the folder chosen: the folder used
    // last, which the main window keeps for every file dialog of a request. Until set, the home
    // folder, then the folder incorporated last.
    void setFolderMemory(std::function<QString()> start, std::function<void(const QString&)> used);

  signals:
    // "Buscar persona" opened the request of a person found: `person` as registered, so that the
    // main window can select the person's row.
    void personOpened(const request::TDatos& person);

  public slots:
    // "Buscar persona…" (Ctrl+F): the search window, its field ready for typing.
    void searchPerson();
    // "Paquetes del año…": the packages of the year chosen.
    void packagesOfYear();
    // "Incorporar carpeta…": the folder asked for, imported with a progress dialog, then the
    // summary.
    void importFolder();

  private:
    bool registerReady();

    registry::RequestRegister* m_register;
    Prompts& m_prompts;
    OpenWorkbook m_open;
    std::function<void()> m_beforeReading;
    std::function<QDate()> m_today = [] { return QDate::currentDate(); };
    QWidget* m_window;
    QString m_lastFolder;
    QString m_sizesFile;
    std::function<QString()> m_startFolder;
    std::function<void(const QString&)> m_folderUsed;
    QPointer<PersonSearchWindow> m_search;
    QPointer<PackagesWindow> m_packages;
    QPointer<ImportSummaryDialog> m_summary;
};
