// A window kept within its screen's free area.
#pragma once

#include <QObject>

class QWidget;

// Keeps a window within the available area of its screen: when it is first shown, at most the
// area's size and centred in it; once the window manager has put its frame around it (title
// bar and borders), once more with the frame's real size.
class ScreenFit : public QObject
{
  public:
    explicit ScreenFit(QWidget* window);

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fit();

    QWidget* m_window;
    bool m_shown = false;
    bool m_framed = false;
};
