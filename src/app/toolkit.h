// The behaviour of the form controls that the window's handlers rely on: drop-down lists that
// select only an exactly equal item and keep their items sorted, a spin edit that takes no
// typing, a text grid with fixed column titles which announces every change of its current row,
// and editors with a key filter.
#pragma once

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <functional>

class QKeyEvent;
class QMenuBar;

namespace toolkit
{

// The forms' font: 8-point "MS Sans Serif", 11 pixels high, or the sans-serif face that stands in
// for it.
QFont formFont();

// Sets a drop-down list's text from the program: selects the item whose text equals `text`
// exactly (case-sensitive), or no item for the empty text or a text no item equals. Raises no
// selection-changed event of the clerk's (QComboBox::activated).
void setComboText(QComboBox* combo, const QString& text);

// The order of sorted drop-down lists: by whole text, ignoring case (and accents, which sort
// with their base letter); ties in code-point order.
bool sortsBefore(const QString& a, const QString& b);

// Adds `text` to a sorted drop-down list at its place in that order.
void addSortedItem(QComboBox* combo, const QString& text);

// A spin edit that keeps its value within its range and, unless it allows typing, takes no
// typing: only its arrows and the Up and Down keys change it.
class SpinEdit : public QSpinBox
{
    Q_OBJECT
  public:
    SpinEdit(int minimum, int maximum, QWidget* parent = nullptr);
    // Lets the clerk type the number too: digits only; the value follows each digit typed, and
    // a number outside the range becomes its nearest end.
    void allowTyping();
};

// An editor whose typed characters pass a filter first. The filter gets each character (the
// backspace as code 8) and returns it, or the null character to discard it.
//
// A typing limit caps what the clerk types, pastes or drops, but not what the program sets: a
// longer stored text is shown whole (and may be shortened by the clerk, never lengthened).
class FilteredLineEdit : public QLineEdit
{
    Q_OBJECT
  public:
    using KeyFilter = std::function<QChar(QChar)>;
    explicit FilteredLineEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    void setKeyFilter(KeyFilter filter) { m_filter = std::move(filter); }
    // At most `characters` typed or pasted; an editor with a limit takes no drops.
    void setTypingLimit(int characters);
    // Every text that reaches the editor, pasted, dropped or set, passes through `clean` first
    // (which must give its own result back unchanged).
    using Cleaner = std::function<QString(const QString&)>;
    void setInputCleaner(Cleaner clean);
    int typingLimit() const { return m_typingLimit; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // Pastes as much of the clipboard's text as the typing limit leaves room for.
    void limitedPaste(QClipboard::Mode mode);
    KeyFilter m_filter;
    int m_typingLimit = -1; // none
};

// A check box that asks before the clerk changes it: a click or the space bar changes its state
// only when the confirmation agrees. The program's own changes (setChecked) are not asked about.
class ConfirmedCheckBox : public QCheckBox
{
    Q_OBJECT
  public:
    using Confirmation = std::function<bool()>;
    explicit ConfirmedCheckBox(const QString& text, QWidget* parent = nullptr) : QCheckBox(text, parent) {}
    void setConfirmation(Confirmation confirmation) { m_confirmation = std::move(confirmation); }

  protected:
    void nextCheckState() override;

  private:
    Confirmation m_confirmation;
};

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

// A button of the main form: Enter presses it too.
class FormButton : public FlatButton
{
    Q_OBJECT
  public:
    using FlatButton::FlatButton;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Drop-down lists tell a screen reader their accessible name as their name (the item chosen when
// they have none) and the item chosen as their value. A list without a caption label keeps a
// caption as its accessible name; one with a caption label is named by the item chosen
// (choicename.h), the label giving its caption. Installed once; every window that shows
// drop-down lists calls it before they are first asked about.
void nameListsByCaption();

// A key pressed with Alt, Ctrl or Meta never types into an editor, a drop-down list or a list of
// the application: a letter that no shortcut took is dropped rather than typed. Characters of the
// AltGr level ("@" on a Spanish keyboard) still type. Installed once for the whole application.
void keepModifiedKeysFromTyping();

// Whether a key event types its text under that rule.
bool typesText(const QKeyEvent& event);

// After Esc closes a menu opened from `menuBar`, the menu bar lets go of the keyboard too, so that
// the control that had the focus before Alt has it again.
void returnFocusOnEscape(QMenuBar* menuBar);

// Runs `step` once `widget` has been painted for the first time (or, when it has been painted
// already, the next time), after that picture is complete: start-up work the first picture does
// not need waits for it. Steps given for the same widget run in the order they were given.
void afterFirstPaint(QWidget* widget, std::function<void()> step);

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
