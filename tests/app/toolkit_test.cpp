// The form controls behave as the handlers expect.
#include "app/widgets/captionedtable.h"
#include "app/widgets/droplists.h"
#include "app/widgets/firstpaint.h"
#include "app/widgets/rowsmodel.h"
#include "app/widgets/spinedit.h"
#include "app/widgets/stringgrid.h"
#include "qtprint.h"
#include "request/requestmodel.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// The spy counts activated, the signal for choices made by the user. It must stay at 0 through all
// the calls, so loading a record cannot be mistaken for a choice.
TEST(ComboText, SelectsOnlyAnExactlyEqualItemAndRaisesNoClerkEvent)
{
    QComboBox combo;
    combo.addItems({QStringLiteral("Fam"), QStringLiteral("Menor"), QStringLiteral("Poder")});
    QSignalSpy clerk(&combo, &QComboBox::activated);
    toolkit::setComboText(&combo, QStringLiteral("Menor"));
    EXPECT_EQ(combo.currentIndex(), 1);
    toolkit::setComboText(&combo, QStringLiteral("menor")); // case matters
    // A text without an equal item clears the selection instead of leaving the previous "Menor" in
    // place.
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.currentText(), QString());
    // An item is selected first so that the empty text has something to clear; the index was
    // already -1 here.
    toolkit::setComboText(&combo, QStringLiteral("Poder"));
    toolkit::setComboText(&combo, QString());
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(clerk.count(), 0);
}

// Items go in unsorted and one at a time. Plain code order would put "ÁREA DE SALUD" and "otro
// pasaporte" after all the capitals; here they come first and fifth.
TEST(SortedCombo, SortsByWholeTextIgnoringCaseAndAccents)
{
    QComboBox combo;
    for (const char* text : {"Pasaporte cubano", "otro pasaporte", "Número de factura", "Carné de identidad",
                             "ÁREA DE SALUD", "BANCO"})
        toolkit::addSortedItem(&combo, QString::fromUtf8(text));
    QStringList shown;
    for (int i = 0; i < combo.count(); ++i)
        shown << combo.itemText(i);
    EXPECT_EQ(shown, (QStringList{
                         QString::fromUtf8("ÁREA DE SALUD"), "BANCO", QString::fromUtf8("Carné de identidad"),
                         QString::fromUtf8("Número de factura"), "otro pasaporte", "Pasaporte cubano"}));
    // QComboBox selects the first item added to an empty list, so the helper has to leave the box
    // without a selection.
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(SpinEdit, KeepsSetValuesInRangeAndTakesNoTyping)
{
    toolkit::SpinEdit spin(1, 1000);
    spin.setValue(0);
    EXPECT_EQ(spin.value(), 1);
    spin.setValue(1234);
    EXPECT_EQ(spin.value(), 1000);
    spin.setValue(5);
    // If typing were accepted, the 7 would change the 5. The Up key afterwards still gives 6,
    // which shows that the keys do reach the control.
    QTest::keyClicks(&spin, QStringLiteral("7"));
    EXPECT_EQ(spin.value(), 5);
    QTest::keyClick(&spin, Qt::Key_Up);
    EXPECT_EQ(spin.value(), 6);
}

TEST(StringGrid, RemovingTheCurrentRowSelectsTheRowBeforeItWhileThePersonsAreThere)
{
    request::RequestModel request;
    toolkit::StringGrid grid;
    grid.setModel(&request);
    EXPECT_EQ(grid.row(), -1) << "no row is current at first";
    QList<int> selected;
    QStringList loaded;
    // The handler reads the model while the signal is being raised, so it fails if the grid
    // reports the new row only after the persons are gone.
    QObject::connect(&grid, &toolkit::StringGrid::selectCell, [&](int, int row) {
        selected << row;
        // The handler sees the rows still in place, and the person who is in the row.
        EXPECT_GT(request.rowCount(), row);
        loaded << request.index(row, request::kNombreColumn).data().toString();
    });
    for (int n = 1; n <= 5; ++n) {
        request::TDatos person;
        person.Nombre = QStringLiteral("Persona %1").arg(n);
        person.Identificador = QString::number(n);
        request.append(person);
    }
    EXPECT_EQ(grid.row(), -1) << "adding persons makes none current";
    grid.selectRow(4);
    // Removes three rows from index 2, that is Persona 3 to 5, among them the current row 4. The
    // row before the gap, index 1 with Persona 2, becomes current.
    request.remove(2, 3);
    EXPECT_EQ(selected, (QList<int>{4, 1}));
    EXPECT_EQ(loaded, (QStringList{"Persona 5", "Persona 2"}));
    EXPECT_EQ(grid.row(), 1);
    // The current row goes here too, but no row is left to take its place, so the row becomes -1
    // and selectCell is not raised.
    request.clear();
    EXPECT_EQ(grid.row(), -1);
    EXPECT_EQ(selected.size(), 2) << "an emptied grid loads nobody";
    // The titles are the grid's header, never a row.
    request::TDatos again;
    again.Identificador = QStringLiteral("1");
    request.append(again);
    grid.selectRow(0);
    EXPECT_EQ(selected.last(), 0);
    EXPECT_FALSE(grid.horizontalHeader()->isHidden());
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Número"));
    EXPECT_EQ(grid.model()->rowCount(), 1);
}

TEST(AfterFirstPaint, RunsItsStepsOnceInOrderAfterTheFirstPicture)
{
    QWidget widget;
    widget.resize(120, 80);
    QStringList ran;
    toolkit::afterFirstPaint(&widget, [&] { ran << QStringLiteral("uno"); });
    toolkit::afterFirstPaint(&widget, [&] { ran << QStringLiteral("dos"); });
    // The widget is still hidden, so running the event loop must not be enough to start the steps.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.isEmpty()) << "nothing before the widget is painted";
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    // The steps may run a little after the paint itself, so the test waits for both instead of
    // checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("uno"), QStringLiteral("dos")}));
    widget.repaint();
    // The short wait gives a wrongly repeated step time to run before the count is checked.
    QTest::qWait(20);
    EXPECT_EQ(ran.size(), 2) << "a later picture runs nothing again";
    // A step given once the widget is on screen waits for its next picture.
    toolkit::afterFirstPaint(&widget, [&] { ran << QStringLiteral("tres"); });
    widget.update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 3; }));
}

// A list window's table under its caption: the caption's Alt letter takes the keyboard to it, a
// screen reader names it by its caption, typed letters leave the current row alone and Tab leaves
// the table for the next control.
TEST(CaptionedTable, ReachedByItsCaptionNamedByItAndMovedOnlyByArrows)
{
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* rows = new toolkit::CaptionedTable(QStringLiteral("&Filas leídas:"), QStringLiteral("Filas"),
                                             {QStringLiteral("Fila"), QStringLiteral("Nombre")}, &window);
    // Qt's default Tab order follows the order of creation, so this field must be created after
    // the table for the last check to hold.
    auto* after = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    layout->addWidget(rows);
    layout->addWidget(after);
    rows->model()->setRows({{"1", "Ana"}, {"2", "Berta"}, {"3", "Bruno"}});
    window.show();
    window.activateWindow();
    // Focus changes and Alt shortcuts work only in an active window, so the test stops here if
    // activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    EXPECT_EQ(window.findChild<QTableView*>(QStringLiteral("Filas")), rows->table());
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("EtiquetaFilas")), rows->caption());
    // The spoken name is the caption without its "&" mark and its final colon.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(rows->table())->text(QAccessible::Name),
              QStringLiteral("Filas leídas"));

    field->setFocus();
    QTest::keyClick(field, Qt::Key_F, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), rows->table());
    QTest::keyClick(rows->table(), Qt::Key_Down);
    // The row reached is recorded rather than assumed; the checks below need only that one more
    // row lies under it.
    const int current = rows->table()->currentIndex().row();
    // Qt's item views normally jump to an entry that starts with the typed text, here the row of
    // Bruno, numbered 3.
    QTest::keyClicks(rows->table(), QStringLiteral("3"));
    EXPECT_EQ(rows->table()->currentIndex().row(), current);
    QTest::keyClick(rows->table(), Qt::Key_Down);
    EXPECT_EQ(rows->table()->currentIndex().row(), current + 1);
    // By default Tab moves a QTableView to its next cell; here it must leave the table.
    QTest::keyClick(rows->table(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
}
