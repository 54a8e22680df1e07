// The main window's form: every control, menu and action, placed, named and in Tab order. The
// window inherits it privately and wires the controls to its handlers.
#pragma once

#include "app/widgets/confirmedcheckbox.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QMainWindow;
class QMenu;
class QPushButton;
class QScrollArea;
class QWidget;
class ClientArea;
namespace request
{
class RequestModel;
}
namespace toolkit
{
class FilteredLineEdit;
class SpinEdit;
class StringGrid;
} // namespace toolkit

struct Form1Ui {
    // The grid's "Tipos de documentos" column: its width in use at the design size.
    static constexpr int kDocumentsColumnWidth = 215;
    // The status line below the form.
    static constexpr int kStatusLineHeight = 24;

    // Builds the form on `window`: its controls at their design places in a client area that
    // scrolls on a smaller screen, what a screen reader calls them, the Tab order, the menu bar
    // and the grid's and the document list's context menus.
    void setupUi(QMainWindow* window);

    QWidget* m_central = nullptr; // the client area, inside the scroller
    // The request on screen, which the grid shows.
    request::RequestModel* Solicitud = nullptr;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    // "Para documentos de estudio": the window gives it its confirmation.
    toolkit::ConfirmedCheckBox* cbtipopaquete = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    toolkit::FilteredLineEdit* LabeledEdit1 = nullptr;
    toolkit::FilteredLineEdit* LabeledEdit2 = nullptr;
    toolkit::FilteredLineEdit* LabeledEdit3 = nullptr;
    toolkit::FilteredLineEdit* LabeledEdit4 = nullptr;
    toolkit::FilteredLineEdit* LabeledEdit5 = nullptr;
    toolkit::FilteredLineEdit* LabeledEdit6 = nullptr;
    toolkit::FilteredLineEdit* LabeledEdit7 = nullptr;
    QFrame* Bevel1 = nullptr;
    toolkit::SpinEdit* SpinEdit1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* Ok1 = nullptr;
    toolkit::FilteredLineEdit* Edit1 = nullptr;
    QLabel* Image1 = nullptr;
    toolkit::StringGrid* StringGrid1 = nullptr;
    QPushButton* Agregar1 = nullptr;
    QPushButton* Modificar1 = nullptr;
    QAction* Abrir1 = nullptr;
    QAction* Salvar1 = nullptr;
    QAction* Imprimir1 = nullptr;
    QMenu* Documentacin1 = nullptr;
    QAction* Ayuda1 = nullptr;
    QAction* Sobre1 = nullptr;
    QMenu* Registro1 = nullptr;
    QAction* BuscarPersona1 = nullptr;
    QAction* PaquetesAnio1 = nullptr;
    QAction* IncorporarCarpeta1 = nullptr;
    QAction* OficinaCompartida1 = nullptr;
    QAction* CopiarRegistro1 = nullptr;
    QAction* ImportarPersonas1 = nullptr;
    QAction* NuevaSolicitud1 = nullptr;
    QAction* CarpetaSolicitudes1 = nullptr;
    // The status line: what the window holds, and after a save its file with "Imprimir".
    QLabel* Estado1 = nullptr;
    QPushButton* ImprimirGuardada1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Eliminar1 = nullptr;
    QAction* PegarPersonas1 = nullptr;
    QAction* Deshacer1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Eliminar2 = nullptr;

  private:
    void createWidgets(QMainWindow* window);
    void placeControls(ClientArea* area);
    void nameControls();
    void orderTabs();
    void scrollFocusIntoView(QMainWindow* window, QScrollArea* scroller);
    void createMenus(QMainWindow* window);
    void createRegisterMenu(QMainWindow* window);
    void createImportCommands(QMainWindow* window);
    void createUndo(QMainWindow* window);
    void createStatusLine(QMainWindow* window);
};
