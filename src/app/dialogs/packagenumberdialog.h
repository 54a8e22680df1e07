// The package-number dialog, in which the clerk confirms or corrects the number of the package
// being saved.
#pragma once

#include <QDialog>
#include <optional>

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

    // Shows the dialog modally with `proposed` in its number (kept within the numbers a package may
    // carry); the number shown when it ends with "Aceptar", nothing when it ends otherwise.
    std::optional<int> ask(int proposed);

  protected:
    void showEvent(QShowEvent* event) override;
    // Enter and Escape close nothing; only the two buttons and the close box end the dialog.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Agregar1Click();
    void Modificar1Click();

    QLabel* Label1;
    toolkit::SpinEdit* SpinEdit1;
    QPushButton* Agregar1;   // "Aceptar"
    QPushButton* Modificar1; // "Cancelar"
};
