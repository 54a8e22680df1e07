// The controls of the program's other windows as a test reaches them, one small helper per
// window: found by their object names among the window's children, as FormControls finds the
// main window's.
#pragma once

#include "app/widgets/spinedit.h"
#include "import/columnmapping.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QTableView>
#include <QWidget>

// The window of type W that `owner` (the main window) owns: the one on screen, else the last made;
// null when there is none.
template <class W> W* windowOf(const QWidget& owner)
{
    W* last = nullptr;
    for (W* window : owner.findChildren<W*>()) {
        if (window->isVisible())
            return window;
        last = window;
    }
    return last;
}

// The package-number dialog (TForm4).
struct PackageDialogControls {
    explicit PackageDialogControls(QWidget& dialog);

    QLabel* Label1 = nullptr;
    toolkit::SpinEdit* SpinEdit1 = nullptr;
    QPushButton* Agregar1 = nullptr;   // "Aceptar"
    QPushButton* Modificar1 = nullptr; // "Cancelar"
};

// "Importar personas" (ImportPreview).
struct ImportPreviewControls {
    explicit ImportPreviewControls(const QWidget& preview);

    const QWidget* window = nullptr;
    QLabel* summary = nullptr;
    QComboBox* sheetBox = nullptr;
    // "Fila de títulos": the number of the row that names the columns, 0 ("ninguna") for none.
    QSpinBox* headerRowBox = nullptr;
    QTableView* rowsTable = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* cancelButton = nullptr;

    // The list that chooses the column of `field`.
    QComboBox* columnBox(import::Field field) const;
    // The text of the table's cell, in the order of its columns ("Fila", the fields, "Resultado",
    // "Aviso").
    QString cell(int row, int column) const;
};

// "Buscar persona" (PersonSearchWindow).
struct PersonSearchControls {
    explicit PersonSearchControls(const QWidget& window);

    QLineEdit* searchField = nullptr;
    QTableView* results = nullptr;
    QLabel* status = nullptr;
    QPushButton* openButton = nullptr;
    QPushButton* removeButton = nullptr;

    // The file of each row shown, top to bottom.
    QStringList files() const;
};

// "Paquetes del año" (PackagesWindow).
struct PackagesControls {
    explicit PackagesControls(const QWidget& window);

    QSpinBox* yearBox = nullptr;
    QTableView* table = nullptr;
    QLabel* status = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* removeButton = nullptr;
};

// The summary of "Incorporar carpeta…" (ImportSummaryDialog).
struct ImportSummaryControls {
    explicit ImportSummaryControls(const QWidget& window);

    QLabel* heading = nullptr;
    QListWidget* addedList = nullptr;
    QListWidget* alreadyThereList = nullptr;
    QListWidget* notRequestsList = nullptr;
};

// The controls of `window` on screen that a screen reader would leave unnamed: every button, box,
// field, list, table, progress bar and framed group without a name of its own or a label naming
// it, each as "<class> <object name>".
QStringList unnamedControls(const QWidget& window);

// Whether the cells of `column` are seen whole in `table` without scrolling: the column's place
// and width inside the visible area.
bool columnInView(const QTableView& table, int column);
