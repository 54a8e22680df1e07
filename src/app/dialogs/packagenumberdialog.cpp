// The package-number dialog: a spin edit from 1 to 10000 that takes typed digits, "Aceptar" and
// "Cancelar".
#include "app/dialogs/packagenumberdialog.h"

#include "app/widgets/flatbutton.h"
#include "app/widgets/formfont.h"
#include "app/widgets/spinedit.h"
#include "reference/packagenumbers.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TForm4::TForm4(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Validar número del paquete en el año"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(toolkit::formFont());
    resize(426 - 16, 136 - 39); // outer 426 x 136 with the window frame

    Label1 = new QLabel(QStringLiteral("Número que corresponde"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(24, 24);
    // The caption must end before the spin edit at 152 whatever sans-serif font stands in for
    // the form's: a wide one is drawn a little smaller.
    QFont labelFont = Label1->font();
    while (labelFont.pixelSize() > 8 &&
           QFontMetrics(labelFont).horizontalAdvance(Label1->text()) > 152 - 24 - 4)
        labelFont.setPixelSize(labelFont.pixelSize() - 1);
    Label1->setFont(labelFont);
    Label1->adjustSize();

    SpinEdit1 =
        new toolkit::SpinEdit(reference::PackageNumbers::kFirst, reference::PackageNumbers::kLast, this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setGeometry(152, 23, 81, 22);
    // The number is typed or stepped with the arrows.
    SpinEdit1->allowTyping();

    // Both buttons take the focus after the spin edit and are pressed with the space bar or Alt
    // and their underlined letter; Enter presses neither (see keyPressEvent).
    Agregar1 = new toolkit::FlatButton(QStringLiteral("&Aceptar"), this);
    Agregar1->setObjectName(QStringLiteral("Agregar1"));
    Agregar1->setGeometry(248, 68, 75, 25);

    Modificar1 = new toolkit::FlatButton(QStringLiteral("&Cancelar"), this);
    Modificar1->setObjectName(QStringLiteral("Modificar1"));
    Modificar1->setGeometry(335, 68, 75, 25);

    SpinEdit1->setAccessibleName(QStringLiteral("Número de paquete"));
    setTabOrder(SpinEdit1, Agregar1);
    setTabOrder(Agregar1, Modificar1);

    connect(Agregar1, &QPushButton::clicked, this, &TForm4::Agregar1Click);
    connect(Modificar1, &QPushButton::clicked, this, &TForm4::Modificar1Click);
    SpinEdit1->setFocus();
}

std::optional<int> TForm4::ask(int proposed)
{
    SpinEdit1->setValue(proposed);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return SpinEdit1->value();
}

void TForm4::Agregar1Click()
{
    // Digits typed and not yet taken (a number below the range) give way to the number shown.
    SpinEdit1->interpretText();
    accept();
}

void TForm4::Modificar1Click()
{
    reject();
}

void TForm4::showEvent(QShowEvent* event)
{
    // Each showing starts on the number, whichever control had the focus the last time.
    SpinEdit1->setFocus();
    QDialog::showEvent(event);
}

void TForm4::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
