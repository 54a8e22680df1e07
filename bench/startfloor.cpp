// What the program's start is compared with: an empty main window with a menu bar, of the form's
// size, in the same toolkit and build type. scripts/measure-start.sh starts it and the program
// alternately and compares the time each takes to put its window on screen.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Ventana vacía"));
    window.menuBar()->addMenu(QStringLiteral("&Abrir"));
    // The form's design size below the menu bar, as the program's window.
    window.resize(832, 586 + window.menuBar()->sizeHint().height());
    window.show();
    return QApplication::exec();
}
