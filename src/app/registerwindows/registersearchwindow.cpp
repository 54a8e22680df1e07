// The search window: a field, the count found, the table of persons, "Abrir" and "Cerrar".
#include "app/registerwindows/registersearchwindow.h"

#include "app/dialogs/prompts.h"
#include "app/registerwindows/registertable.h"
#include "app/widgets/captionedtable.h"
#include "app/widgets/rowsmodel.h"
#include "register/requestregister.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Searches the register for persons as the clerk types, and opens or removes the request of the
// one chosen. Each change of the field runs search, which replaces m_hits, the table's rows, the
// status text and the state of the open and remove buttons; a row number is an index into m_hits.
// eventFilter sends keys of the field and the table to the open and remove methods, and each way
// of opening ends in openRow. After a search the first row is current but not selected, and that
// difference decides what Enter in the field does.
bool isEnter(const QKeyEvent& key)
{
    // Enter on the keypad carries KeypadModifier, so only Alt, Control and Meta are ruled out;
    // Shift+Enter still counts.
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           !(key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
}

} // namespace

// The search at the end writes to the model, the status and the buttons, so it runs once they
// exist. With an empty text it shows the prompt without asking the register.
PersonSearchWindow::PersonSearchWindow(registry::RequestRegister& reg, Prompts& prompts, OpenWorkbook open,
                                       QWidget* parent)
    : QDialog(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_register(reg), m_prompts(prompts), m_open(std::move(open))
{
    setObjectName(QStringLiteral("BuscarPersona"));
    setWindowTitle(QStringLiteral("Buscar persona"));
    setModal(false);

    auto* caption = new QLabel(QStringLiteral("&Buscar:"), this);
    caption->setObjectName(QStringLiteral("EtiquetaBuscar"));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("Buscar"));
    m_field->setAccessibleName(QStringLiteral("Buscar"));
    m_field->setAccessibleDescription(
        QStringLiteral("Identificador o parte del nombre o de los apellidos; flecha abajo pasa a los "
                       "resultados"));
    m_field->setPlaceholderText(QStringLiteral("Identificador o parte del nombre o de los apellidos"));
    m_field->setClearButtonEnabled(true);
    // The field's clear button, which Qt makes, named as the clerk hears it.
    for (QToolButton* clear : m_field->findChildren<QToolButton*>())
        clear->setAccessibleName(QStringLiteral("Borrar la búsqueda"));
    caption->setBuddy(m_field);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Estado"));

    auto* rows = new toolkit::CaptionedTable(QStringLiteral("&Resultados:"), QStringLiteral("Resultados"),
                                             registry::personHitColumns(), this);
    m_model = rows->model();
    m_table = rows->table();

    m_openButton = new QPushButton(QStringLiteral("&Abrir"), this);
    m_openButton->setObjectName(QStringLiteral("Abrir"));
    m_openButton->setEnabled(false);
    m_removeButton = new QPushButton(QStringLiteral("&Quitar del registro"), this);
    m_removeButton->setObjectName(QStringLiteral("Quitar"));
    m_removeButton->setAccessibleDescription(QStringLiteral(
        "Quita del registro la solicitud de la persona elegida; el archivo no se borra (tecla Supr en los "
        "resultados)"));
    m_removeButton->setEnabled(false);
    m_closeButton = new QPushButton(QStringLiteral("&Cerrar"), this);
    m_closeButton->setObjectName(QStringLiteral("Cerrar"));

    auto* fieldRow = new QHBoxLayout;
    fieldRow->addWidget(caption);
    fieldRow->addWidget(m_field, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_openButton);
    buttons->addWidget(m_removeButton);
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fieldRow);
    layout->addWidget(rows, 1);
    layout->addLayout(buttons);

    setTabOrder(m_field, m_table);
    setTabOrder(m_table, m_openButton);
    setTabOrder(m_openButton, m_removeButton);
    setTabOrder(m_removeButton, m_closeButton);

    connect(m_field, &QLineEdit::textChanged, this, &PersonSearchWindow::search);
    connect(m_table, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { openRow(index.row()); });
    connect(m_openButton, &QPushButton::clicked, this, &PersonSearchWindow::openCurrent);
    connect(m_removeButton, &QPushButton::clicked, this, &PersonSearchWindow::removeCurrent);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);
    m_field->installEventFilter(this);
    m_table->installEventFilter(this);

    // What explains a row (the file, the warning) comes right after the person, seen without
    // scrolling.
    toolkit::orderColumns(m_table, {0, 1, 5, 6, 7, 8, registry::kPersonHitFileColumn + 1,
                                    registry::kPersonHitFileColumn, 2, 3, 4, 9});
    registerview::restoreSize(this, QSize(1000, 520));
    search(QString());
    m_field->setFocus();
}

void PersonSearchWindow::refresh()
{
    // Called directly, since setting the same text again would not emit textChanged.
    search(m_field->text());
}

void PersonSearchWindow::readyForTyping()
{
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
    // When the window is not active yet, the selection made above may be lost on activation, so
    // changeEvent is asked to make it again.
    m_selectOnActivation = !isActiveWindow();
}

void PersonSearchWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Becoming active gives the field its focus back but not always its selection.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_selectOnActivation) {
        // Cleared at the first activation, so a later return to the window leaves the clerk's
        // cursor alone. The text is selected only if the field still has the focus.
        m_selectOnActivation = false;
        if (focusWidget() == m_field)
            m_field->selectAll();
    }
}

void PersonSearchWindow::keyPressEvent(QKeyEvent* event)
{
    if (isEnter(*event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PersonSearchWindow::search(const QString& text)
{
    // Emptied first, so a blank text or a failed search leaves no earlier results to open or
    // remove.
    m_hits.clear();
    QString status;
    if (text.trimmed().isEmpty()) {
        status = QStringLiteral("Escriba un identificador o parte de un nombre.");
    } else {
        if (m_beforeSearch)
            m_beforeSearch();
        auto found = m_register.search(text);
        if (!found.ok()) {
            status = found.message();
        } else {
            m_hits = std::move(found.value);
            // A count equal to the limit cannot be told from a list cut short there, so it too
            // gets the text about the most recent ones.
            const int count = static_cast<int>(m_hits.size());
            if (count == 0)
                status = QStringLiteral("Ninguna persona encontrada.");
            else if (count == 1)
                status = QStringLiteral("1 persona encontrada.");
            else if (count >= registry::RequestRegister::kDefaultSearchLimit)
                status =
                    QStringLiteral("Se muestran las %1 más recientes: escriba más para precisar.").arg(count);
            else
                status = QStringLiteral("%1 personas encontradas.").arg(count);
        }
    }
    std::vector<QStringList> rows;
    rows.reserve(m_hits.size());
    for (const registry::PersonHit& hit : m_hits) {
        QStringList cells = registry::personHitCells(hit);
        cells[registry::kPersonHitFileColumn] =
            QDir::toNativeSeparators(cells[registry::kPersonHitFileColumn]);
        rows.push_back(std::move(cells));
    }
    m_model->setRows(std::move(rows));
    m_status->setText(status);
    m_openButton->setEnabled(!m_hits.empty());
    m_removeButton->setEnabled(!m_hits.empty());
    if (!m_hits.empty()) {
        toolkit::fitColumns(m_table);
        toolkit::keepInView(m_table, registry::kPersonHitFileColumn, 160);
        // The first row becomes current, which the buttons and Enter in the table work on, but it
        // stays unselected, so that openFromField can tell a row the clerk chose from this
        // starting point.
        m_table->setCurrentIndex(m_model->index(0, 0));
        m_table->clearSelection();
    }
}

// Makes the row both selected and current, since openFromField reads the selection and the other
// methods the current index. The row is not checked here: callers pass one inside m_hits.
void PersonSearchWindow::selectRow(int row)
{
    m_table->selectRow(row);
    m_table->setCurrentIndex(m_model->index(row, 0));
}

void PersonSearchWindow::openCurrent()
{
    const QModelIndex current = m_table->currentIndex();
    // Without a current row it falls back to 0, which openRow turns away when there are no
    // results.
    openRow(current.isValid() ? current.row() : 0);
}

void PersonSearchWindow::openRow(int row)
{
    if (row < 0 || row >= static_cast<int>(m_hits.size()))
        return;
    selectRow(row);
    // A copy, because the callback may lead to a new search that replaces m_hits while the person
    // is still needed for the signal.
    const registry::PersonHit hit = m_hits[static_cast<std::size_t>(row)];
    if (!QFileInfo(hit.file).isFile()) {
        m_prompts.showError(registerview::fileGoneMessage(hit.file));
        return;
    }
    // The window is closed before the signal goes out, and both wait for the callback to return
    // true; a request not opened leaves the results on screen.
    if (m_open && m_open(hit.file)) {
        close();
        emit personOpened(hit.person);
    }
}

void PersonSearchWindow::openFromField()
{
    // Several found and none chosen: Enter after typing opens nothing by a slip.
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    // With 3 results just found, Enter does nothing until a row is selected, for example with the
    // down arrow; a single result opens without being selected.
    if (!selected.isEmpty())
        openRow(selected.first().row());
    else if (m_hits.size() == 1)
        openRow(0);
}

void PersonSearchWindow::removeCurrent()
{
    const QModelIndex current = m_table->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    if (row < 0 || row >= static_cast<int>(m_hits.size()))
        return;
    selectRow(row);
    const registry::PersonHit hit = m_hits[static_cast<std::size_t>(row)];
    if (!m_prompts.askYesNoDefaultNo(registerview::removalQuestion(hit.packageNumber, hit.year, hit.file)))
        return;
    if (const reference::Result<> removed = m_register.remove(hit.file); !removed.ok()) {
        m_prompts.showError(removed.message());
        return;
    }
    refresh();
    // One request can hold several of the persons found, so more than one row may go. If row 4 of
    // 5 was chosen and two rows shared the file, 3 remain and min(4, 2) selects row 2.
    if (!m_hits.empty())
        selectRow(std::min(row, static_cast<int>(m_hits.size()) - 1));
    m_table->setFocus(Qt::OtherFocusReason);
    // Written after refresh, because search puts its count in the same label. The path goes in
    // last, so a %1 in it stays as it is.
    m_status->setText(QStringLiteral("Se quitó del registro el paquete %1 de %2 (%3).")
                          .arg(hit.packageNumber)
                          .arg(hit.year)
                          .arg(QDir::toNativeSeparators(hit.file)));
}

bool PersonSearchWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (watched == m_field) {
        if (key.key() == Qt::Key_Down && key.modifiers() == Qt::NoModifier && !m_hits.empty()) {
            // Down goes into the results, on their first row (or the one last chosen).
            const QModelIndex current = m_table->currentIndex();
            // After a search the current row is 0 but unselected; selectRow selects it, so Enter
            // back in the field would open it.
            selectRow(current.isValid() ? current.row() : 0);
            m_table->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (isEnter(key)) {
            openFromField();
            return true;
        }
    } else if (watched == m_table) {
        if (isEnter(key)) {
            openCurrent();
            return true;
        }
        if (key.key() == Qt::Key_Delete && key.modifiers() == Qt::NoModifier) {
            removeCurrent();
            return true;
        }
        // With no results the current row is -1, so Up also leaves an empty table.
        if (key.key() == Qt::Key_Up && key.modifiers() == Qt::NoModifier &&
            m_table->currentIndex().row() <= 0) {
            // Up from the first row goes back to the field.
            m_field->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
