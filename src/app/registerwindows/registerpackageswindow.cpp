// The packages window: the year, the table, "Exportar…" and "Cerrar".
#include "app/registerwindows/registerpackageswindow.h"

#include "app/dialogs/prompts.h"
#include "app/registerwindows/registertable.h"
#include "app/widgets/captionedtable.h"
#include "app/widgets/rowsmodel.h"
#include "reference/atomicfile.h"
#include "register/packagescsv.h"
#include "register/requestregister.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Lists the packages registered for one year and lets the clerk open, remove or export them. A
// change of the year runs showYear, the path from the register to the screen: it replaces m_rows,
// the table's cells, the status text and the state of the buttons together. A table row number is
// an index into m_rows, so both must keep the same order and length. m_read tells whether the last
// read worked; opening, removing and exporting do nothing without it.
const QString kMsgNoSePudoExportar = QStringLiteral("No se pudo guardar la lista en %1.\n%2");

} // namespace

// The signals are connected after the year has its first value, and the first showYear comes near
// the end, because it writes to the model, the table, the status and two buttons, which must exist
// by then.
PackagesWindow::PackagesWindow(registry::RequestRegister& reg, Prompts& prompts, OpenWorkbook open,
                               std::function<QDate()> today, QWidget* parent)
    : QDialog(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_register(reg), m_prompts(prompts), m_open(std::move(open)), m_today(std::move(today)),
      m_exportFolder(QDir::homePath())
{
    if (!m_today)
        m_today = [] { return QDate::currentDate(); };
    setObjectName(QStringLiteral("PaquetesDelAnio"));
    setWindowTitle(QStringLiteral("Paquetes del año"));
    setModal(false);

    auto* caption = new QLabel(QStringLiteral("&Año:"), this);
    caption->setObjectName(QStringLiteral("EtiquetaAnio"));
    m_year = new QSpinBox(this);
    m_year->setObjectName(QStringLiteral("Anio"));
    m_year->setAccessibleName(QStringLiteral("Año"));
    // The range comes before the value: a new spin box stops at 99, so 2025 set first would be cut
    // to 99.
    m_year->setRange(1900, 9999);
    m_year->setValue(m_today().year());
    caption->setBuddy(m_year);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Estado"));

    auto* rows = new toolkit::CaptionedTable(QStringLiteral("&Paquetes:"), QStringLiteral("Paquetes"),
                                             registry::packageColumns(), this);
    m_model = rows->model();
    m_table = rows->table();

    m_exportButton = new QPushButton(QStringLiteral("&Exportar…"), this);
    m_exportButton->setObjectName(QStringLiteral("Exportar"));
    m_removeButton = new QPushButton(QStringLiteral("&Quitar del registro"), this);
    m_removeButton->setObjectName(QStringLiteral("Quitar"));
    m_removeButton->setAccessibleName(QStringLiteral("Quitar del registro"));
    m_removeButton->setAccessibleDescription(QStringLiteral(
        "Quita del registro el paquete elegido; el archivo no se borra (tecla Supr en la tabla)"));
    m_closeButton = new QPushButton(QStringLiteral("&Cerrar"), this);
    m_closeButton->setObjectName(QStringLiteral("Cerrar"));

    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(caption);
    yearRow->addWidget(m_year);
    yearRow->addWidget(m_status, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_exportButton);
    buttons->addWidget(m_removeButton);
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(yearRow);
    layout->addWidget(rows, 1);
    layout->addLayout(buttons);

    setTabOrder(m_year, m_table);
    setTabOrder(m_table, m_exportButton);
    setTabOrder(m_exportButton, m_removeButton);
    setTabOrder(m_removeButton, m_closeButton);

    connect(m_year, &QSpinBox::valueChanged, this, &PackagesWindow::showYear);
    connect(m_exportButton, &QPushButton::clicked, this, &PackagesWindow::exportList);
    connect(m_removeButton, &QPushButton::clicked, this, &PackagesWindow::removeCurrent);
    m_table->installEventFilter(this);
    connect(m_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        m_table->setCurrentIndex(index);
        openCurrent();
    });
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);

    // "Aviso" and "Archivo", which explain a row, right after the package's number and date, seen
    // without scrolling.
    toolkit::orderColumns(m_table, {0, 6, 1, 5, 2, 3, 4});
    // The size is looked up by the window's object name, which therefore has to be set before this
    // call.
    registerview::restoreSize(this, QSize(900, 480));
    showYear(m_year->value());
    m_year->setFocus();
}

// Enter that the focused widget leaves unused arrives here. QDialog would answer it by clicking a
// default button, so it is swallowed; other keys, Escape among them, still reach QDialog.
void PackagesWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PackagesWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_rows.empty())
        fitColumns();
}

void PackagesWindow::fitColumns()
{
    toolkit::fitColumns(m_table);
    // A long path gives way to the columns after it, but stays in view.
    toolkit::keepInView(m_table, 5, 160);
}

void PackagesWindow::readyForYear()
{
    m_year->setFocus(Qt::ShortcutFocusReason);
}

void PackagesWindow::showCurrentYear()
{
    const int year = m_today().year();
    // valueChanged fires only when the number differs. With 2024 shown and 2025 today, setValue
    // leads to showYear(2025); with 2025 already shown it would do nothing, so the year is read
    // again explicitly.
    if (m_year->value() != year)
        m_year->setValue(year); // shows it
    else
        refresh();
}

void PackagesWindow::openCurrent()
{
    const QModelIndex current = m_table->currentIndex();
    if (!m_read || !current.isValid() || current.row() >= static_cast<int>(m_rows.size()))
        return;
    m_table->selectRow(current.row());
    // A copy, so the path stays valid if the callback below leads to a refresh that replaces
    // m_rows.
    const QString file = m_rows[static_cast<std::size_t>(current.row())].file;
    if (!QFileInfo(file).isFile()) {
        m_prompts.showError(registerview::fileGoneMessage(file));
        return;
    }
    if (m_open && m_open(file))
        close();
}

void PackagesWindow::refresh()
{
    showYear(m_year->value());
}

void PackagesWindow::showYear(int year)
{
    auto read = m_register.packagesOfYear(year);
    // A failed read empties the list, so rows of the year shown before cannot stay under the new
    // one. Only the value is moved out; the message is still read further down.
    m_read = read.ok();
    m_rows = m_read ? std::move(read.value) : std::vector<registry::PackageRow>();
    std::vector<QStringList> rows;
    rows.reserve(m_rows.size());
    int warnings = 0;
    for (const registry::PackageRow& row : m_rows) {
        QStringList cells = registry::packageCells(row);
        // Only the displayed cell gets native separators; m_rows keeps the path as the register
        // gave it, for opening and removal.
        cells[5] = QDir::toNativeSeparators(cells[5]);
        rows.push_back(std::move(cells));
        warnings += row.warning.isEmpty() ? 0 : 1;
    }
    m_model->setRows(std::move(rows));
    if (!m_rows.empty()) {
        fitColumns();
        m_table->setCurrentIndex(m_model->index(0, 0));
    }
    const int count = static_cast<int>(m_rows.size());
    QString status;
    if (!m_read)
        status = read.message();
    else if (count == 0)
        status = QStringLiteral("Ningún paquete registrado en %1.").arg(year);
    else if (count == 1)
        status = QStringLiteral("1 paquete registrado en %1").arg(year);
    else
        status = QStringLiteral("%1 paquetes registrados en %2").arg(count).arg(year);
    // The singular and plural texts end without a full stop, so the warnings can be joined on: 3
    // packages in 2024, 2 of them with a warning, give "3 paquetes registrados en 2024; 2 con
    // aviso." The text for an empty year already has its stop.
    if (m_read && count > 0) {
        if (warnings == 0)
            status += QLatin1Char('.');
        else if (warnings == 1)
            status += QStringLiteral("; 1 con aviso.");
        else
            status += QStringLiteral("; %1 con aviso.").arg(warnings);
    }
    m_status->setText(status);
    // A year without packages can still be exported once it has been read; removal needs a row.
    m_exportButton->setEnabled(m_read);
    m_removeButton->setEnabled(m_read && count > 0);
}

bool PackagesWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_table || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.key() == Qt::Key_Delete && key.modifiers() == Qt::NoModifier) {
        removeCurrent();
        return true;
    }
    // Enter on the keypad carries KeypadModifier, so the test rules out Alt, Control and Meta
    // instead of asking for no modifier at all.
    if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
        !(key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))) {
        openCurrent();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PackagesWindow::removeCurrent()
{
    const QModelIndex current = m_table->currentIndex();
    if (!m_read || !current.isValid() || current.row() >= static_cast<int>(m_rows.size()))
        return;
    const int row = current.row();
    // A copy, because refresh below replaces m_rows and the last message still needs the number
    // and the path.
    const registry::PackageRow chosen = m_rows[static_cast<std::size_t>(row)];
    if (!m_prompts.askYesNoDefaultNo(
            registerview::removalQuestion(chosen.number, m_year->value(), chosen.file)))
        return;
    if (const reference::Result<> removed = m_register.remove(chosen.file); !removed.ok()) {
        m_prompts.showError(removed.message());
        return;
    }
    refresh();
    // The row that took its place, or the last one.
    if (!m_rows.empty()) {
        // refresh has put the current row back to 0. Removing row 4, the last of 5, leaves 4 rows
        // and min(4, 3) gives 3; removing row 1 gives 1 again.
        const int next = std::min(row, static_cast<int>(m_rows.size()) - 1);
        m_table->setCurrentIndex(m_model->index(next, 0));
        m_table->selectRow(next);
    }
    m_table->setFocus(Qt::OtherFocusReason);
    // Written after refresh, whose showYear sets the same label to the count. The path is filled
    // in last, so a %1 in a folder name is not taken for a placeholder.
    m_status->setText(QStringLiteral("Se quitó del registro el paquete %1 de %2 (%3).")
                          .arg(chosen.number)
                          .arg(m_year->value())
                          .arg(QDir::toNativeSeparators(chosen.file)));
}

void PackagesWindow::exportList()
{
    if (!m_read)
        return;
    const QString proposed =
        QDir(m_exportFolder).filePath(QStringLiteral("Paquetes %1.csv").arg(m_year->value()));
    const QString file = m_prompts.saveCsvFileName(proposed);
    if (file.isEmpty())
        return;
    // Remembered before writing, so a failed export also offers this folder next time; it lasts as
    // long as the window object.
    m_exportFolder = QFileInfo(file).absolutePath();
    const reference::Result<> written =
        reference::writeFileAtomically(file, registry::exportPackagesCsv(m_rows));
    if (!written.ok()) {
        // Both values go in through one arg call, so a %2 inside the path is not replaced by the
        // reason.
        m_prompts.showError(kMsgNoSePudoExportar.arg(QDir::toNativeSeparators(file),
                                                     reference::reasonSentence(written.message())));
        return;
    }
    m_status->setText(QStringLiteral("Lista del año %1 guardada en %2.")
                          .arg(m_year->value())
                          .arg(QDir::toNativeSeparators(file)));
}
