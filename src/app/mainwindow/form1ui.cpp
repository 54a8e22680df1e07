// The main window's form: its controls at their places, what a screen reader calls them, the Tab
// order, the menus and actions.
#include "app/mainwindow/form1ui.h"

#include "app/decorations.h"
#include "app/widgets/choicename.h"
#include "app/widgets/clientarea.h"
#include "app/widgets/confirmedcheckbox.h"
#include "app/widgets/droplists.h"
#include "app/widgets/filteredlineedit.h"
#include "app/widgets/firstpaint.h"
#include "app/widgets/formbutton.h"
#include "app/widgets/formfont.h"
#include "app/widgets/keyboard.h"
#include "app/widgets/spinedit.h"
#include "app/widgets/stringgrid.h"
#include "request/documentlist.h"
#include "request/entryvalidation.h"
#include "request/requestmodel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>

namespace
{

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

void Form1Ui::setupUi(QMainWindow* window)
{
    toolkit::nameListsByCaption();
    toolkit::keepModifiedKeysFromTyping();
    createWidgets(window);
    createMenus(window);
    createStatusLine(window);
}

void Form1Ui::createWidgets(QMainWindow* window)
{
    window->setObjectName(QStringLiteral("Form1"));
    window->setWindowTitle(QStringLiteral("Ostrevia Quendar"));
    // Drawn in five sizes: the first picture of the window does not wait for it.
    toolkit::afterFirstPaint(window, [window] { window->setWindowIcon(decorations::applicationIcon()); });
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint);
    window->setFont(toolkit::formFont());

    // On a screen smaller than the form, the form scrolls inside the window.
    auto* scroller = new QScrollArea(window);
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
    window->setCentralWidget(scroller);
    Solicitud = new request::RequestModel(window);

    placeControls(area);
    nameControls();
    orderTabs();
    scrollFocusIntoView(window, scroller);
}

void Form1Ui::placeControls(ClientArea* area)
{
    QWidget* w = area;
    Label3 = label(w, "Label3", QStringLiteral("Organismo"), 16, 16);
    ComboBox3 = place(new QComboBox(w), "ComboBox3", 16, 40, 441, 21);
    cbtipopaquete = place(new toolkit::ConfirmedCheckBox(QStringLiteral("Para documentos de estudio"), w),
                          "cbtipopaquete", 320, 16, 193, 17);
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

void Form1Ui::nameControls()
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

void Form1Ui::orderTabs()
{
    // The numbers the form gives its editors, with "Añadir" after "Cantidad" and "Agregar" and
    // "Modificar" after "Observaciones".
    QWidget* order[] = {ComboBox3,    CheckBox1,    ComboBox4,    LabeledEdit1, ComboBox2,
                        LabeledEdit5, LabeledEdit2, LabeledEdit3, LabeledEdit4, ComboBox1,
                        SpinEdit1,    Ok1,          ListBox1,     StringGrid1,  Edit1,
                        Agregar1,     Modificar1,   LabeledEdit6, LabeledEdit7, cbtipopaquete};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

void Form1Ui::scrollFocusIntoView(QMainWindow* window, QScrollArea* scroller)
{
    // The control that takes the focus is scrolled into view when the form does not fit.
    // The whole control, not only its text cursor; of one larger than the window, its top left.
    QObject::connect(qApp, &QApplication::focusChanged, window,
                     [central = m_central, scroller](QWidget*, QWidget* now) {
                         if (!now || !central->isAncestorOf(now))
                             return;
                         const QRect place(now->mapTo(central, QPoint(0, 0)), now->size());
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

void Form1Ui::createMenus(QMainWindow* window)
{
    // Alt and the underlined letter open each entry; none of these letters is a button's
    // ("Añadi&r", "A&gregar", "&Modificar"). The standard keys work from any control.
    const auto command = [window](const QString& caption, const char* name, const QKeySequence& keys) {
        QAction* action = window->menuBar()->addAction(caption);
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
    Documentacin1 = window->menuBar()->addMenu(QStringLiteral("&Documentación"));
    Documentacin1->setObjectName(QStringLiteral("Documentacin1"));
    Ayuda1 = Documentacin1->addAction(QStringLiteral("&Ayuda"));
    Ayuda1->setObjectName(QStringLiteral("Ayuda1"));
    Ayuda1->setShortcut(QKeySequence(Qt::Key_F1));
    Ayuda1->setShortcutContext(Qt::WindowShortcut);
    Sobre1 = Documentacin1->addAction(QStringLiteral("A&cerca de....."));
    Sobre1->setObjectName(QStringLiteral("Sobre1"));
    CarpetaSolicitudes1 = Documentacin1->addAction(QStringLiteral("Carpeta de &solicitudes…"));
    CarpetaSolicitudes1->setObjectName(QStringLiteral("CarpetaSolicitudes1"));
    CarpetaSolicitudes1->setToolTip(QStringLiteral("Elegir la carpeta donde se guardan las solicitudes"));
    createRegisterMenu(window);

    toolkit::returnFocusOnEscape(window->menuBar());

    PopupMenu1 = new QMenu(window);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Eliminar1 = PopupMenu1->addAction(QStringLiteral("Eliminar"));
    Eliminar1->setObjectName(QStringLiteral("Eliminar1"));
    // Supr deletes the selected rows while the grid has the focus; in an editor it deletes a
    // character.
    Eliminar1->setShortcut(QKeySequence::Delete);
    Eliminar1->setShortcutContext(Qt::WidgetShortcut);
    StringGrid1->addAction(Eliminar1);
    PopupMenu2 = new QMenu(window);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Eliminar2 = PopupMenu2->addAction(QStringLiteral("Eliminar"));
    Eliminar2->setObjectName(QStringLiteral("Eliminar2"));
    createImportCommands(window);
    createUndo(window);
}

void Form1Ui::createRegisterMenu(QMainWindow* window)
{
    // "R&egistro": its letter is no other entry's nor a button's.
    Registro1 = window->menuBar()->addMenu(QStringLiteral("R&egistro"));
    Registro1->setObjectName(QStringLiteral("Registro1"));
    BuscarPersona1 = Registro1->addAction(QStringLiteral("&Buscar persona…"));
    BuscarPersona1->setObjectName(QStringLiteral("BuscarPersona1"));
    BuscarPersona1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    BuscarPersona1->setShortcutContext(Qt::WindowShortcut);
    PaquetesAnio1 = Registro1->addAction(QStringLiteral("&Paquetes del año…"));
    PaquetesAnio1->setObjectName(QStringLiteral("PaquetesAnio1"));
    IncorporarCarpeta1 = Registro1->addAction(QStringLiteral("&Incorporar carpeta…"));
    IncorporarCarpeta1->setObjectName(QStringLiteral("IncorporarCarpeta1"));
    Registro1->addSeparator();
    OficinaCompartida1 = Registro1->addAction(QStringLiteral("&Oficina compartida…"));
    OficinaCompartida1->setObjectName(QStringLiteral("OficinaCompartida1"));
    CopiarRegistro1 =
        Registro1->addAction(QStringLiteral("&Copiar el registro de este equipo a la oficina…"));
    CopiarRegistro1->setObjectName(QStringLiteral("CopiarRegistro1"));
}

void Form1Ui::createStatusLine(QMainWindow* window)
{
    QStatusBar* line = window->statusBar();
    line->setObjectName(QStringLiteral("StatusBar1"));
    line->setSizeGripEnabled(false);
    Estado1 = new QLabel(line);
    Estado1->setObjectName(QStringLiteral("Estado1"));
    Estado1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(Estado1, 1);
    // Prints the request just saved; Ctrl+P opens "Imprimir" on it too. Out of the Tab chain, which
    // goes round the form.
    ImprimirGuardada1 = new QPushButton(QStringLiteral("Imprimir"), line);
    ImprimirGuardada1->setObjectName(QStringLiteral("ImprimirGuardada1"));
    ImprimirGuardada1->setFocusPolicy(Qt::NoFocus);
    ImprimirGuardada1->setToolTip(QStringLiteral("Imprimir la solicitud guardada (Ctrl+P)"));
    ImprimirGuardada1->setFixedHeight(kStatusLineHeight - 4);
    ImprimirGuardada1->hide();
    line->addPermanentWidget(ImprimirGuardada1);
    // Of one height whether the button shows or not, and of the form's colour below it.
    line->setFixedHeight(kStatusLineHeight);
    line->setAutoFillBackground(true);
    line->setPalette(m_central->palette());
}

void Form1Ui::createImportCommands(QMainWindow* window)
{
    // "Im&portar personas…": P is no other entry's letter nor a button's. It comes last, so that
    // the entries before it keep their places.
    ImportarPersonas1 = new QAction(QStringLiteral("Im&portar personas…"), window);
    ImportarPersonas1->setObjectName(QStringLiteral("ImportarPersonas1"));
    ImportarPersonas1->setToolTip(
        QStringLiteral("Agregar personas desde una lista (.csv, .txt, .xlsx, .ods, .xls)"));
    window->menuBar()->addAction(ImportarPersonas1);

    // "&Nueva solicitud": N is no other entry's letter nor a button's. After the others, so that
    // they keep their places.
    NuevaSolicitud1 = window->menuBar()->addAction(QStringLiteral("&Nueva solicitud"));
    NuevaSolicitud1->setObjectName(QStringLiteral("NuevaSolicitud1"));
    NuevaSolicitud1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    NuevaSolicitud1->setShortcutContext(Qt::WindowShortcut);
    NuevaSolicitud1->setToolTip(QStringLiteral("Nueva solicitud (%1)")
                                    .arg(NuevaSolicitud1->shortcut().toString(QKeySequence::NativeText)));

    // Ctrl+V pastes persons while the grid has the focus; elsewhere it pastes into the editor.
    PegarPersonas1 = new QAction(QStringLiteral("Pegar personas"), window);
    PegarPersonas1->setObjectName(QStringLiteral("PegarPersonas1"));
    PegarPersonas1->setShortcut(QKeySequence::Paste);
    PegarPersonas1->setShortcutContext(Qt::WidgetShortcut);
    PopupMenu1->addAction(PegarPersonas1);
    StringGrid1->addAction(PegarPersonas1);
}

void Form1Ui::createUndo(QMainWindow* window)
{
    // Ctrl+Z from any control of the window. A text editor with the focus keeps Ctrl+Z for its own
    // typing; a person's editor with nothing typed to undo (as the focus waits in "Número de folio"
    // after "Modificar") lets the window undo its last command.
    Deshacer1 = new QAction(QStringLiteral("Deshacer"), window);
    Deshacer1->setObjectName(QStringLiteral("Deshacer1"));
    Deshacer1->setShortcut(QKeySequence::Undo);
    Deshacer1->setShortcutContext(Qt::WindowShortcut);
    window->addAction(Deshacer1);
    PopupMenu1->addAction(Deshacer1);
    for (toolkit::FilteredLineEdit* edit :
         {LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4, LabeledEdit5, Edit1})
        edit->setUndoFallsThrough(true);
}
