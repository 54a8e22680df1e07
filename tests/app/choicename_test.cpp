// Drop-down lists as a screen reader reads them: named by the item chosen, whoever chose it and
// however, with each new name announced, and captioned by the label beside them.
#include "app/choicename.h"
#include "app/toolkit.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace
{

// The names announced for each object, as the accessibility bus would be told them.
struct Announced {
    QObject* object;
    QString name;
};
std::vector<Announced> g_announced;

void recordUpdate(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::NameChanged)
        return;
    QAccessibleInterface* access = event->accessibleInterface();
    g_announced.push_back({event->object(), access ? access->text(QAccessible::Name) : QString()});
}

QString accessibleName(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// The caption a screen reader reads for `widget`: the name of the label it is labelled by.
QString caption(QWidget* widget)
{
    const auto labels = QAccessible::queryAccessibleInterface(widget)->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

class ChoiceNameTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        toolkit::nameListsByCaption();
        m_previousHandler = QAccessible::installUpdateHandler(recordUpdate);
        QAccessible::setActive(true);
        g_announced.clear();

        auto* layout = new QVBoxLayout(&form);
        auto* typeCaption = new QLabel(QStringLiteral("Tipo de identificador"), &form);
        types = new QComboBox(&form);
        types->addItems({QStringLiteral("Carné de identidad"), "Otro pasaporte", "Pasaporte cubano"});
        types->setCurrentIndex(-1);
        typeCaption->setBuddy(types);
        auto* placeCaption = new QLabel(QStringLiteral("&Lugar:"), &form);
        place = new QComboBox(&form);
        place->setEditable(true);
        place->addItems({"Habana", "Matanzas"});
        placeCaption->setBuddy(place);
        // A list with no caption label keeps the name it was given.
        unlabelled = new QComboBox(&form);
        unlabelled->addItems({"50%", "100%"});
        unlabelled->setAccessibleName(QStringLiteral("Ampliación"));
        for (QWidget* w :
             std::initializer_list<QWidget*>{typeCaption, types, placeCaption, place, unlabelled})
            layout->addWidget(w);
        toolkit::nameListsByChoice(&form);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        types->setFocus();
    }

    void TearDown() override
    {
        QAccessible::setActive(false);
        QAccessible::installUpdateHandler(m_previousHandler);
    }

    // The last name announced for `list` since the last look, if any was.
    static std::optional<QString> lastAnnounced(QComboBox* list)
    {
        QCoreApplication::processEvents(); // the repaint that follows a change
        std::optional<QString> last;
        for (const Announced& a : g_announced)
            if (a.object == list)
                last = a.name;
        g_announced.clear();
        return last;
    }

    QWidget form;
    QComboBox* types = nullptr;
    QComboBox* place = nullptr;
    QComboBox* unlabelled = nullptr;
    QAccessible::UpdateHandler m_previousHandler = nullptr;
};

TEST_F(ChoiceNameTest, TheNameFollowsEveryChoiceAndIsAnnounced)
{
    struct Step {
        const char* what;
        std::function<void(ChoiceNameTest&)> act;
        QString name;
    };
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        return [k, m](ChoiceNameTest& t) { QTest::keyClick(t.types, k, m); };
    };
    const std::vector<Step> steps = {
        {"a letter typed on the closed list", key(Qt::Key_O), "Otro pasaporte"},
        {"Down on the closed list", key(Qt::Key_Down), "Pasaporte cubano"},
        {"a choice in the opened list, closed with Enter",
         [](ChoiceNameTest& t) {
             QTest::keyClick(t.types, Qt::Key_Down, Qt::AltModifier);
             ASSERT_TRUE(t.types->view()->isVisible());
             QTest::keyClick(t.types->view(), Qt::Key_Up);
             QTest::keyClick(t.types->view(), Qt::Key_Up);
             QTest::keyClick(t.types->view(), Qt::Key_Return);
             ASSERT_FALSE(t.types->view()->isVisible());
         },
         QStringLiteral("Carné de identidad")},
        {"the program, the list's signals blocked",
         [](ChoiceNameTest& t) { toolkit::setComboText(t.types, QStringLiteral("Pasaporte cubano")); },
         "Pasaporte cubano"},
        {"the program choosing nothing, signals blocked",
         [](ChoiceNameTest& t) { toolkit::setComboText(t.types, QString()); }, ""},
        {"an item put in sorted order, nothing chosen",
         [](ChoiceNameTest& t) { toolkit::addSortedItem(t.types, QStringLiteral("Número de factura")); }, ""},
        {"a letter again", key(Qt::Key_N), QStringLiteral("Número de factura")},
        {"the chosen item renamed",
         [](ChoiceNameTest& t) { t.types->setItemText(t.types->currentIndex(), QStringLiteral("Factura")); },
         "Factura"},
        {"the items replaced with the signals blocked",
         [](ChoiceNameTest& t) {
             const QSignalBlocker blocker(t.types);
             t.types->clear();
             t.types->addItems({"Pasaporte", "Carnet"});
             t.types->setCurrentIndex(1);
         },
         "Carnet"},
        {"a model of its own",
         [](ChoiceNameTest& t) {
             t.types->setModel(new QStringListModel({"Uno", "Dos"}, t.types));
         },
         "Uno"},
        {"a row of that model renamed",
         [](ChoiceNameTest& t) {
             auto* model = static_cast<QStringListModel*>(t.types->model());
             model->setData(model->index(0), QStringLiteral("Primero"));
         },
         "Primero"},
        {"the model emptied",
         [](ChoiceNameTest& t) { static_cast<QStringListModel*>(t.types->model())->setStringList({}); }, ""},
    };
    ASSERT_EQ(accessibleName(types), QString());
    QString before;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(*this);
        EXPECT_EQ(types->currentText(), step.name);
        EXPECT_EQ(accessibleName(types), step.name);
        // Each new name is announced, and only a new one.
        const std::optional<QString> announced = lastAnnounced(types);
        if (step.name != before)
            EXPECT_EQ(announced, step.name);
        else
            EXPECT_EQ(announced, std::nullopt);
        before = step.name;
        // The caption comes from the label.
        EXPECT_EQ(caption(types), QStringLiteral("Tipo de identificador"));
    }
}

TEST_F(ChoiceNameTest, AListThatTakesTypingIsNamedByItsText)
{
    EXPECT_EQ(accessibleName(place), "Habana");
    place->setFocus();
    place->lineEdit()->selectAll();
    QTest::keyClicks(place, "Ma");
    EXPECT_EQ(accessibleName(place), "Ma");
    EXPECT_EQ(lastAnnounced(place), "Ma");
    QTest::keyClick(place, Qt::Key_Down);
    EXPECT_EQ(accessibleName(place), "Matanzas");
    // Set by the program with the list's signals blocked.
    {
        const QSignalBlocker blocker(place);
        place->setEditText(QStringLiteral("Pinar"));
    }
    EXPECT_EQ(lastAnnounced(place), "Pinar");
    EXPECT_EQ(accessibleName(place), "Pinar");
    // The label's mnemonic is not part of the caption.
    EXPECT_EQ(caption(place), QStringLiteral("Lugar:"));
}

TEST_F(ChoiceNameTest, AListWithoutCaptionLabelKeepsItsName)
{
    QTest::keyClick(unlabelled, Qt::Key_Down);
    EXPECT_EQ(unlabelled->currentText(), "100%");
    EXPECT_EQ(accessibleName(unlabelled), QStringLiteral("Ampliación"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(unlabelled)->text(QAccessible::Value), "100%");
    EXPECT_EQ(lastAnnounced(unlabelled), std::nullopt);
}

} // namespace
