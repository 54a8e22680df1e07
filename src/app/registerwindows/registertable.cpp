// The removal question and the window size of the list windows.
#include "app/registerwindows/registertable.h"

#include <QDir>
#include <QGuiApplication>
#include <QHash>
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

QString fileGoneMessage(const QString& file)
{
    return QStringLiteral("El archivo %1 ya no existe: se movió, se cambió de nombre o se borró.")
        .arg(QDir::toNativeSeparators(file));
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

namespace
{

QHash<QString, QSize>& notedSizes()
{
    static QHash<QString, QSize> sizes;
    return sizes;
}

} // namespace

void restoreSize(QWidget* window, QSize wanted)
{
    const QSize noted = notedSizes().value(window->objectName());
    window->resize(fittedSize(window, noted.isValid() ? noted : wanted));
}

void noteSize(const QWidget* window)
{
    // A maximised window keeps the size it had before.
    if (!window->isMaximized() && !window->isFullScreen())
        notedSizes().insert(window->objectName(), window->size());
}

} // namespace registerview
