// The main window's controls as a test reaches them: found by their object names among the
// window's children, and the grid read through its model, as the clerk reads it on screen.
#pragma once

#include "app/dialogs/aboutwindow.h"
#include "app/dialogs/packagenumberdialog.h"
#include "app/dialogs/waitnotice.h"
#include "app/widgets/filteredlineedit.h"
#include "app/widgets/spinedit.h"
#include "app/widgets/stringgrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStringList>

struct FormControls {
    FormControls() = default;
    explicit FormControls(QMainWindow& window);

    QMainWindow* window = nullptr;
    QComboBox* ComboBox1 = nullptr; // "Tipo de documento"
    QComboBox* ComboBox2 = nullptr; // "Tipo de identificador"
    QComboBox* ComboBox3 = nullptr; // "Organismo"
    QComboBox* ComboBox4 = nullptr; // "Relación"
    QCheckBox* cbtipopaquete = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    toolkit::FilteredLineEdit* LabeledEdit1 = nullptr;
    toolkit::FilteredLineEdit* LabeledEdit2 = nullptr;
    toolkit::FilteredLineEdit* LabeledEdit3 = nullptr;
    toolkit::FilteredLineEdit* LabeledEdit4 = nullptr;
    toolkit::FilteredLineEdit* LabeledEdit5 = nullptr;
    toolkit::FilteredLineEdit* LabeledEdit6 = nullptr;
    toolkit::FilteredLineEdit* LabeledEdit7 = nullptr;
    toolkit::FilteredLineEdit* Edit1 = nullptr;
    toolkit::SpinEdit* SpinEdit1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* Ok1 = nullptr;
    QPushButton* Agregar1 = nullptr;
    QPushButton* Modificar1 = nullptr;
    QLabel* Image1 = nullptr;
    toolkit::StringGrid* StringGrid1 = nullptr;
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
    QAction* ImportarPersonas1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Eliminar1 = nullptr;
    QAction* PegarPersonas1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Eliminar2 = nullptr;
    QAction* NuevaSolicitud1 = nullptr;
    QAction* CarpetaSolicitudes1 = nullptr;
    QLabel* Estado1 = nullptr;                // the status line's text
    QPushButton* ImprimirGuardada1 = nullptr; // its "Imprimir" after a save

    // Whether the wait notice is on screen (the window makes it at the first save or open).
    bool waitNoticeShown() const;
    // The persons the grid shows.
    int personCount() const;
    // The grid's current row, -1 when none is current.
    int currentRow() const;
    // The text of a grid cell (row 0: the first person).
    QString cell(int column, int row) const;
    // Every row of the grid, its cells joined by "|".
    QStringList gridRows() const;
    // The texts of a drop-down list's items, in order.
    static QStringList items(const QComboBox* combo);
};
