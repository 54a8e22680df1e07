// Start-up work that waits for the first picture of a widget.
#pragma once

#include <functional>

class QWidget;

namespace toolkit
{

// Runs `step` once `widget` has been painted for the first time (or, when it has been painted
// already, the next time), after that picture is complete: start-up work the first picture does
// not need waits for it. Steps given for the same widget run in the order they were given.
void afterFirstPaint(QWidget* widget, std::function<void()> step);

} // namespace toolkit
