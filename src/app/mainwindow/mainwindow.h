// The main window: the handlers of the request form's controls and menus, which Form1Ui builds.
#pragma once

#include "app/mainwindow/form1ui.h"
#include "desk/catalogs.h"
#include "desk/draftkeeper.h"
#include "desk/office.h"
#include "desk/officesettings.h"
#include "desk/passwordstore.h"
#include "desk/requestentry.h"
#include "desk/requestfiles.h"
#include "reference/settings.h"
#include "request/documentlist.h"
#include "request/entryvalidation.h"
#include "request/personrecord.h"
#include "request/request.h"
#include "request/requestmodel.h"

#include <QDate>
#include <QMainWindow>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class Prompts;
class RegisterCommands;
class TForm2;
class TForm3;
namespace desk
{
class RegisterKeeper;
}
namespace registry
{
enum class SendingCommand;
} // namespace registry
namespace import
{
struct ListReading;
struct ImportPlan;
} // namespace import

// Where the window finds its settings and what day it is; tests replace both.
struct WindowEnvironment {
    QString appDir; // the executable's folder, with a trailing separator
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    // Hands a file to the desktop's default program; false when none could open it.
    std::function<bool(const QUrl&)> openUrl;
    // The user's configuration folder, for the settings when the executable's folder is read-only.
    QString configDir;
    // The user's documents folder, which holds the folder of requests ("Solicitudes") until the
    // clerk chooses another; empty: the settings folder.
    QString documentsDir;
    // Whether the window keeps the register of saved requests beside its settings.
    bool keepsRegister = true;
    // How long a write waits for another copy that holds the register, in ms; 0 for the register's
    // own wait.
    int registerWaitMs = 0;
    // Where the password of the office's server is kept; none: the system's keychain.
    std::shared_ptr<desk::PasswordStore> passwords;
};

class TForm1 : public QMainWindow, private Form1Ui
{
    Q_OBJECT
  public:
    TForm1(Prompts& prompts, WindowEnvironment environment, QWidget* parent = nullptr);
    ~TForm1() override;

    // The form at its design size; the window opens at most as large as its screen's free area.
    QSize sizeHint() const override;

    // Runs a handler so that an error it does not catch is shown in the error box and the
    // window goes on.
    void guarded(const std::function<void()>& handler);

    // Offers back the request of a draft left by an earlier run; called once the window shows.
    void offerDraft();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // Fields of the window.
    QString ArchivoIni;
    QString RutaApp;

    // The reference lists, read at start.
    desk::Catalogs m_catalogs;
    // "Agregar", "Modificar", "Eliminar" and the imported rows on the request on screen.
    std::unique_ptr<desk::RequestEntry> m_entry;

    // The auxiliary windows, each made when first needed: the start does not wait for them.
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TForm2& waitNotice();

    static const QString kMsgVaciarSolicitud; // asked before switching the document category

    // Handlers.
    void FormCreate();
    void FormClose();
    void ComboBox3Change();
    void cbtipopaqueteClick();
    void CheckBox1Click();
    void LabeledEdit1Edited(const QString& text); // the clerk changed the folio's text
    QChar LabeledEdit1KeyPress(QChar key);
    QChar NameKeyPress(QChar key); // LabeledEdit2, LabeledEdit3 and LabeledEdit4
    void Ok1Click();
    void Eliminar2Click();
    void Agregar1Click();
    void Modificar1Click();
    void StringGrid1SelectCell(int column, int row);
    void Eliminar1Click();
    void Deshacer1Click();
    void Abrir1Click();
    void Salvar1Click();
    void Imprimir1Click();
    void Ayuda1Click();
    void Sobre1Click();
    void ImportarPersonas1Click();
    void PegarPersonas1Click();
    void NuevaSolicitud1Click();
    void CarpetaSolicitudes1Click();
    void ImprimirGuardada1Click();

    // Task methods.
    void LLenarComboBox();
    void LLenarComboDocumentos();
    void Limpiar();

    // The request on screen: the organisation, the study box, the two names and the persons.
    request::Request request() const;
    // Puts `request` on screen in place of the one there: the organisation, the study box, the two
    // names and each person into the table (a repeated identifier refused, at most 30 persons).
    void setRequest(const request::Request& request);

    // The title and the status line say what the window holds: the package and file of a request
    // opened, "Solicitud nueva" otherwise, "*" while it holds unsaved changes; after a save, its
    // file, number and time, with "Imprimir".
    void showHeading();

    // "Salvar" as a step of its own: true when the request was saved (the form is emptied then).
    bool saveRequest();
    // What "Salvar" asks of the window: the names trimmed on screen, the draft marked before the
    // workbook lands.
    desk::RequestFiles::SaveHooks saveHooks();
    // The wait notice shown while a step of the desk runs.
    desk::RequestFiles::Busy busy();
    // What "Abrir" asks of the window: the save of "Sí", the request read put on screen.
    desk::RequestFiles::OpenHooks openHooks();
    void connectSignals();
    request::PersonEditors readEditors() const;
    // The grid's current row, -1 when no person is current.
    int currentRow() const;
    QStringList documentItems() const; // the texts of ListBox1, in order
    // After a person went into the request: the focus to "Número de folio".
    void readyForNextPerson();
    // After a refusal: the focus to the editor at fault, its text selected.
    void focusField(request::PersonField field);
    QString settingsPath() const;
    QString m_settingsDir;
    // The register with its pending saves; the request's files with the package numbers (and the
    // organisation chosen last), the workbook opened and the request as last saved or opened.
    std::unique_ptr<desk::RegisterKeeper> m_keeper;
    std::unique_ptr<desk::RequestFiles> m_files;
    void showStartupError(const QString& message);
    // The draft of the request on screen, kept next to the settings file, and the pause while a
    // name is typed before it is written.
    void setUpDraft();
    // Writes the draft when the request changed, removes it when the grid holds no person.
    void keepDraft();
    // The request as it was last saved, opened or set up at start; a recovered draft does not
    // count, since it holds work that no file keeps.
    void settleRequest();
    // The request on screen differs from the one last saved or opened.
    bool requestChanged() const;
    // Whether a request on screen with persons may be replaced or dropped: asks about saving it
    // when it changed ("Sí" saves it first). False when the clerk cancels or the save does not end
    // in a saved workbook.
    bool mayReplaceRequest();

    Prompts& m_prompts;
    WindowEnvironment m_environment;
    desk::DraftKeeper m_draft;
    QTimer* m_draftTimer = nullptr;
    // The menu "Registro" and its windows, on the register the desk keeps.
    RegisterCommands* m_registerCommands = nullptr;
    void setUpRegister();
    // Where the register and the package numbers are kept ([Oficina] of the settings, the
    // password in the keychain): this PC or the office's server, reached without holding up the
    // window, the colleagues' saves followed.
    std::unique_ptr<desk::Office> m_office;
    void readOfficeSettings();
    // The register of the choice opened; on the office's server the status line says so meanwhile.
    void connectRegister();
    // "Oficina compartida…": the dialog, then the office's choice.
    void officeSettings();
    // "Copiar el registro de este equipo a la oficina…": the office's copy, with its progress dialog.
    void copyToOffice();
    // The warnings of the register about a person (the register keeper's, with the workbook the
    // request on screen was opened from): "No" the default, false when the clerk answers "No".
    bool personMaySendAgain(const request::TDatos& datos, const QString& previousIdentifier,
                            registry::SendingCommand command);

    // Lists of persons pasted or read from a file, shown in a preview before they are added.
    QString m_lastListFile; // where "Importar personas…" starts
    void previewList(import::ListReading reading, const QString& source);
    void addImportedRows(const import::ImportPlan& plan);
};
