// The main window's request-entry handlers: the document list, the person editors and the
// commands that add, correct, load and delete rows of the request.
#include "app/mainwindow/mainwindow.h"

#include "app/dialogs/prompts.h"
#include "app/widgets/droplists.h"
#include "app/widgets/filteredlineedit.h"
#include "app/widgets/spinedit.h"
#include "app/widgets/stringgrid.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

using request::TDatos;

// Moves a person between the editors, the document list and the grid of the request. What the
// clerk typed is gathered by readEditors and handed to m_entry; a refusal leaves the text in place
// and focusField goes to the fault, while success ends in Limpiar. Selecting a row runs the other
// way and fills the editors from the stored person. Ok1 and Agregar1 carry state through their
// enabled flag: one goes off when the document list is closed, the other when the request is full,
// so commands that make room must turn them on again.
void TForm1::Ok1Click()
{
    const request::DocumentAddition added =
        request::addDocument(documentItems(), ComboBox1->currentText(), SpinEdit1->value(),
                             CheckBox1->isChecked(), m_catalogs.documents);
    // A message means the document was refused: the list on screen stays as it was.
    if (!added.message.isEmpty()) {
        m_prompts.inform(added.message);
        return;
    }
    ListBox1->clear();
    ListBox1->addItems(added.items);
    if (added.closesList)
        Ok1->setEnabled(false);
}

void TForm1::Eliminar2Click()
{
    // Two parallel lists, entry i of one belonging to entry i of the other. The removal is worked
    // out on these copies, and the widget is then refilled whole.
    QStringList items;
    QVector<bool> selected;
    for (int i = 0; i < ListBox1->count(); ++i) {
        items << ListBox1->item(i)->text();
        selected << ListBox1->item(i)->isSelected();
    }
    const request::DocumentEditors editors = request::documentEditorsAfterRemoval(
        request::removeSelectedItems(items, selected), m_catalogs.documents, cbtipopaquete->isChecked());
    ListBox1->clear();
    ListBox1->addItems(editors.items);
    // The count and the chooser follow what is left in the list. Without a chooser text ComboBox1
    // keeps what it shows.
    SpinEdit1->setValue(editors.spinValue);
    if (editors.chooserText)
        toolkit::setComboText(ComboBox1, *editors.chooserText);
    Ok1->setEnabled(true);
}

// Hands back the key when it is accepted, and a null QChar in its place when it is refused, after
// telling the clerk why.
QChar TForm1::LabeledEdit1KeyPress(QChar key)
{
    // A relation stands in the way of a folio just while one is chosen and its combo is enabled.
    // An index of -1 means that none is chosen.
    const bool relationLocked = ComboBox4->currentIndex() >= 0 && ComboBox4->isEnabled();
    const QString refusal = request::folioKeyRefusal(key, relationLocked);
    if (refusal.isEmpty())
        return key;
    m_prompts.inform(refusal);
    return QChar();
}

// "Nombre", "Primer Apellido" and "Segundo Apellido".
QChar TForm1::NameKeyPress(QChar key)
{
    const QString refusal = request::nameKeyRefusal(key);
    if (refusal.isEmpty())
        return key;
    m_prompts.inform(refusal);
    return QChar();
}

void TForm1::CheckBox1Click()
{
    // The combo is disabled but not emptied, so a relation may still show in it. That is why the
    // folio's key check looks at isEnabled as well as at the index.
    ComboBox4->setEnabled(!CheckBox1->isChecked());
}

void TForm1::LabeledEdit1Edited(const QString& text)
{
    // "Comparece" follows the folio as it is typed; the clerk may still change it afterwards.
    CheckBox1->setChecked(request::compareceForTypedFolio(text));
}

QStringList TForm1::documentItems() const
{
    QStringList items;
    for (int i = 0; i < ListBox1->count(); ++i)
        items << ListBox1->item(i)->text();
    return items;
}

// Copies the editors as they stand, with no check or trimming. Folio and relation both go along,
// although a stored person has the single field Numero for the two.
request::PersonEditors TForm1::readEditors() const
{
    request::PersonEditors editors;
    editors.folio = LabeledEdit1->text();
    editors.comparece = CheckBox1->isChecked();
    editors.relation = ComboBox4->currentText();
    editors.nombre = LabeledEdit2->text();
    editors.primerApellido = LabeledEdit3->text();
    editors.segundoApellido = LabeledEdit4->text();
    editors.identificador = LabeledEdit5->text();
    editors.tipo = ComboBox2->currentText();
    editors.documentItems = documentItems();
    editors.observaciones = Edit1->text();
    return editors;
}

void TForm1::readyForNextPerson()
{
    // The typing of the next person starts at the folio.
    LabeledEdit1->setFocus(Qt::OtherFocusReason);
}

void TForm1::focusField(request::PersonField field)
{
    using request::PersonField;
    QWidget* editor = nullptr;
    switch (field) {
    case PersonField::None:
        return;
    case PersonField::Folio:
        editor = LabeledEdit1;
        break;
    case PersonField::Comparece:
        editor = CheckBox1;
        break;
    case PersonField::Nombre:
        editor = LabeledEdit2;
        break;
    case PersonField::PrimerApellido:
        editor = LabeledEdit3;
        break;
    case PersonField::SegundoApellido:
        editor = LabeledEdit4;
        break;
    case PersonField::Identificador:
        editor = LabeledEdit5;
        break;
    case PersonField::TipoIdentif:
        editor = ComboBox2;
        break;
    case PersonField::Documentos:
        editor = ComboBox1;
        break;
    case PersonField::Observaciones:
        editor = Edit1;
        break;
    }
    // Still null if the field matched none of the cases.
    if (!editor)
        return;
    editor->setFocus(Qt::OtherFocusReason);
    // The cast gives null for the check box and the combos. In a line edit the whole text is
    // selected, so that the next key replaces it.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
}

void TForm1::Agregar1Click()
{
    // The editors are read, not emptied, here: a refused person stays typed for the clerk to
    // correct.
    const desk::RequestEntry::Outcome outcome = m_entry->add(readEditors());
    if (!outcome.done) {
        focusField(outcome.fault);
        return;
    }
    Limpiar();
    // The new row is shown, though the grid has room for only a few rows.
    StringGrid1->showRow(Solicitud->CantFilas() - 1);
    if (Solicitud->full())
        Agregar1->setEnabled(false);
    readyForNextPerson();
}

void TForm1::Modificar1Click()
{
    // Read once, so that the row replaced is also the one brought into view.
    const int row = currentRow();
    const desk::RequestEntry::Outcome outcome = m_entry->replace(row, readEditors());
    if (!outcome.done) {
        focusField(outcome.fault);
        return;
    }
    Limpiar();
    StringGrid1->showRow(row);
    readyForNextPerson();
}

void TForm1::Eliminar1Click()
{
    int top = 0;
    int bottom = 0;
    StringGrid1->selectionRows(&top, &bottom);
    // Taken before the removal, while it still refers to the rows the clerk sees.
    const int current = currentRow();
    // No value means that nothing was done, and the editors keep their text. Otherwise the
    // selection is put back, cut to the last row left: with rows 0 to 4 and 3 to 4 removed, three
    // rows remain and top, bottom and current all become 2.
    const std::optional<int> removed = m_entry->remove(top, bottom, current);
    if (!removed)
        return;
    // The current row and the selection stay where they were, as far as rows are left: the
    // persons below the removed ones have moved up into them.
    if (*removed > 0 && current >= 0 && Solicitud->CantFilas() > 0)
        StringGrid1->selectRows(std::min(top, Solicitud->CantFilas() - 1),
                                std::min(bottom, Solicitud->CantFilas() - 1),
                                std::min(current, Solicitud->CantFilas() - 1));
    Agregar1->setEnabled(true);
    // Comes after selectRows, so that a person put in the editors by the new selection does not
    // stay there.
    Limpiar();
}

void TForm1::Deshacer1Click()
{
    const std::optional<desk::RequestEntry::Undone> undone = m_entry->undo();
    if (!undone)
        return;
    // Undoing may give rows back or take them away, so the button is set from the request as it
    // now stands.
    Agregar1->setEnabled(!Solicitud->full());
    // The rows given back are shown selected, the first current, as a click would leave them.
    if (undone->first >= 0 && undone->first < Solicitud->CantFilas()) {
        const int last = std::min(undone->last, Solicitud->CantFilas() - 1);
        StringGrid1->selectRows(undone->first, last, undone->first);
        StringGrid1->showRow(undone->first);
    }
}

int TForm1::currentRow() const
{
    return StringGrid1->row();
}

void TForm1::StringGrid1SelectCell(int /*column*/, int row)
{
    // A row that holds no person leaves the editors as they are.
    if (row < 0 || row >= Solicitud->CantFilas())
        return;
    const TDatos& datos = Solicitud->person(row);
    CheckBox1->setChecked(datos.Comparece);
    if (datos.Comparece)
        ComboBox4->setEnabled(false);
    // Numero holds either a folio or a relation. The editor of the other one is emptied, or
    // readEditors would combine this person's value with one left from the row before.
    if (request::isFolioNumber(datos.Numero)) {
        LabeledEdit1->setText(datos.Numero);
        toolkit::setComboText(ComboBox4, QString());
    } else {
        toolkit::setComboText(ComboBox4, datos.Numero);
        LabeledEdit1->setText(QString());
    }
    toolkit::setComboText(ComboBox2, datos.TipoIdentif);
    LabeledEdit5->setText(datos.Identificador);
    LabeledEdit2->setText(datos.Nombre);
    LabeledEdit3->setText(datos.PrimerApellido);
    LabeledEdit4->setText(datos.SegundoApellido);
    Edit1->clear();
    Edit1->setText(datos.Observaciones);

    // The stored documents are turned back into list lines, count and chooser text, by the catalog
    // and the category ticked now.
    const request::DocumentEditors editors =
        request::documentEditorsForRecord(datos.Documentos, m_catalogs.documents, cbtipopaquete->isChecked());
    SpinEdit1->setValue(editors.spinValue);
    ListBox1->clear();
    ListBox1->addItems(editors.items);
    if (editors.chooserText)
        toolkit::setComboText(ComboBox1, *editors.chooserText);
}

// Empties the person editors only. The rows, the organisation and the two names of the request are
// left to the caller, as in saveRequest.
void TForm1::Limpiar()
{
    // Emptied by setting, which an editor cannot undo: Ctrl+Z there undoes the last command.
    for (toolkit::FilteredLineEdit* edit :
         {LabeledEdit1, LabeledEdit2, LabeledEdit3, LabeledEdit4, LabeledEdit5})
        edit->setText(QString());
    ListBox1->clear();
    SpinEdit1->setValue(1);
    toolkit::setComboText(ComboBox1, QString());
    toolkit::setComboText(ComboBox2, QString());
    toolkit::setComboText(ComboBox4, QString());
    CheckBox1->setChecked(false);
    // The emptied list holds no entry that could keep it closed.
    Ok1->setEnabled(true);
    Edit1->setText(QString());
}

void TForm1::cbtipopaqueteClick()
{
    LLenarComboDocumentos();
    // The persons go together with the document list when the category changes. setRequest changes
    // the same box with its signals blocked and does its own emptying.
    Solicitud->clear();
    ListBox1->clear();
    // With the list emptied, "Sin Documentos" no longer stands in the way of "Añadir".
    Ok1->setEnabled(true);
    Agregar1->setEnabled(true);
}
