// The package-number dialog, in which the clerk confirms or corrects the number of the package
// being saved.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
namespace toolkit
{
class SpinEdit;
}

class TForm4 : public QDialog
{
    Q_OBJECT
  public:
    explicit TForm4(QWidget* parent = nullptr);

    QLabel* Label1;
    toolkit::SpinEdit* SpinEdit1;
    QPushButton* Agregar1;   // "Aceptar"
    QPushButton* Modificar1; // "Cancelar"

    void Agregar1Click();
    void Modificar1Click();

  protected:
    void showEvent(QShowEvent* event) override;
    // Enter and Escape close nothing; only the two buttons and the close box end the dialog.
    void keyPressEvent(QKeyEvent* event) override;
};
