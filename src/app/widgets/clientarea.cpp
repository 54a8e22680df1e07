// A form's client area that grows with its window.
#include "clientarea.h"

#include <QTableView>
#include <algorithm>

ClientArea::ClientArea(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(kDesignSize);
}

// Records the position the widget has now, so place it at its design position before this call.
// Only the pointer is kept: the widget must outlive the resizes.
void ClientArea::anchor(QWidget* widget, bool right, bool bottom)
{
    m_anchored.push_back({widget, widget->pos(), right, bottom});
}

void ClientArea::setGrid(QTableView* grid, int growingColumn, int columnWidth)
{
    m_grid = grid;
    m_gridPlace = grid->geometry();
    m_growingColumn = growingColumn;
    m_columnWidth = columnWidth;
}

void ClientArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A window of 1000 x 700 gives 168 and 114; below the design size both stay 0.
    const int dw = std::max(0, width() - kDesignSize.width());
    const int dh = std::max(0, height() - kDesignSize.height());
    // Moves start from the recorded place, not the current one, so repeated resizes don't add up.
    for (const Anchored& a : m_anchored)
        a.widget->move(a.place + QPoint(a.right ? dw : 0, a.bottom ? dh : 0));
    if (m_grid) {
        m_grid->setGeometry(m_gridPlace.adjusted(0, 0, dw, dh));
        m_grid->setColumnWidth(m_growingColumn, m_columnWidth + dw);
    }
}
