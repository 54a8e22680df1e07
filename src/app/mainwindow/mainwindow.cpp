// The main window: its controls, menus and wiring, start-up and closing, help and About.
#include "app/mainwindow/mainwindow.h"

#include "app/decorations.h"
#include "app/dialogs/aboutwindow.h"
#include "app/dialogs/prompts.h"
#include "app/dialogs/waitnotice.h"
#include "app/widgets/choicename.h"
#include "app/widgets/clientarea.h"
#include "app/widgets/confirmedcheckbox.h"
#include "app/widgets/droplists.h"
#include "app/widgets/filteredlineedit.h"
#include "app/widgets/firstpaint.h"
#include "app/widgets/formbutton.h"
#include "app/widgets/formfont.h"
#include "app/widgets/keyboard.h"
#include "app/widgets/screenfit.h"
#include "app/widgets/spinedit.h"
#include "app/widgets/stringgrid.h"
#include "desk/pendingqueue.h"
#include "desk/registerkeeper.h"
#include "reference/atomicfile.h"
#include "reference/catalog.h"
#include "reference/filelock.h"
#include "reference/packagenumbers.h"
#include "register/requestregister.h"
#include "workbook/render/requestpage.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>

const QString TForm1::kMsgAyudaSinPrograma =
    QStringLiteral("No hay en este equipo un programa que abra la ayuda. Ábrala usted mismo; está en:\n%1\n"
                   "Para abrirla desde el programa, instale un navegador web (por ejemplo, el paquete "
                   "firefox-esr) y el paquete xdg-utils.");
const QString TForm1::kMsgAyudaNoEncontrada =
    QStringLiteral("No se encontró la ayuda del programa. Se buscó en:\n%1\n"
                   "Vuelva a instalar el programa (paquete ostrevia-quendar), que trae su manual.");
const QString TForm1::kMsgVaciarSolicitud =
    QStringLiteral("Al cambiar el tipo de documentos se vaciará la solicitud: se quitarán todas las "
                   "personas de la tabla. ¿ Desea continuar ?");

namespace
{

// The grid's "Tipos de documentos" column: its width in use at the design size.
constexpr int kDocumentsColumnWidth = 215;

template <class W> W* place(W* widget, const char* name, int x, int y, int w = -1, int h = -1)
{
    widget->setObjectName(QString::fromLatin1(name));
    if (w < 0)
        widget->move(x, y);
    else
        widget->setGeometry(x, y, w, h);
    return widget;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y)
{
    auto* l = place(new QLabel(text, parent), name, x, y);
    l->adjustSize();
    return l;
}

// An edit with its caption above it, as the form's labelled edits are drawn.
toolkit::FilteredLineEdit* labeledEdit(QWidget* parent, const char* name, const QString& caption, int x,
                                       int y, int w)
{
    auto* edit = place(new toolkit::FilteredLineEdit(parent), name, x, y, w, 21);
    auto* caption_ = new QLabel(caption, parent);
    caption_->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
    caption_->move(x, y - 16);
    caption_->adjustSize();
    caption_->setBuddy(edit);
    return edit;
}

// The form's buttons take the focus and carry an Alt letter of their own; none is the first
// letter of a menu bar entry ("Abrir", "Salvar", "Imprimir", "Documentación").
QPushButton* formButton(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h)
{
    return place(new toolkit::FormButton(caption, parent), name, x, y, w, h);
}

} // namespace

QSize TForm1::sizeHint() const
{
    // The form at its design size below the menu bar.
    return ClientArea::kDesignSize + QSize(0, menuBar()->sizeHint().height());
}

TForm1::TForm1(Prompts& prompts, WindowEnvironment environment, QWidget* parent)
    : QMainWindow(parent), m_prompts(prompts), m_environment(std::move(environment)),
      m_draft(prompts,
              desk::Clock{[today = m_environment.today] { return QDateTime(today(), QTime::currentTime()); }})
{
    toolkit::nameListsByCaption();
    toolkit::keepModifiedKeysFromTyping();
    createWidgets();
    desk::RequestEntry::Hooks entryHooks;
    entryHooks.maySendAgain = [this](const request::TDatos& datos, const QString& previousIdentifier,
                                     registry::SendingCommand command) {
        return personMaySendAgain(datos, previousIdentifier, command);
    };
    entryHooks.remarkFits = workbook::render::remarkLineFits;
    m_entry = std::make_unique<desk::RequestEntry>(*Solicitud, m_prompts, m_catalogs, std::move(entryHooks));
    createMenus();
    guarded([this] { FormCreate(); });
    connectSignals();
    setUpDraft();
    setUpRegister();
    new ScreenFit(this);
    settleRequest();
    ComboBox3->setFocus();
}

TForm1::~TForm1()
{
    // Closing the window as it goes takes the focus from its editors: nothing of the request may
    // react to that once the members it uses are being destroyed.
    disconnect(qApp, nullptr, this, nullptr);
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

void TForm1::createWidgets()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Ostrevia Quendar"));
    // Drawn in five sizes: the first picture of the window does not wait for it.
    toolkit::afterFirstPaint(this, [this] { setWindowIcon(decorations::applicationIcon()); });
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(toolkit::formFont());

    // On a screen smaller than the form, the form scrolls inside the window.
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("ClientScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setFocusPolicy(Qt::NoFocus); // the Tab chain goes from control to control
    auto* area = new ClientArea(scroller);
    m_central = area;
    m_central->setObjectName(QStringLiteral("ClientArea"));
    m_central->setAutoFillBackground(true);
    QPalette pal = m_central->palette();
    pal.setColor(QPalette::Window, QColor(191, 205, 219)); // inactive caption
    m_central->setPalette(pal);
    scroller->setPalette(pal);
    scroller->setWidget(m_central);
    setCentralWidget(scroller);

    placeControls(area);
    nameControls();
    orderTabs();
    scrollFocusIntoView(scroller);
}

void TForm1::placeControls(ClientArea* area)
{
    QWidget* w = area;
    Label3 = label(w, "Label3", QStringLiteral("Organismo"), 16, 16);
    ComboBox3 = place(new QComboBox(w), "ComboBox3", 16, 40, 441, 21);
    auto* studyBox = new toolkit::ConfirmedCheckBox(QStringLiteral("Para documentos de estudio"), w);
    // Switching the category empties the request: with persons in it that no file keeps as they
    // stand, the clerk confirms first ("No", Esc or the close box keep everything).
    studyBox->setConfirmation([this] {
        return Solicitud->CantFilas() == 0 || !requestChanged() || m_prompts.askYesNo(kMsgVaciarSolicitud);
    });
    cbtipopaquete = place(studyBox, "cbtipopaquete", 320, 16, 193, 17);
    CheckBox1 = place(new QCheckBox(QStringLiteral("Comparece"), w), "CheckBox1", 16, 80, 97, 17);
    Label7 = label(w, "Label7", QStringLiteral("Relación"), 168, 80);
    ComboBox4 = place(new QComboBox(w), "ComboBox4", 216, 80, 81, 21);
    ComboBox4->addItems(request::kRelationWords);
    ComboBox4->setCurrentIndex(-1);
    LabeledEdit1 = labeledEdit(w, "LabeledEdit1", QStringLiteral("Número de folio"), 16, 128, 140);
    LabeledEdit1->setTypingLimit(4);
    Label4 = label(w, "Label4", QStringLiteral("Tipo de identificador"), 168, 112);
    ComboBox2 = place(new QComboBox(w), "ComboBox2", 168, 128, 140, 21);
    LabeledEdit5 = labeledEdit(w, "LabeledEdit5", QStringLiteral("Número de Identificador"), 320, 128, 140);
    LabeledEdit2 = labeledEdit(w, "LabeledEdit2", QStringLiteral("Nombre"), 16, 176, 140);
    LabeledEdit3 = labeledEdit(w, "LabeledEdit3", QStringLiteral("Primer Apellido"), 168, 176, 140);
    LabeledEdit4 = labeledEdit(w, "LabeledEdit4", QStringLiteral("Segundo Apellido"), 320, 176, 140);
    Bevel1 = place(new QFrame(w), "Bevel1", 16, 208, 441, 137);
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label1 = label(w, "Label1", QStringLiteral("Tipo de documento"), 32, 224);
    ComboBox1 = place(new QComboBox(w), "ComboBox1", 32, 240, 337, 21);
    Label2 = label(w, "Label2", QStringLiteral("Cantidad"), 384, 224);
    SpinEdit1 = place(new toolkit::SpinEdit(1, 1000, w), "SpinEdit1", 384, 240, 57, 22);
    Label5 = label(w, "Label5", QStringLiteral("Documentos"), 32, 272);
    ListBox1 = place(new QListWidget(w), "ListBox1", 32, 288, 337, 41);
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    Ok1 = formButton(w, "Ok1", QStringLiteral("Añadi&r"), 384, 288, 57, 25);
    Label6 = label(w, "Label6", QStringLiteral("Observaciones"), 16, 360);
    Edit1 = place(new toolkit::FilteredLineEdit(w), "Edit1", 16, 376, 441, 21);
    Image1 = place(new QLabel(w), "Image1", 528, 8, 289, 337);
    Image1->setScaledContents(true);
    Image1->setPixmap(decorations::documentsPicture(QSize(289, 337)));
    LabeledEdit6 =
        labeledEdit(w, "LabeledEdit6", QStringLiteral("Nombre del que hace la solicitud"), 536, 376, 249);
    LabeledEdit7 =
        labeledEdit(w, "LabeledEdit7", QStringLiteral("Nombre del especialista o tramitador"), 536, 416, 241);
    StringGrid1 = place(new toolkit::StringGrid(w), "StringGrid1", 16, 448, 801, 89);
    Solicitud = new request::RequestModel(this);
    StringGrid1->setModel(Solicitud);
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    const int widths[] = {64, 114, 122, 123, 107, 125, 77};
    for (int c = 0; c < request::kGridColumns; ++c)
        StringGrid1->setColumnWidth(c, widths[c]);
    Agregar1 = formButton(w, "Agregar1", QStringLiteral("A&gregar"), 568, 552, 75, 25);
    Modificar1 = formButton(w, "Modificar1", QStringLiteral("&Modificar"), 696, 552, 75, 25);

    // What a larger window gives the form.
    area->setGrid(StringGrid1, request::kDocumentosColumn, kDocumentsColumnWidth);
    area->anchor(Agregar1, true, true);
    area->anchor(Modificar1, true, true);
    area->anchor(Image1, true, false);
    for (QWidget* edit : {static_cast<QWidget*>(LabeledEdit6), static_cast<QWidget*>(LabeledEdit7)}) {
        area->anchor(edit, true, false);
        area->anchor(w->findChild<QLabel*>(edit->objectName() + QStringLiteral("Label")), true, false);
    }
}

void TForm1::nameControls()
{
    // What a screen reader says for each field: every control that takes the focus is named by
    // its caption, except the drop-down lists, named by the item chosen with their caption
    // label beside; the grid, which has no caption, by a name of its own.
    Label3->setBuddy(ComboBox3);
    Label7->setBuddy(ComboBox4);
    Label4->setBuddy(ComboBox2);
    Label1->setBuddy(ComboBox1);
    Label2->setBuddy(SpinEdit1);
    Label5->setBuddy(ListBox1);
    Label6->setBuddy(Edit1);
    for (QLabel* caption : m_central->findChildren<QLabel*>())
        if (QWidget* buddy = caption->buddy(); buddy && !qobject_cast<QComboBox*>(buddy))
            buddy->setAccessibleName(caption->text());
    toolkit::nameListsByChoice(m_central);
    StringGrid1->setAccessibleName(QStringLiteral("Personas de la solicitud"));
    Bevel1->setAccessibleName(QStringLiteral("Documentos de la persona"));
}

void TForm1::orderTabs()
{
    // The numbers the form gives its editors, with "Añadir" after "Cantidad" and "Agregar" and
    // "Modificar" after "Observaciones".
    QWidget* order[] = {ComboBox3,    CheckBox1,    ComboBox4,    LabeledEdit1, ComboBox2,
                        LabeledEdit5, LabeledEdit2, LabeledEdit3, LabeledEdit4, ComboBox1,
                        SpinEdit1,    Ok1,          ListBox1,     StringGrid1,  Edit1,
                        Agregar1,     Modificar1,   LabeledEdit6, LabeledEdit7, cbtipopaquete};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void TForm1::scrollFocusIntoView(QScrollArea* scroller)
{
    // The control that takes the focus is scrolled into view when the form does not fit.
    // The whole control, not only its text cursor; of one larger than the window, its top left.
    connect(qApp, &QApplication::focusChanged, this, [this, scroller](QWidget*, QWidget* now) {
        if (!now || !m_central->isAncestorOf(now))
            return;
        const QRect place(now->mapTo(m_central, QPoint(0, 0)), now->size());
        const QSize shown = scroller->viewport()->size();
        const int margin = 8;
        const bool fitsAcross = place.width() + 2 * margin <= shown.width();
        const bool fitsDown = place.height() + 2 * margin <= shown.height();
        scroller->ensureVisible(fitsAcross ? place.center().x() : place.left(),
                                fitsDown ? place.center().y() : place.top(),
                                fitsAcross ? place.width() / 2 + margin : margin,
                                fitsDown ? place.height() / 2 + margin : margin);
    });
}

void TForm1::createMenus()
{
    // Alt and the underlined letter open each entry; none of these letters is a button's
    // ("Añadi&r", "A&gregar", "&Modificar"). The standard keys work from any control.
    const auto command = [this](const QString& caption, const char* name, const QKeySequence& keys) {
        QAction* action = menuBar()->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // The menu bar shows no keys beside its entries: the tip and a screen reader tell them.
        action->setToolTip(QStringLiteral("%1 (%2)").arg(QString(caption).remove(QLatin1Char('&')),
                                                         keys.toString(QKeySequence::NativeText)));
        return action;
    };
    Abrir1 = command(QStringLiteral("&Abrir"), "Abrir1", QKeySequence(Qt::CTRL | Qt::Key_O));
    Salvar1 = command(QStringLiteral("&Salvar"), "Salvar1", QKeySequence(Qt::CTRL | Qt::Key_S));
    Imprimir1 = command(QStringLiteral("&Imprimir"), "Imprimir1", QKeySequence(Qt::CTRL | Qt::Key_P));
    Documentacin1 = menuBar()->addMenu(QStringLiteral("&Documentación"));
    Documentacin1->setObjectName(QStringLiteral("Documentacin1"));
    Ayuda1 = Documentacin1->addAction(QStringLiteral("&Ayuda"));
    Ayuda1->setObjectName(QStringLiteral("Ayuda1"));
    Ayuda1->setShortcut(QKeySequence(Qt::Key_F1));
    Ayuda1->setShortcutContext(Qt::WindowShortcut);
    Sobre1 = Documentacin1->addAction(QStringLiteral("A&cerca de....."));
    Sobre1->setObjectName(QStringLiteral("Sobre1"));
    createRegisterMenu();

    toolkit::returnFocusOnEscape(menuBar());

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Eliminar1 = PopupMenu1->addAction(QStringLiteral("Eliminar"));
    Eliminar1->setObjectName(QStringLiteral("Eliminar1"));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Eliminar2 = PopupMenu2->addAction(QStringLiteral("Eliminar"));
    Eliminar2->setObjectName(QStringLiteral("Eliminar2"));
    createImportCommands();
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
    connect(ComboBox3, &QComboBox::activated, this, changing(&TForm1::ComboBox3Change));
    connect(cbtipopaquete, &QCheckBox::toggled, this, changing(&TForm1::cbtipopaqueteClick));
    connect(CheckBox1, &QCheckBox::toggled, this, on(&TForm1::CheckBox1Click));
    connect(Ok1, &QPushButton::clicked, this, on(&TForm1::Ok1Click));
    connect(Eliminar2, &QAction::triggered, this, on(&TForm1::Eliminar2Click));
    connect(Agregar1, &QPushButton::clicked, this, changing(&TForm1::Agregar1Click));
    connect(Modificar1, &QPushButton::clicked, this, changing(&TForm1::Modificar1Click));
    connect(Eliminar1, &QAction::triggered, this, changing(&TForm1::Eliminar1Click));
    connect(Abrir1, &QAction::triggered, this, changing(&TForm1::Abrir1Click));
    connect(Salvar1, &QAction::triggered, this, changing(&TForm1::Salvar1Click));
    connect(Imprimir1, &QAction::triggered, this, on(&TForm1::Imprimir1Click));
    connect(Ayuda1, &QAction::triggered, this, on(&TForm1::Ayuda1Click));
    connect(Sobre1, &QAction::triggered, this, on(&TForm1::Sobre1Click));
    connect(StringGrid1, &toolkit::StringGrid::selectCell, this,
            [this](int column, int row) { guarded([=, this] { StringGrid1SelectCell(column, row); }); });
    connect(StringGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(StringGrid1->viewport()->mapToGlobal(pos)); });
    connect(ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->popup(ListBox1->viewport()->mapToGlobal(pos)); });
    LabeledEdit1->setKeyFilter([this](QChar c) { return LabeledEdit1KeyPress(c); });
    LabeledEdit2->setKeyFilter([this](QChar c) { return LabeledEdit2KeyPress(c); });
    LabeledEdit3->setKeyFilter([this](QChar c) { return LabeledEdit3KeyPress(c); });
    LabeledEdit4->setKeyFilter([this](QChar c) { return LabeledEdit4KeyPress(c); });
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
    m_files = std::make_unique<desk::RequestFiles>(m_prompts, clock, *m_keeper, settingsPath());
    StringGrid1->setColumnWidth(request::kDocumentosColumn, kDocumentsColumnWidth);
    LLenarComboBox();
    LLenarComboDocumentos();
    removeLeftovers();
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

void TForm1::removeLeftovers()
{
    if (m_settingsDir.isEmpty())
        return;
    reference::removeLeftovers(m_settingsDir,
                               {ArchivoIni, desk::DraftKeeper::kFileName, desk::PendingQueue::kFileName});
    // A lock file that no running copy holds is a crash's leftover; taking it removes it.
    reference::FileLock lock(reference::settingsLockPath(settingsPath()));
    if (QFile::exists(lock.path()) && lock.tryLock(0))
        lock.unlock();
}

void TForm1::FormClose()
{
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
    const auto open = [this](const QString& path) {
        const QUrl url = QUrl::fromLocalFile(path);
        return m_environment.openUrl ? m_environment.openUrl(url) : QDesktopServices::openUrl(url);
    };
    const QString dir = m_environment.appDir;
    const QString chm = dir + QStringLiteral("Ayuda.chm");
    if (QFile::exists(chm) && open(chm))
        return;
    // Without a compiled help file, or a program to show it, the program's own manual.
    const QStringList manuals{dir + QStringLiteral("manual/index.html"),
                              dir + QStringLiteral("../share/ostrevia-quendar/manual/index.html")};
    QString notOpened = QFile::exists(chm) ? chm : QString();
    for (const QString& manual : manuals) {
        if (QFile::exists(manual)) {
            const QString path = QFileInfo(manual).absoluteFilePath();
            if (open(path))
                return;
            notOpened = path;
            break;
        }
    }
    // A help file that no program of this desktop opens: the clerk is told where it is.
    if (!notOpened.isEmpty()) {
        m_prompts.inform(kMsgAyudaSinPrograma.arg(QDir::toNativeSeparators(notOpened)));
        return;
    }
    // No help at all: where it was looked for, and how to get it.
    QStringList looked{QDir::toNativeSeparators(QDir::cleanPath(chm))};
    for (const QString& manual : manuals)
        looked << QDir::toNativeSeparators(QDir::cleanPath(manual));
    m_prompts.inform(kMsgAyudaNoEncontrada.arg(looked.join(QLatin1Char('\n'))));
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
