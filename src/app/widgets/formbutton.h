// A button of the main form, pressed by Enter too.
#pragma once

#include "flatbutton.h"

namespace toolkit
{

// A button of the main form: Enter presses it too.
class FormButton : public FlatButton
{
    Q_OBJECT
  public:
    using FlatButton::FlatButton;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace toolkit
