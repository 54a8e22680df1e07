// A flat push button that shows the keyboard focus.
#pragma once

#include <QPushButton>

namespace toolkit
{

// A flat push button that takes the focus and shows it with a focus frame when the keyboard
// brought it there; the space bar presses it, and an "&" in its caption underlines the letter
// pressed with Alt.
class FlatButton : public QPushButton
{
    Q_OBJECT
  public:
    FlatButton(const QString& caption, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace toolkit
