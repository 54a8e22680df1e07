// A form's client area: the room beyond its design size goes to a grid, and anchored controls keep
// their place at its edges.
#pragma once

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
