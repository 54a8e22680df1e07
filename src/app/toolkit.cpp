// The behaviour of the form controls that the window's handlers rely on.
#include "toolkit.h"

#include "choicename.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>
#include <QStylePainter>
#include <QTimer>
#include <QValidator>
#include <memory>

namespace toolkit
{

// The loop stops at the first match, so with duplicate items the earlier one is selected. With
// items "Ana", "ana" and "Ana", the text "ana" gives index 1 and "Ana" gives index 0.
void setComboText(QComboBox* combo, const QString& text)
{
    // Beyond the clerk's signal, this also keeps currentIndexChanged and currentTextChanged quiet
    // until the function returns, so slots connected to them must not count on hearing of this
    // change.
    const QSignalBlocker blocker(combo);
    int index = -1;
    // An empty text skips the search, so not even an item with an empty caption gets selected.
    if (!text.isEmpty()) {
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i) == text) {
                index = i;
                break;
            }
        }
    }
    combo->setCurrentIndex(index);
}

// Builds the text that sorting compares, without accents or case: "Ñandú" becomes "nandu".
static QString sortKey(const QString& text)
{
    // Form D splits an accented letter into its base letter and a separate mark. Without it "É"
    // would be one character, and the loop would find no mark to leave out.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            key.append(c);
    }
    return key.toCaseFolded();
}

// "Ángel" comes before "Antonio" because the keys "angel" and "antonio" differ at "g" and "t". Two
// identical texts give false both ways round, as a strict order must.
bool sortsBefore(const QString& a, const QString& b)
{
    const int byKey = QString::compare(sortKey(a), sortKey(b), Qt::CaseSensitive);
    if (byKey != 0)
        return byKey < 0;
    // Reached when the keys are equal: "Ana" goes before "ana", since "A" has the lower code. This
    // keeps the order of such pairs fixed, whichever was added first.
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

// Relies on the list being sorted already, since it looks from the end and stops at the first item
// that does not sort after the text. With "Ana", "Luis", "Zoe" and the new text "Eva", the
// position goes from 3 to 1. An equal text goes in after the one already there.
void addSortedItem(QComboBox* combo, const QString& text)
{
    int position = combo->count();
    while (position > 0 && sortsBefore(text, combo->itemText(position - 1)))
        --position;
    const QSignalBlocker blocker(combo);
    // Qt selects the first item put into an empty list. Remembering that nothing was chosen lets
    // the last step undo that; a choice already made stays with its item even when its index
    // shifts.
    const int current = combo->currentIndex();
    combo->insertItem(position, text);
    if (current < 0)
        combo->setCurrentIndex(-1);
}

SpinEdit::SpinEdit(int minimum, int maximum, QWidget* parent) : QSpinBox(parent)
{
    // The range comes first because setValue clips to it. For a range of -10 to 10 the spin box's
    // initial 0 would remain, so the minimum is set explicitly.
    setRange(minimum, maximum);
    setValue(minimum);
    setSingleStep(1);
    setKeyboardTracking(false);
    // The text itself takes no typing; the arrows and Up/Down still step the value.
    lineEdit()->setReadOnly(true);
}

// Reverses the two constructor settings that hold typing back: the read-only text and the tracking
// that is switched off.
void SpinEdit::allowTyping()
{
    lineEdit()->setReadOnly(false);
    setKeyboardTracking(true);
    // A number typed outside the range becomes its nearest end.
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

namespace
{

// Item views and drop-down lists count as well as editors, because a letter typed there starts a
// search. The two text editors are recognised by class name, which also matches their subclasses.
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
    // As a filter on the application it sees a key before the receiving widget does. Returning
    // false lets the event go on unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !isTypingTarget(watched))
            return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        // A drop-down list searches its items with any letter it gets, Ctrl held or not.
        const auto* list = qobject_cast<const QComboBox*>(watched);
        // typesText lets Ctrl alone through for the editors' sake, so a list that is not editable
        // needs this extra test: Ctrl+1 may carry the text "1", which the list would search for.
        const bool searches = list && !list->isEditable() && (key.modifiers() & Qt::ControlModifier);
        if (typesText(key) && !(searches && !key.text().isEmpty() && key.text().at(0).isPrint()))
            return false;
        // Taken here, so that no editor or list types it nor searches with it.
        event->accept();
        // Both the accepted event and the true result are needed: a key left unaccepted would be
        // offered to the parent widget next.
        return true;
    }
};

} // namespace

// The order of the tests matters: keys without a printable character pass first, then AltGr as a
// group switch, before Meta and Alt can refuse anything.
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
        // With Ctrl+Alt, "@" passes because it is neither letter nor digit, and "€" because it
        // lies above 0x7F, while "a" is refused. With Alt alone every printable character is
        // refused.
        const bool plainKey = c.unicode() < 0x80 && c.isLetterOrNumber();
        return (mods & Qt::ControlModifier) && !plainKey;
    }
    // Ctrl alone: editors never type it, and their own keys (Ctrl+V, Ctrl+A...) must reach them.
    return true;
}

void keepModifiedKeysFromTyping()
{
    // The pointer clears itself when the application deletes its guard, so repeated calls install
    // one filter, and a later application object can get its own. A call made before any
    // application exists does nothing.
    static QPointer<ModifiedKeyGuard> guard;
    if (guard || !qApp)
        return;
    guard = new ModifiedKeyGuard(qApp);
    qApp->installEventFilter(guard);
}

// A key passes up to three stages: the filter, the typing limit and then the ordinary editor. A
// refused key is still accepted as an event, so that it does not travel on to the parent widget.
void FilteredLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_filter) {
        QChar typed;
        // Backspace is recognised by its key, whatever modifiers are held. Arrow keys carry no
        // text and skip the filter, but a key whose text is a control character, such as Enter,
        // goes through it.
        if (event->key() == Qt::Key_Backspace)
            typed = QChar(8);
        else if (!event->text().isEmpty() && !(event->modifiers() & Qt::ControlModifier))
            typed = event->text().at(0);
        // The filter's answer is only tested for the null character; when it is anything else, the
        // key goes on as it was typed.
        if (!typed.isNull() && m_filter(typed).isNull()) {
            event->accept();
            return;
        }
    }
    if (m_typingLimit >= 0) {
        // Caught before the ordinary editor sees it, which would paste the whole clipboard
        // regardless of the limit.
        if (event->matches(QKeySequence::Paste)) {
            limitedPaste(QClipboard::Clipboard);
            event->accept();
            return;
        }
        const QString typed = event->text();
        const bool inserts = !typed.isEmpty() && typed.at(0).isPrint() &&
                             !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // Selected text is about to be replaced, so it does not count. With a limit of 10 and 10
        // characters present, one more makes 11 and is dropped; with 3 of them selected the result
        // is 8 and it goes in.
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
    CleaningValidator(FilteredLineEdit::Cleaner clean, QObject* parent)
        : QValidator(parent), m_clean(std::move(clean))
    {
    }
    // The editor calls this whenever its text changes. The answer is always Acceptable, so no text
    // is refused, only rewritten in place.
    State validate(QString& input, int& pos) const override
    {
        const QString cleaned = m_clean(input);
        if (cleaned != input) {
            // The new cursor place is the length of the cleaned text left of the old one. If the
            // cleaner removes spaces, "12 34" with the cursor at 4 has "12 3" before it, which
            // cleans to "123", so the cursor goes to 3. The cap keeps it inside the text when a
            // part cleans to something longer than the whole.
            pos = static_cast<int>(std::min(m_clean(input.left(pos)).size(), cleaned.size()));
            input = cleaned;
        }
        return Acceptable;
    }

  private:
    FilteredLineEdit::Cleaner m_clean;
};

} // namespace

// The editor owns the validator. The cleaner must not be empty, since calling an empty
// std::function throws.
void FilteredLineEdit::setInputCleaner(Cleaner clean)
{
    setValidator(new CleaningValidator(std::move(clean), this));
}

// A negative number lifts the limit and lets the editor take drops again. Drops are shut off under
// a limit because they pass through neither the key handler nor limitedPaste.
void FilteredLineEdit::setTypingLimit(int characters)
{
    m_typingLimit = characters;
    setAcceptDrops(characters < 0);
}

void FilteredLineEdit::limitedPaste(QClipboard::Mode mode)
{
    // insert() is a program's change and works on a read-only editor too, so the check has to be
    // made here.
    if (isReadOnly())
        return;
    const QString clip = QGuiApplication::clipboard()->text(mode);
    // With a limit of 10, 8 characters present and 3 selected, the room is 10 - (8 - 3) = 5.
    const qsizetype room = m_typingLimit - (text().size() - selectedText().size());
    if (room <= 0 && !hasSelectedText())
        return;
    // insert() replaces the selection. When a stored text is over the limit the room can be
    // negative; it is then taken as 0, and the paste just removes the selected text.
    insert(clip.left(std::max<qsizetype>(0, room)));
}

void FilteredLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the X selection.
    if (m_typingLimit >= 0 && event->button() == Qt::MiddleButton &&
        QGuiApplication::clipboard()->supportsSelection()) {
        // The selection is dropped first, so that the paste goes in at the clicked place instead
        // of replacing it, and the room is counted without it.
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
    const std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // A read-only editor's menu has no paste entry. Where there is one, its built-in connection is
    // cut before the new one is made; otherwise one choice would paste twice, the first time
    // without the limit.
    if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, [this] { limitedPaste(QClipboard::Clipboard); });
    }
    menu->exec(event->globalPos());
}

// Qt calls this for a click before the state changes. After a refusal the box keeps its state, but
// clicked() is still raised. Without a confirmation it acts as an ordinary check box.
void ConfirmedCheckBox::nextCheckState()
{
    if (m_confirmation && !m_confirmation())
        return;
    QCheckBox::nextCheckState();
}

FlatButton::FlatButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setFlat(true);
    // Keeps Enter elsewhere in a dialog from pressing this button merely because it is an
    // automatic default.
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
}

void FlatButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    // A flat button draws no frame of its own, so the focus gets one.
    QStylePainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    // The frame sits 2 pixels inside each edge: on a button of 80 x 24 it measures 76 x 20.
    frame.rect = rect().adjusted(2, 2, -2, -2);
    frame.backgroundColor = palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, frame);
}

void FormButton::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter arrives with the keypad modifier, which is therefore left out of the
    // test; Shift+Enter and the like are not taken. Ignoring auto-repeat makes a held key press
    // the button once.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier) && !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

namespace
{

// Watches the menus of a menu bar: Esc in a menu leaves the menu bar as well.
class MenuEscape : public QObject
{
  public:
    explicit MenuEscape(QMenuBar* menuBar) : QObject(menuBar), m_menuBar(menuBar) {}

    // Goes down through the submenus and installs the filter on each. It takes the menus as they
    // are now, so one added later is not watched.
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
            // The zero delay lets the menu deal with Esc first, which is why the filter returns
            // false. If Esc closed only a submenu, its parent is still an open popup and nothing
            // is sent. The guarded pointer covers a menu bar destroyed in the meantime.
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

namespace
{

// Describes a drop-down list to assistive programs as one control with a single child, the view
// that shows its items.
class AccessibleComboBox : public QAccessibleWidget
{
  public:
    explicit AccessibleComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        // In an editable list the typed text may match no item, so the editor's text counts rather
        // than the chosen item's.
        QString value = combo()->isEditable() && combo()->lineEdit() ? combo()->lineEdit()->text()
                                                                     : combo()->currentText();
        switch (t) {
        case QAccessible::Name:
            // A list with the accessible name "País" and the choice "Chile" gives "País" as its
            // name and "Chile" as its value, unless isNamedByChoice holds for it; then both are
            // "Chile".
            if (isNamedByChoice(combo()) || combo()->accessibleName().isEmpty())
                return value;
            return combo()->accessibleName();
        case QAccessible::Value:
            return value;
        default:
            return QAccessibleWidget::text(t);
        }
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Must stay the inverse of child(): the view is index 0, and anything else is -1.
        return child && child->object() == combo()->view() ? 0 : -1;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view()->isVisible();
        s.editable = combo()->isEditable();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        // Both actions open the list; the remaining ones, such as taking the focus, are left to
        // the base class.
        if (action == showMenuAction() || action == pressAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
};

// The cast also accepts subclasses of the drop-down list. Returning null for other objects lets Qt
// go on to its other factories.
QAccessibleInterface* comboBoxFactory(const QString& /*className*/, QObject* object)
{
    if (auto* combo = qobject_cast<QComboBox*>(object))
        return new AccessibleComboBox(combo);
    return nullptr;
}

} // namespace

QFont formFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

void nameListsByCaption()
{
    // The initialiser of the static runs on the first call alone, so later calls do nothing. Qt
    // keeps the interface it has made for an object, so a list asked about earlier would not
    // change to this one.
    static const bool installed = [] {
        QAccessible::installFactory(comboBoxFactory);
        return true;
    }();
    (void)installed;
}

namespace
{

// Watches a widget for its first paint and then hands its steps to the event loop, so that they
// run once the picture has been completed and sent to the screen.
class FirstPaint : public QObject
{
  public:
    explicit FirstPaint(QWidget* widget) : QObject(widget), m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    // False once the steps have been handed over, though the object lives on until its deferred
    // deletion. afterFirstPaint relies on this to avoid adding a step to a watcher that will not
    // run it.
    bool waiting() const { return !m_steps.empty(); }
    void add(std::function<void()> step) { m_steps.push_back(std::move(step)); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_widget || event->type() != QEvent::Paint || m_steps.empty())
            return false;
        // The timer is bound to the widget, so the steps are dropped if it is destroyed before
        // they run. They move into the lambda because this watcher may be gone by then.
        QTimer::singleShot(0, m_widget, [steps = std::move(m_steps)] {
            for (const auto& step : steps)
                step();
        });
        // A moved-from vector has no guaranteed content; clearing it makes waiting() reliably
        // false.
        m_steps.clear();
        m_widget->removeEventFilter(this);
        // The object is still inside its own event filter here, so it cannot be deleted directly.
        deleteLater();
        return false;
    }

  private:
    QWidget* m_widget;
    std::vector<std::function<void()>> m_steps;
};

} // namespace

void afterFirstPaint(QWidget* widget, std::function<void()> step)
{
    FirstPaint* watcher = nullptr;
    for (QObject* child : widget->children()) {
        // FirstPaint has no Q_OBJECT macro, so qobject_cast cannot recognise it. Reusing a waiting
        // watcher is what keeps the steps in one list, in order.
        auto* candidate = dynamic_cast<FirstPaint*>(child);
        if (candidate && candidate->waiting())
            watcher = candidate;
    }
    if (!watcher)
        watcher = new FirstPaint(widget);
    watcher->add(std::move(step));
}

// Call it when the menus are already filled, as their present actions are walked once. The menu
// bar owns the watcher.
void returnFocusOnEscape(QMenuBar* menuBar)
{
    auto* escape = new MenuEscape(menuBar);
    for (QAction* action : menuBar->actions())
        if (action->menu())
            escape->watch(action->menu());
}

StringGrid::StringGrid(QWidget* parent) : QTableView(parent)
{
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setMinimumSectionSize(10);
    // The column titles stay in view above the rows, drawn as one more row of the grid: the cells'
    // font and colours, left-aligned, the grid's lines; their widths are the program's to set.
    QHeaderView* titles = horizontalHeader();
    titles->setSectionsClickable(false);
    titles->setHighlightSections(false);
    titles->setSectionResizeMode(QHeaderView::Fixed);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Takes the row height set above, 18 pixels, so the title row is as high as a data row; it has
    // to follow that setting.
    titles->setFixedHeight(verticalHeader()->defaultSectionSize());
    QStyleOptionViewItem cellOption;
    cellOption.initFrom(this);
    const QColor lines = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &cellOption, this)));
    // Both %1 marks receive the one line colour. It is read from the style once, at construction.
    titles->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: palette(base); "
                                         "color: palette(text); border: none; border-right: 1px solid %1; "
                                         "border-bottom: 1px solid %1; padding-left: 3px; }")
                              .arg(lines.name()));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setShowGrid(true);
    setWordWrap(false);
    // Tab and Shift+Tab leave the grid for the next and the previous control.
    setTabKeyNavigation(false);
}

void StringGrid::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    if (!model)
        return;
    // Connected after the base call, because setting a model gives the view a new selection model.
    // An invalid current index, as after clearing it, raises no selectCell.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            emit selectCell(current.column(), current.row());
    });
    // No row is current until the clerk or the program makes one so.
    setCurrentIndex(QModelIndex());
}

// Needs a model to be set. It spans all ranges: 4..6 and 2..3 together give top 2 and bottom 6.
void StringGrid::selectionRows(int* top, int* bottom) const
{
    int first = -1;
    int last = -1;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (first < 0 || range.top() < first)
            first = range.top();
        last = std::max(last, range.bottom());
    }
    if (first < 0)
        first = last = row();
    *top = first;
    *bottom = last;
}

void StringGrid::showRow(int targetRow)
{
    if (!model() || targetRow < 0 || targetRow >= model()->rowCount())
        return;
    // A row just added is not yet in the scroll range.
    updateGeometries();
    scrollTo(model()->index(targetRow, 0));
}

void StringGrid::keyboardSearch(const QString& /*search*/)
{
}

void StringGrid::requestMenuAtCurrentRow()
{
    // The row is scrolled into view first, so that its rectangle lies within the visible part.
    // With no current row the rectangle is invalid and a single pixel at the corner stands in,
    // which puts the menu at (8, 0).
    const int current = row();
    showRow(current);
    QRect place = model() ? visualRect(model()->index(current, 0)) : QRect();
    if (!place.isValid())
        place = QRect(0, 0, 1, 1);
    emit customContextMenuRequested(QPoint(place.left() + 8, place.bottom()));
}

QVariant StringGrid::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle && !currentIndex().isValid())
        return QRect(0, 0, 1, height());
    return QTableView::inputMethodQuery(query);
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    // The modifiers are compared exactly, so Ctrl+Menu or Ctrl+Shift+F10 goes to the ordinary
    // handling.
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if ((menuKey || shiftF10) && contextMenuPolicy() == Qt::CustomContextMenu) {
        event->accept();
        requestMenuAtCurrentRow();
        return;
    }
    QTableView::keyPressEvent(event);
}

bool StringGrid::event(QEvent* event)
{
    // The window system's own menu event for the Menu key (it comes before the key itself) is
    // placed at the current row rather than under the mouse pointer.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard &&
        contextMenuPolicy() == Qt::CustomContextMenu) {
        // Ends the handling here; the base class would otherwise request a second menu at the
        // event's own position.
        event->accept();
        requestMenuAtCurrentRow();
        return true;
    }
    return QTableView::event(event);
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    // The aim is one selectCell for each left click on a cell. If the press moves the current
    // cell, the connection made in setModel raises it; if the cell was already current, nothing
    // changes and the last lines raise it.
    const QModelIndex before = currentIndex();
    // Comparing the cell before and after is not enough: a handler may move the current cell away
    // and back, and selectCell has then been raised already.
    bool moved = false;
    const QMetaObject::Connection watch =
        connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [&moved] { moved = true; });
    QTableView::mousePressEvent(event);
    // The lambda refers to a local variable, so the connection must end before this function does.
    disconnect(watch);
    const QModelIndex clicked = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && !moved && clicked.isValid() && clicked == before &&
        currentIndex() == before)
        emit selectCell(clicked.column(), clicked.row());
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void StringGrid::mouseMoveEvent(QMouseEvent* event)
{
    // Dragging with the right button held selects nothing.
    if (event->buttons() == Qt::RightButton) {
        // Applies when the right button is the only one held; with another button down as well,
        // the base class handles the move.
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void StringGrid::selectRow(int targetRow)
{
    // Keeps the current column, or takes the first when there is none. If that cell is already
    // current, the selection is renewed but no selectCell follows, unlike a left click.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    selectionModel()->setCurrentIndex(model()->index(targetRow, column),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void StringGrid::selectRows(int top, int bottom, int current)
{
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    // Moves the current cell without touching the selection, which the next step sets. Handlers of
    // selectCell therefore run while the old selection still stands. For selectRows(2, 5, 5), row
    // 5 becomes current first, then rows 2 to 5 are selected over their full width.
    selectionModel()->setCurrentIndex(model()->index(current, column), QItemSelectionModel::NoUpdate);
    selectionModel()->select(QItemSelection(model()->index(top, 0), model()->index(bottom, 0)),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

} // namespace toolkit
