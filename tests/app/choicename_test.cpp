// Drop-down lists as a screen reader reads them: named by the item chosen, whoever chose it and
// however, and captioned by the label beside them. (That each new name reaches the accessibility
// bus is checked over the bus itself, in tests/desktop: the toolkit sends nothing headless.)
#include "app/widgets/choicename.h"
#include "app/widgets/droplists.h"

#include <QAbstractItemView>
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
#include <vector>

namespace
{

// The name the accessible interface gives.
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

    // The name the list keeps, which is announced whenever it changes; the change of a list
    // whose signals were blocked is seen at its repaint.
    static QString keptName(QComboBox* list)
    {
        QCoreApplication::processEvents();
        return list->accessibleName();
    }

    QWidget form;
    QComboBox* types = nullptr;
    QComboBox* place = nullptr;
    QComboBox* unlabelled = nullptr;
};

TEST_F(ChoiceNameTest, TheNameFollowsEveryChoice)
{
    struct Step {
        const char* what;
        std::function<void(QComboBox*)> act;
        QString name;
    };
    const auto key = [](Qt::Key k) {
        return [k](QComboBox* list) {
            // A letter typed on its own, not the next of a word being searched.
            QTest::qWait(QApplication::keyboardInputInterval() + 50);
            QTest::keyClick(list, k);
        };
    };
    const std::vector<Step> steps = {
        {"a letter typed on the closed list", key(Qt::Key_O), "Otro pasaporte"},
        {"Down on the closed list", key(Qt::Key_Down), "Pasaporte cubano"},
        {"a choice in the opened list, closed with Enter",
         [](QComboBox* list) {
             QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
             ASSERT_TRUE(list->view()->isVisible());
             QTest::keyClick(list->view(), Qt::Key_Up);
             QTest::keyClick(list->view(), Qt::Key_Up);
             QTest::keyClick(list->view(), Qt::Key_Return);
             ASSERT_FALSE(list->view()->isVisible());
         },
         QStringLiteral("Carné de identidad")},
        {"the program, the list's signals blocked",
         [](QComboBox* list) { toolkit::setComboText(list, QStringLiteral("Pasaporte cubano")); },
         "Pasaporte cubano"},
        {"the program choosing nothing, signals blocked",
         [](QComboBox* list) { toolkit::setComboText(list, QString()); }, ""},
        {"an item put in sorted order, nothing chosen",
         [](QComboBox* list) { toolkit::addSortedItem(list, QStringLiteral("Número de factura")); }, ""},
        {"a letter again", key(Qt::Key_N), QStringLiteral("Número de factura")},
        {"the chosen item renamed",
         [](QComboBox* list) { list->setItemText(list->currentIndex(), QStringLiteral("Factura")); },
         "Factura"},
        {"the items replaced with the signals blocked",
         [](QComboBox* list) {
             const QSignalBlocker blocker(list);
             list->clear();
             list->addItems({"Pasaporte", "Carnet"});
             list->setCurrentIndex(1);
         },
         "Carnet"},
        {"a model of its own",
         [](QComboBox* list) {
             list->setModel(new QStringListModel({"Uno", "Dos"}, list));
         },
         "Uno"},
        {"a row of that model renamed",
         [](QComboBox* list) {
             auto* model = static_cast<QStringListModel*>(list->model());
             model->setData(model->index(0), QStringLiteral("Primero"));
         },
         "Primero"},
        {"the model emptied",
         [](QComboBox* list) { static_cast<QStringListModel*>(list->model())->setStringList({}); }, ""},
    };
    ASSERT_EQ(accessibleName(types), QString());
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(types);
        EXPECT_EQ(types->currentText(), step.name);
        EXPECT_EQ(accessibleName(types), step.name);
        EXPECT_EQ(keptName(types), step.name);
        // The caption comes from the label.
        EXPECT_EQ(caption(types), QStringLiteral("Tipo de identificador"));
    }
}

TEST_F(ChoiceNameTest, AListThatTakesTypingIsNamedByItsText)
{
    EXPECT_EQ(accessibleName(place), "Habana");
    place->setFocus();
    place->lineEdit()->selectAll();
    QTest::keyClicks(place, "Pi");
    EXPECT_EQ(accessibleName(place), "Pi");
    EXPECT_EQ(keptName(place), "Pi");
    QTest::keyClick(place, Qt::Key_Down);
    EXPECT_EQ(accessibleName(place), "Matanzas");
    // Set by the program with the list's signals blocked.
    {
        const QSignalBlocker blocker(place);
        place->setEditText(QStringLiteral("Pinar"));
    }
    EXPECT_EQ(keptName(place), "Pinar");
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
    EXPECT_EQ(keptName(unlabelled), QStringLiteral("Ampliación"));
}

} // namespace
