// The keyboard across the application: keys with modifiers that never type, and Esc out of the menus.
#include "keyboard.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

namespace toolkit
{

namespace
{

bool isTypingTarget(const QObject* object)
{
    return qobject_cast<const QLineEdit*>(object) || qobject_cast<const QAbstractSpinBox*>(object) ||
           qobject_cast<const QComboBox*>(object) || qobject_cast<const QAbstractItemView*>(object) ||
           object->inherits("QTextEdit") || object->inherits("QPlainTextEdit");
}

class ModifiedKeyGuard : public QObject
{
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !isTypingTarget(watched))
            return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        // A drop-down list searches its items with any letter it gets, Ctrl held or not.
        const auto* list = qobject_cast<const QComboBox*>(watched);
        const bool searches = list && !list->isEditable() && (key.modifiers() & Qt::ControlModifier);
        if (typesText(key) && !(searches && !key.text().isEmpty() && key.text().at(0).isPrint()))
            return false;
        // Taken here, so that no editor or list types it nor searches with it.
        event->accept();
        return true;
    }
};

} // namespace

bool typesText(const QKeyEvent& event)
{
    const QString text = event.text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return true; // no character: editing keys, Ctrl+C and the like go on as usual
    const Qt::KeyboardModifiers mods = event.modifiers();
    if (mods & Qt::GroupSwitchModifier)
        return true; // AltGr, where the system reports it as a group switch
    if (mods & Qt::MetaModifier)
        return false;
    if (mods & Qt::AltModifier) {
        // Where AltGr arrives as Ctrl+Alt it gives a character of its own, never the key's own
        // letter or digit: that one stays a command key.
        const QChar c = text.at(0);
        const bool plainKey = c.unicode() < 0x80 && c.isLetterOrNumber();
        return (mods & Qt::ControlModifier) && !plainKey;
    }
    // Ctrl alone: editors never type it, and their own keys (Ctrl+V, Ctrl+A...) must reach them.
    return true;
}

void keepModifiedKeysFromTyping()
{
    static QPointer<ModifiedKeyGuard> guard;
    if (guard || !qApp)
        return;
    guard = new ModifiedKeyGuard(qApp);
    qApp->installEventFilter(guard);
}

namespace
{

// Watches the menus of a menu bar: Esc in a menu leaves the menu bar as well.
class MenuEscape : public QObject
{
  public:
    explicit MenuEscape(QMenuBar* menuBar) : QObject(menuBar), m_menuBar(menuBar) {}

    void watch(QMenu* menu)
    {
        menu->installEventFilter(this);
        for (QAction* action : menu->actions())
            if (action->menu())
                watch(action->menu());
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            qobject_cast<QMenu*>(watched)) {
            // The menu closes first and hands the keyboard to the menu bar; the menu bar's own
            // Esc then gives the focus back.
            QPointer<QMenuBar> bar = m_menuBar;
            QTimer::singleShot(0, this, [bar] {
                if (bar && bar->window()->focusWidget() == bar && !QApplication::activePopupWidget()) {
                    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QCoreApplication::sendEvent(bar, &escape);
                }
            });
        }
        return false;
    }

  private:
    QMenuBar* m_menuBar;
};

} // namespace

void returnFocusOnEscape(QMenuBar* menuBar)
{
    auto* escape = new MenuEscape(menuBar);
    for (QAction* action : menuBar->actions())
        if (action->menu())
            escape->watch(action->menu());
}

} // namespace toolkit
