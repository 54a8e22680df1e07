// What the list windows share besides their table (widgets/captionedtable.h): the question before
// a removal from the register, and a window size that fits the screen.
#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace registerview
{

// The question before "Quitar del registro": "¿Desea quitar del registro el paquete <n> de <año>
// guardado en <archivo>? El archivo no se borra; se puede incorporar de nuevo con \"Incorporar
// carpeta…\"."
QString removalQuestion(int number, int year, const QString& file);

// "El archivo <archivo> ya no existe: se movió, se cambió de nombre o se borró."
QString fileGoneMessage(const QString& file);

// `wanted`, made smaller where the screen of `window` (the primary screen before it is shown) is.
QSize fittedSize(const QWidget* window, QSize wanted);

// The list windows keep the size the clerk gives them while the program runs: restoreSize resizes
// `window` to the size noted for its object name, or to `wanted` the first time, fitted to the
// screen; noteSize (when the window is hidden) notes its size.
void restoreSize(QWidget* window, QSize wanted);
void noteSize(const QWidget* window);

} // namespace registerview
