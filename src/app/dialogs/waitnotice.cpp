// The wait notice: no title-bar buttons, so only its caller closes it.
#include "app/dialogs/waitnotice.h"

#include "app/decorations.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>

// Builds a small window with a picture and a line of text, then shows it centred on the primary
// screen and already painted when the call returns, so the caller can start work that blocks the
// event loop.
TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Información"));
    resize(277 - 16, 140 - 39);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(191, 205, 219));
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(8, 24, 49, 41);
    Image1->setScaledContents(true);
    Image1->setPixmap(decorations::hourglassPicture(QSize(49, 41)));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(64, 32);
    QFont font(QStringLiteral("Microsoft Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    Label1->setFont(font);
    Label1->setAutoFillBackground(true);
    QPalette labelPalette = Label1->palette();
    labelPalette.setColor(QPalette::Window, QColor(212, 208, 200));
    labelPalette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    Label1->setPalette(labelPalette);
}

void TForm2::showNotice(const QString& text)
{
    // The window is 261 by 101, so its centre is (130, 50); on a free area of 1920 by 1040 at the
    // origin it moves to (829, 469).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    Label1->setText(text);
    Label1->adjustSize();
    raise();
    // Lets the new window receive its pending events while clicks and keys stay queued, so the
    // clerk can't start something else from inside this call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}
