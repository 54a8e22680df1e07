// The behaviour of the form controls that the window's handlers rely on: drop-down lists that
// select only an exactly equal item and keep their items sorted, a spin edit that takes no
// typing, a text grid whose row 0 is an ordinary row and which announces every change of its
// current row, and editors with a key filter.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <functional>

namespace toolkit
{

// Sets a drop-down list's text from the program: selects the item whose text equals `text`
// exactly (case-sensitive), or no item for the empty text or a text no item equals. Raises no
// selection-changed event of the clerk's (QComboBox::activated).
void setComboText(QComboBox* combo, const QString& text);

// The order of sorted drop-down lists: by whole text, ignoring case (and accents, which sort
// with their base letter); ties in code-point order.
bool sortsBefore(const QString& a, const QString& b);

// Adds `text` to a sorted drop-down list at its place in that order.
void addSortedItem(QComboBox* combo, const QString& text);

// A spin edit that keeps its value within its range and takes no typing: only its arrows and
// the Up and Down keys change it.
class SpinEdit : public QSpinBox
{
    Q_OBJECT
  public:
    SpinEdit(int minimum, int maximum, QWidget* parent = nullptr);
};

// An editor whose typed characters pass a filter first. The filter gets each character (the
// backspace as code 8) and returns it, or the null character to discard it.
class FilteredLineEdit : public QLineEdit
{
    Q_OBJECT
  public:
    using KeyFilter = std::function<QChar(QChar)>;
    explicit FilteredLineEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    void setKeyFilter(KeyFilter filter) { m_filter = std::move(filter); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    KeyFilter m_filter;
};

// A text grid without fixed rows or columns: row 0 (the titles) is an ordinary, selectable row.
// Whole rows are selected, a range of consecutive rows at a time; cells are not editable.
class StringGrid : public QTableWidget
{
    Q_OBJECT
  public:
    StringGrid(int columns, QWidget* parent = nullptr);

    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString& text);

    int row() const { return currentRow() < 0 ? 0 : currentRow(); }
    // Changes the row count. Lowering it below the current row first makes the new last row
    // current, which raises selectCell for that row (row 0 when only the titles remain).
    void setRows(int count);
    // The selected range of rows (the current row when nothing else is selected).
    void selectionRows(int* top, int* bottom) const;
    // Makes `row` the current row and selects it, as a click does.
    void selectRow(int row);

  signals:
    // A cell is about to become the current one (a click, a key, or the row count shrinking).
    void selectCell(int column, int row);
};

} // namespace toolkit
