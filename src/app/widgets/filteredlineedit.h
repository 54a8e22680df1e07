// An editor whose typed characters pass a filter, with a typing limit and an input cleaner.
#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <functional>

class QKeyEvent;

namespace toolkit
{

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
    // With `on`, Ctrl+Z undoes the editor's own typing while it has any to undo, and otherwise goes
    // on to the window's shortcuts (the window's undo of its last command).
    void setUndoFallsThrough(bool on) { m_undoFallsThrough = on; }

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // Pastes as much of the clipboard's text as the typing limit leaves room for.
    void limitedPaste(QClipboard::Mode mode);
    KeyFilter m_filter;
    int m_typingLimit = -1; // none
    bool m_undoFallsThrough = false;
};

} // namespace toolkit
