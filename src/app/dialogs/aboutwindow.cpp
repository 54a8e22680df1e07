// The About window: the program's name, its makers and where to reach them.
#include "app/dialogs/aboutwindow.h"

#include "app/decorations.h"

#include <QLabel>

namespace
{

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int x, int y, int pixelSize,
                  bool underline = false)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setUnderline(underline);
    label->setFont(font);
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace

TForm3::TForm3(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Acerca de Ostrevia Quendar"));
    setFixedSize(442, 321);
    setModal(false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(153, 180, 209));
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 16, 169, 289);
    Image1->setScaledContents(true);
    Image1->setPixmap(decorations::documentsPicture(QSize(169, 289)));

    Label1 = makeLabel(this, "Label1", QStringLiteral("Ostrevia"), 208, 32, 32);
    Label2 = makeLabel(this, "Label2", QStringLiteral("Quendar"), 264, 72, 32);
    Label3 = makeLabel(this, "Label3", QStringLiteral("Autores:"), 208, 120, 16, true);
    Label4 = makeLabel(this, "Label4", QStringLiteral("Equipo de desarrollo"), 208, 152, 13);
    Label5 = makeLabel(this, "Label5", QStringLiteral("Oficina de informática"), 208, 176, 13);
    Label6 = makeLabel(this, "Label6", QStringLiteral("Contactos:"), 208, 208, 16, true);
    Label7 = makeLabel(this, "Label7", QStringLiteral("Mesa de ayuda de la institución"), 208, 240, 13);
    Label8 = makeLabel(this, "Label8", QStringLiteral("Soporte técnico local"), 208, 264, 13);
}
