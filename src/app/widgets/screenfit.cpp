// A window kept within its screen's free area.
#include "screenfit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

// Resizes a window to its size hint, cut down to the screen's available area, and centres it
// there, at most twice. The event filter runs fit at the first show with guessed margins, then at
// the first later move or resize that reveals a frame, with the real ones. m_shown and m_framed
// record which of the two passes are done.
ScreenFit::ScreenFit(QWidget* window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

bool ScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || m_window->isMaximized() || m_window->isFullScreen())
        return false;
    if (event->type() == QEvent::Show && !m_shown) {
        m_shown = true;
        fit();
    } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && m_shown && !m_framed &&
               m_window->frameGeometry() != m_window->geometry()) {
        // Set before fit, whose own resize and move come back through this filter.
        m_framed = true;
        fit();
    }
    return false;
}

void ScreenFit::fit()
{
    const QScreen* screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QMargins frame(m_window->geometry().left() - m_window->frameGeometry().left(),
                   m_window->geometry().top() - m_window->frameGeometry().top(),
                   m_window->frameGeometry().right() - m_window->geometry().right(),
                   m_window->frameGeometry().bottom() - m_window->geometry().bottom());
    if (!m_framed) // not known yet: room for a title bar and borders
        frame = QMargins(4, 28, 4, 4);
    const QSize room = available.size().shrunkBy(frame);
    const QSize wanted = m_window->sizeHint().isValid() ? m_window->sizeHint() : m_window->size();
    // The floor of 100 gives way to the room: a wanted 1200x50 in a room of 1000x700 becomes
    // 1000x100, but in a room 80 high it is 80 high.
    const QSize size = wanted.boundedTo(room).expandedTo(QSize(100, 100)).boundedTo(room);
    m_window->resize(size);
    const QSize outer = size.grownBy(frame);
    const int x = available.left() + std::max(0, (available.width() - outer.width()) / 2);
    const int y = available.top() + std::max(0, (available.height() - outer.height()) / 2);
    m_window->move(x, y); // the frame's top left corner
}
