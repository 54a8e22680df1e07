// A form's place on the screen: a client area that gives the room beyond its design size to a
// grid and keeps anchored controls at their edges, and a window kept within its screen's free area.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

class QTableView;

// The client area at its design size, 832 x 586, and larger: the extra room goes to the grid,
// which grows in both directions (its growing column takes the extra width); anchored controls
// keep their design place relative to the right edge, the bottom edge or both.
class ClientArea : public QWidget
{
  public:
    static constexpr QSize kDesignSize{832, 586};
    explicit ClientArea(QWidget* parent);

    // A control that keeps its design place relative to the right edge, the bottom edge or both.
    void anchor(QWidget* widget, bool right, bool bottom);
    // The grid that grows, at its design place, and its column that takes the extra width.
    void setGrid(QTableView* grid, int growingColumn, int columnWidth);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Anchored {
        QWidget* widget;
        QPoint place;
        bool right;
        bool bottom;
    };
    std::vector<Anchored> m_anchored;
    QTableView* m_grid = nullptr;
    QRect m_gridPlace;
    int m_growingColumn = 0;
    int m_columnWidth = 0;
};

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
