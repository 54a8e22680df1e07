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

// `wanted`, made smaller where the screen of `window` (the primary screen before it is shown) is.
QSize fittedSize(const QWidget* window, QSize wanted);

} // namespace registerview
