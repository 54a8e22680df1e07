// The removal question and the window size of the list windows.
#include "registertable.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace registerview
{

QString removalQuestion(int number, int year, const QString& file)
{
    return QStringLiteral("¿Desea quitar del registro el paquete %1 de %2 guardado en %3? El archivo no se "
                          "borra; se puede incorporar de nuevo con «Incorporar carpeta…».")
        .arg(QString::number(number), QString::number(year), QDir::toNativeSeparators(file));
}

QSize fittedSize(const QWidget* window, QSize wanted)
{
    const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    // Room for the window's frame and title bar.
    const QSize room = screen->availableGeometry().size().shrunkBy(QMargins(8, 40, 8, 8));
    return wanted.boundedTo(room);
}

} // namespace registerview
