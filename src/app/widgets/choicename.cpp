// Drop-down lists named by the item chosen, for a screen reader.
#include "choicename.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace toolkit
{

namespace
{

const char* const kWatcherName = "ChoiceName";

// Follows one list: its signals for the changes the clerk and the program make, its model's for
// items coming and going, and its repainting for the changes made with its signals blocked (a
// change of the item chosen always repaints the list, whatever else it tells).
class ChoiceName : public QObject
{
  public:
    explicit ChoiceName(QComboBox* list) : QObject(list), m_list(list)
    {
        setObjectName(QLatin1String(kWatcherName));
        list->installEventFilter(this);
        connect(list, &QComboBox::currentIndexChanged, this, &ChoiceName::update);
        connect(list, &QComboBox::currentTextChanged, this, &ChoiceName::update);
        connect(list, &QComboBox::editTextChanged, this, &ChoiceName::update);
        update();
    }

    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::Paint || event->type() == QEvent::Show)
            update();
        return false;
    }

  private:
    void update()
    {
        follow();
        const QString text = m_list->currentText();
        if (m_list->accessibleName() == text)
            return;
        m_list->setAccessibleName(text);
        // Told to the accessibility bus whether or not the toolkit tells it itself: a reader that
        // missed it would keep saying the item chosen before.
        QAccessibleEvent changed(m_list, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }

    // Follows the list's current model and editor, which the program may replace at any time.
    void follow()
    {
        if (QAbstractItemModel* model = m_list->model(); model != m_model) {
            if (m_model)
                disconnect(m_model, nullptr, this, nullptr);
            m_model = model;
            // The list settles its current item after the model has told of the change: the name
            // is read once the change is over.
            connect(model, &QAbstractItemModel::modelReset, this, &ChoiceName::updateLater);
            connect(model, &QAbstractItemModel::layoutChanged, this, &ChoiceName::updateLater);
            connect(model, &QAbstractItemModel::rowsInserted, this, &ChoiceName::updateLater);
            connect(model, &QAbstractItemModel::rowsRemoved, this, &ChoiceName::updateLater);
            connect(model, &QAbstractItemModel::rowsMoved, this, &ChoiceName::updateLater);
            connect(model, &QAbstractItemModel::dataChanged, this, &ChoiceName::updateLater);
        }
        if (QLineEdit* editor = m_list->lineEdit(); editor != m_editor) {
            if (m_editor)
                disconnect(m_editor, nullptr, this, nullptr);
            m_editor = editor;
            if (editor)
                connect(editor, &QLineEdit::textChanged, this, &ChoiceName::update);
        }
    }

    void updateLater()
    {
        if (m_pending)
            return;
        m_pending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_pending = false;
                update();
            },
            Qt::QueuedConnection);
    }

    QComboBox* m_list;
    QPointer<QAbstractItemModel> m_model;
    QPointer<QLineEdit> m_editor;
    bool m_pending = false;
};

} // namespace

void nameByChoice(QComboBox* list)
{
    if (isNamedByChoice(list))
        return;
    new ChoiceName(list);
}

bool isNamedByChoice(const QComboBox* list)
{
    return list->findChild<QObject*>(QLatin1String(kWatcherName), Qt::FindDirectChildrenOnly) != nullptr;
}

void nameListsByChoice(QWidget* form)
{
    for (QLabel* caption : form->findChildren<QLabel*>())
        if (auto* list = qobject_cast<QComboBox*>(caption->buddy()))
            nameByChoice(list);
}

namespace
{

class AccessibleComboBox : public QAccessibleWidget
{
  public:
    explicit AccessibleComboBox(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        QString value = combo()->isEditable() && combo()->lineEdit() ? combo()->lineEdit()->text()
                                                                     : combo()->currentText();
        switch (t) {
        case QAccessible::Name:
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
        if (action == showMenuAction() || action == pressAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* comboBoxFactory(const QString& /*className*/, QObject* object)
{
    if (auto* combo = qobject_cast<QComboBox*>(object))
        return new AccessibleComboBox(combo);
    return nullptr;
}

} // namespace

void nameListsByCaption()
{
    static const bool installed = [] {
        QAccessible::installFactory(comboBoxFactory);
        return true;
    }();
    (void)installed;
}

} // namespace toolkit
