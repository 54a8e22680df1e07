// The program's own pictures, painted at run time: the emblem of the main window, the small
// picture of the wait notice, the About picture and the application icon.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace decorations
{

// A stack of stamped documents on a soft background, `size` pixels.
QPixmap documentsPicture(const QSize& size);
// An hourglass for the wait notice.
QPixmap hourglassPicture(const QSize& size);
QIcon applicationIcon();

} // namespace decorations
