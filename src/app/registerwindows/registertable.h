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

// The list windows keep the size the clerk gives them, by their object name. restoreSize resizes
// `window` to the size noted for it while the program runs, or else to `wanted`, fitted to the
// screen; each time the window is hidden (closed), and when the program ends with it open, its size
// is noted, unless it is maximised. keepAcrossRuns, called before the window is first shown, makes
// the settings file `settingsPath` keep that size from one run to the next: the window takes the
// size noted there, fitted to the screen. A size that cannot be written to the file is kept for the
// run, without a word to the clerk.
void restoreSize(QWidget* window, QSize wanted);
void keepAcrossRuns(QWidget* window, const QString& settingsPath);

} // namespace registerview
