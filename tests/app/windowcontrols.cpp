// The other windows' controls found by their names.
#include "windowcontrols.h"

#include "register/registerrows.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QDir>
#include <QFrame>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

// Binds the controls of several windows to plain pointers by object name, so a test can drive a
// window without reaching into its members. The constructors share one lookup through all
// descendants, which records a test failure when no child has that name and type and then still
// returns null. The pointers are borrowed: they hold only while the window lives. Two free
// functions judge a window or table as a user meets it, one by its accessible names, the other by
// what the viewport shows.
template <class T> T* named(const QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    // EXPECT rather than ASSERT, since a fatal assertion can only stand in a function returning
    // void.
    EXPECT_NE(found, nullptr) << "no control named " << name << " in " << window.objectName().toStdString();
    return found;
}

} // namespace

PackageDialogControls::PackageDialogControls(QWidget& dialog)
    : Label1(named<QLabel>(dialog, "Label1")), SpinEdit1(named<toolkit::SpinEdit>(dialog, "SpinEdit1")),
      Agregar1(named<QPushButton>(dialog, "Agregar1")), Modificar1(named<QPushButton>(dialog, "Modificar1"))
{
}

ImportPreviewControls::ImportPreviewControls(const QWidget& preview)
    : window(&preview), summary(named<QLabel>(preview, "Resumen")),
      sheetBox(named<QComboBox>(preview, "Hoja")), headerRowBox(named<QSpinBox>(preview, "FilaDeTitulos")),
      rowsTable(named<QTableView>(preview, "Filas")), addButton(named<QPushButton>(preview, "Agregar")),
      saveButton(named<QPushButton>(preview, "GuardarRestantes")),
      cancelButton(named<QPushButton>(preview, "Cancelar"))
{
}

QComboBox* ImportPreviewControls::columnBox(import::Field field) const
{
    // The name ends in the enumerator's number: the field of value 3 is sought as "Columna3", so
    // renumbering import::Field changes which list is found.
    const QByteArray name = "Columna" + QByteArray::number(static_cast<int>(field));
    return named<QComboBox>(*window, name.constData());
}

QString ImportPreviewControls::cell(int row, int column) const
{
    // Read from the model, so the cell need not be scrolled into view.
    return rowsTable->model()->index(row, column).data().toString();
}

PersonSearchControls::PersonSearchControls(const QWidget& window)
    : searchField(named<QLineEdit>(window, "Buscar")), results(named<QTableView>(window, "Resultados")),
      status(named<QLabel>(window, "Estado")), openButton(named<QPushButton>(window, "Abrir")),
      removeButton(named<QPushButton>(window, "Quitar"))
{
}

QStringList PersonSearchControls::files() const
{
    QStringList list;
    const QAbstractItemModel* model = results->model();
    // Separators are turned to "/" so that paths compare alike on every platform.
    for (int row = 0; row < model->rowCount(); ++row)
        list << QDir::fromNativeSeparators(
            model->index(row, registry::kPersonHitFileColumn).data().toString());
    return list;
}

PackagesControls::PackagesControls(const QWidget& window)
    : yearBox(named<QSpinBox>(window, "Anio")), table(named<QTableView>(window, "Paquetes")),
      status(named<QLabel>(window, "Estado")), exportButton(named<QPushButton>(window, "Exportar")),
      removeButton(named<QPushButton>(window, "Quitar"))
{
}

ImportSummaryControls::ImportSummaryControls(const QWidget& window)
    : heading(named<QLabel>(window, "Resumen")), addedList(named<QListWidget>(window, "Agregadas")),
      alreadyThereList(named<QListWidget>(window, "Ya estaban en el registro")),
      notRequestsList(named<QListWidget>(window, "No son solicitudes"))
{
}

QStringList unnamedControls(const QWidget& window)
{
    static const QList<QAccessible::Role> controlRoles = {
        QAccessible::PushButton, QAccessible::CheckBox,     QAccessible::RadioButton,
        QAccessible::ComboBox,   QAccessible::EditableText, QAccessible::SpinBox,
        QAccessible::Table,      QAccessible::List,         QAccessible::ProgressBar,
        QAccessible::Slider,     QAccessible::ButtonMenu,   QAccessible::ButtonDropDown};
    QStringList unnamed;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        // Asks whether the control would show if the window did, so the window itself may still be
        // hidden.
        if (!control->isVisibleTo(&window))
            continue;
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(control);
        if (!access)
            continue;
        // A plain frame drawn around other controls groups them: it is read too.
        const bool framedGroup = control->metaObject() == &QFrame::staticMetaObject &&
                                 static_cast<const QFrame*>(control)->frameShape() != QFrame::NoFrame;
        // The exact class test above keeps QFrame's subclasses, such as QLabel and the table
        // views, out of the framed groups; they count by role alone.
        if (!framedGroup && !controlRoles.contains(access->role()))
            continue;
        // A name of blanks is no name, but a label tied to the control is enough.
        if (!access->text(QAccessible::Name).trimmed().isEmpty() ||
            !access->relations(QAccessible::Label).isEmpty())
            continue;
        unnamed << QStringLiteral("%1 %2").arg(QString::fromLatin1(control->metaObject()->className()),
                                               control->objectName());
    }
    return unnamed;
}

bool columnInView(const QTableView& table, int column)
{
    // Measured from the viewport's left edge, so it is negative once the column is scrolled off to
    // the left. A column at 250 of width 60 needs a viewport of at least 310.
    const int left = table.columnViewportPosition(column);
    return !table.isColumnHidden(column) && left >= 0 && table.columnWidth(column) > 0 &&
           left + table.columnWidth(column) <= table.viewport()->width();
}
