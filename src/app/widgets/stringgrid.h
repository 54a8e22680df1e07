// A text grid with fixed column titles which announces every change of its current row.
#pragma once

#include <QTableView>

namespace toolkit
{

// A text grid over a table model: the model's column titles as a header that stays in view, drawn
// as one more row of the grid, and the model's rows below it. Whole rows are selected, a range of
// consecutive rows at a time; cells are not editable.
class StringGrid : public QTableView
{
    Q_OBJECT
  public:
    explicit StringGrid(QWidget* parent = nullptr);

    // Shows `model`, with no current row.
    void setModel(QAbstractItemModel* model) override;

    // The current row, -1 when there is none.
    int row() const { return currentIndex().isValid() ? currentIndex().row() : -1; }
    // The selected range of rows (the current row when nothing else is selected; -1 for both when
    // there is no current row either).
    void selectionRows(int* top, int* bottom) const;
    // Makes `row` the current row and selects it, as a click does.
    void selectRow(int row);
    // Selects the rows top..bottom and makes `current` the current row.
    void selectRows(int top, int bottom, int current);
    // Scrolls so that `row` is on screen, leaving the current row and the selection alone.
    void showRow(int row);
    // Opens the grid's pop-up menu (customContextMenuRequested) at the current row, as the Menu
    // key and Shift+F10 do.
    void requestMenuAtCurrentRow();

  signals:
    // A cell is about to become the current one (a click, a key, or rows leaving the model: when
    // the current row leaves, the row before it, else the one after, becomes current while the
    // leaving rows are still there).
    // A left click on the current cell raises it again, so that the clerk can reload its row.
    void selectCell(int column, int row);

  protected:
    // Typed letters do not search the rows: the grid moves only with the arrow keys and clicks.
    void keyboardSearch(const QString& search) override;
    // The Menu key and Shift+F10 open the pop-up menu at the current row.
    void keyPressEvent(QKeyEvent* event) override;
    // With no current row, the grid's place of input is its left edge, where its rows begin: a
    // scroll area that brings the grid into view shows that part of it.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool event(QEvent* event) override;
    // The right button opens the pop-up menu on the selection as it stands: it neither moves the
    // current row nor changes the selection.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

} // namespace toolkit
