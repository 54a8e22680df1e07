// A spin edit that takes no typing unless asked to.
#include "spinedit.h"

#include <QLineEdit>

namespace toolkit
{

SpinEdit::SpinEdit(int minimum, int maximum, QWidget* parent) : QSpinBox(parent)
{
    setRange(minimum, maximum);
    setValue(minimum);
    setSingleStep(1);
    setKeyboardTracking(false);
    // The text itself takes no typing; the arrows and Up/Down still step the value.
    lineEdit()->setReadOnly(true);
}

void SpinEdit::allowTyping()
{
    lineEdit()->setReadOnly(false);
    setKeyboardTracking(true);
    // A number typed outside the range becomes its nearest end.
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

} // namespace toolkit
