// The main window: every control of the request form, its menus and the handlers of their
// events.
#pragma once

#include "desk/catalogs.h"
#include "desk/draftkeeper.h"
#include "desk/requestentry.h"
#include "reference/settings.h"
#include "request/documentlist.h"
#include "request/entryvalidation.h"
#include "request/personrecord.h"
#include "request/request.h"
#include "request/requestmodel.h"

#include <QDate>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class ClientArea;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollArea;
class QTimer;
class Prompts;
class RegisterCommands;
class TForm2;
class TForm3;
namespace reference
{
class PackageNumbers;
}
namespace workbook
{
struct RequestReading;
}
namespace registry
{
class RequestRegister;
struct EarlierSending;
enum class SendingCommand;
} // namespace registry
namespace import
{
struct ListReading;
struct ImportPlan;
} // namespace import
namespace toolkit
{
class FilteredLineEdit;
class SpinEdit;
class StringGrid;
} // namespace toolkit

// Where the window finds its settings and what day it is; tests replace both.
struct WindowEnvironment {
    QString appDir; // the executable's folder, with a trailing separator
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    // Hands a file to the desktop's default program; false when none could open it.
    std::function<bool(const QUrl&)> openUrl;
    // The user's configuration folder, for the settings when the executable's folder is read-only.
    QString configDir;
    // Whether the window keeps the register of saved requests beside its settings.
    bool keepsRegister = true;
    // How long a write waits for another copy that holds the register, in ms; 0 for the register's
    // own wait.
    int registerWaitMs = 0;
};

class TForm1 : public QMainWindow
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

    // The request on screen, which the grid shows.
    request::RequestModel* Solicitud = nullptr;
    // The reference lists, read at start.
    desk::Catalogs m_catalogs;
    // "Agregar", "Modificar", "Eliminar" and the imported rows on the request on screen.
    std::unique_ptr<desk::RequestEntry> m_entry;

    // The auxiliary windows, each made when first needed: the start does not wait for them.
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TForm2& waitNotice();

    // Controls.
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QComboBox* ComboBox4;
    QCheckBox* cbtipopaquete;
    QCheckBox* CheckBox1;
    toolkit::FilteredLineEdit* LabeledEdit1;
    toolkit::FilteredLineEdit* LabeledEdit2;
    toolkit::FilteredLineEdit* LabeledEdit3;
    toolkit::FilteredLineEdit* LabeledEdit4;
    toolkit::FilteredLineEdit* LabeledEdit5;
    toolkit::FilteredLineEdit* LabeledEdit6;
    toolkit::FilteredLineEdit* LabeledEdit7;
    QFrame* Bevel1;
    toolkit::SpinEdit* SpinEdit1;
    QListWidget* ListBox1;
    QPushButton* Ok1;
    toolkit::FilteredLineEdit* Edit1;
    QLabel* Image1;
    toolkit::StringGrid* StringGrid1;
    QPushButton* Agregar1;
    QPushButton* Modificar1;
    QAction* Abrir1;
    QAction* Salvar1;
    QAction* Imprimir1;
    QMenu* Documentacin1;
    QAction* Ayuda1;
    QAction* Sobre1;
    QMenu* Registro1;
    QAction* BuscarPersona1;
    QAction* PaquetesAnio1;
    QAction* IncorporarCarpeta1;
    QAction* ImportarPersonas1;
    QMenu* PopupMenu1;
    QAction* Eliminar1;
    QAction* PegarPersonas1;
    QMenu* PopupMenu2;
    QAction* Eliminar2;

    static const QString kOpenDialogFilter;   // "'Libro de Microsoft Office Excel '|*.xls"
    static const QString kSaveDialogFilter;   // "'Libro de Microsoft Office Excel'|*.xls"
    static const QString kMsgGuardarCambios;  // "¿ Desea guardar los cambios efectuados ?"
    static const QString kMsgVaciarSolicitud; // asked before switching the document category

    // A help file that no program of the desktop opens; %1 is its path.
    static const QString kMsgAyudaSinPrograma;
    // No help file and no manual: %1 lists the places looked at, one a line.
    static const QString kMsgAyudaNoEncontrada;

    // Handlers.
    void FormCreate();
    void FormClose();
    void ComboBox3Change();
    void cbtipopaqueteClick();
    void CheckBox1Click();
    QChar LabeledEdit1KeyPress(QChar key);
    QChar LabeledEdit2KeyPress(QChar key);
    QChar LabeledEdit3KeyPress(QChar key);
    QChar LabeledEdit4KeyPress(QChar key);
    void Ok1Click();
    void Eliminar2Click();
    void Agregar1Click();
    void Modificar1Click();
    void StringGrid1SelectCell(int column, int row);
    void Eliminar1Click();
    void Abrir1Click();
    void Salvar1Click();
    void Imprimir1Click();
    void Ayuda1Click();
    void Sobre1Click();
    void ImportarPersonas1Click();
    void PegarPersonas1Click();

    // Task methods.
    void LLenarComboBox();
    void LLenarComboDocumentos();
    void Limpiar();
    int Pertenece(const request::TDatos& datos, bool modifying);
    // Writes the workbook of `request` under its package number; `beforeCommit` as
    // workbook::saveRequest runs it. False when it stopped the write.
    bool GuardarDatos(const request::Request& request, const QString& fileName,
                      const std::function<bool(const QByteArray&)>& beforeCommit = {});

    // The request on screen: the organisation, the study box, the two names and the persons.
    request::Request request() const;
    // Puts `request` on screen in place of the one there: the organisation, the study box, the two
    // names and each person into the table (a repeated identifier refused, at most 30 persons).
    void setRequest(const request::Request& request);

    enum class SaveOutcome { Saved, Cancelled, CheckFailed };
    // "Salvar" as a step of its own, telling its caller how it ended.
    SaveOutcome saveRequest();
    // The form's controls: their places, what a screen reader calls them, the Tab order, and the
    // focused control scrolled into view on a screen smaller than the form.
    void createWidgets();
    void placeControls(ClientArea* area);
    void nameControls();
    void orderTabs();
    void scrollFocusIntoView(QScrollArea* scroller);
    void createMenus();
    void connectSignals();
    request::PersonEditors readEditors() const;
    // The grid's current row, -1 when no person is current.
    int currentRow() const;
    QStringList documentItems() const; // the texts of ListBox1, in order
    // After a person went into the request: the focus to "Número de folio".
    void readyForNextPerson();
    // Whether the request may be saved when more persons have remarks than the form has lines:
    // the clerk is asked, with the persons named ("No" the default, which returns to the form).
    bool remarksMayGoBelowTheForm();
    QString settingsPath() const;
    QString m_settingsDir;
    // The package numbers of the settings file, with the organisation chosen last.
    std::unique_ptr<reference::PackageNumbers> m_numbers;
    reference::PackageNumbers& packageNumbers();
    // Removes what a crash of this or another copy left in the settings folder: the temporaries
    // of the settings and the draft, and a settings lock nobody holds.
    void removeLeftovers();
    void showStartupError(const QString& message);
    // The draft of the request on screen, kept next to the settings file, and the pause while a
    // name is typed before it is written.
    void setUpDraft();
    // The draft marked with the workbook about to be written, so that the next start knows the
    // request was saved should the program die before the draft is removed.
    void markDraftSaving(const QString& fileName, int packageNumber, const QByteArray& workbookBytes);
    // Writes the draft when the request changed, removes it when the grid holds no person.
    void keepDraft();
    // The request as it was last saved, opened or set up at start.
    void settleRequest();
    // The request on screen differs from the one last saved or opened.
    bool requestChanged() const;
    // Whether a request on screen with persons may be replaced or dropped: asks about saving it
    // when it changed ("Sí" saves it first). False when the clerk cancels or the save does not end
    // in a saved workbook.
    bool mayReplaceRequest();

    Prompts& m_prompts;
    WindowEnvironment m_environment;
    QWidget* m_central = nullptr;
    desk::DraftKeeper m_draft;
    QTimer* m_draftTimer = nullptr;
    QString m_lastFile;     // the last request saved, opened or printed: where "Imprimir" starts
    QString m_openedFile;   // the workbook the request on screen was opened from, if any
    int m_openedNumber = 0; // the package number that workbook carries (C3); 0 when none

    // Opens `fileName` in place of the request on screen once it has been read; false when it is
    // refused (the clerk has been told why).
    bool openRequestFile(const QString& fileName);

    // The register of saved requests, in the settings' folder.
    std::unique_ptr<registry::RequestRegister> m_register;
    RegisterCommands* m_registerCommands = nullptr;
    bool m_registerTried = false;
    // Since when a search found the register refusing the saves waiting for it.
    QElapsedTimer m_pendingRefused;
    void setUpRegister();
    // Opens the register and records the files left to record, once: after the window's first
    // picture, or at the register's first use if that comes sooner.
    void openRegister();
    void createRegisterMenu();
    // Records a request saved or opened; on failure the clerk is told, and the file waits in the
    // list of files to register, tried again at the next start.
    void registerWorkbook(const QString& fileName, const workbook::RequestReading& reading);
    void registerSaved(const request::Request& saved, const QString& fileName);
    void registerFailed(const QString& fileName, const QString& reason);
    // True when nothing is left waiting.
    bool registerPendingFiles();
    // Before the register is read or written: a register deleted or replaced on disk is opened
    // again at its path (the clerk is told once), and the saves left pending are recorded.
    void catchUpRegister();
    // The list of saved workbooks the register could not record yet, beside the register.
    static const QString kPendingRegisterFileName; // "Registro.pendiente"
    QString pendingRegisterPath() const;
    // The warnings of the register, each a question whose default answer is "No": false when the
    // clerk answers "No". `command` is the one that would send the person again.
    bool personMaySendAgain(const request::TDatos& datos, const QString& previousIdentifier,
                            registry::SendingCommand command);
    bool packageNumberMayRepeat(int number, const QString& fileName);
    // The number to propose from the settings' next number `next`: the first at or above it that
    // the register does not hold for this year (`next` itself when the register is closed).
    int unregisteredPackageNumber(int next);
    // Asks for the package number, proposing `number` (unless `show` is false: `number` is taken
    // as accepted), until the clerk accepts a number that no other copy has noted since it was
    // proposed, or `ownNumber`, the number of the request opened; each number taken is named to
    // the clerk and the next free one proposed. Nothing when a number is accepted (left in
    // `number`); how the save ends when the clerk cancels or the settings cannot be read (the
    // clerk has been told).
    std::optional<SaveOutcome> acceptPackageNumber(int& number, int ownNumber, bool show);
    // Asks the clerk for the package number, proposing `proposed` within the numbers a package may
    // carry; nothing when the clerk cancels.
    std::optional<int> askPackageNumber(int proposed);
    // The latest sending of the person `datos` the register knows of within the time worth a
    // question; nothing for an invoice, an identifier kept as `previousIdentifier`, or a register
    // that is closed or cannot answer.
    std::optional<registry::EarlierSending> earlierSending(const request::TDatos& datos,
                                                           const QString& previousIdentifier);

    // Lists of persons pasted or read from a file, shown in a preview before they are added.
    QString m_lastListFile; // where "Importar personas…" starts
    void createImportCommands();
    void previewList(import::ListReading reading, const QString& source);
    void addImportedRows(const import::ImportPlan& plan);
};
