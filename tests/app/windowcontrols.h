// The controls of the program's other windows as a test reaches them, one small helper per
// window: found by their object names among the window's children, as FormControls finds the
// main window's.
#pragma once

#include "app/toolkit.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>

class QWidget;

// The package-number dialog (TForm4).
struct PackageDialogControls {
    explicit PackageDialogControls(QWidget& dialog);

    QLabel* Label1 = nullptr;
    toolkit::SpinEdit* SpinEdit1 = nullptr;
    QPushButton* Agregar1 = nullptr;   // "Aceptar"
    QPushButton* Modificar1 = nullptr; // "Cancelar"
};
