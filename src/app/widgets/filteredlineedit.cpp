// An editor whose typed characters pass a filter, with a typing limit and an input cleaner.
#include "filteredlineedit.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QValidator>
#include <algorithm>
#include <memory>

namespace toolkit
{

bool FilteredLineEdit::event(QEvent* event)
{
    // A line edit claims Ctrl+Z before the window's shortcuts are looked at; with nothing of its
    // own to undo it lets the window have it.
    if (m_undoFallsThrough && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo) && !isUndoAvailable()) {
        // An ignored override tells Qt that the editor does not claim the key, so it is tried as a
        // shortcut. Returning true keeps QLineEdit from seeing the event and claiming it.
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

// The filter is asked first, then the limit, and only keys that pass both reach QLineEdit.
void FilteredLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_filter) {
        QChar typed;
        if (event->key() == Qt::Key_Backspace)
            typed = QChar(8);
        else if (!event->text().isEmpty() && !(event->modifiers() & Qt::ControlModifier))
            typed = event->text().at(0);
        // Only whether the filter's answer is null matters here; the key event itself goes on
        // unchanged.
        if (!typed.isNull() && m_filter(typed).isNull()) {
            event->accept();
            return;
        }
    }
    if (m_typingLimit >= 0) {
        // Paste is caught here because QLineEdit's own would insert the whole clipboard, and the
        // check for printable text below does not see Ctrl combinations.
        if (event->matches(QKeySequence::Paste)) {
            limitedPaste(QClipboard::Clipboard);
            event->accept();
            return;
        }
        const QString typed = event->text();
        const bool inserts = !typed.isEmpty() && typed.at(0).isPrint() &&
                             !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // Typing replaces the selection, so that is taken off first. With a limit of 10 and 10
        // characters present, one more makes 11 and is swallowed; with 3 of them selected it makes
        // 8 and passes.
        if (inserts && text().size() - selectedText().size() + typed.size() > m_typingLimit) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

namespace
{

// A validator that accepts everything, once cleaned; the cursor stays after the same text.
class CleaningValidator : public QValidator
{
  public:
    // The cleaner must hold a function, since calling an empty one throws.
    CleaningValidator(FilteredLineEdit::Cleaner clean, QObject* parent)
        : QValidator(parent), m_clean(std::move(clean))
    {
    }
    State validate(QString& input, int& pos) const override
    {
        const QString cleaned = m_clean(input);
        if (cleaned != input) {
            // Cleaning the part before the cursor tells where the cursor belongs. If the cleaner
            // strips spaces, "a bc" with the cursor at 3 becomes "abc" with the cursor at 2. The
            // minimum keeps it within the cleaned text.
            pos = static_cast<int>(std::min(m_clean(input.left(pos)).size(), cleaned.size()));
            input = cleaned;
        }
        return Acceptable;
    }

  private:
    FilteredLineEdit::Cleaner m_clean;
};

} // namespace

void FilteredLineEdit::setInputCleaner(Cleaner clean)
{
    // setValidator does not take ownership; having the editor as parent is what ties the
    // validator's life to it.
    setValidator(new CleaningValidator(std::move(clean), this));
}

void FilteredLineEdit::setTypingLimit(int characters)
{
    m_typingLimit = characters;
    // Drops would go in without being measured against the limit, so they are refused while there
    // is one; a negative limit allows them again.
    setAcceptDrops(characters < 0);
}

void FilteredLineEdit::limitedPaste(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    const QString clip = QGuiApplication::clipboard()->text(mode);
    // With a limit of 10 and 12 characters, 5 of them selected, the room is 3. With only 1
    // selected it is -1: the paste then inserts nothing but still removes the selection.
    const qsizetype room = m_typingLimit - (text().size() - selectedText().size());
    if (room <= 0 && !hasSelectedText())
        return;
    insert(clip.left(std::max<qsizetype>(0, room)));
}

void FilteredLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the X selection.
    if (m_typingLimit >= 0 && event->button() == Qt::MiddleButton &&
        QGuiApplication::clipboard()->supportsSelection()) {
        // Without a selection the paste goes in at the click instead of replacing text, and the
        // whole text counts against the limit.
        deselect();
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        limitedPaste(QClipboard::Selection);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void FilteredLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_typingLimit < 0) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    // The caller owns the standard menu, and exec returns only once it is closed, so the pointer
    // can free it on leaving.
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        // The action comes connected to QLineEdit's own paste, which knows no limit; that
        // connection must go, or both pastes would run.
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, [this] { limitedPaste(QClipboard::Clipboard); });
    }
    menu->exec(event->globalPos());
}

} // namespace toolkit
