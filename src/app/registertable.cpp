// The read-only tables of the register's windows.
#include "registertable.h"

#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QWidget>

namespace registerview
{

namespace
{

// A table view whose typed letters search nothing: the keys the clerk types belong to the field.
class RowsTable : public QTableView
{
  public:
    using QTableView::QTableView;

  protected:
    void keyboardSearch(const QString&) override {}
};

} // namespace

RowsModel::RowsModel(QStringList columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns))
{
}

void RowsModel::setRows(std::vector<QStringList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString RowsModel::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_rows[row].size())
        return QString();
    return m_rows[row][column];
}

int RowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant RowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    return cell(index.row(), index.column());
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns[section]) : QVariant();
    return section + 1;
}

QTableView* makeRowsTable(QWidget* parent, const QString& accessibleName)
{
    auto* table = new RowsTable(parent);
    table->setAccessibleName(accessibleName);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    return table;
}

void fitColumns(QTableView* table)
{
    table->resizeColumnsToContents();
    const int widest = std::max(220, table->viewport()->width() / 3);
    for (int column = 0; column < table->model()->columnCount(); ++column)
        table->setColumnWidth(column, std::min(table->columnWidth(column), widest));
}

QString removalQuestion(int number, int year, const QString& file)
{
    return QStringLiteral("¿Desea quitar del registro el paquete %1 de %2 guardado en %3? El archivo no se "
                          "borra; se puede incorporar de nuevo con \"Incorporar carpeta…\".")
        .arg(QString::number(number), QString::number(year), QDir::toNativeSeparators(file));
}

QSize fittedSize(const QWidget* window, QSize wanted)
{
    const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    // Room for the window's frame and title bar.
    const QSize room = screen->availableGeometry().size().shrunkBy(QMargins(8, 40, 8, 8));
    return wanted.boundedTo(room);
}

} // namespace registerview
