// A spin edit that takes no typing unless asked to.
#pragma once

#include <QSpinBox>

namespace toolkit
{

// A spin edit that keeps its value within its range and, unless it allows typing, takes no
// typing: only its arrows and the Up and Down keys change it.
class SpinEdit : public QSpinBox
{
    Q_OBJECT
  public:
    SpinEdit(int minimum, int maximum, QWidget* parent = nullptr);
    // Lets the clerk type the number too: digits only; the value follows each digit typed, and
    // a number outside the range becomes its nearest end.
    void allowTyping();
};

} // namespace toolkit
