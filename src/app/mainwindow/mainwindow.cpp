// The main window: its controls and menus wired to its handlers, start-up and closing, help and About.
#include "app/mainwindow/mainwindow.h"

#include "app/dialogs/aboutwindow.h"
#include "app/dialogs/prompts.h"
#include "app/dialogs/waitnotice.h"
#include "app/widgets/clientarea.h"
#include "app/widgets/confirmedcheckbox.h"
#include "app/widgets/droplists.h"
#include "app/widgets/filteredlineedit.h"
#include "app/widgets/screenfit.h"
#include "app/widgets/stringgrid.h"
#include "desk/helpfiles.h"
#include "desk/leftovers.h"
#include "desk/registerkeeper.h"
#include "reference/catalog.h"
#include "reference/filelock.h"
#include "reference/packagenumbers.h"
#include "reference/requestfolders.h"
#include "register/requestregister.h"
#include "register/serverwatch.h"
#include "workbook/render/requestpage.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

const QString TForm1::kMsgVaciarSolicitud =
    QStringLiteral("Al cambiar el tipo de documentos se vaciará la solicitud: se quitarán todas las "
                   "personas de la tabla. ¿Desea continuar?");

QSize TForm1::sizeHint() const
{
    // The form at its design size between the menu bar and the status line.
    return ClientArea::kDesignSize + QSize(0, menuBar()->sizeHint().height() + kStatusLineHeight);
}

TForm1::TForm1(Prompts& prompts, WindowEnvironment environment, QWidget* parent)
    : QMainWindow(parent), m_prompts(prompts), m_environment(std::move(environment)),
      m_draft(prompts,
              desk::Clock{[today = m_environment.today] { return QDateTime(today(), QTime::currentTime()); }})
{
    setupUi(this);
    desk::RequestEntry::Hooks entryHooks;
    entryHooks.maySendAgain = [this](const request::TDatos& datos, const QString& previousIdentifier,
                                     registry::SendingCommand command) {
        return personMaySendAgain(datos, previousIdentifier, command);
    };
    entryHooks.remarkFits = workbook::render::remarkLineFits;
    m_entry = std::make_unique<desk::RequestEntry>(*Solicitud, m_prompts, m_catalogs, std::move(entryHooks));
    guarded([this] { FormCreate(); });
    connectSignals();
    setUpDraft();
    setUpRegister();
    new ScreenFit(this);
    settleRequest();
    showHeading();
    ComboBox3->setFocus();
}

TForm1::~TForm1()
{
    // Closing the window as it goes takes the focus from its editors: nothing of the request may
    // react to that once the members it uses are being destroyed.
    disconnect(qApp, nullptr, this, nullptr);
    // The other clerks' saves are no longer followed, the server no longer reached.
    m_office.reset();
    for (QObject* name : {static_cast<QObject*>(LabeledEdit6), static_cast<QObject*>(LabeledEdit7)})
        disconnect(name, nullptr, this, nullptr);
}

void TForm1::guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        m_prompts.showError(QString::fromUtf8(error.what()));
    }
}

void TForm1::connectSignals()
{
    const auto on = [this](auto handler) {
        return [this, handler] { guarded([this, handler] { (this->*handler)(); }); };
    };
    // A command that changes the request; the draft follows it, also when it failed half-way.
    const auto changing = [this](auto handler) {
        return [this, handler] {
            guarded([this, handler] { (this->*handler)(); });
            keepDraft();
        };
    };
    // Switching the category empties the request: with persons in it that no file keeps as they
    // stand, the clerk confirms first ("No", Esc or the close box keep everything).
    cbtipopaquete->setConfirmation([this] {
        return Solicitud->CantFilas() == 0 || !requestChanged() || m_prompts.askYesNo(kMsgVaciarSolicitud);
    });
    connect(ComboBox3, &QComboBox::activated, this, changing(&TForm1::ComboBox3Change));
    connect(cbtipopaquete, &QCheckBox::toggled, this, changing(&TForm1::cbtipopaqueteClick));
    connect(CheckBox1, &QCheckBox::toggled, this, on(&TForm1::CheckBox1Click));
    connect(Ok1, &QPushButton::clicked, this, on(&TForm1::Ok1Click));
    connect(Eliminar2, &QAction::triggered, this, on(&TForm1::Eliminar2Click));
    connect(Agregar1, &QPushButton::clicked, this, changing(&TForm1::Agregar1Click));
    connect(Modificar1, &QPushButton::clicked, this, changing(&TForm1::Modificar1Click));
    connect(Eliminar1, &QAction::triggered, this, changing(&TForm1::Eliminar1Click));
    connect(Deshacer1, &QAction::triggered, this, changing(&TForm1::Deshacer1Click));
    connect(Abrir1, &QAction::triggered, this, changing(&TForm1::Abrir1Click));
    connect(Salvar1, &QAction::triggered, this, changing(&TForm1::Salvar1Click));
    connect(Imprimir1, &QAction::triggered, this, on(&TForm1::Imprimir1Click));
    connect(Ayuda1, &QAction::triggered, this, on(&TForm1::Ayuda1Click));
    connect(Sobre1, &QAction::triggered, this, on(&TForm1::Sobre1Click));
    connect(ImportarPersonas1, &QAction::triggered, this, on(&TForm1::ImportarPersonas1Click));
    connect(PegarPersonas1, &QAction::triggered, this, on(&TForm1::PegarPersonas1Click));
    connect(NuevaSolicitud1, &QAction::triggered, this, changing(&TForm1::NuevaSolicitud1Click));
    connect(CarpetaSolicitudes1, &QAction::triggered, this, on(&TForm1::CarpetaSolicitudes1Click));
    connect(ImprimirGuardada1, &QPushButton::clicked, this, on(&TForm1::ImprimirGuardada1Click));
    // The "*" of the title follows the two names as they are typed.
    for (QLineEdit* name : {static_cast<QLineEdit*>(LabeledEdit6), static_cast<QLineEdit*>(LabeledEdit7)})
        connect(name, &QLineEdit::textEdited, this, [this] { showHeading(); });
    connect(StringGrid1, &toolkit::StringGrid::selectCell, this,
            [this](int column, int row) { guarded([=, this] { StringGrid1SelectCell(column, row); }); });
    connect(StringGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(StringGrid1->viewport()->mapToGlobal(pos)); });
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->popup(ListBox1->viewport()->mapToGlobal(pos)); });
    LabeledEdit1->setKeyFilter([this](QChar c) { return LabeledEdit1KeyPress(c); });
    connect(LabeledEdit1, &QLineEdit::textEdited, this,
            [this](const QString& text) { guarded([&] { LabeledEdit1Edited(text); }); });
    for (toolkit::FilteredLineEdit* name : {LabeledEdit2, LabeledEdit3, LabeledEdit4})
        name->setKeyFilter([this](QChar c) { return NameKeyPress(c); });
    // A line break or tab pasted into a one-line editor becomes one blank.
    for (toolkit::FilteredLineEdit* edit : {LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4,
                                            LabeledEdit5, LabeledEdit6, LabeledEdit7, Edit1})
        edit->setInputCleaner(request::oneLine);
}

void TForm1::showStartupError(const QString& message)
{
    m_prompts.showError(message);
}

void TForm1::FormCreate()
{
    RutaApp = m_environment.appDir;
    ArchivoIni = reference::kSettingsFileName;
    m_settingsDir = reference::settingsFolder(RutaApp, m_environment.configDir);
    // The register and the request's files are the desk's; the window asks them and shows.
    const desk::Clock clock{
        [today = m_environment.today] { return QDateTime(today(), QTime::currentTime()); }};
    m_keeper = std::make_unique<desk::RegisterKeeper>(
        m_prompts, clock, m_settingsDir, m_environment.keepsRegister, m_environment.registerWaitMs);
    const QString documents =
        m_environment.documentsDir.isEmpty() ? m_settingsDir : m_environment.documentsDir;
    m_files = std::make_unique<desk::RequestFiles>(m_prompts, clock, *m_keeper, settingsPath(),
                                                   QDir(documents).filePath(QStringLiteral("Solicitudes")));
    readOfficeSettings();
    StringGrid1->setColumnWidth(request::kDocumentosColumn, kDocumentsColumnWidth);
    LLenarComboBox();
    LLenarComboDocumentos();
    desk::removeLeftovers(m_settingsDir);
    if (const reference::Result<> started = m_files->numbers().start(); !started.ok())
        showStartupError(started.message());
    for (int i = 0; i < ComboBox3->count(); ++i) {
        if (QString::compare(ComboBox3->itemText(i), m_files->numbers().organisation(),
                             Qt::CaseInsensitive) == 0) {
            const QSignalBlocker blocker(ComboBox3);
            ComboBox3->setCurrentIndex(i);
            break;
        }
    }
}

void TForm1::LLenarComboBox()
{
    // A catalog that cannot be read leaves its list empty; start-up goes on so that the window
    // stays usable, and the error is shown.
    m_catalogs = desk::Catalogs::load(m_prompts);
    for (const QString& type : m_catalogs.identifierTypes)
        toolkit::addSortedItem(ComboBox2, type);
    ComboBox2->setCurrentIndex(-1);
    const QSignalBlocker blocker(ComboBox3);
    for (const QString& organisation : m_catalogs.organisations)
        toolkit::addSortedItem(ComboBox3, organisation);
    ComboBox3->setCurrentIndex(-1);
}

void TForm1::LLenarComboDocumentos()
{
    const QSignalBlocker blocker(ComboBox1);
    ComboBox1->clear();
    for (const QString& line :
         reference::documentTypesForCategory(m_catalogs.documents, cbtipopaquete->isChecked()))
        toolkit::addSortedItem(ComboBox1, line);
    // The clerk chooses "no documents" for a person who attends without any.
    toolkit::addSortedItem(ComboBox1, request::kSinDocumentos);
    ComboBox1->setCurrentIndex(-1);
}

QString TForm1::settingsPath() const
{
    return m_settingsDir + ArchivoIni;
}

void TForm1::FormClose()
{
    // The folder used last is a convenience: a file that cannot take it costs only the memory of
    // the next start, and the numbers' write below says what is wrong with the file.
    (void)m_files->folders().keep();
    if (const reference::Result<> saved = m_files->numbers().saveAtClose(); !saved.ok())
        throw std::runtime_error(saved.message().toStdString());
}

void TForm1::settleRequest()
{
    m_files->settle(request());
}

bool TForm1::requestChanged() const
{
    return m_files->changed(request());
}

bool TForm1::mayReplaceRequest()
{
    return m_files->mayReplace(request(), [this] { return saveRequest(); });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A changed request with persons is not dropped by one click: "Sí" saves it and closes only
    // when it was saved, "No" drops it (and its draft), "Cancelar" keeps the window and the request.
    // A request saved or opened and not changed since is in its file: nothing is asked.
    const bool unsaved = Solicitud->CantFilas() > 0 && requestChanged();
    bool mayClose = false; // a save that fails keeps the window open
    guarded([this, &mayClose] { mayClose = mayReplaceRequest(); });
    if (!mayClose) {
        keepDraft();
        event->ignore();
        return;
    }
    // Names typed just before closing reach the draft too; a dropped request leaves none.
    if (m_draftTimer)
        m_draftTimer->stop();
    m_draft.close(request(), m_files->settled(), unsaved && Solicitud->CantFilas() > 0);
    // The settings that cannot be written are reported, and the window closes all the same: a
    // window that can never be closed would be worse than a lost package number.
    guarded([this] { FormClose(); });
    if (Form2)
        Form2->hide();
    if (Form3)
        Form3->hide();
    event->accept();
}

void TForm1::ComboBox3Change()
{
    m_files->numbers().setOrganisation(ComboBox3->currentText());
}

void TForm1::Ayuda1Click()
{
    const QString told = desk::HelpFiles::find(m_environment.appDir).open([this](const QString& path) {
        const QUrl url = QUrl::fromLocalFile(path);
        return m_environment.openUrl ? m_environment.openUrl(url) : QDesktopServices::openUrl(url);
    });
    if (!told.isEmpty())
        m_prompts.inform(told);
}

TForm2& TForm1::waitNotice()
{
    if (!Form2)
        Form2 = new TForm2(this);
    return *Form2;
}

void TForm1::Sobre1Click()
{
    if (!Form3)
        Form3 = new TForm3(this);
    Form3->show();
    Form3->raise();
    Form3->activateWindow();
    Form3->repaint();
}
