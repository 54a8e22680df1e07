// What the list windows share besides their table (widgets/captionedtable.h): the question before
// a removal from the register, and a window size that fits the screen and is kept.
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

// The list windows keep the size the clerk gives them. restoreSize resizes `window` to `wanted`,
// fitted to the screen, and makes it keep its size by its object name: when it is first shown it
// takes the size noted for it while the program runs, or else the one noted in the settings file
// given by keepAcrossRuns, fitted to its screen; each time it is hidden (closed) its size is noted
// there, unless it is maximised. A size that cannot be written to the file is kept for the run.
void restoreSize(QWidget* window, QSize wanted);
// The settings file `settingsPath` keeps the size of `window` (made with restoreSize) from one run
// to the next; empty: for the run only.
void keepAcrossRuns(QWidget* window, const QString& settingsPath);

} // namespace registerview
