// The forms' font.
#pragma once

#include <QFont>

namespace toolkit
{

// The forms' font: 8-point "MS Sans Serif", 11 pixels high, or the sans-serif face that stands in
// for it.
QFont formFont();

} // namespace toolkit
