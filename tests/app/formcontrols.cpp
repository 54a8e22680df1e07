// The main window's controls found by their names; the grid read through its model.
#include "formcontrols.h"

#include "request/requestmodel.h"

#include <gtest/gtest.h>

namespace
{

// Finds a descendant at any depth by its exact object name and by class, so a control of that name
// but of another class counts as missing.
template <class T> T* named(QObject& window, const char* name)
{
    T* found = window.findChild<T*>(QString::fromLatin1(name));
    // EXPECT rather than ASSERT, since a gtest ASSERT can only return from a void function: the
    // failure is recorded, the null pointer is still returned, and a test that then uses the
    // control dereferences null.
    EXPECT_NE(found, nullptr) << "no control named " << name;
    return found;
}

} // namespace

// The pointers are looked up once and not owned. After the window is replaced they dangle, so a
// new FormControls must be built from the new window. Each string must match the object name
// exactly, as the compiler cannot check it.
FormControls::FormControls(QMainWindow& w)
    : window(&w), ComboBox1(named<QComboBox>(w, "ComboBox1")), ComboBox2(named<QComboBox>(w, "ComboBox2")),
      ComboBox3(named<QComboBox>(w, "ComboBox3")), ComboBox4(named<QComboBox>(w, "ComboBox4")),
      cbtipopaquete(named<QCheckBox>(w, "cbtipopaquete")), CheckBox1(named<QCheckBox>(w, "CheckBox1")),
      LabeledEdit1(named<toolkit::FilteredLineEdit>(w, "LabeledEdit1")),
      LabeledEdit2(named<toolkit::FilteredLineEdit>(w, "LabeledEdit2")),
      LabeledEdit3(named<toolkit::FilteredLineEdit>(w, "LabeledEdit3")),
      LabeledEdit4(named<toolkit::FilteredLineEdit>(w, "LabeledEdit4")),
      LabeledEdit5(named<toolkit::FilteredLineEdit>(w, "LabeledEdit5")),
      LabeledEdit6(named<toolkit::FilteredLineEdit>(w, "LabeledEdit6")),
      LabeledEdit7(named<toolkit::FilteredLineEdit>(w, "LabeledEdit7")),
      Edit1(named<toolkit::FilteredLineEdit>(w, "Edit1")),
      SpinEdit1(named<toolkit::SpinEdit>(w, "SpinEdit1")), ListBox1(named<QListWidget>(w, "ListBox1")),
      Ok1(named<QPushButton>(w, "Ok1")), Agregar1(named<QPushButton>(w, "Agregar1")),
      Modificar1(named<QPushButton>(w, "Modificar1")), Image1(named<QLabel>(w, "Image1")),
      StringGrid1(named<toolkit::StringGrid>(w, "StringGrid1")), Abrir1(named<QAction>(w, "Abrir1")),
      Salvar1(named<QAction>(w, "Salvar1")), Imprimir1(named<QAction>(w, "Imprimir1")),
      Documentacin1(named<QMenu>(w, "Documentacin1")), Ayuda1(named<QAction>(w, "Ayuda1")),
      Sobre1(named<QAction>(w, "Sobre1")), Registro1(named<QMenu>(w, "Registro1")),
      BuscarPersona1(named<QAction>(w, "BuscarPersona1")), PaquetesAnio1(named<QAction>(w, "PaquetesAnio1")),
      IncorporarCarpeta1(named<QAction>(w, "IncorporarCarpeta1")),
      ImportarPersonas1(named<QAction>(w, "ImportarPersonas1")), PopupMenu1(named<QMenu>(w, "PopupMenu1")),
      Eliminar1(named<QAction>(w, "Eliminar1")), PegarPersonas1(named<QAction>(w, "PegarPersonas1")),
      PopupMenu2(named<QMenu>(w, "PopupMenu2")), Eliminar2(named<QAction>(w, "Eliminar2")),
      NuevaSolicitud1(named<QAction>(w, "NuevaSolicitud1")),
      CarpetaSolicitudes1(named<QAction>(w, "CarpetaSolicitudes1")), Estado1(named<QLabel>(w, "Estado1")),
      ImprimirGuardada1(named<QPushButton>(w, "ImprimirGuardada1"))
{
}

bool FormControls::waitNoticeShown() const
{
    const QList<TForm2*> notices = window->findChildren<TForm2*>();
    EXPECT_LE(notices.size(), 1);
    // The empty check comes first because constFirst() must not be called on an empty list; before
    // the notice is made, the answer is false.
    return !notices.isEmpty() && notices.constFirst()->isVisible();
}

int FormControls::personCount() const
{
    return StringGrid1->model()->rowCount();
}

int FormControls::currentRow() const
{
    const QModelIndex current = StringGrid1->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Takes the column first, while the model's index() takes the row first; both are int, so swapped
// arguments still compile. An invalid index reads as an empty string, not as a failure.
QString FormControls::cell(int column, int row) const
{
    return StringGrid1->model()->index(row, column).data().toString();
}

// An empty cell keeps its place between the bars: a person without second surname reads
// "2|Luis|Soto||90021554321|1AB,1CD|2". A bar inside a cell is not escaped.
QStringList FormControls::gridRows() const
{
    QStringList rows;
    for (int r = 0; r < personCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < request::kGridColumns; ++c)
            cells << cell(c, r);
        rows << cells.join(u'|');
    }
    return rows;
}

// Static, so it reads a list in any window, and the current choice is left as it was.
QStringList FormControls::items(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}
